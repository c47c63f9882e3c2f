/*
 * Splits a discount over lines in whole-number arithmetic. reparte rounds each share twice with
 * divideMeioPar, first to 0.0001 and then to cents. The total comes from the sum of the finer
 * shares, and the last line takes the difference.
 */
#include "core/RateioDesconto.h"

#include <cmath>

namespace RateioDesconto {

qint64 divideMeioPar(__int128 a, __int128 b)
{
    __int128 q = a / b;
    __int128 r = a % b;
    // Division truncates toward zero, so a negative remainder is moved into 0 <= r < b: -5 / 2
    // gives q = -3, r = 1, a tie that the odd q then rounds to -2.
    if (r < 0) {
        r += b;
        q -= 1;
    }
    const __int128 dobro = 2 * r;
    if (dobro > b || (dobro == b && (q & 1) != 0))
        q += 1;
    return qint64(q);
}

qint64 unidades(double reais)
{
    return qint64(std::nearbyint(reais * 10000.0));
}

std::optional<Rateio> reparte(const QVector<qint64> &brutos, qint64 desconto)
{
    Rateio r;
    const qsizetype n = brutos.size();
    r.parcelas.fill(0, n);
    if (desconto == 0 || n == 0)
        return r;
    qint64 soma = 0;
    for (const qint64 b : brutos)
        soma += b;
    if (soma == 0)
        return std::nullopt;
    // The sign of the total goes with the division, so that halves stay
    // halves whatever the sign of the lines.
    const __int128 divisor = soma < 0 ? -__int128(soma) : __int128(soma);
    const int sinal = soma < 0 ? -1 : 1;
    qint64 somaUnidades = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 u = divideMeioPar(__int128(brutos[i]) * desconto * sinal, divisor);
        somaUnidades += u;
        r.parcelas[i] = divideMeioPar(u, 100);
    }
    r.total = divideMeioPar(somaUnidades, 100);
    qint64 antes = 0;
    for (qsizetype i = 0; i + 1 < n; ++i)
        antes += r.parcelas[i];
    // Three equal lines sharing 1.00 have 3333 units each; the sum 9999 rounds to 100 cents, so
    // the shares are 33, 33 and 34.
    r.parcelas[n - 1] = r.total - antes;
    return r;
}

} // namespace RateioDesconto
