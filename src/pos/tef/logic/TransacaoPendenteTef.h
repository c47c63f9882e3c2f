#pragma once
// The card transaction left pending: an answer of the card-payment manager
// still lying in a response folder was approved but never confirmed (the
// till stopped between the approval and the CNF). Each time the till's main
// window becomes active, such an answer is settled with its manager: an
// approval for this till's coupon whose sale is recorded paid by card, or
// whose coupon the printer closed with that card payment, is confirmed
// (CNF); any other is cancelled (NCN), and the cashier is told which
// transaction it was. With answers in several
// folders, the last of TEF_DIAL, CREDI_SHOP, HIPER, TECBAN goes first (one
// per activation). A manager that does not answer is asked again as long as
// the cashier wants; giving up leaves the answer for the next activation.
//
// A new request never deletes such an answer unanswered either: before the
// card close or the administrative request sends its own, the answer of an
// earlier card request found in that manager's folder (approved after the
// till stopped waiting, or never confirmed) is settled the same way.
namespace Tef {
class Troca;
}

namespace Pdv {

enum class ResultadoPendente {
    Nenhuma,   // no answer left in the folders
    Cancelada, // NCN sent, the notice shown
    Confirmada, // CNF sent: the card paid a coupon the printer closed
    Adiada,    // the manager inactive and the cashier gave up, or a file could not be read
};

ResultadoPendente cancelaTransacaoPendente();

// The answer in `troca`'s response folder, its manager found active,
// settled: confirmed (CNF) when it paid a coupon the printer closed,
// cancelled (NCN) otherwise; the cashier is told which. Adiada when the
// answer could not be read or the request not written (the cashier was
// told; the answer stays).
ResultadoPendente resolveRespostaPendente(Tef::Troca &troca);

// Before a new request to `troca`'s manager, found active: a card sale's
// answer still in its response folder is settled (resolveRespostaPendente),
// any other answer removed. False when it could not be settled: nothing new
// is to be sent.
bool liberaParaPedido(Tef::Troca &troca);

} // namespace Pdv
