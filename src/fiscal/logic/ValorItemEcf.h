#pragma once
// How each vendor's printer values an item of a coupon: it takes the
// quantity and the unit price to the decimals it keeps (a Sweda keeps two
// of the quantity, the others three; Bematech keeps three of the price,
// the others two), each rounded half away from zero, and the item is their
// product rounded to the cent the same way. The coupon's total is the sum
// of its items so valued, so a till that adds its lines any other way asks
// for a total the printer does not charge.
#include "core/Dinheiro.h"
#include "fiscal/logic/EstadoEcf.h"

#include <QtGlobal>

#include <optional>

namespace Ecf {

struct CasasItem {
    int quantidade = 3;
    int preco = 2;
};

// The decimals the printer of `f` keeps; none: a till without fiscal printer
// keeps three of the quantity and the cents of the price.
CasasItem casasItem(std::optional<Fabricante> f);

// `milesimos` (thousandths) kept to `casas` decimals (0 to 3), half away
// from zero, still in thousandths.
qint64 arredondaMilesimos(qint64 milesimos, int casas);

// The quantity in thousandths as the printer takes it.
qint64 quantidadeImpressora(std::optional<Fabricante> f, qint64 quantidadeMilesimos);

// The item's value as the printer of `f` computes it, from the quantity and
// the unit price in thousandths; none when it does not fit in an amount.
std::optional<Dinheiro> valorItem(std::optional<Fabricante> f, qint64 quantidadeMilesimos, qint64 precoMilesimos);

// The printer of a till's PARAMETROS.TIPOIMPRES; none for the report
// printers and a till without fiscal printer.
std::optional<Fabricante> fabricanteDoTipo(int tipoImpressora);

} // namespace Ecf
