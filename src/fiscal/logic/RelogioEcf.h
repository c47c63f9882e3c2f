#pragma once
// What the emulated printer's own clock runs on: the computer's running
// time since it started (it goes on through a suspend and is never set), so
// that setting the computer's date and time never moves the printer's. The
// printer's memory keeps its moment with the running time and the boot it
// was read in (EstadoEcf.h).
#include <QByteArray>
#include <functional>

namespace Ecf::Relogio {

// Milliseconds of running time (tests install their own, standing still
// or moved by the test).
qint64 corrido();
// The computer's boot, to tell a running time of this boot from one of an
// earlier boot.
QByteArray boot();
// Installs the running time of a test (empty: the computer's again).
void usaCorrido(std::function<qint64()> corrido);

} // namespace Ecf::Relogio
