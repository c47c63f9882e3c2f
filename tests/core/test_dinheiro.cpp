// The money type: reading stored doubles, typed text, rounding and splits.
#include "core/Dinheiro.h"
#include "core/Transaction.h"

#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using A = Dinheiro::Arredonda;

TEST(Dinheiro, ReadsStoredColumnsToTheNearestCent)
{
    // An empty column, a typed null, NaN and 1e308 all come back as 0, because doBanco hands back
    // a plain amount and has no way to say "no amount"; compare deReais below, which returns an
    // optional.
    const struct { QVariant coluna; qint64 centavos; } casos[] = {
        {QVariant(1154.41), 115441},          // stored as 1154.40999…
        {QVariant(3463.24), 346324},
        {QVariant(0.1 + 0.2), 30},
        {QVariant(-10.005), -1001},           // half away from zero
        {QVariant(), 0},                      // NULL
        {QVariant(QMetaType(QMetaType::Double)), 0},
        {QVariant(std::nan("")), 0},
        {QVariant(1e308), 0},                 // beyond any amount: not an amount
    };
    for (const auto &c : casos)
        EXPECT_EQ(Dinheiro::doBanco(c.coluna).centavos(), c.centavos) << c.coluna.toString().toStdString();
    // The way back to the database: 115441 cents become the double nearest to 1154.41, so reading
    // and writing a column does not shift the cent.
    EXPECT_DOUBLE_EQ(Dinheiro::deCentavos(115441).paraBanco().toDouble(), 1154.41);
}

TEST(Dinheiro, RoundsAsTheCallerNames)
{
    // 0.125 tells the modes apart: 12.5 cents go to the even 12 under MeioPar and to 13 under
    // MeioParaLonge. 0.135 does not, since 14 is both the even neighbour of 13.5 and the one
    // farther from zero.
    const struct { double reais; A modo; qint64 centavos; } casos[] = {
        {0.125, A::MeioPar, 12},       {0.125, A::MeioParaLonge, 13},
        {0.135, A::MeioPar, 14},       {0.135, A::MeioParaLonge, 14},
        {-0.125, A::MeioPar, -12},     {-0.125, A::MeioParaLonge, -13},
        {2.675, A::MeioPar, 268},      // 267.49999… in a double: still a half
        {1.234, A::MeioPar, 123},      {1.236, A::MeioParaLonge, 124},
    };
    for (const auto &c : casos) {
        const auto d = Dinheiro::deReais(c.reais, c.modo);
        // The assertion must come before the dereference below, as deReais leaves the optional
        // empty for what it cannot represent.
        ASSERT_TRUE(d.has_value()) << c.reais;
        EXPECT_EQ(d->centavos(), c.centavos) << c.reais;
    }
    // Here infinity, NaN and an amount out of range give an empty result, not the zero that
    // doBanco gives.
    EXPECT_FALSE(Dinheiro::deReais(std::numeric_limits<double>::infinity(), A::MeioPar));
    EXPECT_FALSE(Dinheiro::deReais(std::nan(""), A::MeioPar));
    EXPECT_FALSE(Dinheiro::deReais(1e308, A::MeioPar));
    // 2% of 10,25 is 0,205: the rule decides the cent.
    EXPECT_EQ(Dinheiro::deCentavos(1025).porcento(2, A::MeioPar)->centavos(), 20);
    // 1025 x 2 / 100 is 20.5 cents, so the even rule stays at 20 and this one goes up to 21.
    EXPECT_EQ(Dinheiro::deCentavos(1025).porcento(2, A::MeioParaLonge)->centavos(), 21);
}

// An amount the caller worked out in cents, under the same rules: a half
// that the double just misses still counts as the half.
TEST(Dinheiro, CentsWorkedOutByTheCaller)
{
    // On paper 2050 x 3 / 3000 is 2.05 and x 30 is 61.5. Both modes then expect 62, the even
    // neighbour as well as the farther one, so these rows test the tolerance and the 12.5 rows
    // test the mode.
    const double quaseMeio = 2050.0 * 3 / 3000.0 * 30; // 61.4999… (the half 61,5 missed)
    const struct { double centavos; A modo; qint64 esperado; } casos[] = {
        {quaseMeio, A::MeioParaLonge, 62}, {quaseMeio, A::MeioPar, 62}, {-quaseMeio, A::MeioParaLonge, -62},
        {12.5, A::MeioParaLonge, 13},      {12.5, A::MeioPar, 12},      {-12.5, A::MeioParaLonge, -13},
        {12.4, A::MeioParaLonge, 12},      {12.6, A::MeioParaLonge, 13}, {0.0, A::MeioParaLonge, 0},
    };
    for (const auto &c : casos) {
        // A double with a mode selects the overload that returns an optional; the whole cents used
        // elsewhere give the amount directly.
        const auto d = Dinheiro::deCentavos(c.centavos, c.modo);
        ASSERT_TRUE(d.has_value()) << c.centavos;
        EXPECT_EQ(d->centavos(), c.esperado) << c.centavos;
    }
    EXPECT_FALSE(Dinheiro::deCentavos(std::nan(""), A::MeioParaLonge));
    EXPECT_FALSE(Dinheiro::deCentavos(1e300, A::MeioParaLonge));
}

