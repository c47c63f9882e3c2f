#pragma once
// The values the till works out for a sale's line: its total, its
// commission, and its IPI and ICMS amounts when their rates are filled; and
// the lines of a stored document as the till's screens list them.
#include "core/Dinheiro.h"
#include "sale/Venda.h"

#include <QList>
#include <optional>

namespace Pdv {

struct ValoresItemPdv {
    Dinheiro valorTotal;                // QUANTIDADE x PRECO_UNI
    Dinheiro totalComissao;             // QUANTIDADE x COMISSAO
    std::optional<Dinheiro> valorIpi;   // QUANTIDADE x PRECO_UNI x IPI / 100, when IPI is filled
    std::optional<Dinheiro> valorIcms;  // QUANTIDADE x PRECO_UNI x ICMS / 100, when ICMS is filled
};
// Each to the cent, half away from zero. A rate text that is not a number
// counts as unset. Throws DbError when a value cannot be a money amount.
ValoresItemPdv valoresItemPdv(const Venda::Linha &l);

// The lines of stored document `codigo`, in order (none when it is gone).
// Throws DbError.
QList<Venda::Linha> linhasDoDocumentoPdv(int codigo);

} // namespace Pdv
