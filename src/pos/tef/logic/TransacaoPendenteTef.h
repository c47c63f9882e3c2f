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
namespace Pdv {

enum class ResultadoPendente {
    Nenhuma,   // no answer left in the folders
    Cancelada, // NCN sent, the notice shown
    Confirmada, // CNF sent: the card paid a coupon the printer closed
    Adiada,    // the manager inactive and the cashier gave up, or a file could not be read
};

ResultadoPendente cancelaTransacaoPendente();

} // namespace Pdv
