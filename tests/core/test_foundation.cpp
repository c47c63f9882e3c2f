/*
 * Checks the base layer a shop installation stands on: creating and opening the databases, reading
 * and rewriting the ini files, hashing passwords, splitting SQL scripts and writing raw bytes to a
 * printer. Tests on the Foundation fixture work on real databases through the global DM and query
 * them with scalar and paramScalar, while the plain tests need no database. The program folder in
 * Config and the device in RawPrinter are process-wide state, so a plain test that sets one points
 * it into its own temporary folder and clears it at the end. Expected messages are compared as the
 * Portuguese text the user sees.
 */
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/DatabaseCreator.h"
#include "core/IniFile.h"
#include "core/PasswordHash.h"
#include "core/RawPrinter.h"
#include "support/TestDb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// An unreadable file gives an empty array, while a readable file of no bytes still gives a 20-byte
// digest.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Reads in binary mode, so CR LF pairs, NUL bytes and byte order marks arrive unchanged for the
// byte for byte comparisons. A file that cannot be opened gives the same empty array as an empty
// file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file, since WriteOnly truncates it. It returns void because the ASSERT macros
// leave through a plain return.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failure here ends this helper, not the calling test, which is marked as failed but runs
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes may still sit in QFile's buffer. The destructor closes the file on return, so the
    // code under test sees the full content.
    f.write(bytes);
}

} // namespace

using Foundation = DbTest;

// (table, column, Firebird type name, length) as the shop's tables define them.
struct ColumnCase {
    const char *table;
    const char *column;
    const char *type;
    // In characters. 0 stands for a column whose length is not compared, such as an integer, a
    // date or a blob.
    int length;
};

TEST_F(Foundation, SchemaHasTheColumnsOfTheDataModels)
{
    const ColumnCase cases[] = {
        {"USUARIO", "CODUSUARIO", "LONG", 0},      {"USUARIO", "NOME", "VARYING", 20},
        {"USUARIO", "CONTACESSO", "VARYING", 3},   {"USUARIO", "FOTO", "BLOB", 0},
        {"TELA", "DESCTELA", "VARYING", 50},       {"TELA_BOTOES", "NOMEBOTAO", "VARYING", 25},
        {"USUARIO_TELA", "USU_TELA_CODIGO", "LONG", 0}, {"USUARIO_BOTOES", "COD_USUARIOTELA", "LONG", 0},
        {"JANELAS", "JANELA", "VARYING", 50},      {"NEXT", "CODORCARMENTO", "LONG", 0},
        {"NEXT", "NOSSO_NUMERO", "VARYING", 20},   {"NEXT", "PAF_EAD", "VARYING", 259},
        {"EMPRESA", "NOME5", "VARYING", 70},       {"EMPRESA", "CE_DATA_REMESSA", "DATE", 0},
        {"EMPRESA", "CODIGO_MUNICIPIO", "VARYING", 7},
    };
    for (const auto &c : cases) {
        // Adds "TABLE.COLUMN" to any failure in this pass, since every case fails on the same
        // lines.
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        QSqlQuery q(db());
        // RDB$FIELDS holds the type as a number, and RDB$TYPES turns it into a name. That table
        // lists codes for many system fields, so the join must also fix RDB$FIELD_NAME to
        // 'RDB$FIELD_TYPE', or one number would match several names. TRIM removes the blanks that
        // pad the system names.
        q.prepare(QStringLiteral(
            "SELECT TRIM(T.RDB$TYPE_NAME), F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND T.RDB$TYPE = F.RDB$FIELD_TYPE "
            "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?"));
        q.addBindValue(QString::fromLatin1(c.table));
        q.addBindValue(QString::fromLatin1(c.column));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // No row means that the table or the column does not exist. Stopping here keeps the reads
        // below from running on a query without a current row.
        ASSERT_TRUE(q.next()) << "missing column";
        EXPECT_EQ(q.value(0).toString().toStdString(), c.type);
        // The character length is NULL for types that hold no text, so there is nothing to compare
        // for them.
        if (c.length) {
            EXPECT_EQ(q.value(1).toInt(), c.length);
        }
    }
    // The parameters database holds PARAMETROS, the shop database does not.
    EXPECT_EQ(paramScalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'PARAMETROS' "
                                         "AND RDB$FIELD_NAME IN ('NRLOJA', 'WIDTHCUPOM', 'TEXTOPROMOCIONAL', 'ECF_NUMERO_FABRICACAO')")).toInt(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PARAMETROS'")).toInt(), 0);
}

