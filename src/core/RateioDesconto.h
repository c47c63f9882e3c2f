#pragma once
// A document's discount spread over its lines, as the NF-e text prints it
// and as the Sintegra file's records 54 carry it: each line's gross value
// (quantity x unit price) in units of 0.0001, the discount in the same
// units; each share is gross x discount / total gross to the unit, then to
// the cent (halves to even), and the cents of the rounding go to the last
// line so that the shares add up to the discount printed.
//
//     const auto r = RateioDesconto::reparte({RateioDesconto::unidades(60), RateioDesconto::unidades(40)},
//                                            RateioDesconto::unidades(10));
//     // r->parcelas == {600, 400}, r->total == 1000 (cents)
#include <QVector>
#include <optional>

namespace RateioDesconto {

// A value in reais to whole units of 0.0001, halves to even.
qint64 unidades(double reais);

// a / b rounded to the nearest whole number, halves to even (b > 0).
qint64 divideMeioPar(__int128 a, __int128 b);

struct Rateio {
    QVector<qint64> parcelas; // cents, one per line, in the lines' order
    qint64 total = 0;         // cents: the discount as printed (the sum of the shares)
};

// The shares of `desconto` over lines of `brutos` (both in units of 0.0001).
// No discount: every share 0. A discount over lines worth nothing in all:
// nothing (there is nothing to spread it over).
std::optional<Rateio> reparte(const QVector<qint64> &brutos, qint64 desconto);

} // namespace RateioDesconto
