/*
 * Turns the number typed as a discount into an amount, a label and a flag for passing the limit. A
 * typed percentage yields the amount, a typed amount yields the percentage, and both end at the
 * same check against the subtotal.
 */
#include "sales/document/logic/DescontoVenda.h"

#include <QLocale>
#include <cmath>

namespace Venda {

std::optional<Desconto> calculaDesconto(bool percentual, double digitado, Dinheiro valorInicial, int limite)
{
    // NaN is not below zero in a comparison, so it needs the finite test.
    if (!std::isfinite(digitado) || digitado < 0)
        return std::nullopt;
    Desconto d;
    if (percentual) {
        const std::optional<Dinheiro> valor = valorInicial.porcento(digitado, Dinheiro::Arredonda::MeioParaLonge);
        if (!valor)
            return std::nullopt;
        d.valor = *valor;
        // "0.00" in the system's decimal separator, no grouping.
        d.rotulo = QString::number(digitado, 'f', 2).replace(QLatin1Char('.'), QLocale().decimalPoint())
                   + QStringLiteral(" %");
        d.acimaDoLimite = digitado > limite;
    } else {
        const std::optional<Dinheiro> valor = Dinheiro::deReais(digitado, Dinheiro::Arredonda::MeioParaLonge);
        if (!valor)
            return std::nullopt;
        d.valor = *valor;
        if (valorInicial > Dinheiro()) {
            const double q = double(d.valor.centavos()) / double(valorInicial.centavos()) * 100.0;
            // "00": whole percent, half away from zero, at least two digits.
            d.rotulo = QStringLiteral("%1 %").arg(std::llround(q), 2, 10, QLatin1Char('0'));
            // The unrounded share is compared: 10.80 on 200.00 is 5.4, labelled "05 %" yet above a
            // limit of 5.
            d.acimaDoLimite = q > limite;
        } else {
            // Without a positive subtotal there is nothing to divide by.
            d.rotulo = QStringLiteral("%");
            d.acimaDoLimite = d.valor > Dinheiro();
        }
    }
    // A discount equal to the subtotal is accepted.
    if (d.valor > valorInicial)
        return std::nullopt;
    return d;
}

} // namespace Venda
