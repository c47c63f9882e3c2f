#pragma once
// The card transaction left pending: an answer of the card-payment manager
// still lying in a response folder was approved but never confirmed (the
// till stopped between the approval and the CNF). Each time the till's main
// window becomes active, such an answer is cancelled with its manager (NCN)
// and the cashier is told which transaction it was. With answers in several
// folders, the last of TEF_DIAL, CREDI_SHOP, HIPER, TECBAN goes first (one
// per activation). A manager that does not answer is asked again as long as
// the cashier wants; giving up leaves the answer for the next activation.
namespace Pdv {

enum class ResultadoPendente {
    Nenhuma,   // no answer left in the folders
    Cancelada, // NCN sent, the notice shown
    Adiada,    // the manager inactive and the cashier gave up, or a file could not be read
};

ResultadoPendente cancelaTransacaoPendente();

} // namespace Pdv
