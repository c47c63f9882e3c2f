#pragma once
// The X reading from the till's main window ("(LX) Leitura X" and its
// shortcut Ctrl+Alt+X, which run the same way), on the printer of
// PARAMETROS.TIPOIMPRES. The caller has run the fiscal gate; with a
// Bematech printer the last-Z check comes next and stops the reading while
// the day is closed. Dataregis, Bematech and Elgin ask for confirmation;
// Daruma and Sweda print at once. What a vendor's library raises is shown,
// never passed over.
#include <QString>

#include <functional>

namespace Ecf {
class Delay;
}

namespace Pdv {

inline const QString PerguntaLeituraX = QStringLiteral("Tem certeza de que deseja realizar a Leitura X?");
inline const QString TituloLeituraX = QStringLiteral("Vendral - Leitura X");

// The last-Z check of a Bematech printer: the printer's serial against
// PARAMETROS.R1_NUMERO_FABRICACAO, then the date of its last Z reduction.
// Sets BloqueioFiscal to "SIM", saying why, when the serial differs, the
// printer does not answer or the last reduction is dated today; then
// `label10` is told "Movimento Última Redução Z: <date> Sistema_: <today>".
void VerificaUltimaReducaoZ(Ecf::Delay &espera, const std::function<void(const QString &)> &label10 = {});

// The reading after the gate passed. `espera` null: the clock's pauses.
void LeituraXPrincipal(Ecf::Delay *espera = nullptr);

} // namespace Pdv
