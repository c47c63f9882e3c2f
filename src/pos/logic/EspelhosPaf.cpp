/*
 * Refills the PAF mirror tables from the shop's own tables by emptying each one and copying its
 * source into it whole. An Espelho value selects the mirror, its source table and two column
 * lists, which are joined into a single INSERT ... SELECT. Both tables of a pair are reached
 * through one connection, so they must be in the same database. reconstroiEspelhos runs all the
 * mirrors and gathers the failures, while reconstroiEspelho handles one and lets its DbError out.
 */
#include "pos/logic/EspelhosPaf.h"

#include "core/Sql.h"
#include "core/Transaction.h"

#include <QSqlField>
#include <QSqlRecord>

namespace Pdv {

namespace {

// R001: the printer and PAF identification of PARAMETROS.
const QStringList ColunasR001{
    QStringLiteral("CODPARAMETRO"),           QStringLiteral("R1_NUMERO_FABRICACAO"),
    QStringLiteral("R1_LETRA_MF_ADICIONAL"),  QStringLiteral("R1_TIPO_ECF"),
    QStringLiteral("R1_MARCA_ECF"),           QStringLiteral("R1_MODELO_ECF"),
    QStringLiteral("R1_VERSAO_SOFT_SB"),      QStringLiteral("R1_DATA_INST_SOFT_SB"),
    QStringLiteral("R1_HORA_INST_SOFT_SB"),   QStringLiteral("R1_INSC_EST_ESTABELECIMENTO"),
    QStringLiteral("R1_INSC_EMP_DESENVOLVEDORA"), QStringLiteral("R1_INSC_MUN_DESENVOLVEDORA"),
    QStringLiteral("R1_DENOMIN_DESENVOLVEDORA"), QStringLiteral("R1_NOME_COM_PAF"),
    QStringLiteral("R1_VER_PAF"),             QStringLiteral("R1_MD5"),
    QStringLiteral("R1_DATA_INICIO_ARQ"),     QStringLiteral("R1_DATA_FIM_ARQ"),
    QStringLiteral("R1_VER_ER_PAF_ECF"),      QStringLiteral("R1_NUM_ORD_SEQ_ECF"),
    QStringLiteral("R1_NUM_CAIXA"),           QStringLiteral("R1_CNPJ_EMP_DESENVOLVEDORA"),
    QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), QStringLiteral("R1_PAF_GT"),
    QStringLiteral("R1_TOTAL_GERAL"),         QStringLiteral("ECF_NUMERO_FABRICACAO")};

// P002: its own columns, each from a PRODUTOS column.
const QStringList ColunasP002{QStringLiteral("P_CODIGO"),   QStringLiteral("P_DESCRICAO"),
                              QStringLiteral("P_SITUACAO_TRIBUTARIA"), QStringLiteral("P_ALIQUOTA"),
                              QStringLiteral("P_UNIDADE"),  QStringLiteral("P_VALOR_UNITARIO")};
// Paired by position with ColunasP002: P_CODIGO takes CODBARRAS and P_VALOR_UNITARIO takes
// PRECOVENDA. Adding, removing or moving a name in one list needs the same change in the other, or
// values land in the wrong column.
const QStringList OrigemP002{QStringLiteral("CODBARRAS"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("SIT_TRIBUTARIA"), QStringLiteral("ALIQUOTA"),
                             QStringLiteral("UNIDADE"),   QStringLiteral("PRECOVENDA")};

// The mirror's own columns, read from the database each time (a mirror an
// installation changed is read as it stands).
QStringList colunasDaTabelaEspelho(QSqlDatabase db, const QString &tabela)
{
    // Qt returns an empty record for a table it cannot find, so an empty list is turned into a
    // DbError here instead of producing an INSERT without columns.
    const QSqlRecord r = db.record(tabela);
    QStringList l;
    for (int i = 0; i < r.count(); ++i)
        l << r.fieldName(i).toUpper();
    if (l.isEmpty())
        throw DbError(QStringLiteral("A tabela %1 não existe no banco de dados.").arg(tabela));
    return l;
}

} // namespace

QString tabelaEspelho(Espelho e)
{
    switch (e) {
    case Espelho::R001: return QStringLiteral("R001");
    case Espelho::P002: return QStringLiteral("P002");
    case Espelho::R002: return QStringLiteral("R002");
    case Espelho::R004: return QStringLiteral("R004");
    case Espelho::ITENS_R004: return QStringLiteral("ITENS_R004");
    case Espelho::E001: return QStringLiteral("E001");
    case Espelho::P001: return QStringLiteral("P001");
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new mirror is not handled.
    return QString();
}

QString origemEspelho(Espelho e)
{
    switch (e) {
    case Espelho::R001: return QStringLiteral("PARAMETROS");
    case Espelho::P002:
    case Espelho::P001: return QStringLiteral("PRODUTOS");
    case Espelho::R002: return QStringLiteral("TCONTASP");
    case Espelho::R004: return QStringLiteral("ORCAMENTO");
    case Espelho::ITENS_R004: return QStringLiteral("ITENS");
    case Espelho::E001: return QStringLiteral("ESTOQUE");
    }
    return QString();
}

// R001 and P002 have fixed lists. The other mirrors are asked for their columns, which needs a
// working connection and throws DbError when the table is missing.
QStringList colunasEspelho(QSqlDatabase db, Espelho e)
{
    if (e == Espelho::R001)
        return ColunasR001;
    if (e == Espelho::P002)
        return ColunasP002;
    return colunasDaTabelaEspelho(db, tabelaEspelho(e));
}

// Except for P002, the source is read under the mirror's own column names. A column that exists in
// the mirror but not in its source therefore makes the INSERT fail.
QStringList colunasOrigem(QSqlDatabase db, Espelho e)
{
    if (e == Espelho::P002)
        return OrigemP002;
    return colunasEspelho(db, e);
}

void reconstroiEspelho(QSqlDatabase db, Espelho e)
{
    const QString espelho = tabelaEspelho(e);
    const QStringList destino = colunasEspelho(db, e);
    const QStringList origem = colunasOrigem(db, e);
    // Column names become part of the SQL text, since identifiers cannot be bound as parameters,
    // so each one goes through Sql::nome before the statement is built.
    for (const QString &c : destino + origem)
        Sql::nome(c);
    // For P002 this gives INSERT INTO P002 (P_CODIGO, P_DESCRICAO, ...) SELECT CODBARRAS,
    // DESCRICAO, ... FROM PRODUTOS. There is no WHERE: every source row is copied.
    const QString insere = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                               .arg(espelho, destino.join(QLatin1String(", ")), origem.join(QLatin1String(", ")),
                                    origemEspelho(e));
    // The delete and the insert share a transaction, so a failing insert does not leave the mirror
    // empty: its former rows come back.
    emTransacao(db, [&](Transaction &tx) {
        Sql::executa(tx, QStringLiteral("DELETE FROM ") + espelho);
        Sql::executa(tx, insere);
    });
}

// Each mirror has its own transaction, so one failure neither stops the rest nor undoes those
// already rebuilt. Only DbError is caught. The result holds one "R002: reason" entry per failure
// and is empty when all succeeded.
QStringList reconstroiEspelhos(QSqlDatabase principal, QSqlDatabase parametros)
{
    QStringList falhas;
    // PARAMETROS is read through its own connection, so R001 is rebuilt there and the others in
    // the shop database.
    const std::pair<Espelho, QSqlDatabase> ordem[] = {
        {Espelho::R001, parametros}, {Espelho::P002, principal}, {Espelho::R002, principal},
        {Espelho::R004, principal},  {Espelho::ITENS_R004, principal}, {Espelho::E001, principal},
        {Espelho::P001, principal}};
    for (const auto &[e, db] : ordem) {
        try {
            reconstroiEspelho(db, e);
        } catch (const DbError &erro) {
            falhas << QStringLiteral("%1: %2").arg(tabelaEspelho(e), erro.text());
        }
    }
    return falhas;
}

} // namespace Pdv
