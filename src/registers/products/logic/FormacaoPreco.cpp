/*
 * Computes a product's prices as a chain: purchase price to cost, cost to gross, gross to sale,
 * sale to index and term prices, then the margin. `calcula` runs the chain on a copy of the
 * current prices, so a step that does not apply leaves the old value for the next step to use. The
 * steps can also be called singly.
 */
#include "registers/products/logic/FormacaoPreco.h"

namespace FormacaoPreco {

Regime regimeDe(const QString &clasFiscal)
{
    const QString r = clasFiscal.trimmed();
    if (r.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
        return Regime::Simples;
    if (r.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
        return Regime::Normal;
    return Regime::Outro;
}

double custo(const Entrada &e, double custoAtual)
{
    const double c = e.precoCompra;
    switch (e.regime) {
    // With a purchase price of 100, freight 10, IPI 5 and ICMS credit 12, Simples gives 115 and
    // Normal gives 103.
    case Regime::Simples: return c * e.frete / 100 + c + c * e.ipi / 100 + c * e.diferencaIcms / 100;
    case Regime::Normal:
        return c - c * e.creditoIcms / 100 + c * e.frete / 100 + c * e.ipi / 100 + c * e.diferencaIcms / 100;
    case Regime::Outro: break;
    }
    return custoAtual;
}

double bruto(const Entrada &e, double custo, double brutoAtual)
{
    if (e.lucro == 0)
        return brutoAtual;
    return custo * e.lucro / 100 + custo;
}

void venda(const Entrada &e, double bruto, Precos &p)
{
    // Returning here also skips `indexa`, so the index and term prices stay untouched even if the
    // index percentage changed.
    if (e.lucro == 0)
        return;
    const double b = bruto;
    p.venda = b * e.impostosFederais / 100 + b + b * e.despesasFixas / 100 + b * e.custoFinanceiro / 100;
    indexa(e, p);
}

void indexa(const Entrada &e, Precos &p)
{
    p.indexado = p.venda * e.indice / 100 + p.venda;
    p.prazo = p.indexado;
}

void margem(Precos &p)
{
    p.margem = p.venda - p.custo;
    p.prejuizo = p.custo > p.venda;
}

Precos calcula(const Entrada &e, const Precos &atuais)
{
    Precos p = atuais;
    p.custo = custo(e, p.custo);
    p.bruto = bruto(e, p.custo, p.bruto);
    venda(e, p.bruto, p);
    margem(p);
    return p;
}

} // namespace FormacaoPreco
