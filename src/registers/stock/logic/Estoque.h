#pragma once
// The stock of a product in a company (branch): one ESTOQUE row per
// (product, company), found by (EST_CODIGO_PRO, EST_CODFILIAL). Every screen
// that moves stock (goods inward, the stock screen, the size grade, serials,
// the sale screen, the till) goes through these operations, inside the
// caller's transaction, never committing it.
//
// Quantities change with one atomic statement (EST_QUANTIDADE = EST_QUANTIDADE
// + ?), so two workstations moving the same row never lose a move: the second
// one gets ConflitoConcorrente and its action runs again (emTransacao).
//
//     emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) {
//         return Estoque::movimenta(tx, produto, empresa, -2, {Estoque::Carimbo::Venda});
//     });
#include "core/Transaction.h"

#include <QDate>
#include <optional>

namespace Estoque {

// Which date column a move stamps with its date.
enum class Carimbo {
    Nenhum,
    Entrada,    // EST_DATA_ENTRADA: last entry by goods inward
    Venda,      // EST_DATA_VENDA: last exit by goods inward
    Devolucao,  // EST_DATA_DEVOLUCAO: last reversal of a goods-inward item
};

// The row number (EST_CODIGO) of the (product, company) row, if any.
std::optional<int> linha(Transaction &tx, int produto, int empresa);
// Its quantity on hand, if the row exists.
std::optional<double> quantidade(Transaction &tx, int produto, int empresa);
std::optional<double> quantidade(QSqlDatabase db, int produto, int empresa);

// Finds the (product, company) row or creates it with quantity 0 and row
// number largest + 1 (EST_DATA_ALTERACAO = `criadaEm` when given). Returns
// EST_CODIGO.
int garanteLinha(Transaction &tx, int produto, int empresa, const QDate &criadaEm = {});

enum class SemLinha {
    Cria,   // creates the missing row (goods inward)
    Recusa, // refuses the move: "Produto sem estoque nesta empresa."
};

struct Movimento {
    Carimbo carimbo = Carimbo::Nenhum;
    QDate data;                       // the stamp's date; today when empty
    SemLinha semLinha = SemLinha::Cria;
    bool recusaNegativo = false;      // an exit below zero is refused (Insuficiente)
};

// The refusal of an exit that would take the stock below zero.
inline const QString Insuficiente = QStringLiteral("Estoque insuficiente.");
bool insuficiente(const Recusa &r);

// Adds `delta` (negative for an exit) to the row's quantity, atomically, and
// stamps the date column of `m.carimbo`. Returns the quantity after the move,
// or why it was refused: a quantity that is not a number of units, a row
// that must exist and does not, an exit below zero when `m` forbids it. A
// refused move changed nothing of the row's quantity (a row created on the
// way is the caller's to roll back with the rest of its action).
[[nodiscard]] Resultado<double> movimenta(Transaction &tx, int produto, int empresa, double delta,
                                          const Movimento &m = {});

// Sets the quantity (the size grade's recount). Creates the row if missing.
void defineQuantidade(Transaction &tx, int produto, int empresa, double quantidade);

// Removes the product's rows of every company (a deleted product).
void removeLinhasDoProduto(Transaction &tx, int produto);
// Removes one company's row (the stock screen's deletion).
void removeLinha(Transaction &tx, int produto, int empresa);

} // namespace Estoque
