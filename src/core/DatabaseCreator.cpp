/*
 * Builds a new Firebird database in stages: an empty one is made through the client library, then
 * Qt connections opened by TDM run the schema scripts and, for the shop database, insert the first
 * administrator. create() drives the first two stages and createShopDatabase() adds the third
 * after checking its input. Each later stage works on what the one before has committed, so their
 * order is fixed. Failures come back as false with a text in errorText, and a local file that was
 * only partly built is deleted, so the same path can be tried again.
 */
#include "core/DatabaseCreator.h"

#include "core/AtualizacaoEsquema.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/PasswordHash.h"
#include "core/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include "core/FirebirdStatus.h"

#include <ibase.h>

namespace DatabaseCreator {
namespace {

// Makes an SQL string literal by doubling the quotes inside it: O'Neil becomes 'O''Neil'. CREATE
// DATABASE is sent here as plain text with no bound values, so a path or password holding a quote
// would otherwise end the literal early.
QString quoted(const QString &text)
{
    QString copy = text;
    copy.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + copy + QLatin1Char('\'');
}

// Qt's driver needs an existing database to connect to, so this one step calls the client library
// directly. The statement both creates the database and attaches to it, which is why it starts
// from null handles.
bool createEmpty(const QString &path, QString *errorText)
{
    // arg() with three strings fills all the places in one pass, so a "%2" inside the path or the
    // password stays as it is.
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8")
                            .arg(quoted(path), quoted(Config::dbUser()), quoted(Config::dbPassword()));
    const QByteArray bytes = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // Length 0 tells the library to measure the text by its terminating zero; the 3 is the SQL
    // dialect, the same one the Qt connections use.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, bytes.constData(), 3, nullptr)) {
        if (errorText)
            *errorText = QStringLiteral("Não foi possível criar o banco de dados %1:\n%2").arg(path, FirebirdStatusText(status));
        return false;
    }
    // Success leaves this attachment open. It is released here because applySchema() opens a
    // connection of its own.
    isc_detach_database(status, &db);
    return true;
}

// Looks only at the start of the statement, in either letter case. This relies on
// splitStatements() having trimmed the text and dropped its comments; a leading blank would make a
// CREATE count as data.
bool isDdl(const QString &statement)
{
    const QString head = statement.left(12).toUpper();
    return head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("ALTER"))
           || head.startsWith(QLatin1String("DROP")) || head.startsWith(QLatin1String("RECREATE"));
}

// DDL takes effect at commit, so consecutive statements of one kind run in
// one transaction and the kinds alternate with a commit in between.
bool applyStatements(QSqlDatabase &db, const QStringList &statements, const QString &fileName, QString *errorText)
{
    int i = 0;
    // Each turn of the outer loop is one transaction. CREATE, CREATE, INSERT, ALTER gives three:
    // the two CREATEs, the INSERT, the ALTER. The kind is taken from statement i itself, so the
    // inner loop consumes at least one statement and the outer loop cannot stall.
    while (i < statements.size()) {
        const bool ddl = isDdl(statements[i]);
        Transaction tx(db);
        QSqlQuery query(db);
        for (; i < statements.size() && isDdl(statements[i]) == ddl; ++i) {
            if (!query.exec(statements[i])) {
                if (errorText)
                    *errorText = QStringLiteral("%1: %2\n%3").arg(fileName, query.lastError().text(), statements[i].left(200));
                // Leaves without committing this batch. The batches before it are already
                // committed, so undoing the whole is left to create(), which deletes the local
                // file.
                return false;
            }
        }
        // The query is reset before the commit so that no statement is still active on the
        // transaction being ended.
        query.finish();
        try {
            tx.commit();
        } catch (const DbError &e) {
            if (errorText)
                *errorText = QStringLiteral("%1: %2").arg(fileName, e.text());
            return false;
        }
    }
    return true;
}

