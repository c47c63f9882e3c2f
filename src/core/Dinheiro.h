#pragma once
// Money that is paid, owed, posted or split: totals, balances, charges,
// instalments, cash rows. Whole cents inside; the schema's DOUBLE PRECISION
// columns are read and written at the boundary (doBanco / paraBanco).
//
// Unit prices that are derived by formula and stored unrounded (price
// formation, repricing, plan factors) are not money in this sense and stay
// doubles. Where an amount has to be rounded, the caller names how.
#include <QtGlobal>
#include <QVector>
#include <compare>
#include <optional>

class QString;
class QVariant;

class Dinheiro {
public:
    // How a fraction of a cent becomes a cent.
    enum class Arredonda {
        MeioPar,       // half to even (the bankers' rule)
        MeioParaLonge, // half away from zero (the till's and the forms' rule)
    };
    // Where the cents that do not divide evenly go when an amount is split.
    enum class Resto { NaUltima, NaPrimeira };

    constexpr Dinheiro() = default;
    static constexpr Dinheiro deCentavos(qint64 c) { return Dinheiro(c); }
    // An amount in reais computed by the caller (a percentage, a product),
    // rounded to the cent as named. Not finite or beyond ±90 trillion reais:
    // nothing (the caller says what was wrong).
    static std::optional<Dinheiro> deReais(double reais, Arredonda modo);
    // The same for an amount the caller worked out in cents, in the order its
    // formula gives (no scaling, so the double rounded is the formula's own).
    static std::optional<Dinheiro> deCentavos(double centavos, Arredonda modo);
    // A stored column: NULL (or not a number) reads as zero; a stored double
    // is the nearest cent, so 1154.41 stored as 1154.40999… reads 1154,41.
    static Dinheiro doBanco(const QVariant &coluna);
    // Text as the shop types it: "1.234,56", "1234,56", "12", "R$ 3,5"; at
    // most two decimals, a leading "-" only when asked. Anything else
    // (letters, a decimal point, empty text), nothing.
    static std::optional<Dinheiro> doTexto(const QString &texto, bool aceitaNegativo = false);
    // An amount that may be absent (a NULL column read as nothing, an empty
    // cell of a report) counted as zero in a sum or a comparison. Only for
    // absence: an amount that could not be worked out is never zero.
    static constexpr Dinheiro nuloComoZero(const std::optional<Dinheiro> &ausente)
    {
        return ausente ? *ausente : Dinheiro();
    }
    // An amount worked out from stored values that every write keeps in
    // range (a stored line's quantity x price, a percentage of a stored
    // total): the amount, or DbError naming `oQue` when the stored values
    // give none (not finite, beyond what a column keeps), so a report or a
    // file stops with the message instead of counting it as zero.
    static Dinheiro doCalculo(const std::optional<Dinheiro> &calculado, const QString &oQue);

    constexpr qint64 centavos() const { return m_centavos; }
    double reais() const { return double(m_centavos) / 100.0; }
    // The value bound to a DOUBLE PRECISION column.
    QVariant paraBanco() const;

    // "1.234,56" (pt_BR grouping) and "1234,56" (no grouping).
    QString texto() const;
    QString textoSemMilhar() const;
    // An amount kept as a double (a stored column, a total worked out from
    // one) shown as money is shown through texto(): to the cent, half away
    // from zero, "1.234,56". A value that is no amount (not finite, beyond
    // what a column keeps) shows as the number it is, never as 0,00.
    static QString textoDe(double reais);

    // The amount times a factor (a rate, a quantity), rounded as named.
    std::optional<Dinheiro> vezes(double fator, Arredonda modo) const;
    // Percent of the amount, rounded as named.
    std::optional<Dinheiro> porcento(double percentual, Arredonda modo) const { return vezes(percentual / 100.0, modo); }
    // `partes` amounts in whole cents that add up to this one exactly; the
    // cents left over all go to the last (or the first) part: 100,00 in 3 is
    // 33,33 + 33,33 + 33,34. partes < 1: empty.
    QVector<Dinheiro> divide(int partes, Resto resto = Resto::NaUltima) const;

    constexpr bool zero() const { return m_centavos == 0; }
    constexpr bool negativo() const { return m_centavos < 0; }

    constexpr Dinheiro operator-() const { return Dinheiro(-m_centavos); }
    constexpr Dinheiro &operator+=(Dinheiro o) { m_centavos += o.m_centavos; return *this; }
    constexpr Dinheiro &operator-=(Dinheiro o) { m_centavos -= o.m_centavos; return *this; }
    friend constexpr Dinheiro operator+(Dinheiro a, Dinheiro b) { return a += b; }
    friend constexpr Dinheiro operator-(Dinheiro a, Dinheiro b) { return a -= b; }
    friend constexpr Dinheiro operator*(Dinheiro a, qint64 n) { return Dinheiro(a.m_centavos * n); }
    friend constexpr auto operator<=>(Dinheiro, Dinheiro) = default;

    // The largest amount a stored column keeps to the cent (a double is exact
    // in cents up to 2^53).
    static constexpr qint64 MaximoCentavos = 9'000'000'000'000'000LL; // 90 trillion reais

private:
    constexpr explicit Dinheiro(qint64 c) : m_centavos(c) {}
    qint64 m_centavos = 0;
};
