/*
 * Works out a line's money values and reads a stored document's lines. Each amount is rounded
 * once, at the end, from the line's raw quantity and price, and the label passed along names the
 * value for the error.
 */
#include "pos/sale/logic/ItensPdv.h"

#include "core/DataModule.h"
#include "core/Transaction.h"
#include "sales/document/logic/ImpressosVenda.h"

namespace Pdv {

namespace {

Dinheiro dinheiro(double reais, const QString &oQue)
{
    return Dinheiro::doCalculo(Dinheiro::deReais(reais, Dinheiro::Arredonda::MeioParaLonge), oQue);
}

std::optional<Dinheiro> daAliquota(const Venda::Linha &l, const QString &aliquota, const QString &oQue)
{
    const std::optional<double> taxa = ImpressosVenda::aliquota(aliquota);
    if (!taxa)
        return std::nullopt;
    // Starts from the unrounded product, not from valorTotal: 0.5 x 0.25 at 35 gives 0.04375, so
    // 0.04; from the rounded 0.13 it would be 0.05.
    return dinheiro(l.quantidade * l.precoUnitario * *taxa / 100.0, oQue);
}

} // namespace

ValoresItemPdv valoresItemPdv(const Venda::Linha &l)
{
    ValoresItemPdv v;
    v.valorTotal = dinheiro(l.quantidade * l.precoUnitario, QStringLiteral("O total do item"));
    v.totalComissao = dinheiro(l.quantidade * l.comissao, QStringLiteral("A comissão do item"));
    v.valorIpi = daAliquota(l, l.ipi, QStringLiteral("O IPI do item"));
    v.valorIcms = daAliquota(l, l.icms, QStringLiteral("O ICMS do item"));
    return v;
}

QList<Venda::Linha> linhasDoDocumentoPdv(int codigo)
{
    QSqlDatabase db = DM->IBDatabase1();
    // The existence check and the read share one transaction; nothing is written, so there is no
    // commit.
    Transaction tx(db);
    if (!Venda::existeVenda(tx, codigo))
        return {};
    return Venda::AbreVenda(tx, codigo).linhas;
}

} // namespace Pdv
