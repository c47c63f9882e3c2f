#pragma once
// The grand-total and serial gate of the till's fiscal actions. With a
// Bematech printer it checks that the printer attached answers, that it is
// the one registered for the till (PARAMETROS.ECF_NUMERO_FABRICACAO) and
// that its grand total equals the one the till last recorded
// (PARAMETROS.R1_PAF_GT), both kept in the library's enciphered form. Any
// difference says why and sets BloqueioFiscal to "SIM"; the callers stop
// while it reads "SIM". With any other printer the gate does nothing.
//
// It fails closed: a printer that does not answer blocks too, and that
// block (only that one) is lifted by the next gate that finds the printer
// answering and the comparison passing. A block for a difference stays
// until a day operation of the till lifts it through liberaBloqueioFiscal,
// which lets go only when the comparison passes again.
//
// The program installs VerificaGtSerie as the till's gate
// (pos/sale/logic/EstadoPdv.h); its three callers are the main window, the sale
// screen and the fiscal menu.
#include "pos/fiscalmenu/logic/ConfiguraEcf.h"
#include "pos/sale/logic/EstadoPdv.h"

#include <QString>

namespace Ecf {
class Delay;
}

namespace Pdv {

// The developer's support as the fiscal messages name it.
inline const QString FirmaSuporte = QStringLiteral("Vendral Sistemas");
inline const QString FoneSuporte = Desenvolvedora::Telefone;
inline const QString ContatoSuporte = QStringLiteral("Atendimento Técnico Vendral");

// Where the till's printer is registered, named in the two messages below.
QString ondeRegistrarImpressora();
QString mensagemGtDiferente();
QString mensagemSerieDiferente();
QString mensagemImpressoraSemResposta();
// The last two lines of the gate's messages: the developer's support.
QString contatoSuporte();

// The gate; `espera` makes the pauses between printer calls (null: the
// clock's pauses).
void VerificaGtSerie(OrigemPortao origem, Ecf::Delay *espera = nullptr);

// For the till's day operations (cash, X reading, Z reduction): empties
// BloqueioFiscal only when the gate's comparison passes now (any printer
// but a Bematech: at once). False, with the gate's message, otherwise.
bool liberaBloqueioFiscal(Ecf::Delay *espera = nullptr);

} // namespace Pdv
