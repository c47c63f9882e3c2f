/*
 * Gives each test a private program folder with two databases copied from templates, and connects
 * the data module to them. The templates are built once for each schema hash, under a lock, so
 * test programs running side by side share one set. SetUp() points process-wide state such as the
 * clock, the program folder and DM at the test. TearDown() deletes DM before it hands the folder
 * to guardaAteOFim(), which empties the files. The SQL helpers share run(), which marks the test
 * as failed on an error and still returns.
 */
#include "support/TestDb.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/DatabaseCreator.h"
#include "core/EscolhaArquivo.h"
#include "core/EscolhaImpressora.h"
#include "core/RawPrinter.h"
#include "core/Sessao.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>

#include <vector>

namespace TestDb {
namespace {
// The paths go into the hash together with the contents, so renaming a schema file also leads to a
// new template folder. Sorting is needed because QDirIterator promises no order, and another order
// would give another hash.
QByteArray schemaHash()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QDirIterator it(Config::schemaFolder(), QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString &f : files) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly)) {
            hash.addData(f.toUtf8());
            hash.addData(file.readAll());
        }
    }
    return hash.result().toHex().left(16);
}
} // namespace

QString templateFolder()
{
    static QString folder;
    if (!folder.isEmpty())
        return folder;
    const QString dir = QStringLiteral(VENDRAL_TEST_TEMPLATES) + QLatin1Char('/') + QString::fromLatin1(schemaHash());
    QDir().mkpath(dir);
    // The lock covers the check of the mark as well: a second program waits here and then finds
    // the finished templates.
    QLockFile lock(dir + QStringLiteral("/.lock"));
    lock.setStaleLockTime(120000);
    if (!lock.lock())
        throw std::runtime_error("cannot lock the template folder");
    const QString main = dir + QStringLiteral("/VENDRAL.SQL");
    const QString param = dir + QStringLiteral("/VDR_PAR.VDR");
    const QString done = dir + QStringLiteral("/.done");
    // The mark is written last, so a build cut short leaves none, and the next run removes the
    // partial files and starts again.
    if (!QFile::exists(done)) {
        QFile::remove(main);
        QFile::remove(param);
        QString error;
        if (!DatabaseCreator::createShopDatabase(main, AdminName, AdminPassword, &error))
            throw std::runtime_error(("template shop database: " + error).toStdString());
        if (!DatabaseCreator::createParameterDatabase(param, &error))
            throw std::runtime_error(("template parameters database: " + error).toStdString());
        QFile mark(done);
        mark.open(QIODevice::WriteOnly);
    }
    folder = dir;
    return folder;
}

void installTemplates(const QString &programFolder)
{
    const QString source = templateFolder();
    const QString mainDir = programFolder + QStringLiteral("/C/VENDRAL2");
    QDir().mkpath(mainDir);
    auto copy = [](const QString &from, const QString &to) {
        // QFile::copy() does not overwrite and carries over the permissions of its source, so the
        // old target goes first and the copy is then made writable.
        QFile::remove(to);
        if (!QFile::copy(from, to))
            throw std::runtime_error(("cannot copy " + from + " to " + to).toStdString());
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    copy(source + QStringLiteral("/VENDRAL.SQL"), mainDir + QStringLiteral("/VENDRAL.SQL"));
    copy(source + QStringLiteral("/VDR_PAR.VDR"), programFolder + QStringLiteral("/VDR_PAR.VDR"));
}

void guardaAteOFim(std::unique_ptr<QTemporaryDir> dir)
{
    if (!dir)
        return;
    // QDir::Hidden brings in dot files too, which the iterator would otherwise leave out.
    QDirIterator it(dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::resize(it.next(), 0);
    // Removed when the program ends, after every test has closed its files.
    static std::vector<std::unique_ptr<QTemporaryDir>> guardadas;
    guardadas.push_back(std::move(dir));
}
} // namespace TestDb

void DbTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    dialogs = ScriptedDialogs::install();
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    Clock::setPauseFactor(0);
    ASSERT_NO_THROW(TestDb::installTemplates(m_dir->path()));
    Config::setProgramFolder(m_dir->path());
    RawPrinter::setDevice(m_dir->path() + QStringLiteral("/LPT1.out"));
    // Drops the login a previous test left behind, so a test that needs the administrator calls
    // loginAdmin() after this.
    sessao() = Sessao{};
    DM = new TDM;
    QString error;
    ASSERT_TRUE(DM->conectaParametro(&error)) << error.toStdString();
    ASSERT_TRUE(DM->conectaPrincipal(Config::databaseName(), &error)) << error.toStdString();
}

void DbTest::TearDown()
{
    delete DM;
    DM = nullptr;
    Dialogs::setProvider(nullptr);
    EscolhaArquivo::setEscolhedor({});
    EscolhaImpressora::setEscolhedor({});
    Clock::setFixed({});
    RawPrinter::setDevice({});
    Config::setProgramFolder({});
    TestDb::guardaAteOFim(std::move(m_dir));
}

QString DbTest::mainPath() const
{
    return Config::resolveDatabasePath(Config::DefaultDatabaseName);
}

QSqlDatabase DbTest::db() const
{
    return DM->IBDatabase1();
}

QSqlDatabase DbTest::paramDb() const
{
    return DM->IBDatabaseParametro();
}

namespace {
QSqlQuery run(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    // The failure is not fatal: the caller goes on with a query that has no rows, and scalar()
    // then returns an invalid value.
    if (!q.exec())
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q;
}
} // namespace

int DbTest::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = run(db(), sql, values);
    return q.numRowsAffected();
}

QVariant DbTest::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = run(db(), sql, values);
    return q.next() ? q.value(0) : QVariant();
}

QVariant DbTest::paramScalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = run(paramDb(), sql, values);
    return q.next() ? q.value(0) : QVariant();
}

void DbTest::loginAdmin()
{
    // Fills in the session directly; no password is checked here.
    sessao().EditCodUSU = QStringLiteral("1");
    sessao().EditNomeUSU = TestDb::AdminName;
    sessao().EditCoEmpresa = QStringLiteral("1");
}
