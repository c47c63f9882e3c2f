// The system update: a database made by an earlier version of the program,
// with rows in it, brought to the current schema. Afterwards it has the same
// tables, columns, indexes, triggers and base rows as a new database, keeps
// its rows, has the client search copy filled, and a second run changes
// nothing.
#include "support/TestDb.h"

#include "core/AtualizacaoEsquema.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/DatabaseCreator.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// Lines that describe a database's schema: columns with their types,
// indexes with their columns (or expression), triggers with their text.
// Names the engine makes up (RDB$PRIMARY12...) are left out, their columns kept.
QSet<QString> esquema(QSqlDatabase db)
{
    // A set of text lines makes two schemas comparable by subtraction, whatever order the engine
    // returns the rows in.
    QSet<QString> linhas;
    auto le = [&](const QString &sql) {
        QSqlQuery q(db);
        // A query that fails marks the test as failed and adds no lines, while the other queries
        // still run.
        if (!q.exec(sql)) {
            ADD_FAILURE() << q.lastError().text().toStdString();
            return;
        }
        while (q.next()) {
            QStringList campos;
            // Trimming removes the blanks that pad catalogue names, and a NULL becomes empty text,
            // so NULL and an empty value look the same in the comparison.
            for (int i = 0; i < q.record().count(); ++i)
                campos << q.value(i).toString().trimmed();
            linhas.insert(campos.join(QLatin1Char('|')));
        }
    };
    // The leading word keeps the kinds of line apart in the one set. A column's position is not
    // read, so a column that the update adds at the end of a table matches one that a new database
    // has in the middle.
    le(QStringLiteral("SELECT 'COLUNA', RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
                      "F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE, RF.RDB$NULL_FLAG, "
                      "RF.RDB$IDENTITY_TYPE FROM RDB$RELATION_FIELDS RF "
                      "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                      "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                      "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"));
    // An index named by the engine gets an empty name, since its number can differ between two
    // databases with equal keys. The inner query sorts the segments before LIST joins them, so an
    // index on A,B stays different from one on B,A.
    le(QStringLiteral("SELECT 'INDICE', CASE WHEN I.RDB$INDEX_NAME STARTING WITH 'RDB$' THEN '' ELSE I.RDB$INDEX_NAME END, "
                      "I.RDB$RELATION_NAME, I.RDB$UNIQUE_FLAG, I.RDB$INDEX_TYPE, "
                      "CAST(I.RDB$EXPRESSION_SOURCE AS VARCHAR(2000)), "
                      "(SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM (SELECT S2.RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS S2 "
                      "WHERE S2.RDB$INDEX_NAME = I.RDB$INDEX_NAME ORDER BY S2.RDB$FIELD_POSITION) S) "
                      "FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0"));
    // The source text, the type, the sequence and the inactive flag all enter the line, so a
    // trigger that exists but is switched off or has an older body shows up as a difference.
    le(QStringLiteral("SELECT 'GATILHO', RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
                      "RDB$TRIGGER_INACTIVE, CAST(RDB$TRIGGER_SOURCE AS VARCHAR(4000)) FROM RDB$TRIGGERS "
                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    return linhas;
}

// The base rows a new database brings, as text, table by table.
QSet<QString> linhasBase(QSqlDatabase db)
{
    QSet<QString> linhas;
    // NEXT is compared by its number of rows and not by their content, so different values in it
    // do not count as a difference.
    const char *const consultas[] = {
        "SELECT 'TELA', CODTELA, DESCTELA, NOMEFORMULARIO FROM TELA",
        "SELECT 'TELA_BOTOES', CODBOTOES, CODTELA, TAG_BOTAO, DESCBOTAO FROM TELA_BOTOES",
        "SELECT 'CFOP', CFO_CODI, CFO_TIPO, CFO_DESR FROM CFOP",
        "SELECT 'TIPOVENDA', NUMERO, DESCRICAO FROM TIPOVENDA",
        "SELECT 'ESPECIE_CONTA', EC_CODIGO, EC_DESCRICAO FROM ESPECIE_CONTA",
        "SELECT 'NEXT', COUNT(*) FROM NEXT",
    };
    for (const char *sql : consultas) {
        QSqlQuery q(db);
        if (!q.exec(QString::fromLatin1(sql))) {
            ADD_FAILURE() << q.lastError().text().toStdString();
            // A table that cannot be read is a failure of its own, and the remaining tables are
            // still compared.
            continue;
        }
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i)
                campos << q.value(i).toString().trimmed();
            linhas.insert(campos.join(QLatin1Char('|')));
        }
    }
    return linhas;
}

