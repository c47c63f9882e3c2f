#pragma once
// Price formation: a product's purchase price and a set of percentages give
// its cost price, gross price, sale price and index price. The price
// formation dialog, the goods-inward repricing and the bulk price increase
// all compute through these functions; none of them reads or writes the
// database.
//
// Every percentage p of a base X is X * p / 100; sums go left to right in
// the order written; nothing is rounded (money is rounded only where it is
// shown).
#include <QString>

namespace FormacaoPreco {

// The company's tax regime as a product keeps it (CLAS_FISCAL).
enum class Regime {
    Simples, // "S" or "s": Simples Nacional, no ICMS credit
    Normal,  // "N" or "n": the ICMS credit is taken off the cost
    Outro,   // anything else: the cost is not computed
};
Regime regimeDe(const QString &clasFiscal);

struct Entrada {
    double precoCompra = 0;      // PRECOCOMPRA: purchase or factory price
    Regime regime = Regime::Outro;
    double creditoIcms = 0;      // CREDITO_ICMS %, Normal regime only
    double frete = 0;            // FRETE_EMBALAGENS %
    double ipi = 0;              // IPI_S_PRECOCOMPRA %
    double diferencaIcms = 0;    // DESCONTO_S_PRECOCOMPRA %: ICMS difference / substitution margin
    double lucro = 0;            // LUCRO_LIQUIDO %: profit over the cost
    double impostosFederais = 0; // PIS_CONF_IR_C_SOCIAL % of the gross price
    double despesasFixas = 0;    // DESPESAS_INDIRETAS % of the gross price
    double custoFinanceiro = 0;  // CUSTO_FINANCEIRO % of the gross price
    double indice = 0;           // VALOR_PARCELA %: index over the sale price
};

// What the product holds now: the values a step that does not compute keeps.
struct Precos {
    double custo = 0;     // PRECOCUSTO
    double bruto = 0;     // PRECO_ANTERIOR: gross price
    double venda = 0;     // PRECOVENDA
    double indexado = 0;  // PRECOATACADO: index price
    double prazo = 0;     // VALOR_PRAZO: copy of the index price
    double margem = 0;    // MARLUCRO: sale - cost, in money
    bool prejuizo = false; // the cost is above the sale price
};

// The steps, each from the values before it (a value typed over a computed
// one is what the next step starts from):
// the cost from the purchase price; unchanged (`custoAtual`) for a regime
// other than Simples or Normal.
double custo(const Entrada &e, double custoAtual);
// The gross price = cost plus the profit; unchanged with profit 0.
double bruto(const Entrada &e, double custo, double brutoAtual);
// Sale, index and term prices from the gross price; unchanged with profit 0.
void venda(const Entrada &e, double bruto, Precos &precos);
// Index and term prices from the sale price already in `precos`.
void indexa(const Entrada &e, Precos &precos);
// Margin and loss flag of a cost and a sale price.
void margem(Precos &precos);

// All the steps in order, starting from what the product holds now.
Precos calcula(const Entrada &e, const Precos &atuais = {});

// The dialog's warning when the sale price ends below the cost.
inline const QString MensagemPrejuizo = QStringLiteral("Preço de venda calculado com prejuíso!!");

} // namespace FormacaoPreco
