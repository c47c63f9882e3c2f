#pragma once
// Keys of new rows. The database has no generators: a new row takes the
// largest key plus one (MAX+1), or the next value of a counter of the one-row
// table NEXT. The largest key is read as MAX of the bare key column, which
// Firebird answers from a descending index on it without reading the table
// (it walks an ascending index only for MIN, and an expression such as
// MAX(key + 1) from no index at all); the tables that grow have one
// (db/README.md). Every new key of a table is taken here, so two callers
// never disagree on the key of an empty table. A counter is read, increased and committed in its own short
// transaction on a connection of its own, so a sale being saved never holds
// it and two workstations never get the same value.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class QSqlError;
class Transaction;

namespace Chaves {

// The largest integer key of the table plus one, 1 when the table is empty.
// `tabela` and `campo` are the program's own names (checked by Sql::nome).
// The first form reads on the shop connection (a screen's new row), the
// second inside the caller's transaction (a key taken while saving). Throws
// DbError when the key would pass the largest integer.
int NovoRegistroCodigo(const QString &tabela, const QString &campo);
int NovoRegistroCodigo(Transaction &tx, const QString &tabela, const QString &campo);

// The dedicated next-key queries: the largest key plus one, 0 when the
// table is empty (the cash rows and the goods-inward lines).
int ProximaChaveOuZero(const QString &tabela, const QString &campo);
int ProximaChaveOuZero(Transaction &tx, const QString &tabela, const QString &campo);

struct ValorContador {
    qint64 anterior = 0; // the value read
    qint64 novo = 0;     // the value written back (anterior + 1)
};

// Takes the NEXT counter `coluna`: reads it, writes it increased by one and
// commits. A counter that another workstation holds is waited for as any
// row (emTransacao, core/Transaction.h): taken again while the lock wait
// allows, then RegistroOcupado ("another workstation..."), so a window waits
// about the lock wait, not minutes.
// Throws DbError when the counter cannot be taken (no NEXT row, bad column).
ValorContador TomaContador(const QString &coluna);
// The same on a given connection (another workstation's, in tests).
ValorContador TomaContador(const QString &coluna, QSqlDatabase db);

// Next value of the NEXT counter `colunaNext` that is not yet a key of
// `tabela` (compared on `campoChave`, inside the caller's transaction): skips
// values keyed by hand, taking one counter value per used key it meets. The
// counter holds the last value given; its values are committed at once.
qint64 ProximoCodigoNext(Transaction &tx, const QString &colunaNext, const QString &campoChave,
                         const QString &tabela);

// True when `error` says another workstation holds or changed the row at the
// same moment (update conflict, lock conflict, deadlock): take it again.
bool ehConflito(const QSqlError &error);

// The text to show for a key violation when another workstation saved a row
// with the same key first.
QString mensagemChaveDuplicada();
bool ehViolacaoDeChave(const QString &databaseError);

} // namespace Chaves