TEST(Dinheiro, SplitsAddUpWithTheRemainderWhereAsked)
{
    // Turned into plain cents so that a failed comparison prints readable numbers.
    auto cents = [](const QVector<Dinheiro> &v) {
        std::vector<qint64> r;
        for (auto d : v)
            r.push_back(d.centavos());
        return r;
    };
    // 3 x 115441 is 346323, and the cent left over goes to the last part unless the caller asks
    // otherwise.
    EXPECT_EQ(cents(Dinheiro::deCentavos(346324).divide(3)), (std::vector<qint64>{115441, 115441, 115442}));
    EXPECT_EQ(cents(Dinheiro::deCentavos(10000).divide(3)), (std::vector<qint64>{3333, 3333, 3334}));
    EXPECT_EQ(cents(Dinheiro::deCentavos(10002).divide(3)), (std::vector<qint64>{3334, 3334, 3334}));
    // 3 x 3333 leaves 2 cents, and both go to the first part; they are not spread one by one.
    EXPECT_EQ(cents(Dinheiro::deCentavos(10001).divide(3, Dinheiro::Resto::NaPrimeira)), (std::vector<qint64>{3335, 3333, 3333}));
    // The quotient is cut towards zero, so the remainder is -1 and the last part is the larger
    // debt.
    EXPECT_EQ(cents(Dinheiro::deCentavos(-10000).divide(3)), (std::vector<qint64>{-3333, -3333, -3334}));
    // With fewer cents than parts the quotient is 0 and the last part carries the whole amount.
    EXPECT_EQ(cents(Dinheiro::deCentavos(2).divide(5)), (std::vector<qint64>{0, 0, 0, 0, 2}));
    EXPECT_TRUE(Dinheiro::deCentavos(100).divide(0).isEmpty());
}

TEST(Dinheiro, TypedTextAndDisplay)
{
    // The comma is the decimal mark and the dot only groups thousands: "1.234" is 1234 reais,
    // while "1.23.4" has broken groups and "1,234" has three decimals. A minus sign is accepted
    // only when the flag allows it.
    const struct { const char *texto; bool negativo; std::optional<qint64> centavos; } casos[] = {
        {"1.234,56", false, 123456}, {"1234,56", false, 123456}, {"1234,5", false, 123450},
        {"R$ 12,00", false, 1200},   {"0,01", false, 1},         {"1.234.567,89", false, 123456789},
        {"-3", true, -300},          {"-3", false, std::nullopt}, {"1.234", false, 123400},
        {"1234.56", false, std::nullopt}, {"", false, std::nullopt}, {"abc", false, std::nullopt},
        {"1,234", false, std::nullopt}, {"1.23.4", false, std::nullopt}, {"nan", false, std::nullopt},
        {"1e308", false, std::nullopt}, {"99999999999999999999", false, std::nullopt},
    };
    for (const auto &c : casos) {
        const auto d = Dinheiro::doTexto(QString::fromUtf8(c.texto), c.negativo);
        // Compared as optionals so that a refused text cannot pass for an amount of zero.
        EXPECT_EQ(d ? std::optional<qint64>(d->centavos()) : std::nullopt, c.centavos) << c.texto;
    }
    EXPECT_EQ(Dinheiro::deCentavos(123456789).texto(), QStringLiteral("1.234.567,89"));
    // The whole part of -5 cents is 0, which has no sign of its own, so the minus must come from
    // the full amount.
    EXPECT_EQ(Dinheiro::deCentavos(-5).texto(), QStringLiteral("-0,05"));
    EXPECT_EQ(Dinheiro::deCentavos(123456).textoSemMilhar(), QStringLiteral("1234,56"));
}

// A double amount is shown as the money type shows it; a value that is no
// amount shows as itself, never as 0,00.
TEST(Dinheiro, DoubleAmountsShownThroughTheMoneyType)
{
    // 0.125 shown as 0,13 fixes the rounding of the display: a half goes away from zero.
    const struct { double reais; const char *texto; } casos[] = {
        {1234.56, "1.234,56"}, {0, "0,00"}, {1154.41, "1.154,41"}, {-12.5, "-12,50"}, {9.913043478, "9,91"},
        {0.125, "0,13"}, {1e300, "1E+300"}, {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Dinheiro::textoDe(c.reais), QString::fromUtf8(c.texto)) << c.reais;
}

// An absent amount counts as zero by name; an amount that could not be
// worked out is an error that names it.
TEST(Dinheiro, AbsentIsZeroButNotWorkedOutIsAnError)
{
    EXPECT_EQ(Dinheiro::nuloComoZero(std::nullopt), Dinheiro());
    EXPECT_EQ(Dinheiro::nuloComoZero(Dinheiro::deCentavos(5)), Dinheiro::deCentavos(5));
    EXPECT_EQ(Dinheiro::doCalculo(Dinheiro::deReais(2.5, A::MeioPar), QStringLiteral("x")), Dinheiro::deCentavos(250));
    try {
        // 1e15 x 1e285 is 1e300, which deReais leaves empty; doCalculo must turn that into the
        // exception, so reaching the next line is a failure.
        Dinheiro::doCalculo(Dinheiro::deReais(1e300, A::MeioPar), QStringLiteral("Quantidade 1e+15 x preço 1e+285"));
        ADD_FAILURE() << "worked out";
    } catch (const DbError &e) {
        // Only the name and the colon are fixed; the explanation after them may be reworded.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Quantidade 1e+15 x preço 1e+285: "))) << e.text().toStdString();
    }
}

} // namespace
