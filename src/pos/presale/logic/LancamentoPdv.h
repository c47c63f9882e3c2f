#pragma once
// What the till's sale entry does differently from the back office's sale
// screen, without widgets: the header of a new document (the till's default
// transaction, PARAMETROS.NUMPROVAS), the save (the sale's GravaVenda with
// the till's situation words and pre-sale counter) and the cancellation of a
// fiscal coupon against the till's printer.
//
// A coupon is cancelled in one action: the document's cancellation and the
// removal of its cash rows are written inside a transaction, the printer is
// asked (its coupon number must be the document's, then its cancel), and the
// transaction is committed only when the printer cancelled; a refusal
// rolls everything back, so the printer and the database never disagree.
#include "pos/sale/logic/VendaPdv.h"
#include "sales/document/logic/DocumentoVenda.h"

#include <QSqlDatabase>
#include <QString>

class Transaction;

namespace Pdv {

// The card network of the till's last card payment (COD_OPERADORA: the
// network dialog's or the TEF manager's code; 0 after a payment without a
// card, and before any payment). The sale's recording sets it.
int operadoraCartaoDaSessao();
void registraOperadoraCartao(int codigo);

// The till's new document: the back office's defaults with the till's
// default transaction (PARAMETROS.NUMPROVAS) in place of PARAMETROS.CONT
// and the card network of the last card payment (operadoraCartaoDaSessao).
Venda::Cabecalho cabecalhoNovoPdv(int codigo, const Venda::Ambiente &a);

// "&Gravar F2" at the till, inside `tx`: GravaVenda with the lines'
// commission summed into the document and its cash rows and the down
// payment's cash row in the plan's cash account (COD_ESPECIFICACAO), then
// - an invoice is never marked "NotaFiscal": it is "Pago" while the sale has
//   its cash row and "Nao Pago" otherwise (only this document changes);
// - a new pre-sale or quotation moves NEXT.PEDIDO_CLIENTE forward to its
//   number (never back), so a number typed by hand is not given again; a
//   later save of the same document leaves the counter alone.
Resultado<Venda::ResultadoGravacao> GravaVendaPdv(Transaction &tx, const Venda::DocumentoVenda &v, bool primeiraGravacao,
                                       const Venda::Ambiente &a);

// "Fi&nanceiro" of the till's client register: the main window's
// account-kind texts set to the client receivables (kind "4", type "2",
// "Nao Paga", "Cliente"), then to kind 4 as stored in `db` when the shop
// has it. Opens nothing. A database failure throws DbError.
void preparaContaClientePdv(QSqlDatabase db);

// NEXT.PEDIDO_CLIENTE raised to `numero` when it holds less, in a short
// transaction of its own on `contador`.
void RegistraNumeroPreVenda(QSqlDatabase contador, int numero);

// The cancellation of the fiscal coupon that document `codigo` records.
enum class CancelamentoCupom {
    Cancelado,       // the printer cancelled it; the document is "Cancelada", its cash rows gone
    Divergente,      // the printer's last coupon is another one: nothing changed
    Recusado,        // the printer refused the cancel: nothing changed
    SemCancelamento, // the till's printer has no cancel for it here: nothing changed
};
struct ResultadoCancelamentoCupom {
    CancelamentoCupom situacao = CancelamentoCupom::Recusado;
    QString painel;             // what the printer's checks reported (the message panel)
    bool caixaExcluido = false; // the sale's cash row was removed
};

inline const QString CooDivergente = QStringLiteral("O COO deste Cupom diverge do último documento emitido  ");
inline const QString CupomNaoExcluido =
    QStringLiteral("A venda com Cupom Fiscal no Sistema não foi Excluída do Caixa ");
inline const QString CupomSemCancelamento =
    QStringLiteral("A impressora fiscal deste caixa não cancela cupons por esta função:\n"
                   "o cupom não foi cancelado e continua no Caixa.");

// Cancels the coupon of document `codigo` on the printer `imp` (Bematech:
// its coupon number, then its cancel; Daruma: its last COO, then its
// cancel) and the document with it (Venda::ExcluiVenda), its lines and
// their stock kept, as the back office keeps them: the goods come back by
// the client's return transaction. The document's own refusals (gone,
// booklet rows, already cancelled) are returned before the
// printer is asked; a database failure throws DbError.
Resultado<ResultadoCancelamentoCupom> cancelaCupomDocumento(QSqlDatabase db, int codigo,
                                                            const ImpressorasVenda &imp, const Venda::Ambiente &a);

} // namespace Pdv
