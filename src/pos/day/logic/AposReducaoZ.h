#pragma once
// What follows a Z reduction at the till: with a Bematech printer the day's
// Sintegra 60 rows (60M and 60A) are stored from the printer's reports;
// then, whatever the printer, the movement file of the fiscal menu and the
// daily SPED import run for the reduction's movement day.
#include "core/Recusa.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QSqlDatabase>
#include <functional>

namespace Ecf {
class BematechApi;
class Delay;
} // namespace Ecf

namespace Pdv {

// The steps of the chain, in order.
enum class EtapaAposZ { Sintegra60, Movimento, Sped };

struct PassosAposZ {
    // The fiscal menu's "Movimento por ECF" for the period [de, ate];
    // empty until that file is built (then skipped).
    std::function<void(QDate de, QDate ate)> movimentoPorEcf;
    // Called as each step ends (tests stop the program there).
    std::function<void(EtapaAposZ)> aoConcluirEtapa;
    // What the till shows while the chain runs: the status line ("Gerando
    // Sintegra Tipo 60 M") and the main window's wait banner ("AGUARDE:
    // Gerando SPED !!!"); an empty text clears them when the chain ends.
    // Empty: nothing shown.
    std::function<void(const QString &)> status;
    std::function<void(const QString &)> aguarde;
};
PassosAposZ &passosAposZ();

// The reductions whose chain has not run to its end, kept in the till's
// folder ("ReducoesPendentes.txt", one "serial;CRZ" line each, replaced
// whole): a reduction is noted before the printer is asked for it and taken
// off once its chain ended, so that a till stopped in between finds it at
// the next start. False, with the reason, when the note cannot be written.
bool anotaReducaoPendente(const QString &serie, int crz, QString *erro = nullptr);
void retiraReducaoPendente(const QString &serie, int crz);
// The CRZs noted for the printer of `serie`, in order.
QList<int> reducoesPendentes(const QString &serie);

// The chain after a Z whose movement day is `dataReducao`, on the shop
// database `principal`, with the till's printer type `tipoImpres` and the
// Bematech library `bematech` (null when there is none). The Bematech
// import's movement date, when it ran, takes the place of `dataReducao`.
// The SPED import's outcome is shown to the cashier as its button shows it.
// A refusal (a report the printer did not write, a damaged report) stops
// the chain with nothing written, and is returned for the caller to show
// before its own closing message. A database failure throws DbError (what
// was written in its transaction is rolled back).
Resultado<> aposReducaoZ(QSqlDatabase principal, Ecf::BematechApi *bematech, int tipoImpres, QDate dataReducao,
                         Ecf::Delay *delay = nullptr);

} // namespace Pdv
