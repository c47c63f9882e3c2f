#pragma once
// The till takes over a pre-sale of the back office by its pre-sale number
// (ORCAMENTO.PAF_DOC_PV): the document's client, seller, plan, discount and
// transaction go into the sale state, and its lines are sold on the coupon
// of the till's printer exactly as typed items are (each line stored before
// the printer is asked, the coupon opened by the first). The document itself
// stays as it is: the closing records the paid sale as a new document and
// removes it; the pre-sale cancellation (F12) writes it cancelled instead.
//
// Only an open pre-sale ("Nao Pago") of a non-fiscal transaction of kind
// PV or OR is taken; the number is digits only.
#include "core/Recusa.h"
#include "sale/Venda.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class Transaction;

namespace Pdv {

class VendaPdv;

inline const QString ImportaJaTemMovimento = QStringLiteral("Já existe movimento impresso.\rImpossível Importar !");
inline const QString ImportaNaoEncontrado = QStringLiteral("Movimento não encontrado!!");
inline const QString ImportaTransacaoInvalida =
    QStringLiteral("Transação não Disponível para este evento.\rSomente para transações de Orçamento e Vendas, com "
                   "\rTipo de Venda [PV] ou [OR]. !");
inline const QString ImportaNotaFiscal =
    QStringLiteral("Transação não Disponível para este evento.\rSomente para transações de Orçamento e Vendas, com "
                   "\rTipo de Venda [PV] ou [OR].\rNão pode Importar Nota Fiscais Eletrônicas.!");
inline const QString ImportaJaImportado =
    QStringLiteral("MOVIMENTO JÁ IMPORTADO !!!\rSomente para transações de Orçamento e Vendas, com \rTipo de Venda "
                   "[PV] ou [OR].\rNão pode Importar a mesma pré venda mais de 1 (uma) vez)!");

// The import's passing notices (on a Bematech or Daruma printer "Aguarde
// Abrindo Cupom Fiscal" and "Cupom Fiscal Aberto" around the coupon's
// opening, then "Lançando os Itens do Cupom" before the items are sold):
// the text shown while `espera` runs, the import's pause before the printer
// is asked (none when the printer pauses are off). Empty: the pause alone.
using AvisoImportacao = std::function<void(const QString &texto, const std::function<void()> &espera)>;
AvisoImportacao &avisoImportacao();

// Imports pre-sale `numero` (as typed: empty resets the screen and imports
// nothing). A refusal changes nothing; a line the printer refuses stops the
// import there, the lines sold so far staying on the open coupon (F12
// cancels it with the pre-sale).
Resultado<> importaPreVenda(VendaPdv &venda, const QString &numero);

// F11: asks the pre-sale number and imports it.
Resultado<> teclaF11(VendaPdv &venda);

// A restart took back an imported sale (`auxilio`): the document's fields
// that the closing reads go back into the sale state.
void retomaPreVenda(QSqlDatabase db, int auxilio);

// The imported pre-sale of the sale state written cancelled with its coupon
// `cupom` (till `caixa`), in the caller's transaction; a document removed
// meanwhile is left alone.
void registraPreVendaCancelada(Transaction &tx, const QString &caixa, const Venda::CupomDaPreVenda &cupom);

// The pre-sale fields of the sale state emptied.
void limpaPreVenda();

} // namespace Pdv
