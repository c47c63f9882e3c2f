#pragma once
// The close of the till's sale: the coupon closed on the fiscal printer of
// PARAMETROS.TIPOIMPRES (discount, payments in each vendor's order with
// their descriptions, the footer, the drawer for a tender other than cash),
// then the paid sale recorded in one transaction (GravacaoVendaPdv.h), the
// receipt of the report-printer modes (ReciboPdv.h) and the next sale
// started.
//
// The printer and the database never disagree: nothing is recorded until
// the printer closed the coupon, and a command the printer refuses stops
// the close with the coupon open (a second close goes on from where the
// printer stands). When the printer closed and the recording then failed,
// or the till was stopped in between, the sale stays in AUXILIO with the
// payment it was closed with; the cashier is offered to record it again at
// once, and every next start offers it until it is recorded, once.
#include "core/Recusa.h"
#include "pos/payment/logic/GravacaoVendaPdv.h"
#include "pos/payment/logic/PagamentoPdv.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace Pdv {

class VendaPdv;
struct ImpressorasVenda;

// The client printed in the footer (CLIENTE columns as text).
struct ClienteRodape {
    QString codigo, nome, cpf, identidade, rua, bairro, cidade, cep, uf, telefone;
};

// What the footer carries.
struct DadosRodape {
    QString md5;             // NEXT.PAF_MD5
    QString mensagem;        // PARAMETROS.MESSAGEM
    QString vendedor;        // the seller's code (VendedorCupom)
    QString usuario;         // the session user's name
    QString totalImpostos;   // TotalImpostosTexto
    QString numeroPreVenda;  // empty for a sale typed at the till
    QString numeroDocumento; // the coupon's document number
    std::optional<ClienteRodape> cliente; // none: the consumer
};

// A: Bematech and Daruma, consumer; B: the same, a client; C: Sweda and
// Dataregis, consumer; D: Elgin, consumer; E: Sweda, Elgin and Dataregis, a
// client; F: Elgin's card close, consumer ("MD5:" and the digest in 48
// columns together).
enum class LeiauteRodape { A, B, C, D, E, F };
LeiauteRodape leiauteRodape(int tipoImpressora, bool consumidor);
// The footer in one line, each field cut or padded to its width.
QString rodapeCupom(LeiauteRodape leiaute, const DadosRodape &d);
// The footer's data of the sale now at the till, paid with `p`.
DadosRodape dadosRodape(QSqlDatabase db, QSqlDatabase parametros, const PagamentoVenda &p);

// The printers' payment-form codes (PARAMETROS.PGT_*), sent by the Elgin and
// Dataregis closes.
struct FormasImpressora {
    QString dinheiro, cartao, cheque, prazo;
};
FormasImpressora formasImpressora(QSqlDatabase parametros);

// An amount as the printers take it: digits and a decimal comma ("1234,56").
QString valorImpressora(Dinheiro v);

// Closes the open coupon on the printer with the payment: the printer side
// alone, nothing written. A coupon whose close a refusal cut short goes on
// from the stage the printer holds (discount given, payments made). A
// refusal leaves the coupon open.
Resultado<> fechaCupom(const ImpressorasVenda &imp, const PagamentoVenda &p, const DadosRodape &rodape,
                       const FormasImpressora &formas);

// The card close of a Bematech, Daruma or Elgin printer: the card-payment
// manager runs the card transaction, closes the coupon and records the
// sale (FechamentoCartaoPdv.h unless a test sets another).
FechaVenda &fechaCartao();

// Called after the printer closed the coupon and before the sale is
// recorded (a test stops the till there).
std::function<void()> &aoFecharCupom();

// The receipt of the report-printer modes 0, 10 and 12, which a screen
// shows (the preview printed, the sale document, the text preview): the
// mode, the receipt's lines and the paid document's key. Unset: nothing.
std::function<void(int, const QStringList &, int)> &mostraRecibo();

// The message panel's text while the paid sale is being recorded.
inline const QString AguardeBancoEmRede = QStringLiteral("Aguarde o Processamento do Banco em Rede ");

// The whole close (Pdv::FechaVenda): checks the payment, closes the coupon,
// opens the drawer, records the paid sale, tells the cashier what the
// recording said, prints the receipt and starts the next sale. A refusal
// says why; the sale stays as it was (and the coupon open). When the
// printer closed the coupon and the recording failed, the cashier hears why
// and is offered it again (ofereceGravacao); recorded or left for the next
// start, the screen goes on to the next sale.
Resultado<> fechaVendaPdv(VendaPdv &venda, const PagamentoVenda &p);

// The paid sale `v`, whose coupon (v.numeroDocumento) the printer closed and
// whose recording is still to be made, offered to the cashier for recording
// now ("Gravar a venda agora?"), again after each recording that fails (its
// reason said), until it is recorded or the cashier leaves it for the next
// start (said so). Returns what was recorded; none when it was left.
std::optional<VendaGravada> ofereceGravacao(QSqlDatabase db, QSqlDatabase parametros, const VendaFechada &v);

// At the till's start: every sale of this till (`caixa`) whose close began
// and whose coupon the printer holds as closed, the current one or an
// earlier one, is offered for recording ("Yes" records it, "No" leaves it
// for the next start). Returns whether the printer's current coupon `coo`
// was such a sale (it is then never taken back as an open sale).
bool retomaVendaFechada(VendaPdv &venda, const QString &coo, const QString &caixa);

} // namespace Pdv
