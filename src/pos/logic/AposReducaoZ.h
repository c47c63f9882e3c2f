#pragma once
// What follows a Z reduction at the till: with a Bematech printer the day's
// Sintegra 60 rows (60M and 60A) are stored from the printer's reports;
// then, whatever the printer, the movement file of the fiscal menu and the
// daily SPED import run for the reduction's movement day.
#include "core/Recusa.h"

#include <QDate>
#include <QSqlDatabase>
#include <functional>

namespace Ecf {
class BematechApi;
class Delay;
} // namespace Ecf

namespace Pdv {

struct PassosAposZ {
    // The fiscal menu's "Movimento por ECF" for the period [de, ate];
    // empty until that file is built (then skipped).
    std::function<void(QDate de, QDate ate)> movimentoPorEcf;
};
PassosAposZ &passosAposZ();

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
