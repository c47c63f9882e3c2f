/*
 * Runs a fixed series of schema changes on a Firebird database, guarding each with a lookup in the
 * system tables so that a second run finds nothing to do. Executa drives the order: criaTabela
 * covers the steps that ask first, while the two CLIENTE changes call the probes directly. Every
 * change goes through the local executa, which differs from the public Executa only by case. A
 * DbError thrown by a step travels up to Executa, which shows it and skips the remaining steps.
 */
#include "core/AtualizacaoSistema.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace AtualizacaoSistema {
namespace {

const QString TituloPergunta = QStringLiteral("Alterando Tabelas");
const QString Pergunta = QStringLiteral("Deseja Atualizar?");

const char *const SqlDevolucao =
    "CREATE TABLE DEVOLUCAO_MERCADORIA ( DV_MCODIGO INTEGER NOT NULL, PRIMARY KEY (DV_MCODIGO) )";

// The key pairs I_CODIGO_DV_M with I_CODIGO, so I_CODIGO may repeat under different parents. No
// foreign key is declared, so this table can be created even when the question for
// DEVOLUCAO_MERCADORIA was answered No.
const char *const SqlItensDevolucao =
    "CREATE TABLE ITENS_DEVMERC ( I_CODIGO_DV_M INTEGER NOT NULL, I_CODIGO INTEGER NOT NULL, "
    "I_NUMERO_SERIE VARCHAR(45), I_CODIGOBARRAS VARCHAR(13), I_NUMERO_DOC VARCHAR(20), "
    "I_VALOR DOUBLE PRECISION, I_DATA_EMISSAO DATE, I_DATA_ENTRADA DATE, I_DATA_DEVOLUCAO DATE, "
    "I_DESCRICAO VARCHAR(50), PRIMARY KEY (I_CODIGO_DV_M, I_CODIGO) )";

// With neither a default nor NOT NULL, the column reads as NULL in the rows that already exist.
const char *const SqlTipoCliente = "ALTER TABLE CLIENTE ADD TIPO_CLIENTE VARCHAR(1)";
const char *const SqlCpf = "ALTER TABLE CLIENTE ALTER CPF TYPE VARCHAR(18)";

const char *const SqlEstoque =
    "CREATE TABLE \"ESTOQUE\" ( \"EST_CODIGO_PRO\" INTEGER NOT NULL, \"EST_CODIGO\" INTEGER NOT NULL, "
    "\"EST_CODFILIAL\" INTEGER, \"EST_QUANTIDADE\" DOUBLE PRECISION, \"EST_DATA_ALTERACAO\" DATE, "
    "\"EST_DATA_VENDA\" DATE, \"EST_DATA_ENTRADA\" DATE, \"EST_DATA_DEVOLUCAO\" DATE, "
    "PRIMARY KEY (\"EST_CODIGO_PRO\", \"EST_CODIGO\") )";

// Ends the statement's transaction so the next steps (and the screens) see
// the change: the refresh step on the program's own connection.
void confirma(QSqlDatabase &db)
{
    // A null DM or a database on another connection skips the refresh, since Atualiza acts on the
    // program's own connection.
    if (DM && db.connectionName() == TDM::MainConnection)
        DM->Atualiza();
}

// Each step is committed by itself (Firebird uses a new table or column
// only after the statement that made it was committed). Throws DbError.
void executa(QSqlDatabase &db, const char *sql)
{
    Sql::consulta(db, QString::fromLatin1(sql)).finish();
    Sql::esqueceTabelas();
    confirma(db);
}

// One step that creates a table after asking.
void criaTabela(QSqlDatabase &db, const QString &tabela, const char *sql, const QString &mensagem)
{
    // The lookup comes before the question, so a table that exists raises no dialog. The closing
    // message is reached only if executa did not throw.
    if (existeTabela(db, tabela))
        return;
    if (!Dialogs::ask(Pergunta, TituloPergunta))
        return;
    executa(db, sql);
    Dialogs::show(mensagem);
}

} // namespace

bool existeTabela(QSqlDatabase db, const QString &tabela)
{
    QSqlQuery q(db);
    // The comparison is with the name as Firebird stores it, upper case for unquoted identifiers,
    // so callers pass upper case. A failed query also gives false.
    q.prepare(QStringLiteral("Select RDB$RELATION_NAME from RDB$RELATIONS where RDB$Relation_name = ?"));
    q.addBindValue(tabela);
    return q.exec() && q.next();
}

bool existeColuna(QSqlDatabase db, const QString &tabela, const QString &coluna)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS "
                             "WHERE RDB$FIELD_NAME = ? AND RDB$RELATION_NAME = ?"));
    q.addBindValue(coluna);
    q.addBindValue(tabela);
    return q.exec() && q.next();
}

int tamanhoColuna(QSqlDatabase db, const QString &tabela, const QString &coluna)
{
    QSqlQuery q(db);
    // RDB$RELATION_FIELDS holds no length itself; its RDB$FIELD_SOURCE names the RDB$FIELDS row
    // that does. For a column that is not text the length is NULL, which toInt turns into 0.
    q.prepare(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                             "WHERE RF.RDB$FIELD_NAME = ? AND RF.RDB$RELATION_NAME = ?"));
    q.addBindValue(coluna);
    q.addBindValue(tabela);
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toInt();
}

bool Executa(QSqlDatabase db)
{
    if (!db.isValid() && DM)
        db = DM->IBDatabase1();

    // The user action: a failed step shows the database's text and ends it.
    try {
        criaTabela(db, QStringLiteral("DEVOLUCAO_MERCADORIA"), SqlDevolucao,
                   QStringLiteral("Tabela DEVOLUCAO_MERCADORIA foi Criada"));
        criaTabela(db, QStringLiteral("ITENS_DEVMERC"), SqlItensDevolucao,
                   QStringLiteral("Tabela ITENS_DEVMERC foi Criada"));
        if (!existeColuna(db, QStringLiteral("CLIENTE"), QStringLiteral("TIPO_CLIENTE"))) {
            executa(db, SqlTipoCliente);
            Dialogs::show(QStringLiteral("Tabela CLIENTE foi Alterada"));
        }
        // Only a length of exactly 15 triggers the change: after it the probe gives 18, and a
        // missing column gives 0, so both are passed over.
        if (tamanhoColuna(db, QStringLiteral("CLIENTE"), QStringLiteral("CPF")) == 15) {
            executa(db, SqlCpf);
            Dialogs::show(QStringLiteral("Foi Alterado o Tamanho do campo para CPF/CNPJ"));
        }
        criaTabela(db, QStringLiteral("ESTOQUE"), SqlEstoque, QStringLiteral("Tabela Estoque foi Criada"));
    } catch (const DbError &e) {
        Dialogs::error(e.text());
        return false;
    }
    return true;
}

} // namespace AtualizacaoSistema