// Subtracts in both directions, so surplus and missing lines are told apart. Nothing stops at the
// first difference: one run lists them all.
void esperaIguais(const QSet<QString> &obtido, const QSet<QString> &esperado)
{
    for (const QString &l : obtido - esperado)
        ADD_FAILURE() << "a mais: " << l.toStdString();
    for (const QString &l : esperado - obtido)
        ADD_FAILURE() << "faltando: " << l.toStdString();
}

// Copies the .sql and .ini files of one folder, without its subfolders, over those already in the
// target. A source folder that does not exist has no entries, so it copies nothing and still
// returns true.
bool copiaPasta(const QString &de, const QString &para)
{
    QDir().mkpath(para);
    for (const QString &f : QDir(de).entryList({QStringLiteral("*.sql"), QStringLiteral("*.ini")}, QDir::Files)) {
        // QFile::copy does not overwrite, so the old file has to go first; without this the
        // earlier schema files could not replace the current ones.
        QFile::remove(QDir(para).filePath(f));
        if (!QFile::copy(QDir(de).filePath(f), QDir(para).filePath(f)))
            return false;
    }
    return true;
}

// Adds to the usual test databases one built from the earlier schema files. The connections it
// opens have names that start with "anterior-", which is how TearDown finds them again.
class AtualizacaoEsquemaTest : public DbTest {
protected:
    // A database made from the earlier schema files: the current folder with
    // the files that changed since put back as they were.
    QSqlDatabase bancoAnterior(const QString &subpasta, const QString &arquivo)
    {
        const QString pasta = folder() + QStringLiteral("/esquema-anterior");
        const QString atual = Config::schemaFolder();
        // The order of the two copies matters: the current files go first and the earlier ones
        // over them, so a file that did not change needs no copy in the earlier folder.
        EXPECT_TRUE(copiaPasta(QDir(atual).filePath(subpasta), pasta + QLatin1Char('/') + subpasta));
        EXPECT_TRUE(copiaPasta(QStringLiteral(VENDRAL_ESQUEMA_ANTERIOR "/") + subpasta, pasta + QLatin1Char('/') + subpasta));
        QFile::copy(QDir(atual).filePath(QStringLiteral("defaults.ini")), pasta + QStringLiteral("/defaults.ini"));
        // The creator is led to the mixed folder through the environment, which the whole process
        // shares. The old value is kept and put back right after the creation, even if that
        // failed, so that later databases come from the current schema again.
        const QByteArray antes = qgetenv("VENDRAL_DB_DIR");
        qputenv("VENDRAL_DB_DIR", pasta.toLocal8Bit());
        QString erro;
        const QString caminho = folder() + QLatin1Char('/') + arquivo;
        const bool criado = DatabaseCreator::create(caminho, subpasta, &erro);
        // An unset variable and an empty one both read as empty here, and both end up unset.
        if (antes.isEmpty())
            qunsetenv("VENDRAL_DB_DIR");
        else
            qputenv("VENDRAL_DB_DIR", antes);
        EXPECT_TRUE(criado) << erro.toStdString();
        // The file name becomes part of the connection name, so the shop and parameters databases
        // can be open side by side.
        QSqlDatabase db = TDM::openConnection(QStringLiteral("anterior-") + arquivo, caminho, &erro);
        EXPECT_TRUE(db.isOpen()) << erro.toStdString();
        return db;
    }

    // A statement that fails is reported with its text and the test goes on, so later expectations
    // may fail as a consequence; look at the first message.
    static void executa(QSqlDatabase db, const QString &sql)
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    }

    // Gives the first column of the first row. No row and a failed query both give an invalid
    // value, which is why the tests ask isValid() of a SELECT 1 to know whether a row exists.
    static QVariant valor(QSqlDatabase db, const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }

    void TearDown() override
    {
        // connectionNames() returns its own list, so connections can be removed while walking it.
        for (const QString &nome : QSqlDatabase::connectionNames())
            if (nome.startsWith(QLatin1String("anterior-"))) {
                // The false argument fetches the connection without opening it. The temporary
                // handle is gone by the next line, and the test's own handle went when its body
                // ended; Qt warns about a connection removed while still in use.
                QSqlDatabase::database(nome, false).close();
                QSqlDatabase::removeDatabase(nome);
            }
        // The earlier databases lie in the test's folder, so they are closed before the base class
        // does its own clearing up.
        DbTest::TearDown();
    }
};

