#pragma once
// Where the program keeps its files, the keys of "Confp.ini" and
// "IPSERVIDOR.INI", and the workstation settings of "vendral.ini" (database
// administrator, raw printer, base folders of the Windows paths).
#include <QString>
#include <QStringList>

namespace Config {

// The program's folder: "Confp.ini", "IPSERVIDOR.INI", "vendral.ini" and the
// parameters database "VDR_PAR.VDR" live here. Defaults to the working folder.
QString programFolder();
void setProgramFolder(const QString &folder);
QString programFile(const QString &name);

QString confpPath();        // <program>/Confp.ini
QString ipServidorPath();   // <program>/IPSERVIDOR.INI
QString settingsPath();     // <program>/vendral.ini
QString parameterDatabasePath(); // <program>/VDR_PAR.VDR

// "Confp.ini" defaults.
inline const QString DefaultDatabaseName = QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL");
inline const QString DefaultTefFolder = QStringLiteral("C:\\");
inline const QString DefaultQtdLinhaOrcamento = QStringLiteral("999");
const QStringList &tefKeys(); // the eight keys of section TEF, in file order
// Whether two local folder paths name the same folder (spelled alike once
// cleaned, or one folder reached through a link).
bool mesmaPasta(const QString &a, const QString &b);

// CONFIG/NAME: the shop database as typed (a Windows path, a local path or
// "host:path").
QString databaseName();
// Writes NAME only when it changed; an unreadable "Confp.ini" (see IniFile)
// is never written: the call fails with the reason and the file stays as it is.
bool setDatabaseName(const QString &name, QString *errorText = nullptr);
// Empty when "Confp.ini" is missing or readable; else why it cannot be read.
QString confpReadError();

// Turns a database name into what the client library opens: a Windows drive
// path ("C:\VENDRAL2\VENDRAL.SQL") becomes a file under that drive's base
// folder; "host:path" and local paths are left alone.
QString resolveDatabasePath(const QString &name);
bool isRemoteDatabase(const QString &name);

// A Windows path of the programs ("C:\NFE\") mapped under the drive's
// base folder (setting PASTAS/<letter>, default <program>/<letter>).
QString localPath(const QString &windowsPath);

// The folder with the schema SQL and "defaults.ini" (env VENDRAL_DB_DIR,
// else "db" beside the program, else the source tree's).
QString schemaFolder();

// vendral.ini (then db/defaults.ini)
QString dbUser();
QString dbPassword();
// BANCO/TEMPO_CONEXAO: seconds that a database server has to answer a
// connection (shipped default in db/defaults.ini; 1 at least).
int connectTimeoutSeconds();
// BANCO/TEMPO_BLOQUEIO: seconds that a transaction waits for a row another
// workstation holds before it gives up (core/EsperaBloqueio.h; shipped
// default in db/defaults.ini; 1 at least).
int lockWaitSeconds();
QString rawPrinterDevice(); // IMPRESSORA/LPT1: a device or a file

// "IPSERVIDOR.INI": the server address lines (empty when there is no file).
QStringList ipServidorLines();
bool setIpServidor(const QString &text, QString *errorText = nullptr);

} // namespace Config
