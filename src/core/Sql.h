#pragma once
// The one way the program runs a statement: prepared, values bound in order,
// executed, and a DbError with the database's text when any step fails. Names
// of tables and columns that are pasted into SQL pass nomeValido first (never
// a value typed by the user: values are always bound).
//
//     Transaction tx(DM->IBDatabase1());       // the user action
//     Sql::executa(tx, "UPDATE X SET A = ? WHERE B = ?", {a, b});
//     tx.commit();
//
// Reads that are part of no transaction of the caller (a screen filling a
// list) use the connection form, which runs in the driver's own transaction
// or in the one open on that connection.
//
// Beware: Qt's Firebird driver writes a NULL bound to a NOT NULL column as
// zero or an empty text instead of letting the database refuse it; check
// required values before writing (Documento does).
#include "core/Transaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace Sql {

// Runs `sql` inside the caller's open transaction. Throws DbError.
QSqlQuery executa(Transaction &tx, const QString &sql, const QVariantList &valores = {});
// Runs `sql` on a plain connection (reads). Throws DbError.
QSqlQuery consulta(QSqlDatabase db, const QString &sql, const QVariantList &valores = {});
// Moves `q` to its next row: false after the last one. A row the database
// could not hand over is not the end of the rows: a lock met while fetching
// (SELECT ... WITH LOCK on a row another workstation changed) throws
// ConflitoConcorrente, any other failure DbError.
bool proxima(QSqlQuery &q);

// First column of the first row; an invalid QVariant when there is no row.
QVariant valor(Transaction &tx, const QString &sql, const QVariantList &valores = {});
QVariant valor(QSqlDatabase db, const QString &sql, const QVariantList &valores = {});

// The columns of `tabela` (QSqlDatabase::record), read from the system
// tables once per connection and kept: each call of QSqlDatabase::record
// reads them again, which a sale line's write did twice. A table's columns
// change only with the schema update or the system update, which forget
// what was kept (esqueceTabelas), as opening a connection does.
QSqlRecord colunasDaTabela(QSqlDatabase db, const QString &tabela);
void esqueceTabelas();

// True when `nome` is a plain upper-case SQL name (a letter, then letters,
// digits, "_" or "$", at most 31 characters) that can be pasted into a
// statement as a table or column.
bool nomeValido(const QString &nome);
// Returns `nome` when it is valid; throws DbError "Nome inválido: ..." when not.
const QString &nome(const QString &nome);

} // namespace Sql
