/*
 * Builds the definition of the printed product listing from a stock query: columns, data source,
 * running sums and a closing summary. One function per money figure serves both the row's column
 * and its total, so the two use the same inputs. The totals live in a shared block that the sums
 * fill as rows are laid out and the summary reads at the end, so the rows must come before the
 * summary.
 */
#include "registers/stock/screens/ImpressaoEstoque.h"

#include "core/DataModule.h"

#include <QPageSize>
#include <memory>
#include <utility>

namespace ImpressaoEstoque {

// The query must supply CODBARRAS, DESCRICAO, EST_QUANTIDADE, PRECOCUSTO and PRECOVENDA, since
// columns and sums read them by name.
Relatorio::Definicao listagem(const ControleEstoque::Consulta &c)
{
    using Relatorio::Coluna;
    using Relatorio::Contexto;
    using Relatorio::Elemento;
    using Relatorio::Soma;
    auto numero = [](const Contexto &x, const char *campo) { return x[QString::fromLatin1(campo)].toDouble(); };
    // Each row's money value, added to a total when one is given.
    using Total = ControleEstoque::Total;
    using Valor = double (*)(const Contexto &, Total *);
    // Captures nothing, so it converts to the plain function pointer Valor and can be handed to
    // both linha and soma.
    static constexpr Valor venda = [](const Contexto &x, Total *t) {
        const double q = x[QStringLiteral("EST_QUANTIDADE")].toDouble(), p = x[QStringLiteral("PRECOVENDA")].toDouble();
        if (t)
            t->soma(q, p);
        return ControleEstoque::moeda(q, p);
    };
    static constexpr Valor custo = [](const Contexto &x, Total *t) {
        const double q = x[QStringLiteral("EST_QUANTIDADE")].toDouble(), p = x[QStringLiteral("PRECOCUSTO")].toDouble();
        if (t)
            t->soma(q, p);
        return ControleEstoque::moeda(q, p);
    };
    // Both calls take sale price, cost price and quantity in that order; swapping the prices would
    // turn the sign of the profit.
    static constexpr Valor lucro = [](const Contexto &x, Total *t) {
        const double v = x[QStringLiteral("PRECOVENDA")].toDouble(), c = x[QStringLiteral("PRECOCUSTO")].toDouble(),
                     q = x[QStringLiteral("EST_QUANTIDADE")].toDouble();
        if (t)
            t->somaLucro(v, c, q);
        return ControleEstoque::lucro(v, c, q);
    };
    // Passes a null total, so drawing a cell never adds to the sums; each row is added only
    // through soma.
    auto linha = [](Valor f) {
        return [f](const Contexto &x) { return QVariant(f(x, nullptr)); };
    };
    // The three money totals are added up exactly as the rows are laid out
    // (once each, in order; a layout starts over at its first row), so the
    // first page shows without a pass over every row first.
    struct Acumulados {
        ControleEstoque::Total custo, venda, lucro;
    };
    // The lambdas stored in the definition outlive this call, so each holds a share of the block;
    // a reference to a local would dangle.
    const auto acumulados = std::make_shared<Acumulados>();
    auto soma = [acumulados](ControleEstoque::Total Acumulados::*total, Valor f) {
        return [acumulados, total, f](const Contexto &x) {
            ControleEstoque::Total &t = (*acumulados).*total;
            // The reset comes before the addition, so the first row clears what an earlier layout
            // left and is still counted itself.
            if (x.contagemGeral() == 0)
                t = {};
            return f(x, &t);
        };
    };
    // With no rows soma never runs and so never resets; a fresh Total is shown instead of a figure
    // left from before.
    auto total = [acumulados](ControleEstoque::Total Acumulados::*total) {
        return [acumulados, total](const Contexto &x) {
            return QVariant(x.contagemGeral() == 0 ? ControleEstoque::Total().texto() : ((*acumulados).*total).texto());
        };
    };
    const auto direita = Qt::AlignRight;
    const QString mascara = QStringLiteral("###,##0.00");
    Relatorio::Definicao d;
    d.titulo = QStringLiteral("Listagem de Produtos");
    d.papel = QPageSize(QPageSize::A4);
    d.margens = {8, 10, 8, 10};
    d.ajustaTextos = true;
    d.colunas = {
        Coluna(QStringLiteral("Código"), QStringLiteral("CODBARRAS"), 24),
        Coluna(QStringLiteral("Nome"), QStringLiteral("DESCRICAO"), 50),
        Coluna(QStringLiteral("Estoque"), QStringLiteral("EST_QUANTIDADE"), 14, direita, mascara),
        Coluna(QStringLiteral("Preço Custo"), QStringLiteral("PRECOCUSTO"), 15, direita, mascara),
        Coluna(QStringLiteral("Preço Venda"), QStringLiteral("PRECOVENDA"), 15, direita, mascara),
        Coluna(QStringLiteral("Qtd. x Preço Venda"), linha(venda), 18, direita, mascara),
        Coluna(QStringLiteral("Lucro"),
               [numero](const Contexto &x) {
                   // The profit from the two prices alone, with no quantity passed; the next
                   // column uses the stock quantity.
                   return ControleEstoque::lucro(numero(x, "PRECOVENDA"), numero(x, "PRECOCUSTO"));
               },
               14, direita, mascara),
        Coluna(QStringLiteral("Lucro x Quant"), linha(lucro), 16, direita, mascara),
    };
    d.dados = Relatorio::Dados::consulta(DM->IBDatabase1(), c.sql, c.valores);
    // The first three go through the accumulators, while quantidade is summed straight from its
    // field. The summary refers to that last one by name.
    d.somas = {Soma(QStringLiteral("custo"), soma(&Acumulados::custo, custo)),
               Soma(QStringLiteral("venda"), soma(&Acumulados::venda, venda)),
               Soma(QStringLiteral("lucro"), soma(&Acumulados::lucro, lucro)),
               Soma(QStringLiteral("quantidade"), QStringLiteral("EST_QUANTIDADE"))};
    // Taken once paper and margins are set. Summary positions are measured back from this right
    // edge: labels run from w - 150 to w - 40, figures fill the last 38.
    const double w = d.larguraUtil();
    std::vector<Elemento> resumo{Elemento::traco(1, 0, w)};
    auto rotulo = [&](double y, const QString &texto) {
        resumo.push_back(Elemento::rotulo(QRectF(w - 150, y, 110, 0), texto, direita).negrito());
    };
    // Places a label and its figure at the same height. The figure is ready-made text from the
    // accumulator, hence the empty mask.
    auto exato = [&](double y, const QString &texto, ControleEstoque::Total Acumulados::*qual) {
        rotulo(y, texto);
        resumo.push_back(Elemento::calculado(QRectF(w - 38, y, 38, 0), total(qual), QString(), direita).negrito());
    };
    exato(3, QStringLiteral("Valor Total Preço de Custo X Quant. R$:"), &Acumulados::custo);
    exato(8, QStringLiteral("Valor Total Preço de Venda X Quant. R$:"), &Acumulados::venda);
    exato(13, QStringLiteral("Valor Total Lucro X Quantidade R$:"), &Acumulados::lucro);
    rotulo(18, QStringLiteral("Quantidade Total"));
    // The name must equal the one given in d.somas. Unlike the money totals, this figure is
    // formatted by the mask.
    resumo.push_back(Elemento::soma(QRectF(w - 38, 18, 38, 0), QStringLiteral("quantidade"), mascara, direita).negrito());
    d.resumo = Relatorio::Banda(resumo, 24);
    d.resumo.nome = QStringLiteral("Resumo");
    return d;
}

} // namespace ImpressaoEstoque
