#pragma once
// The card close of the till's coupon on a Bematech, Daruma or Elgin
// printer, through the card-payment manager (TefArquivos.h):
//
//   the manager's ATV -> CRT for the card amount -> approved: the coupon's
//   closing (discount, payments, footer) -> the paid sale recorded -> the
//   card voucher printed twice in the linked non-fiscal voucher, the paper
//   cut after the first copy -> PAF_GNF on the recorded document -> CNF.
//
// Nothing is recorded before the printer took the card payment and closed
// the coupon. When the printer refuses after the approval, the card
// transaction is cancelled at once (NCN), nothing is recorded and the
// coupon stays open for another close. A refused card leaves the coupon
// open; a silent manager is waited for within a limit and the cashier may
// give up, the coupon open. A till stopped between the approval and the
// confirmation leaves the answer in the manager's folder, and the start of
// the till cancels it (CancelaTransacaoPendente.h).
#include "core/Recusa.h"
#include "pos/payment/logic/PagamentoPdv.h"

#include <QString>
#include <functional>

namespace Pdv {

class VendaPdv;

// What the card close shows besides the sale screen's panel; each shows a
// window where the program runs and has a plain default for tests.
struct TelasCartao {
    // The manager's message of a card not approved, shown until the
    // cashier presses OK. Default: a message box.
    std::function<void(const QString &)> mensagemGerenciador;
    // The notice "Por favor, destaque a 1ª Via" for `ms`. Default: the
    // pause alone.
    std::function<void(const QString &, int ms)> aviso;
};
TelasCartao &telasCartao();

// The program's working folder, where requests are composed and the receipt
// "IMPRIME.TXT" is kept. Default: the program's folder.
QString &pastaTrabalhoTef();

// The whole card close (a Pdv::FechaVenda). Refused, with nothing sent,
// when no card network was chosen.
Resultado<> fechaCartaoTef(VendaPdv &venda, const PagamentoVenda &p);

} // namespace Pdv
