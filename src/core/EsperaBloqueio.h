#pragma once
// How long a transaction waits for a row that another connection changed and
// has not committed yet (another workstation in the middle of the same
// action, or one that left a change pending). Without a limit the engine
// waits until the other side commits or rolls back, and the window that
// asked waits with it.
//
// Qt's Firebird driver starts every transaction (the one of a Transaction
// guard and the ones it opens by itself for single statements) with the
// engine's default parameters: snapshot, read-write, wait without limit. It
// has no option for them, so this unit stands in for the client library's
// isc_start_transaction: a transaction started with those defaults gets the
// same parameters plus a lock timeout of segundos(). A transaction started
// with parameters of its own keeps them.
//
// When the time is up the engine reports the same update conflict as when
// the other side committed first; emTransacao (core/Transaction.h) runs the
// action again while the limit allows and then tells the user that another
// workstation is busy with the record (RegistroOcupado).
#include <QString>

namespace EsperaBloqueio {

// The default when "vendral.ini" says nothing ([BANCO] TEMPO_BLOQUEIO).
constexpr int PadraoSegundos = 5;

// Sets the limit for the transactions started from now on (1 at least). The
// data module sets it from the settings whenever it opens a connection.
void define(int segundos);
int segundos();

// "Another workstation is busy with this record; try again."
QString mensagemOcupado();

// While one lives, the transactions this thread starts with the engine's
// defaults are read-only and read-committed (each read sees the latest
// committed rows, and the engine counts the transaction as committed from its
// start): core/LeituraContinua opens its transaction under one.
class SomenteLeitura {
public:
    SomenteLeitura();
    ~SomenteLeitura();
    SomenteLeitura(const SomenteLeitura &) = delete;
    SomenteLeitura &operator=(const SomenteLeitura &) = delete;

private:
    bool m_antes;
};
bool somenteLeitura();

} // namespace EsperaBloqueio