// Runs the scripts of one schema folder over a single connection, stopping at the first failure.
// An empty or absent folder is an error, since the result would be a database without tables.
bool applySchema(const QString &path, const QString &subfolder, QString *errorText)
{
    const QDir dir(QDir(Config::schemaFolder()).filePath(subfolder));
    // Name order is the order of execution, so a script that uses a table must sort after the one
    // that creates it.
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("Nenhum arquivo de esquema em %1").arg(dir.path());
        return false;
    }
    // Qt keeps connections in a registry by name, and adding a name already in use replaces that
    // connection. The UUID keeps this one apart from the program's own.
    const QString name = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = true;
    {
        // The inner block ends the life of db before removeDatabase() below; Qt warns and leaves
        // the connection unusable when a copy is still held. If opening fails, openConnection()
        // has already filled errorText.
        QSqlDatabase db = TDM::openConnection(name, path, errorText);
        if (!db.isOpen()) {
            ok = false;
        } else {
            for (const QString &file : files) {
                QFile f(dir.filePath(file));
                if (!f.open(QIODevice::ReadOnly)) {
                    ok = false;
                    if (errorText)
                        *errorText = QStringLiteral("Não foi possível ler %1").arg(f.fileName());
                    break;
                }
                if (!applyStatements(db, splitStatements(QString::fromUtf8(f.readAll())), file, errorText)) {
                    ok = false;
                    break;
                }
            }
            // The system update records the base rows just placed, so that
            // one the shop deletes is not put back later.
            if (ok) {
                const AtualizacaoEsquema::Resultado r = AtualizacaoEsquema::executa(db, subfolder);
                if (!r.ok()) {
                    ok = false;
                    if (errorText)
                        *errorText = r.erro;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Inserts the user, the screen grants and the button grants in one transaction, committed only
// after all three succeed. User code 1 is fixed, so this suits only a database that has no users
// yet.
bool addAdministrator(const QString &path, const QString &adminName, const QString &adminPassword, QString *errorText)
{
    const QString name = QStringLiteral("admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = TDM::openConnection(name, path, errorText);
        if (db.isOpen()) {
            try {
                Transaction tx(db);
                QSqlQuery q(db);
                // Runs one statement on the shared query and turns a failure into DbError, so that
                // any failing insert jumps past the commit to the handler below.
                auto run = [&](const QString &sql, const QVariantList &values = {}) {
                    q.prepare(sql);
                    for (const QVariant &v : values)
                        q.addBindValue(v);
                    if (!q.exec())
                        throw DbError(q.lastError().text());
                };
                run(QStringLiteral("INSERT INTO USUARIO (CODUSUARIO, NOME, SENHA, TIPO, CONTACESSO, SUPERVISOR) "
                                   "VALUES (1, ?, ?, 'A', 'SIM', ?)"),
                    {adminName, PasswordHash::make(adminPassword), adminName});
                // Grants every screen in TELA to user 1. ROW_NUMBER supplies the keys 1, 2, 3 and
                // so on, which works because the grant table is still empty.
                run(QStringLiteral("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL, DESCTELA) "
                                   "SELECT ROW_NUMBER() OVER (ORDER BY CODTELA), 1, CODTELA, 'SIM', DESCTELA FROM TELA"));
                // Has to follow the screen grants: the join takes each button's COD_USUARIOTELA
                // from the rows just inserted. A button whose screen has no such row gets no
                // grant.
                run(QStringLiteral("INSERT INTO USUARIO_BOTOES (CODBOTOES, CODTELA, COD_USUARIOTELA, TAG_BOTAO, DESCBOTAO, "
                                   "NOMEBOTAO, DISPONIVEL, CODIGO_USUARIO) "
                                   "SELECT ROW_NUMBER() OVER (ORDER BY B.CODTELA, B.TAG_BOTAO), B.CODTELA, T.USU_TELA_CODIGO, "
                                   "B.TAG_BOTAO, B.DESCBOTAO, B.NOMEBOTAO, 'SIM', 1 "
                                   "FROM TELA_BOTOES B JOIN USUARIO_TELA T ON T.CODTELA = B.CODTELA AND T.USU_CODUSUARIO = 1"));
                q.finish();
                tx.commit();
                ok = true;
            } catch (const DbError &e) {
                if (errorText)
                    *errorText = e.text();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

// Walks the text once, collecting characters in current until a terminator is met. Comments and
// quoted text are tested before the terminator, so a ';' inside them never ends a statement.
QStringList splitStatements(const QString &sql)
{
    QStringList out;
    QString current;
    // Triggers carry ';' inside their bodies: "SET TERM ^ ;" makes '^' the
    // end of a statement until "SET TERM ; ^", as in isql.
    QString terminador = QStringLiteral(";");
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Closes the statement collected so far. With ';' in force, "SET TERM ^ ;" arrives here as
    // "SET TERM ^": it changes the terminator and is not returned, being an isql command that the
    // server does not know. Blank statements are dropped.
    auto termina = [&] {
        const QString s = current.trimmed();
        current.clear();
        const auto m = setTerm.match(s);
        if (m.hasMatch())
            terminador = m.captured(1);
        else if (!s.isEmpty())
            out << s;
    };
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            // The loop above stopped on the line break, which the for loop then skips; it is put
            // back here so that words on either side of the comment do not run together.
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // Stops on the closing slash, and the loop's own increment steps past it. A comment
            // that is never closed swallows the rest of the text.
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int start = i;
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    // A doubled quote is part of the literal, so 'a'';b' is copied whole, with its
                    // ';'. The same rule serves names in double quotes.
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            current += sql.mid(start, i - start + 1);
            continue;
        }
        if (QStringView(sql).mid(i).startsWith(terminador)) {
            termina();
            i += int(terminador.size()) - 1;
            continue;
        }
        current += c;
    }
    // The last statement may lack its terminator; it still counts.
    termina();
    return out;
}

bool create(const QString &path, const QString &subfolder, QString *errorText)
{
    const bool local = !Config::isRemoteDatabase(path);
    // The existence test and the folder apply only to a path on this machine. Because an existing
    // file is refused here, the deletion further down can only hit a file made by this call.
    if (local) {
        if (QFileInfo::exists(path)) {
            if (errorText)
                *errorText = QStringLiteral("O banco de dados %1 já existe; nada foi alterado.").arg(path);
            return false;
        }
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder)) {
            if (errorText)
                *errorText = QStringLiteral("Não foi possível criar a pasta %1").arg(folder);
            return false;
        }
    }
    if (!createEmpty(path, errorText))
        return false;
    if (!applySchema(path, subfolder, errorText)) {
        // A database on a server cannot be deleted as a file, so it stays there half-built.
        if (local)
            QFile::remove(path);
        return false;
    }
    return true;
}

bool createShopDatabase(const QString &path, const QString &adminName, const QString &adminPassword, QString *errorText)
{
    // The name is stored trimmed and in capitals, " maria " as "MARIA", and the limit of 20 is
    // measured on that form. Both checks come before create(), so bad input leaves nothing on
    // disk.
    const QString name = adminName.trimmed().toUpper();
    if (name.isEmpty() || name.size() > 20) {
        if (errorText)
            *errorText = QStringLiteral("Informe o nome do administrador (até 20 caracteres).");
        return false;
    }
    if (adminPassword.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("Informe a senha do administrador.");
        return false;
    }
    if (!create(path, QStringLiteral("main"), errorText))
        return false;
    if (!addAdministrator(path, name, adminPassword, errorText)) {
        // A complete schema without a user is discarded too; otherwise the next attempt would be
        // refused because the file exists.
        if (!Config::isRemoteDatabase(path))
            QFile::remove(path);
        return false;
    }
    return true;
}

bool createParameterDatabase(const QString &path, QString *errorText)
{
    return create(path, QStringLiteral("param"), errorText);
}

} // namespace DatabaseCreator
