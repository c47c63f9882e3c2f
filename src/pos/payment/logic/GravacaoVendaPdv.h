#pragma once
// The paid sale of the till written to the shop's books, after the printer
// closed its coupon: the sale document and its lines (through the sale's
// owner, sales/sale/logic/Venda.h), the stock of the lines, the cash rows
// (finance/cash), the receivable titles of a plan that makes them
// (finance/titles), the removal of the sale in progress (AUXILIO and its
// lines) and of an imported pre-sale. All of it is one transaction: a
// recording that fails writes nothing, and the sale stays in AUXILIO, from
// where the next start of the till offers to record it again.
//
// Before the printer is asked to close, the payment is stored on the sale's
// AUXILIO row (PAG_* columns), so that a till stopped between the printer's
// close and the recording finds at its next start everything the recording
// needs.
#include "core/Recusa.h"
#include "pos/payment/logic/PagamentoPdv.h"
#include "pos/sale/logic/VendaPdv.h"
#include "sale/Venda.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace Pdv {

class VendaPdv;

// What the recording takes of the till besides the payment.
struct VendaFechada {
    int auxilio = 0;          // AUXILIO.CODIGO of the sale in progress
    PagamentoVenda pagamento;
    QString numeroDocumento;  // the coupon's COO (NUM_DOC), or the pre-sale's document
    QString documentoCaixa;   // named in the cash rows' description
    QString contadorCcf;      // PAF_CCF
    QString numeroCaixaEcf;   // the printer's number, when PARAMETROS.R1_NUM_CAIXA has none
    QString numeroPreVenda;   // PAF_DOC_PV; empty for a sale typed at the till
    QString origemVenda;      // set: an imported pre-sale, whose own row goes
    QString codOrcamentoPreVenda;
    QString obs;              // OBS
    bool movimentaEstoque = true; // false: the pre-sale's transaction moved stock and cash already
    bool cartaoTef = false;   // the card close of a printer with a card manager: on till 0 no cash rows
    // The printer cancelled the coupon while it was open: the document is
    // written cancelled, with no stock move, cash row or title.
    bool cancelado = false;
    // The document's date when it is not today's: a coupon of a movement
    // day that a pending Z closes.
    QDate data;
};

// The sale state of the till as a recording: the sale state's texts and
// the payment. The stored payment of the row is not read here.
VendaFechada vendaFechadaDoEstado(int auxilio, const PagamentoVenda &p);

// What a recording wrote.
struct VendaGravada {
    int codigo = 0;           // CODORCAMENTO of the paid document
    QList<int> caixa;         // CODCAIXA of its cash rows, in order
    QList<int> titulos;       // CONT_CODIGO of its titles, in order
    QStringList avisos;       // what the cashier is told afterwards, in order
    int numeroCaixa = 0;      // the till it was recorded on (PARAMETROS.INDICE)
};

// Stores the payment on sale `auxilio`'s row (before the printer is asked
// to close), with the coupon's CCF and the printer's number read when the
// coupon opened: a sale recorded at the next start goes with the same
// counters as one recorded at once. Throws DbError.
void registraPagamento(QSqlDatabase db, int auxilio, const PagamentoVenda &p, const QString &contadorCcf,
                       const QString &numeroCaixaEcf);
// The payment stored on sale `auxilio`'s row; none when the close never
// started. Throws DbError.
std::optional<PagamentoVenda> pagamentoRegistrado(QSqlDatabase db, int auxilio);

// Writes the paid sale in one transaction. Refused, writing nothing, when
// the sale is no longer in AUXILIO (it was recorded already) or has no
// line; a database failure comes back as a refusal with its text, nothing
// written.
Resultado<VendaGravada> gravaVendaPaga(QSqlDatabase db, QSqlDatabase parametros, const VendaFechada &v);

// The sale in progress `auxilio` whose open coupon `coo` the printer
// cancelled (F4, or found cancelled at the start), written to the books as
// a coupon cancelled after its close is: the document with its lines, the
// COO, the coupon's CCF and the till's number, then marked cancelled
// (Venda::marcaCancelada: "Cancelada", QUITADO "C", no seller), with no
// stock move, cash row or title; the sale in progress removed in the same
// transaction, so it is written once. Its amounts are the payment stored on
// the row when the close began (the discount the printer cancelled with
// it), else the sale's total. `contadorCcf` and `numeroCaixaEcf` are the
// printer's, taken where the row stores none. `data`: the coupon's movement
// day, when not today. Refused as gravaVendaPaga (gone already, no line, a
// database failure).
Resultado<VendaGravada> gravaCupomCancelado(QSqlDatabase db, QSqlDatabase parametros, int auxilio, const QString &coo,
                                            const QString &contadorCcf, const QString &numeroCaixaEcf,
                                            const QDate &data = QDate());

// The till's identification its coupons are recorded with (PARAMETROS):
// INDICE, R1_NUMERO_FABRICACAO, R1_NUM_CAIXA (the printer's own number
// `numeroCaixaEcf`, read with the coupon, where the fiscal menu kept none)
// and TIPOIMPRES. Throws DbError.
struct CaixaDosCupons {
    QString indice, numFabricacao, numCaixa;
    int tipoImpressora = 0;
};
CaixaDosCupons caixaDosCuponsDe(QSqlDatabase parametros, const QString &numeroCaixaEcf);

// The coupon `coo` of the imported pre-sale of the sale in progress
// `auxilio`, which the printer cancelled (F12, or found cancelled at the
// start), as the pre-sale's document records it: the CCF and the printer's
// number the row stored at the coupon's opening (else those `lidos` from
// the printer), the serial and till number of caixaDosCuponsDe, now, and
// `data` (the coupon's movement day, when not today). Throws DbError.
Venda::CupomDaPreVenda cupomDaPreVendaCancelada(QSqlDatabase db, QSqlDatabase parametros, int auxilio,
                                                const QString &coo, const ContadoresCupom &lidos,
                                                const QDate &data = QDate());

} // namespace Pdv