TEST_F(Foundation, NewDatabaseBringsCatalogueBaseRowsAndAdministrator)
{
    // 61 screens in all, of which 49 have codes from 1 to 49, so 12 lie outside that range.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TELA")).toInt(), 61);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TELA WHERE CODTELA BETWEEN 1 AND 49")).toInt(), 49);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCTELA FROM TELA WHERE CODTELA = 11")).toString(), QStringLiteral("Parâmetro do Sistema"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TELA_BOTOES WHERE DISPONIVEL <> 'SIM'")).toInt(), 0);
    // Screen 13 carries 1, 2, 6, 7, print and the till day's opening, closing
    // and withdrawal; screen 31 only its "Botao Confirmar".
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(TAG_BOTAO) FROM (SELECT TAG_BOTAO FROM TELA_BOTOES WHERE CODTELA = 13 ORDER BY TAG_BOTAO)")).toString(),
              QStringLiteral("1,2,6,7,8,9,10,11"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCBOTAO FROM TELA_BOTOES WHERE CODTELA = 31 AND TAG_BOTAO = 0")).toString(),
              QStringLiteral("Botao Confirmar"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOMEBOTAO FROM TELA_BOTOES WHERE CODTELA = 24 AND TAG_BOTAO = 7")).toString(),
              QStringLiteral("BtExcluir"));

    // These tables hold a single row each, which must exist from the start, before anyone has
    // saved any settings.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NEXT")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")).toInt(), 1);
    EXPECT_EQ(paramScalar(QStringLiteral("SELECT COUNT(*) FROM PARAMETROS")).toInt(), 1);

    // The administrator: every screen and button granted, password only hashed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONTACESSO FROM USUARIO WHERE NOME = ?"), {TestDb::AdminName}).toString(), QStringLiteral("SIM"));
    EXPECT_FALSE(scalar(QStringLiteral("SELECT TIPO FROM USUARIO WHERE CODUSUARIO = 1")).toString().isEmpty());
    // Both sides are counted in the database, so this holds for a catalogue of any size: a screen
    // added without its grant to user 1 makes the two counts differ.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_TELA WHERE USU_CODUSUARIO = 1 AND DISPONIVEL = 'SIM'")),
              scalar(QStringLiteral("SELECT COUNT(*) FROM TELA")));
    // The join counts a button grant only when it hangs from a screen grant for the same CODTELA.
    // A grant tied to another screen, or to none, drops out and leaves the count short.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_BOTOES B JOIN USUARIO_TELA T "
                                    "ON T.USU_TELA_CODIGO = B.COD_USUARIOTELA AND T.CODTELA = B.CODTELA "
                                    "WHERE B.CODIGO_USUARIO = 1")),
              scalar(QStringLiteral("SELECT COUNT(*) FROM TELA_BOTOES")));
    const QString stored = scalar(QStringLiteral("SELECT SENHA FROM USUARIO WHERE CODUSUARIO = 1")).toString();
    // Looks for the password anywhere in the stored text, so a hash with the clear password added
    // before or after it would fail too.
    EXPECT_FALSE(stored.contains(TestDb::AdminPassword));
    // The typed password goes first and the stored one second.
    EXPECT_TRUE(PasswordHash::verify(TestDb::AdminPassword, stored));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("errada"), stored));
    // The new database brings the sale plan the parameters name by default.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM TIPOVENDA WHERE NUMERO = ?"),
                     {paramScalar(QStringLiteral("SELECT TAXAINSC FROM PARAMETROS")).toInt()})
                  .toString(),
              QStringLiteral("A VISTA"));
}