// Guards against a difference between the schema files and what the update expects: if it found
// work in a fresh database, every new shop would be told of an update.
TEST_F(AtualizacaoEsquemaTest, ANewDatabaseNeedsNothing)
{
    for (const auto &[subpasta, db] : {std::pair{QStringLiteral("main"), db()}, std::pair{QStringLiteral("param"), paramDb()}}) {
        SCOPED_TRACE(subpasta.toStdString());
        const AtualizacaoEsquema::Resultado r = AtualizacaoEsquema::executa(db, subpasta);
        EXPECT_TRUE(r.ok()) << r.erro.toStdString();
        EXPECT_EQ(r.feitos, QStringList());
        // With nothing done the message is empty, so there is no text to show.
        EXPECT_EQ(AtualizacaoEsquema::mensagem(r), QString());
    }
}

// Follows a shop's database through the update: rows and changed base rows go in first, then come
// the reported steps, the comparison with a new database, the kept rows, the live trigger and
// further runs.
TEST_F(AtualizacaoEsquemaTest, AnEarlierShopDatabaseReachesTheCurrentSchemaAndKeepsItsRows)
{
    {
        QSqlDatabase antigo = bancoAnterior(QStringLiteral("main"), QStringLiteral("ANTIGO.FDB"));
        // Stops here if there is no connection, as the remaining statements would only repeat that
        // failure.
        ASSERT_TRUE(antigo.isOpen());
        // What the earlier version lacks.
        ASSERT_FALSE(valor(antigo, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CLIENTE_BUSCA'").isValid());
        // These conditions prove that the database really is an earlier one; if the earlier files
        // were already current, the rest could pass without the update doing anything.
        ASSERT_FALSE(valor(antigo, "SELECT 1 FROM TELA WHERE CODTELA = 63").isValid());
        ASSERT_FALSE(valor(antigo, "SELECT 1 FROM TELA WHERE CODTELA = 64").isValid());
        ASSERT_FALSE(valor(antigo, "SELECT 1 FROM TIPOVENDA WHERE NUMERO = 1").isValid());
        // The shop's own rows.
        executa(antigo, "INSERT INTO CLIENTE (COD_CLI, NOME_CLI, TELEFONE, CIDADE, APELIDO) "
                        "VALUES (1, 'ANA', '8532345678', 'FORTALEZA', 'ANINHA')");
        // Two clients are added here, yet the steps and counts below expect three: the database
        // already brings one.
        executa(antigo, "INSERT INTO CLIENTE (COD_CLI, NOME_CLI, TELEFONE, CIDADE) VALUES (2, 'BRUNO', '8599887766', 'SOBRAL')");
        executa(antigo, "INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO, PRECOVENDA) VALUES (7, '789', 'CANETA', 2.5)");
        // Number 3 is the shop's own and no base row, so the update has to add base row 1 beside
        // it.
        executa(antigo, "INSERT INTO TIPOVENDA (NUMERO, DESCRICAO) VALUES (3, 'CARTAO')");
        // Changes the text of a base row but not its key; the update must see row 13 as present
        // and leave its new text alone.
        executa(antigo, "UPDATE TELA SET DESCTELA = 'Meu Caixa' WHERE CODTELA = 13");
        // Uses the key of a base row before the update brings it. The update must neither add 5102
        // a second time nor write its own description over this one.
        executa(antigo, "INSERT INTO CFOP (CFO_CODI, CFO_TIPO, CFO_DESR) VALUES ('5102', 'S', 'VENDA DA LOJA')");

        const AtualizacaoEsquema::Resultado r = AtualizacaoEsquema::executa(antigo);
        ASSERT_TRUE(r.ok()) << r.erro.toStdString();
        // Looks for these steps among those done, without asking for their order or that there are
        // no others; the schema comparison below covers the rest.
        for (const char *feito : {"Tabela CLIENTE_BUSCA criada", "Gatilho CLIENTE_BUSCA_COPIA criado",
                                  "Tabela CLIENTE_BUSCA preenchida com 3 linha(s)", "Índice IX_CONTA_CLIENTE criado",
                                  "Índice UX_CAIXA_DIA criado", "Tabela TELA: 3 linhas base incluídas",
                                  "Tabela TIPOVENDA: 1 linha base incluída", "Tabela CFOP: 25 linhas base incluídas",
                                  "Coluna AUXILIOVENDA.QUANT alterada para VARCHAR(20)",
                                  "Coluna AUXILIO.FINALIZADO alterada para VARCHAR(10)",
                                  "Coluna AUXILIO.ORIGEM_VENDA incluída", "Tabela ESPELHO_MUDANCA criada",
                                  "Tabela ESPELHO_MUDANCA: 6 linhas base incluídas", "Gatilho ESPELHO_PRODUTOS criado",
                                  "Índice IX_P002_CODIGO criado"})
            EXPECT_TRUE(r.feitos.contains(QString::fromUtf8(feito))) << feito;
        // The message is a heading followed by the steps as a list, so the text checked ends where
        // the first step begins.
        EXPECT_TRUE(AtualizacaoEsquema::mensagem(r).startsWith(
            QStringLiteral("Banco de dados atualizado para esta versão do sistema:\n- ")));

        // The same schema check as a new database passes.
        esperaIguais(esquema(antigo), esquema(db()));
        // The rows the shop changed are taken out of both sides before comparing. Subtraction
        // works on the exact line, so if the update had altered one of them, say TELA 13 back to
        // its base text, that line would remain and be reported.
        esperaIguais(linhasBase(antigo) - QSet<QString>{QStringLiteral("TELA|13|Meu Caixa|FrmGerenciaCaixa"),
                                                         QStringLiteral("TIPOVENDA|3|CARTAO"),
                                                         QStringLiteral("CFOP|5102|S|VENDA DA LOJA")},
                     linhasBase(db()) - QSet<QString>{QStringLiteral("TELA|13|Gerenciamento do Caixa|FrmGerenciaCaixa"),
                                                      QStringLiteral("CFOP|5102|S|VENDA DE MERCADORIA")});

        // The rows are kept, the shop's own changes to base rows too.
        EXPECT_EQ(valor(antigo, "SELECT COUNT(*) FROM CLIENTE").toInt(), 3);
        EXPECT_EQ(valor(antigo, "SELECT DESCRICAO FROM PRODUTOS WHERE CODPRODUTO = 7").toString(), "CANETA");
        EXPECT_EQ(valor(antigo, "SELECT DESCTELA FROM TELA WHERE CODTELA = 13").toString(), "Meu Caixa");
        EXPECT_EQ(valor(antigo, "SELECT CFO_DESR FROM CFOP WHERE CFO_CODI = '5102'").toString(), "VENDA DA LOJA");
        // The description alone could be read from one of two rows; the count shows that 5102 was
        // not doubled.
        EXPECT_EQ(valor(antigo, "SELECT COUNT(*) FROM CFOP WHERE CFO_CODI = '5102'").toInt(), 1);
        // The search copy holds every client, and the trigger keeps it.
        EXPECT_EQ(valor(antigo, "SELECT APELIDO FROM CLIENTE_BUSCA WHERE COD_CLI = 1").toString(), "ANINHA");
        EXPECT_EQ(valor(antigo, "SELECT CIDADE FROM CLIENTE_BUSCA WHERE COD_CLI = 2").toString(), "SOBRAL");
        // The earlier reads saw what the update copied; this change comes afterwards, so the new
        // city can reach the copy only through the trigger.
        executa(antigo, "UPDATE CLIENTE SET CIDADE = 'CRATO' WHERE COD_CLI = 2");
        EXPECT_EQ(valor(antigo, "SELECT CIDADE FROM CLIENTE_BUSCA WHERE COD_CLI = 2").toString(), "CRATO");

        // The PAF mirrors are asked whole once: what the shop wrote before
        // their change notes is not known.
        EXPECT_EQ(valor(antigo, "SELECT COUNT(*) FROM ESPELHO_MUDANCA WHERE CHAVE IS NULL AND BARRAS IS NULL").toInt(), 6);

        // A second run finds nothing to do.
        const AtualizacaoEsquema::Resultado outra = AtualizacaoEsquema::executa(antigo);
        EXPECT_TRUE(outra.ok()) << outra.erro.toStdString();
        // An empty list is the sign that the update recognises its own work, which it must, or its
        // steps would be tried again on a finished database.
        EXPECT_EQ(outra.feitos, QStringList());

        // From the upgrade on, a base row the shop deletes stays deleted.
        executa(antigo, "DELETE FROM CFOP WHERE CFO_CODI = '1102'");
        // The run must report nothing, and the next line looks at the table itself, so a row put
        // back without being reported would be caught too.
        EXPECT_EQ(AtualizacaoEsquema::executa(antigo).feitos, QStringList());
        EXPECT_FALSE(valor(antigo, "SELECT 1 FROM CFOP WHERE CFO_CODI = '1102'").isValid());
    }
}

// Starts from a new database, where the base rows have been there from the beginning, and deletes
// from tables with a key and from one without, to show the two treatments side by side.
TEST_F(AtualizacaoEsquemaTest, ABaseRowTheShopDeletedIsNotPutBack)
{
    QSqlDatabase banco = db();
    executa(banco, "DELETE FROM CFOP WHERE CFO_CODI IN ('1102', '1202')");
    executa(banco, "DELETE FROM TIPO_CONTA WHERE TC_CODIGO = 2");
    // A one-row table without a key is the exception: the programs need its row.
    executa(banco, "DELETE FROM NEXT");
    const AtualizacaoEsquema::Resultado r = AtualizacaoEsquema::executa(banco);
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_FALSE(valor(banco, "SELECT 1 FROM CFOP WHERE CFO_CODI = '1102'").isValid());
    EXPECT_FALSE(valor(banco, "SELECT 1 FROM TIPO_CONTA WHERE TC_CODIGO = 2").isValid());
    // Row 1 was not deleted, so finding it shows that the absence of row 2 is not due to an empty
    // or unreadable table.
    EXPECT_TRUE(valor(banco, "SELECT 1 FROM TIPO_CONTA WHERE TC_CODIGO = 1").isValid());
    EXPECT_EQ(valor(banco, "SELECT COUNT(*) FROM NEXT").toInt(), 1);
    // The whole list is compared: restoring NEXT must be the single step, so any other base row
    // put back would fail here even if no line above asks for it.
    EXPECT_EQ(r.feitos, QStringList{"Tabela NEXT: 1 linha base incluída"});
}

// The parameters database has its own schema folder, so both the creation and the update are told
// "param"; the shop's update above runs without naming one.
TEST_F(AtualizacaoEsquemaTest, AnEarlierParametersDatabaseGetsTheWiderColumns)
{
    QSqlDatabase antigo = bancoAnterior(QStringLiteral("param"), QStringLiteral("PARAM.FDB"));
    ASSERT_TRUE(antigo.isOpen());
    // Written while the column still has its earlier width, so the reads at the end can tell
    // whether widening it kept the value.
    executa(antigo, "UPDATE PARAMETROS SET SENHADESC = 'abc', INDICE = 4");
    const AtualizacaoEsquema::Resultado r = AtualizacaoEsquema::executa(antigo, QStringLiteral("param"));
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    // Here the exact list and its order are required: columns, then table, index and triggers, and
    // the base row last. The extra parentheses keep the macro from taking the commas inside the
    // braces as its own arguments.
    EXPECT_EQ(r.feitos, (QStringList{"Coluna PARAMETROS.SENHADESC alterada para VARCHAR(120)",
                                     "Coluna R001.SENHADESC alterada para VARCHAR(120)",
                                     "Tabela ESPELHO_MUDANCA criada", "Índice IX_ESPELHO_MUDANCA criado",
                                     "Gatilho ESPELHO_MUDANCA_ORIGEM criado", "Gatilho ESPELHO_PARAMETROS criado",
                                     "Tabela ESPELHO_MUDANCA: 1 linha base incluída"}));
    // The mirror R001 is asked whole once, as the programs' note.
    EXPECT_EQ(valor(antigo, "SELECT COUNT(*) FROM ESPELHO_MUDANCA WHERE ESPELHO = 'R001' AND FORA IS NULL").toInt(), 1);
    // Beyond the reported steps, the result must match a new parameters database line by line, so
    // a width changed to the wrong size would show.
    esperaIguais(esquema(antigo), esquema(paramDb()));
    EXPECT_EQ(valor(antigo, "SELECT SENHADESC FROM PARAMETROS").toString(), "abc");
    // A single row afterwards shows that the update did not add a second set of parameters beside
    // the shop's own.
    EXPECT_EQ(valor(antigo, "SELECT COUNT(*) FROM PARAMETROS").toInt(), 1);
}

} // namespace
