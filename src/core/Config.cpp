/*
 * Locates the program's files and reads and writes its settings. The file paths hang from one
 * folder, g_programFolder or the working folder while that is empty, so setProgramFolder has to
 * run before any lookup that should see it. Settings are looked up anew at each call rather than
 * kept here. A database name goes through resolveDatabasePath, which sends drive paths to
 * localPath, leaves host names alone and anchors the rest to the program folder.
 */
#include "core/Config.h"

#include "core/EsperaBloqueio.h"
#include "core/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace Config {
namespace {
QString g_programFolder;

// A setting of "vendral.ini", then of the shipped "defaults.ini" beside the
// schema, then of Firebird's own environment variable.
QString setting(const QString &section, const QString &key, const char *envName)
{
    QString value = IniFile(settingsPath()).value(section, key);
    // The environment is asked before defaults.ini, so ISC_USER wins over a shipped USUARIO. An
    // empty value counts as missing at each step.
    if (value.isEmpty() && envName)
        value = QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(envName));
    if (value.isEmpty())
        value = IniFile(QDir(schemaFolder()).filePath(QStringLiteral("defaults.ini"))).value(section, key);
    return value;
}

const QRegularExpression &drivePattern()
{
    // A separator must follow the colon: `C:\X` and `C:/X` match, `C:X` does not and is then taken
    // for a host named C.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z]):[\\\\/](.*)$"));
    return re;
}
} // namespace

QString programFolder()
{
    return g_programFolder.isEmpty() ? QDir::currentPath() : g_programFolder;
}

void setProgramFolder(const QString &folder)
{
    // Made absolute now, so that a later change of the working folder does not move it.
    g_programFolder = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString programFile(const QString &name)
{
    return QDir(programFolder()).filePath(name);
}

QString confpPath() { return programFile(QStringLiteral("Confp.ini")); }
QString ipServidorPath() { return programFile(QStringLiteral("IPSERVIDOR.INI")); }
QString settingsPath() { return programFile(QStringLiteral("vendral.ini")); }
QString parameterDatabasePath() { return programFile(QStringLiteral("VDR_PAR.VDR")); }

const QStringList &tefKeys()
{
    static const QStringList keys{
        QStringLiteral("TEF_DIAL_REQ"), QStringLiteral("TEF_DIAL_RESP"),
        QStringLiteral("CREDI_SHOP_REQ"), QStringLiteral("CREDI_SHOP_RESP"),
        QStringLiteral("HIPER_REQ"), QStringLiteral("HIPER_RESP"),
        QStringLiteral("TECBAN_REQ"), QStringLiteral("TECBAN_RESP")};
    return keys;
}

bool mesmaPasta(const QString &a, const QString &b)
{
    const QString limpaA = QDir::cleanPath(QDir(a).absolutePath());
    const QString limpaB = QDir::cleanPath(QDir(b).absolutePath());
    if (limpaA == limpaB)
        return true;
    const QString canonicaA = QDir(a).canonicalPath();
    // canonicalPath() is empty for a folder that does not exist; without the first test, two
    // different missing folders would compare equal.
    return !canonicaA.isEmpty() && canonicaA == QDir(b).canonicalPath();
}

QString databaseName()
{
    IniFile ini(confpPath());
    return ini.value(QStringLiteral("CONFIG"), QStringLiteral("NAME"), DefaultDatabaseName);
}

bool setDatabaseName(const QString &name, QString *errorText)
{
    IniFile ini(confpPath());
    if (!ini.readable()) {
        if (errorText)
            *errorText = ini.readError();
        return false;
    }
    ini.setValue(QStringLiteral("CONFIG"), QStringLiteral("NAME"), name);
    return ini.save(errorText);
}

QString confpReadError()
{
    IniFile ini(confpPath());
    return ini.readable() ? QString() : ini.readError();
}

QString localPath(const QString &windowsPath)
{
    auto match = drivePattern().match(windowsPath);
    if (!match.hasMatch())
        return windowsPath;
    const QString letter = match.captured(1).toUpper();
    IniFile settings(settingsPath());
    QString base = settings.value(QStringLiteral("PASTAS"), letter);
    // With no PASTAS entry and the program in /opt/v, `c:\NFE\a.txt` becomes /opt/v/C/NFE/a.txt.
    if (base.isEmpty())
        base = programFile(letter);
    QString rest = match.captured(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString result = QDir(base).filePath(rest);
    // `C:\` leaves an empty rest, for which filePath() gives the base without a final slash; it is
    // put back so that a folder path keeps its ending.
    if (windowsPath.endsWith(QLatin1Char('\\')) || windowsPath.endsWith(QLatin1Char('/')))
        if (!result.endsWith(QLatin1Char('/')))
            result += QLatin1Char('/');
    return result;
}

bool isRemoteDatabase(const QString &name)
{
    // Tested first, because the colon of a drive path would otherwise read as the end of a host
    // name.
    if (drivePattern().match(name).hasMatch())
        return false;
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon > 0;
}

QString resolveDatabasePath(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (drivePattern().match(trimmed).hasMatch())
        return localPath(trimmed);
    if (isRemoteDatabase(trimmed))
        return trimmed;
    // A relative name is taken from the program folder; an absolute one comes back unchanged.
    return QDir(programFolder()).absoluteFilePath(trimmed);
}

QString schemaFolder()
{
    const QString env = QProcessEnvironment::systemEnvironment().value(QStringLiteral("VENDRAL_DB_DIR"));
    if (!env.isEmpty())
        return env;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("db"));
    // A "db" folder counts only when it holds defaults.ini; otherwise the path compiled in as the
    // macro VENDRAL_DB_DIR is used.
    if (QCoreApplication::instance() && QFile::exists(QDir(beside).filePath(QStringLiteral("defaults.ini"))))
        return beside;
    return QStringLiteral(VENDRAL_DB_DIR);
}

QString dbUser()
{
    return setting(QStringLiteral("BANCO"), QStringLiteral("USUARIO"), "ISC_USER");
}

QString dbPassword()
{
    return setting(QStringLiteral("BANCO"), QStringLiteral("SENHA"), "ISC_PASSWORD");
}

int connectTimeoutSeconds()
{
    bool ok = false;
    // Empty or non-numeric text makes toInt() fail and gives 5, while a number below 1 is raised:
    // `0` means one second, not an endless wait.
    const int segundos = setting(QStringLiteral("BANCO"), QStringLiteral("TEMPO_CONEXAO"), nullptr).toInt(&ok);
    if (!ok)
        return 5;
    return qMax(1, segundos);
}

int lockWaitSeconds()
{
    bool ok = false;
    const int segundos = setting(QStringLiteral("BANCO"), QStringLiteral("TEMPO_BLOQUEIO"), nullptr).toInt(&ok);
    if (!ok)
        return EsperaBloqueio::PadraoSegundos;
    return qMax(1, segundos);
}

QString rawPrinterDevice()
{
    IniFile settings(settingsPath());
    QString value = settings.value(QStringLiteral("IMPRESSORA"), QStringLiteral("LPT1"));
    return value.isEmpty() ? programFile(QStringLiteral("LPT1.txt")) : value;
}

QStringList ipServidorLines()
{
    QFile file(ipServidorPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

bool setIpServidor(const QString &text, QString *errorText)
{
    // QSaveFile replaces the old file only in commit(), which also fails after a failed write, so
    // the previous addresses survive an error.
    QSaveFile file(ipServidorPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    QByteArray bytes = text.toUtf8();
    // Added only when missing; an empty text is therefore stored as one blank line.
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    file.write(bytes);
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    return true;
}

} // namespace Config