// A password kept in clear by an older installation matches only itself;
// one of our hashes is never taken as clear text.
TEST(PasswordHashClear, MatchesExactlyAndNeverAHash)
{
    // Made at run time for the last two cases. With the hash on both sides the texts are equal and
    // the answer must still be false, so typing a copied hash does not log anyone in.
    const QString hash = PasswordHash::make(QStringLiteral("abc"));
    // Typed text, stored text and the expected answer. The comparison minds case and length, and
    // two empty texts match while an empty one against a blank does not.
    struct Caso {
        QString digitada, guardada;
        bool confere;
    } casos[] = {
        {QStringLiteral("abc"), QStringLiteral("abc"), true},
        {QStringLiteral("abc"), QStringLiteral("ABC"), false},
        {QStringLiteral("abc"), QStringLiteral("abcd"), false},
        {QStringLiteral("abcd"), QStringLiteral("abc"), false},
        {QString(), QString(), true},
        {QString(), QStringLiteral(" "), false},
        {QStringLiteral("ção"), QStringLiteral("ção"), true},
        {hash, hash, false},
        {QStringLiteral("abc"), hash, false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(PasswordHash::verifyClear(c.digitada, c.guardada), c.confere)
            << c.digitada.toStdString() << " / " << c.guardada.toStdString();
}

TEST_F(Foundation, CreatingOverAnExistingDatabaseRefusesAndTouchesNothing)
{
    // Closed before the first hash, so that this test's own connection cannot change the file
    // between the two readings.
    DM->desconectaPrincipal();
    const QByteArray before = fileHash(mainPath());
    QString error;
    // A different user name and password from the fixture's, so a database created over the old
    // one would not hold the same bytes.
    EXPECT_FALSE(DatabaseCreator::createShopDatabase(mainPath(), QStringLiteral("OUTRO"), QStringLiteral("x"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("já existe"))) << error.toStdString();
    // The refusal must come before anything is written: the file has the same SHA-1 as before the
    // call.
    EXPECT_EQ(fileHash(mainPath()), before);
}

TEST_F(Foundation, MissingOrUnreadableDatabaseGivesAClearMessage)
{
    QString error;
    // Neither the file nor its folder exists, which has its own message, apart from that of a file
    // that exists but is no database.
    EXPECT_FALSE(DM->conectaPrincipal(folder() + QStringLiteral("/nao/existe.fdb"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Banco de dados não encontrado"))) << error.toStdString();

    // This file exists, so it passes the check for a missing one and fails only when the engine
    // tries to open it.
    const QString junk = folder() + QStringLiteral("/lixo.fdb");
    writeFile(junk, QByteArray(4096, 'x'));
    // Emptied so that the text checked next can come only from the second attempt.
    error.clear();
    EXPECT_FALSE(DM->conectaPrincipal(junk, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Não foi possível abrir o banco de dados"))) << error.toStdString();
}

TEST_F(Foundation, DatabasePathWithSpacesAndAccentsWorks)
{
    // The test does not make the two folders in this path, so creating the database has to make
    // them as well.
    const QString path = folder() + QStringLiteral("/Loja São João/dados novos/VENDRAL.SQL");
    QString error;
    ASSERT_TRUE(DatabaseCreator::createShopDatabase(path, QStringLiteral("gerente"), QStringLiteral("123"), &error))
        << error.toStdString();
    // The path takes the same way as in the program: written to the ini file, read back from it
    // and then opened. An accent lost in either direction would point to a file that does not
    // exist.
    ASSERT_TRUE(Config::setDatabaseName(path));
    ASSERT_TRUE(DM->conectaPrincipal(Config::databaseName(), &error)) << error.toStdString();
    // The name was given as "gerente" and is stored in capitals.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM USUARIO")).toString(), QStringLiteral("GERENTE"));
}

TEST_F(Foundation, ParameterChangeIsSeenAtOnceByASecondConnection)
{
    QString error;
    // The value must be committed when this returns, or the other connection would still read the
    // old one.
    ASSERT_TRUE(DM->gravaParametro(QStringLiteral("INDICE"), QStringLiteral("7"), &error)) << error.toStdString();
    {
        // The inner block ends the life of the connection handle and its query before
        // removeDatabase runs. Qt warns that the connection is still in use when a copy is alive
        // at that point.
        QSqlDatabase other = TDM::openConnection(QStringLiteral("outro"), Config::parameterDatabasePath(), &error);
        ASSERT_TRUE(other.isOpen()) << error.toStdString();
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT INDICE FROM PARAMETROS")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("7"));
        // Releases the open result set before the connection closes under it.
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    EXPECT_EQ(DM->parametro(QStringLiteral("INDICE")).toString(), QStringLiteral("7"));
    // A column name cannot be bound like a value, so gravaParametro has to refuse a name that is
    // not a plain column instead of placing it in the statement.
    EXPECT_FALSE(DM->gravaParametro(QStringLiteral("INDICE; DROP"), 1, &error));
}

TEST_F(Foundation, RefreshReconnectsALostConnection)
{
    // Closing the connection stands for losing it: Atualiza has to open it again without being
    // told the path.
    DM->desconectaPrincipal();
    QString error;
    ASSERT_TRUE(DM->Atualiza(&error)) << error.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")).toInt(), 1);
}

TEST(ConfpIni, MissingEmptyAndUnknownKeysGiveDefaultsAndKeepTheRest)
{
    QTemporaryDir dir;
    // Puts the ini files in the temporary folder, so that no real installation is read or written.
    Config::setProgramFolder(dir.path());
    // Missing file.
    EXPECT_EQ(Config::databaseName(), QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL"));
    // Empty file.
    writeFile(Config::confpPath(), QByteArray());
    // An empty file counts the same as a missing one: the default name, without an error.
    EXPECT_EQ(Config::databaseName(), QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL"));
    // Unknown sections, keys and comments survive a write of ours, and the
    // backslash path comes back byte for byte.
    writeFile(Config::confpPath(), "; configurado na loja\n[CONFIG]\nNAME=D:\\Dados\\LOJA.FDB\nOUTRA=1\n[XYZ]\nA=b\\c\n");
    EXPECT_EQ(Config::databaseName(), QStringLiteral("D:\\Dados\\LOJA.FDB"));
    ASSERT_TRUE(Config::setDatabaseName(QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL")));
    const QByteArray saved = readAll(Config::confpPath());
    EXPECT_TRUE(saved.contains("; configurado na loja"));
    // The backslashes stay single in the file. An ini writer that escapes them would double each
    // one and fail here.
    EXPECT_TRUE(saved.contains("NAME=C:\\VENDRAL2\\VENDRAL.SQL\n"));
    EXPECT_TRUE(saved.contains("OUTRA=1"));
    EXPECT_TRUE(saved.contains("[XYZ]\nA=b\\c"));
    // The file has no [TEF] section, so the default handed to value() comes back.
    IniFile ini(Config::confpPath());
    EXPECT_EQ(ini.value(QStringLiteral("TEF"), QStringLiteral("HIPER_REQ"), Config::DefaultTefFolder), QStringLiteral("C:\\"));
    // The folder is about to be deleted, and the setting would otherwise outlive this test and
    // reach the next ones.
    Config::setProgramFolder({});
}

TEST(ConfpIni, DatabaseNamesResolveToLocalFilesOrServers)
{
    QTemporaryDir dir;
    Config::setProgramFolder(dir.path());
    // A single letter before the colon is a Windows drive, which becomes a folder of that name
    // under the program folder, with the backslashes turned into slashes.
    EXPECT_EQ(Config::resolveDatabasePath(QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL")), dir.path() + QStringLiteral("/C/VENDRAL2/VENDRAL.SQL"));
    EXPECT_EQ(Config::resolveDatabasePath(QStringLiteral("servidor:/dados/loja.fdb")), QStringLiteral("servidor:/dados/loja.fdb"));
    // With a host in front, the drive letter after it belongs to the server's disk and must not be
    // mapped to a local folder.
    EXPECT_EQ(Config::resolveDatabasePath(QStringLiteral("localhost:C:\\DADOS\\LOJA.FDB")), QStringLiteral("localhost:C:\\DADOS\\LOJA.FDB"));
    EXPECT_EQ(Config::resolveDatabasePath(QStringLiteral("/srv/loja.fdb")), QStringLiteral("/srv/loja.fdb"));
    // The closing backslash is kept as a slash, so a file name can be appended to the result
    // directly.
    EXPECT_EQ(Config::localPath(QStringLiteral("C:\\NFE\\")), dir.path() + QStringLiteral("/C/NFE/"));
    // A key in [PASTAS] gives a drive its own folder. "c:\VENDRAL2\SINTEGRA" then loses its drive
    // and is joined to /mnt/loja, and the small "c" still finds the key "C".
    writeFile(Config::settingsPath(), "[PASTAS]\nC=/mnt/loja\n");
    EXPECT_EQ(Config::localPath(QStringLiteral("c:\\VENDRAL2\\SINTEGRA")), QStringLiteral("/mnt/loja/VENDRAL2/SINTEGRA"));
    // The administrator comes from the settings, with the shipped defaults.
    EXPECT_EQ(Config::dbUser(), QStringLiteral("SYSDBA"));
    EXPECT_FALSE(Config::dbPassword().isEmpty());
    // This replaces the whole settings file, so the new password shows that the setting is read
    // again after a change and not kept from the first reading.
    writeFile(Config::settingsPath(), "[BANCO]\nSENHA=outra\n");
    EXPECT_EQ(Config::dbPassword(), QStringLiteral("outra"));
    Config::setProgramFolder({});
}

TEST(SchemaSql, StatementsSplitOutsideQuotesAndComments)
{
    // Of the five semicolons, those in the line comment, the block comment and the quoted text end
    // nothing. In 'x;''y' the doubled quote stands for one quote inside the text. The blank rest
    // after the last statement gives no third part.
    const auto parts = DatabaseCreator::splitStatements(
        QStringLiteral("-- a; comment\nCREATE TABLE A (X INTEGER);\n/* b; */INSERT INTO A VALUES ('x;''y');\n  \n"));
    // An assertion that stops the test, because the parts are read by index below.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QStringLiteral("CREATE TABLE A (X INTEGER)"));
    EXPECT_EQ(parts[1], QStringLiteral("INSERT INTO A VALUES ('x;''y')"));
}

// A trigger's body keeps its ';' between "SET TERM ^ ;" and "SET TERM ; ^".
TEST(SchemaSql, SetTermChangesTheEndOfAStatement)
{
    // After SET TERM ^ the semicolons in the trigger are plain text, and the '^' inside the quotes
    // does not end it either. The line in small letters restores the semicolon, so the last INSERT
    // is split off as usual.
    const auto parts = DatabaseCreator::splitStatements(QStringLiteral(
        "CREATE TABLE A (X INTEGER);\nSET TERM ^ ;\nCREATE TRIGGER T FOR A AFTER INSERT AS\nBEGIN\n"
        "  INSERT INTO B VALUES ('^;');\n  DELETE FROM C; -- a; comment\nEND^\nset term ; ^\nINSERT INTO A VALUES (1);"));
    // The SET TERM lines steer the splitting and are not returned as statements, which leaves the
    // table, the trigger and the INSERT.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], QStringLiteral("CREATE TABLE A (X INTEGER)"));
    // The comment is dropped from the body, but the blank before it and the line end after it
    // stay, hence "C; " followed by a new line.
    EXPECT_EQ(parts[1], QStringLiteral("CREATE TRIGGER T FOR A AFTER INSERT AS\nBEGIN\n  INSERT INTO B VALUES ('^;');\n"
                                       "  DELETE FROM C; \nEND"));
    EXPECT_EQ(parts[2], QStringLiteral("INSERT INTO A VALUES (1)"));
}

TEST(RawPrinterSink, BytesLandExactlyAndFailuresAreReported)
{
    QTemporaryDir dir;
    const QString sink = dir.path() + QStringLiteral("/lpt1");
    // An ordinary file takes the place of the printer port, so what was sent can be read back.
    RawPrinter::setDevice(sink);
    // The literal is split after \x0f because a hex escape takes in every hex digit that follows,
    // and the C of CUPOM is one.
    const QByteArray bytes("\x1b@\x0f" "CUPOM\r\n\x0c", 10);
    ASSERT_TRUE(RawPrinter::write(bytes));
    EXPECT_EQ(readAll(sink), bytes);

    // The folders in this path do not exist, so the device cannot be opened.
    RawPrinter::setDevice(dir.path() + QStringLiteral("/sem/pasta/lpt1"));
    QString error;
    EXPECT_FALSE(RawPrinter::write(bytes, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impressora não disponível"))) << error.toStdString();
    // The device stays set for the whole process, so it is cleared before the temporary folder
    // goes away.
    RawPrinter::setDevice({});
}

// The same code opens a database through a Firebird server when the name
// carries a host. Needs the local server that scripts/test.sh starts.
TEST_F(Foundation, ConnectsThroughALocalServer)
{
    const QString password = qEnvironmentVariable("VENDRAL_TEST_SERVER_PASSWORD");
    // An unset variable and an empty one both skip the test, so the suite also runs where no
    // server was started.
    if (password.isEmpty())
        GTEST_SKIP() << "no local Firebird server";
    // The server runs as its own user: give it a folder it can reach.
    QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/vendral-srv-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    // QTemporaryDir makes a folder for its owner alone. The call replaces the whole set of
    // permissions, so the owner's are repeated, and the execute permission is what lets the
    // server's user enter the folder.
    QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    const QString file = shared.path() + QStringLiteral("/LOJA.FDB");
    ASSERT_TRUE(QFile::copy(TestDb::templateFolder() + QStringLiteral("/VENDRAL.SQL"), file));
    // The server opens the database for writing, so its user needs both read and write on the
    // copy.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                    | QFileDevice::WriteOther);
    // Written before connecting, since the connection takes its password from the settings.
    writeFile(Config::settingsPath(), "[BANCO]\nSENHA=" + password.toUtf8() + "\n");
    // The host in front of the path makes the engine go through the server instead of opening the
    // file itself.
    ASSERT_TRUE(Config::setDatabaseName(QStringLiteral("localhost:") + file));
    QString error;
    ASSERT_TRUE(DM->conectaPrincipal(Config::databaseName(), &error)) << error.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TELA")).toInt(), 61);
    // Disconnects while the file still exists: the temporary folder is deleted at the end of this
    // function.
    DM->desconectaPrincipal();
}

// "Confp.ini" naming no database, or a folder, is said so, not with the
// engine's "I/O error ... Is a directory".
TEST_F(Foundation, AnEmptyDatabasePathInConfpIniIsSaidToBeMissing)
{
    // The line placed under [CONFIG] and a part of the message it must lead to. Blanks alone count
    // as no path. The folder exists, so the third case shows that existing is not enough.
    const struct {
        QByteArray linha;
        QString mensagem;
    } casos[] = {
        {"NAME=", QStringLiteral("Falta o caminho do banco de dados: a chave NAME da seção [CONFIG] de")},
        {"NAME=   ", QStringLiteral("Falta o caminho do banco de dados")},
        {"NAME=" + folder().toUtf8(), QStringLiteral("é uma pasta, não um arquivo de banco de dados")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.linha.toStdString());
        writeFile(Config::confpPath(), "[CONFIG]\r\n" + c.linha + "\r\n");
        QString error;
        EXPECT_FALSE(DM->conectaPrincipal(Config::databaseName(), &error));
        EXPECT_TRUE(error.contains(c.mensagem)) << error.toStdString();
        // The program has to find these cases before the engine does, or the engine's own text
        // would reach the user.
        EXPECT_FALSE(error.contains(QStringLiteral("I/O error"))) << error.toStdString();
    }
}

// "Confp.ini" comes back byte for byte unless a value changed, and then only
// that line changes, with the file's own line ends and encoding.
TEST(ConfpIni, CrLfAndUtf16FilesComeBackByteForByte)
{
    QTemporaryDir dir;
    Config::setProgramFolder(dir.path());
    // Holds what a careless rewrite would lose: a comment, CR LF line ends, a blank line between
    // sections and a value that ends in a backslash.
    const QByteArray crlf = "; loja\r\n[CONFIG]\r\nNAME=D:\\Dados\\LOJA.FDB\r\nQTD_LINHA_ORCAMENTO=66\r\n\r\n"
                            "[TEF]\r\nTEF_DIAL_REQ=C:\\TEF_DIAL\\REQ\\\r\n";
    writeFile(Config::confpPath(), crlf);
    EXPECT_EQ(Config::databaseName(), QStringLiteral("D:\\Dados\\LOJA.FDB"));
    // Setting the value the file already has must leave every byte as it was.
    ASSERT_TRUE(Config::setDatabaseName(QStringLiteral("D:\\Dados\\LOJA.FDB")));
    EXPECT_EQ(readAll(Config::confpPath()), crlf);
    // A change rewrites that line only; a new key joins its section.
    ASSERT_TRUE(Config::setDatabaseName(QStringLiteral("E:\\LOJA.FDB")));
    {
        IniFile ini(Config::confpPath());
        // [TEF] exists without this key, so the new line goes at the end of that section and takes
        // over the file's CR LF.
        ini.setValue(QStringLiteral("TEF"), QStringLiteral("HIPER_REQ"), QStringLiteral("C:\\HIPER\\"));
        ASSERT_TRUE(ini.save());
    }
    EXPECT_EQ(readAll(Config::confpPath()),
              QByteArray("; loja\r\n[CONFIG]\r\nNAME=E:\\LOJA.FDB\r\nQTD_LINHA_ORCAMENTO=66\r\n\r\n"
                         "[TEF]\r\nTEF_DIAL_REQ=C:\\TEF_DIAL\\REQ\\\r\nHIPER_REQ=C:\\HIPER\\\r\n"));

    // UTF-16 with its byte order mark, as Windows' Notepad saves "Unicode".
    const QString texto = QStringLiteral("[CONFIG]\r\nNAME=C:\\São João\\LOJA.FDB\r\n[TEF]\r\nHIPER_REQ=C:\\\r\n");
    // The length is given so that exactly the two bytes of the mark are taken. FF FE announces the
    // low byte first.
    QByteArray utf16("\xFF\xFE", 2);
    // Each UTF-16 unit takes two bytes, copied in the machine's own order, which matches the mark
    // on a little-endian machine.
    utf16.append(reinterpret_cast<const char *>(texto.utf16()), texto.size() * 2);
    writeFile(Config::confpPath(), utf16);
    // An empty text means that the file could be read.
    EXPECT_EQ(Config::confpReadError(), QString());
    EXPECT_EQ(Config::databaseName(), QStringLiteral("C:\\São João\\LOJA.FDB"));
    ASSERT_TRUE(Config::setDatabaseName(QStringLiteral("C:\\São João\\LOJA.FDB")));
    EXPECT_EQ(readAll(Config::confpPath()), utf16);
    ASSERT_TRUE(Config::setDatabaseName(QStringLiteral("C:\\Outra\\LOJA.FDB")));
    const QByteArray salvo = readAll(Config::confpPath());
    ASSERT_TRUE(salvo.startsWith("\xFF\xFE"));
    // Skips the two bytes of the mark and halves the rest to get the number of UTF-16 units. The
    // new path must be stored in the same encoding, with the other lines unchanged.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(salvo.constData() + 2), (salvo.size() - 2) / 2),
              QStringLiteral("[CONFIG]\r\nNAME=C:\\Outra\\LOJA.FDB\r\n[TEF]\r\nHIPER_REQ=C:\\\r\n"));
    Config::setProgramFolder({});
}

// A file that is not readable text is said to be so and never written over.
TEST(ConfpIni, UnreadableFileIsReportedAndLeftAsItIs)
{
    QTemporaryDir dir;
    Config::setProgramFolder(dir.path());
    // Since 37 is odd, (i * 37 + 11) & 0xff runs through all 256 byte values before repeating, so
    // 512 bytes hold each value twice, NUL included. It starts with 11 and 48, which is no byte
    // order mark.
    QByteArray lixo;
    for (int i = 0; i < 512; ++i)
        lixo.append(char((i * 37 + 11) & 0xff));
    // UTF-16 without its byte order mark reads as NUL bytes: not text either.
    const QByteArray semBom("[\0C\0O\0N\0F\0I\0G\0]\0\r\0\n\0N\0A\0M\0E\0=\0X\0\r\0\n\0", 36);
    for (const QByteArray &conteudo : {lixo, semBom}) {
        writeFile(Config::confpPath(), conteudo);
        EXPECT_FALSE(Config::confpReadError().isEmpty());
        // Reading falls back to the default instead of returning parts of the unreadable content,
        // and the cause is told apart by confpReadError.
        EXPECT_EQ(Config::databaseName(), Config::DefaultDatabaseName);
        QString erro;
        // The name written here is the one databaseName falls back to. The call must still fail,
        // and not take the value as already there.
        EXPECT_FALSE(Config::setDatabaseName(QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL"), &erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("não pôde ser lido"))) << erro.toStdString();
        IniFile ini(Config::confpPath());
        EXPECT_FALSE(ini.readable());
        // This changes the values in memory; it is save() that must refuse, since writing would
        // replace content that was never understood.
        ini.setValue(QStringLiteral("TEF"), QStringLiteral("HIPER_REQ"), QStringLiteral("C:\\"));
        EXPECT_FALSE(ini.save());
        EXPECT_EQ(readAll(Config::confpPath()), conteudo);
    }
    Config::setProgramFolder({});
}

// A server that accepts the connection and never answers costs the setting's
// seconds, not minutes, and the window's event loop keeps running meanwhile.
TEST_F(Foundation, ASilentServerTimesOutWithinTheSettingAndTheLoopKeepsRunning)
{
    // Port 0 lets the system choose a free one. The server takes connections but has no code that
    // reads or answers, so the client is left waiting for a reply.
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    writeFile(Config::settingsPath(), "[BANCO]\nTEMPO_CONEXAO=2\n");
    EXPECT_EQ(Config::connectTimeoutSeconds(), 2);
    // Firebird takes a port after a slash, as in host/port:path.
    const QString servidor = QStringLiteral("127.0.0.1/%1").arg(mudo.serverPort());
    int batidas = 0;
    QTimer relogio;
    // Counts into a local by reference. The timer is declared after the counter and so is
    // destroyed before it.
    QObject::connect(&relogio, &QTimer::timeout, [&batidas] { ++batidas; });
    // A beat every 50 ms gives about 40 in the two seconds of waiting, and the check below asks
    // for half of that to allow for a busy machine.
    relogio.start(50);
    QElapsedTimer tempo;
    tempo.start();
    QString error;
    EXPECT_FALSE(DM->conectaPrincipal(servidor + QStringLiteral(":/srv/loja.fdb"), &error));
    const qint64 gasto = tempo.elapsed();
    // Up to one second beyond the setting is accepted.
    EXPECT_LE(gasto, 3000);
    // The lower limit shows that the call really waited. A connection refused at once would also
    // return false, but within milliseconds.
    EXPECT_GE(gasto, 1500);
    EXPECT_TRUE(error.contains(QStringLiteral("O servidor de banco de dados %1 não respondeu").arg(servidor)))
        << error.toStdString();
    // The loop ran all along (a blocked thread would show one late tick).
    EXPECT_GE(batidas, 20);
    // The shipped default is a few seconds.
    writeFile(Config::settingsPath(), "");
    // With the key gone the default applies, so the 2 read earlier is not remembered.
    EXPECT_EQ(Config::connectTimeoutSeconds(), 5);
}
