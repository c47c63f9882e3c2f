#pragma once
// Creates the shop database and the workstation's parameters database from
// the SQL under db/ (db/main and db/param), through the Firebird client
// library: Qt's driver cannot create databases.
#include <QString>
#include <QStringList>

namespace DatabaseCreator {

// Creates an empty database at `path` (a local file, embedded, or
// "host:path" on a server) and applies every .sql file of
// <schema folder>/<subfolder> in name order. Refuses when the database
// exists; a half-made local file is removed.
bool create(const QString &path, const QString &subfolder, QString *errorText);

// The shop database with its first administrator, who gets CONTACESSO "SIM",
// TIPO "A" and a grant for every screen and button of the catalogue.
bool createShopDatabase(const QString &path, const QString &adminName, const QString &adminPassword,
                        QString *errorText);
bool createParameterDatabase(const QString &path, QString *errorText);

// The statements of one SQL file: ';' ends a statement outside quotes and
// comments; comments are dropped. "SET TERM ^ ;" makes '^' the end of a
// statement (for trigger bodies) until "SET TERM ; ^".
QStringList splitStatements(const QString &sql);

} // namespace DatabaseCreator
