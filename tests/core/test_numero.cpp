// A typed number checked by its field's rule: what is refused and the
// message naming the field; a column's rule from its declared type.
#include "core/Numero.h"
#include "core/Transaction.h"
#include "support/TestDb.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Each case gives either a value or a refusal, except for empty text, which gives neither: a field
// left blank is not an error under the discount's rule.
TEST(Numero, TextTypedIsReadByTheFieldsRule)
{
    const Numero::Regra desconto = Numero::valor(QStringLiteral("Desconto"));
    // The second argument asks for whole numbers, which is why "1,5" is refused.
    Numero::Regra qtde = Numero::quantidade(QStringLiteral("Qtde"), true);
    // Replaces the usual message for "-5" and "0", which count as no quantity given. A fraction or
    // a number above the limit keeps the message that names the field.
    qtde.semValor = QStringLiteral("Você deve informar a quantidade");
    const struct {
        const Numero::Regra *regra;
        const char *texto;
        std::optional<double> valor;
        QString recusa;
    } casos[] = {
        {&desconto, "1e308", {}, "Desconto: \"1e308\" passa do limite de 90.000.000.000.000."},
        {&desconto, "inf", {}, "Desconto: \"inf\" não é um número válido."},
        {&desconto, "nan", {}, "Desconto: \"nan\" não é um número válido."},
        {&desconto, "-5", {}, "Desconto: \"-5\" não pode ser negativo."},
        {&desconto, "a2", {}, "Desconto: \"a2\" não é um número válido."},
        {&desconto, "10,005", {}, "Desconto: \"10,005\" tem mais de 2 casas decimais."},
        {&desconto, "1.234,56", 1234.56, {}},
        {&desconto, "1234.56", 1234.56, {}}, // a calculator's decimal point
        {&desconto, "R$ 103,00", 103.0, {}}, // an amount as shown
        {&desconto, "", {}, {}},             // no value
        {&desconto, "0", 0.0, {}},
        {&qtde, "-5", {}, "Você deve informar a quantidade"},
        {&qtde, "0", {}, "Você deve informar a quantidade"},
        {&qtde, "1,5", {}, "Qtde: \"1,5\" deve ser um número inteiro."},
        {&qtde, "1e9", 1e9, {}},
        {&qtde, "1000000001", {}, "Qtde: \"1000000001\" passa do limite de 1.000.000.000."},
    };
    // The limit itself is allowed: 1e9 passes as a quantity and 1000000001 does not. A dot
    // separates thousands in "1.234,56" but is the decimal point in "1234.56".
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const Numero::Leitura l = Numero::le(QString::fromLatin1(c.texto), *c.regra);
        EXPECT_EQ(l.recusa, c.recusa);
        EXPECT_EQ(l.valor, c.valor);
    }
}

TEST(Numero, ValuesHandedToAnOperationAreCheckedAlike)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Numero::recusa(nan, Numero::percentual(QStringLiteral("Taxa de Juros"), 99.99)),
              QStringLiteral("Taxa de Juros: \"NaN\" não é um número válido."));
    // Being finite is checked before the sign, so minus infinity is reported as no number and not
    // as negative.
    EXPECT_EQ(Numero::recusa(-inf, Numero::preco(QStringLiteral("Preço"))),
              QStringLiteral("Preço: \"-inf\" não é um número válido."));
    // There is no typed text to quote here, so the message writes the double itself, as 1E+308.
    EXPECT_EQ(Numero::recusa(1e308, Numero::quantidade(QStringLiteral("Qtde"), false)),
              QStringLiteral("Qtde: \"1E+308\" passa do limite de 1.000.000.000."));
    EXPECT_EQ(Numero::recusa(1e17, Numero::preco(QStringLiteral("Preço"))),
              QStringLiteral("Preço: \"100.000.000.000.000.000\" passa do limite de 90.000.000.000.000."));
    // 1154.41 has no exact binary form. The tiny remainder must not be counted as further decimals
    // and refused.
    EXPECT_EQ(Numero::recusa(1154.41, Numero::valor(QStringLiteral("Valor"))), QString()); // a stored double
    // Minus one centavo is -0.01, and the money type must lead to the same message as the plain
    // double.
    const Resultado<> negativo = Numero::confereValor(Dinheiro::deCentavos(-1), QStringLiteral("Valor"));
    ASSERT_FALSE(negativo.ok());
    EXPECT_EQ(negativo.recusa().mensagem, Numero::recusa(-0.01, Numero::valor(QStringLiteral("Valor"))));
    EXPECT_TRUE(Numero::confereValor(Dinheiro::deCentavos(1), QStringLiteral("Valor")).ok());
}

using NumeroDaColuna = DbTest;

TEST_F(NumeroDaColuna, TheColumnsDeclaredTypeGivesTheRule)
{
    // DECIMAL(4,2): below 100, two decimals.
    const auto taxa = Numero::daColuna(db(), QStringLiteral("ORCAMENTO"), QStringLiteral("TAXAJUROS"),
                                       QStringLiteral("Juros %"));
    ASSERT_TRUE(taxa);
    // Four digits with two after the comma: the largest value is 9999 / 100 = 99.99.
    EXPECT_DOUBLE_EQ(taxa->maximo, 99.99);
    EXPECT_EQ(taxa->casas, 2);
    EXPECT_EQ(Numero::le(QStringLiteral("100"), *taxa).recusa, QStringLiteral("Juros %: \"100\" passa do limite de 99,99."));
    // DOUBLE PRECISION: the business range.
    const auto preco = Numero::daColuna(db(), QStringLiteral("ITENS"), QStringLiteral("PRECO_UNI"), QStringLiteral("Preço"));
    ASSERT_TRUE(preco);
    // The type itself sets no useful limit, so the general maximum for amounts is used.
    EXPECT_DOUBLE_EQ(preco->maximo, Numero::MaximoValor);
    EXPECT_FALSE(preco->negativo);
    // INTEGER: whole.
    const auto parcelas = Numero::daColuna(db(), QStringLiteral("ORCAMENTO"), QStringLiteral("QTDPARCELAS"),
                                           QStringLiteral("Parcelas"));
    ASSERT_TRUE(parcelas);
    EXPECT_TRUE(parcelas->inteiro);
    // The largest 32-bit signed integer, 2^31 - 1.
    EXPECT_DOUBLE_EQ(parcelas->maximo, 2147483647.0);
    // Text, or no such column: no rule.
    EXPECT_FALSE(Numero::daColuna(db(), QStringLiteral("ORCAMENTO"), QStringLiteral("OBS"), QString()));
    // An unknown column gives an empty result and does not throw, so the caller has to test it
    // before using the rule.
    EXPECT_FALSE(Numero::daColuna(db(), QStringLiteral("ORCAMENTO"), QStringLiteral("NAO_EXISTE"), QString()));
}

} // namespace
