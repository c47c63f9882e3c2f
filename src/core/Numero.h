#pragma once
// A typed quantity, price, amount, percentage or rate, checked before it is
// used or written: the one rule every screen field and every business
// operation applies, so that a value the database cannot keep (or the shop
// cannot mean) is refused with a message naming the field and nothing is
// written.
//
//     const Numero::Regra r = Numero::quantidade(QStringLiteral("Qtde"), unidadeInteira);
//     const Numero::Leitura l = Numero::le(texto, r);     // the text typed
//     if (!l.ok()) ...show l.recusa...
//     if (auto c = Numero::confere(valor, r); !c) ...     // a value handed to an operation: the refusal
//
// What is refused: text that is not a number in the shop's way ("1.234,56",
// or with a decimal point "1234.56"), "inf" and "nan" included; a value not
// finite; below zero where the field does not take negatives; zero where it
// must be above zero; above the field's largest value; a fraction where the
// unit is whole; more decimals than the column keeps.
//
// The largest value: a DOUBLE PRECISION column keeps far more than the shop
// can mean, and a total worked out from it (quantity x price, in cents) must
// still be exact, so its business range is MaximoValor (90 trillion, the
// largest amount kept to the cent, Dinheiro::MaximoCentavos); a NUMERIC or
// DECIMAL(p, s) column its declared precision (below 10^(p - s), at most s
// decimals); INTEGER and SMALLINT their type's range, whole.
#include "core/Dinheiro.h"
#include "core/Recusa.h"

#include <QSqlDatabase>
#include <QString>
#include <initializer_list>
#include <optional>
#include <utility>

namespace Numero {

// The largest amount a DOUBLE PRECISION column keeps to the cent.
constexpr double MaximoValor = 90'000'000'000'000.0;
// The largest quantity of a line: its total at a price of 1 cent still fits
// MaximoValor, and a quantity is never worked into a larger number.
constexpr double MaximoQuantidade = 1'000'000'000.0;

struct Regra {
    QString rotulo;                // the field's name in the messages
    double maximo = MaximoValor;   // the largest value (and, with `negativo`, the smallest is -maximo)
    bool negativo = false;         // below zero is taken
    bool zero = true;              // zero is taken (false: above zero only)
    bool inteiro = false;          // whole numbers only
    int casas = -1;                // decimals kept (-1: any)
    bool vazio = true;             // empty text is taken (no value)
    QString semValor;              // the message for empty or zero (and, given, below zero) when refused
    QString seNegativo;            // the message for below zero in the screen's own words (else the usual one)
};

// The usual rules.
Regra valor(const QString &rotulo);                       // an amount in reais: 0 to MaximoValor, 2 decimals
Regra preco(const QString &rotulo);                       // a unit price: above 0, up to MaximoValor
Regra quantidade(const QString &rotulo, bool inteira);    // above 0, up to MaximoQuantidade, whole when `inteira`
Regra percentual(const QString &rotulo, double maximo = 100.0); // 0 to `maximo`, 2 decimals
Regra inteiro(const QString &rotulo, double maximo = 2147483647.0); // 0 to `maximo`, whole

struct Leitura {
    std::optional<double> valor; // nothing: the text was empty (and that is taken)
    QString recusa;              // empty: taken
    bool ok() const { return recusa.isEmpty(); }
};

// The text typed, by rule `r`.
Leitura le(const QString &texto, const Regra &r);
// Why `valor` breaks rule `r` (empty when it stands). `digitado`, when given,
// is quoted in the message instead of the number.
QString recusa(double valor, const Regra &r, const QString &digitado = QString());
// The refusal with recusa() when `valor` breaks `r`.
[[nodiscard]] Resultado<> confere(double valor, const Regra &r);
// An amount of money handed to an operation: not negative and within
// MaximoValor (Numero::valor(rotulo)).
[[nodiscard]] Resultado<> confereValor(const Dinheiro &valor, const QString &rotulo);
// confereValor for each amount with its field's name, in order (one not
// given is passed over): the first refusal.
[[nodiscard]] Resultado<> confereValores(std::initializer_list<std::pair<std::optional<Dinheiro>, QString>> valores);
// The number in the shop's way ("1.234,56", "R$ 1.234,56", "5,00 %"), else
// with a decimal point; nothing when the text is not a number at all.
std::optional<double> numero(const QString &texto);

// Digits typed into a search box, without a sign: with a decimal comma (the
// dots before it are thousand marks, in groups of three when `milharEmGrupos`)
// or with at most one decimal point. Nothing for any other text, an empty one
// or a lone point.
std::optional<double> numeroDaPesquisa(const QString &texto, bool milharEmGrupos);

// A tax rate kept as text in an ICMS or IPI column ("18", "17,5", "7.00",
// "07"): a comma or a point marks the decimals, no thousand marks; blank is
// 0. The letters of the untaxed situations ("FF", "II", "NN") and any other
// text that is not a finite number: nothing. The sign and the size are kept
// as typed: which rates a file takes is its own rule.
std::optional<double> aliquota(const QString &texto);

// The rule of column `coluna` of `tabela` as the database declares it
// (RDB$FIELDS: type, precision, scale), under `rotulo`: DOUBLE PRECISION and
// FLOAT up to MaximoValor; NUMERIC/DECIMAL(p, s) below 10^(p - s) with s
// decimals; INTEGER, SMALLINT and BIGINT whole in their range. Nothing when
// the column is not numeric or not found. Not negative unless `negativo`.
// Read once per column and kept.
std::optional<Regra> daColuna(QSqlDatabase db, const QString &tabela, const QString &coluna, const QString &rotulo,
                              bool negativo = false);

} // namespace Numero
