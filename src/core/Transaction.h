#pragma once
// One user action that writes several rows: everything between begin and
// commit() reaches the database together, or nothing does. Whatever is not
// committed when the guard goes out of scope is rolled back.
//
// Business operations take the caller's guard (`f(Transaction &tx, ...)`) and
// never commit it: the screen, or the program's top level, opens one guard
// per user action, calls the operations it needs and commits. Operations
// report failures by throwing DbError (or a subclass) with a text ready to
// show; the screen catches it at the user action and shows it. Qt's Firebird
// driver keeps one transaction per connection, so a guard stands for the
// whole connection while it is open, and reads on that connection see the
// guard's uncommitted rows.
#include "core/Recusa.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Another workstation changed or holds the same row at the same moment
// (update conflict, lock conflict, deadlock). The program's transactions are
// snapshots, so the whole action must run again in a new transaction:
// emTransacao does that.
class ConflitoConcorrente : public DbError {
public:
    using DbError::DbError;
};

// Another workstation kept a row this action needs for longer than the
// program waits for a lock ([BANCO] TEMPO_BLOQUEIO, core/EsperaBloqueio.h),
// or kept changing it while the action ran again: emTransacao gave up. The
// text asks the user to try again; nothing of the action was written.
class RegistroOcupado : public DbError {
public:
    using DbError::DbError;
};

class Transaction {
public:
    // Begins a transaction on `db`. A connection to a server that was lost
    // (restarted, or no longer answering; core/VigiaServidor.h) is opened
    // again first. Throws DbError.
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    QSqlDatabase &db() { return m_db; }
    bool aberta() const { return m_open; }

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

// Runs `acao` in a new transaction on `db` and commits it. When another
// workstation changed one of its rows at the same moment, or held it longer
// than the lock wait (ConflitoConcorrente either way), the transaction is
// rolled back and `acao` runs again from the start, up to `tentativas` times
// and while the lock wait has not passed since the first try; then
// RegistroOcupado is thrown ("another workstation is busy with this record;
// try again"), so a window waits at most about twice the lock wait. `acao`
// must only do database work (no message boxes), since it may run more than
// once. Any other error rolls back and is thrown at once.
void emTransacao(QSqlDatabase db, const std::function<void(Transaction &)> &acao, int tentativas = 100);

// The loop of emTransacao, for an action that decides whether what it wrote
// is kept: `acao` returns true to commit, false to roll back.
bool emTransacaoSe(QSqlDatabase db, const std::function<bool(Transaction &)> &acao, int tentativas = 100);

// emTransacao for an action that may refuse (returns Resultado<...>): a
// refusal rolls back whatever the action wrote and is returned; only an ok
// result is committed.
template <class F>
auto emTransacaoVerificada(QSqlDatabase db, F &&acao, int tentativas = 100)
    -> decltype(acao(std::declval<Transaction &>()))
{
    using R = decltype(acao(std::declval<Transaction &>()));
    std::optional<R> resultado;
    emTransacaoSe(
        db,
        [&](Transaction &tx) {
            resultado.emplace(acao(tx));
            return resultado->ok();
        },
        tentativas);
    return std::move(*resultado);
}

