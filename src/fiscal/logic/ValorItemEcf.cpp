/*
 * Values a coupon item in whole integers, so no binary fraction enters the sum: quantity and price
 * are first brought to the vendor's decimals, and their product is then rounded to cents.
 */
#include "fiscal/logic/ValorItemEcf.h"

#include <limits>

namespace Ecf {

CasasItem casasItem(std::optional<Fabricante> f)
{
    if (!f)
        return {3, 2};
    switch (*f) {
    case Fabricante::Sweda: return {2, 2};
    case Fabricante::Bematech: return {3, 3};
    case Fabricante::Daruma:
    case Fabricante::Elgin:
    case Fabricante::Dataregis: return {3, 2};
    }
    return {3, 2};
}

qint64 arredondaMilesimos(qint64 milesimos, int casas)
{
    if (casas >= 3)
        return milesimos;
    qint64 passo = 1;
    for (int i = casas; i < 3; ++i)
        passo *= 10;
    const qint64 a = milesimos < 0 ? -milesimos : milesimos;
    // Adding half a step before the whole division rounds the magnitude, and the sign comes back
    // afterwards: at 2 decimals the step is 10, so 1235 gives 1240 and -1235 gives -1240.
    const qint64 r = (a + passo / 2) / passo * passo;
    return milesimos < 0 ? -r : r;
}

qint64 quantidadeImpressora(std::optional<Fabricante> f, qint64 quantidadeMilesimos)
{
    return arredondaMilesimos(quantidadeMilesimos, casasItem(f).quantidade);
}

std::optional<Dinheiro> valorItem(std::optional<Fabricante> f, qint64 quantidadeMilesimos, qint64 precoMilesimos)
{
    const CasasItem casas = casasItem(f);
    const qint64 q = arredondaMilesimos(quantidadeMilesimos, casas.quantidade);
    const qint64 p = arredondaMilesimos(precoMilesimos, casas.preco);
    // The product in millionths of a real: quantities up to 9 999,999 and
    // prices up to 99 999 999,999 stay far inside 64 bits.
    const qint64 aq = q < 0 ? -q : q, ap = p < 0 ? -p : p;
    // Divides the limit instead of multiplying, to see an overflow before it happens; the zero
    // test guards that division.
    if (ap != 0 && aq > std::numeric_limits<qint64>::max() / ap)
        return std::nullopt;
    const qint64 produto = aq * ap;
    // Ten thousand millionths make a cent: 1,235 at 9,99 is 12387600 on a Sweda, so 12,39, and
    // 12337650 on a Daruma, so 12,34.
    const qint64 centavos = (produto + 5000) / 10000;
    if (centavos > Dinheiro::MaximoCentavos)
        return std::nullopt;
    return Dinheiro::deCentavos((q < 0) != (p < 0) ? -centavos : centavos);
}

std::optional<Fabricante> fabricanteDoTipo(int tipoImpressora)
{
    switch (tipoImpressora) {
    case 1: return Fabricante::Dataregis;
    case 2: return Fabricante::Bematech;
    case 3: return Fabricante::Daruma;
    case 4: return Fabricante::Sweda;
    case 6: return Fabricante::Elgin;
    default: return std::nullopt;
    }
}

} // namespace Ecf
