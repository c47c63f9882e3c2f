// Benchmark of the till's movement summary and product reports (not a test):
// on a generated shop, times the movement of a month for the product with
// the most sale lines (the panel's figures and both grids' rows), the most
// sold of that month, and the margin listing laid out whole; medians of
// several runs. It also checks, on the same data, that the panel's exits
// are the sum of the exit lines that count and that the listing's totals
// are the database's sums over the same products.
//
//   bench_pdv_produtos [loja|pequena] [--semente N]
#include "Bancada.h"
#include "GeradorDados.h"

#include "core/DataModule.h"
#include "core/Sql.h"
#include "pos/products/logic/MovimentoProdutoPdv.h"
#include "pos/products/screens/RelatoriosProdutoPdv.h"
#include "registers/products/logic/RelatorioProdutos.h"
#include "registers/stock/logic/ResumoProduto.h"
#include "reports/RelatorioSaida.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Bancada::mediana;

using Bancada::mede;

// Quantities and money are compared as doubles, so a difference under half a hundredth counts as
// equal: 10.004 against 10.00 passes, 10.01 against 10.00 does not.
bool igual(double a, double b)
{
    return std::fabs(a - b) < 0.005;
}

} // namespace

int main(int argc, char **argv)
{
    // Line buffering lets a result show when its line ends, so a long run can be followed while
    // the next measurement is still going.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = Bancada::aplicacao(argc, argv, true);
    const auto lidos = Bancada::argumentosSementeNomeada(argc, argv, QStringLiteral("bench_pdv_produtos"));
    if (!lidos)
        return 1;
    const Bancada::Argumentos &args = *lidos;
    const Bancada::Loja loja = Bancada::abreLojaGerada(args);
    // Without the dialogs the shop was not opened; the exit code to give back then comes in
    // loja.saida.
    if (!loja.dialogos)
        return loja.saida;
    // Checks that fail are counted rather than ending the run, so the later figures are still
    // printed and the exit code tells of the failure.
    int falhas = 0;
    try {
        QSqlDatabase db = DM->IBDatabase1();
        std::printf("data generated in %.1f s (%d sale lines)\n", loja.segundos,
                    GeradorDados::quantidades(args.escala).itensVenda);
        const int empresa = 1;
        const QDate fim = GeradorDados::Hoje;
        // Both ends of the period count, hence the extra day: with an end of 15/03 the start is
        // 16/02, not 15/02. At a month's end Qt shortens the day first, so 31/03 goes to the last
        // day of February and then to 01/03.
        const QDate inicio = fim.addMonths(-1).addDays(1);
        // Column 2 is the count, so the first row is the product with the most sale lines, the
        // heaviest case for the movement queries.
        QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT FIRST 1 COD_ITEM, COUNT(*) FROM ITENS "
                                                       "GROUP BY COD_ITEM ORDER BY 2 DESC"));
        q.next();
        const int produto = q.value(0).toInt();

        std::printf("\n[movement of a month at the till: product %d, %s to %s, company %d]\n", produto,
                    qPrintable(inicio.toString("dd/MM/yyyy")), qPrintable(fim.toString("dd/MM/yyyy")), empresa);
        std::vector<double> tempos;
        // The results live outside the timed lambda so that those of the last run remain for the
        // check and the printed lines.
        ResumoProduto::Movimento m;
        double qtdLinhas = 0, valorLinhas = 0;
        int saidas = 0, entradas = 0;
        for (int i = 0; i < 7; ++i)
            tempos.push_back(mede([&] {
                // One timed run covers what the screen needs: the panel's figures, then the rows
                // of both grids read to their end.
                m = MovimentoProdutoPdv::movimento(db, produto, empresa, inicio, fim);
                const ResumoProduto::Consulta s = MovimentoProdutoPdv::saidas(produto, empresa, inicio, fim);
                QSqlQuery l = Sql::consulta(db, s.sql, s.valores);
                // Zeroed inside the run; otherwise the seven runs would pile up and the sums would
                // be seven times the panel's figures.
                saidas = 0;
                qtdLinhas = valorLinhas = 0;
                while (l.next()) {
                    ++saidas;
                    // A line is counted in saidas whatever its state, but its quantity and value
                    // are added only if it takes stock out and is not cancelled. Trimming keeps
                    // the padding of a fixed-width column from spoiling the comparison.
                    if (l.value(QStringLiteral("ESTOQUE_TRANSACAO")).toString().trimmed() == QLatin1String("SAIDA")
                        && l.value(QStringLiteral("STATUS")).toString().trimmed() != QLatin1String("Cancelada")) {
                        qtdLinhas += l.value(QStringLiteral("QUANTIDADE")).toDouble();
                        valorLinhas += l.value(QStringLiteral("VALOR_TOTAL")).toDouble();
                    }
                }
                const ResumoProduto::Consulta e = MovimentoProdutoPdv::entradas(produto, empresa, inicio, fim);
                QSqlQuery le = Sql::consulta(db, e.sql, e.valores);
                entradas = 0;
                while (le.next())
                    ++entradas;
            }));
        std::printf("  exits %d lines (qty %.2f), entries %d lines (qty %.2f), stock %.2f, before %.2f\n", saidas,
                    m.quantidadeSaida, entradas, m.quantidadeEntrada, m.estoqueAtual, m.estoqueAnterior);
        // The panel's totals and the sums over the grid's rows come from separate queries, so
        // agreement in both quantity and value shows that they apply the same rules.
        const bool movimentoConfere = igual(m.quantidadeSaida, qtdLinhas) && igual(m.valorSaida, valorLinhas);
        falhas += !movimentoConfere;
        std::printf("  exits equal the lines that count: %s\n", movimentoConfere ? "yes" : "NO");
        // The first run is shown apart because it may meet cold caches, which the median hides.
        std::printf("  first %.1f ms, median of 7 %.1f ms\n", tempos.front(), mediana(tempos));
        std::vector<double> escritorio;
        // Only the figures are timed here, without the grids' rows, for the same product and
        // period in both programs, so that the two medians can be compared.
        for (int i = 0; i < 7; ++i)
            escritorio.push_back(mede([&] { ResumoProduto::movimento(db, produto, empresa, inicio, fim); }));
        std::vector<double> soPdv;
        for (int i = 0; i < 7; ++i)
            soPdv.push_back(mede([&] { MovimentoProdutoPdv::movimento(db, produto, empresa, inicio, fim); }));
        std::printf("  the figures alone: till %.1f ms, back office %.1f ms (medians of 7)\n", mediana(soPdv),
                    mediana(escritorio));

        std::printf("\n[most sold of the month, company %d]\n", empresa);
        std::vector<double> abc;
        size_t linhasAbc = 0;
        for (int i = 0; i < 5; ++i)
            abc.push_back(mede([&] { linhasAbc = ResumoProduto::curvaAbc(db, empresa, inicio, fim).size(); }));
        std::printf("  %zu products, first %.1f ms, median of 5 %.1f ms\n", linhasAbc, abc.front(), mediana(abc));

        using namespace RelatorioProdutos;
        std::printf("\n[margin listing at the till, whole report laid out]\n");
        // The inner joins leave out products without a stock row for the company, a category or a
        // supplier, so the sum covers just the products that have all three.
        const QVariant qtd = Sql::valor(db, QStringLiteral("SELECT SUM(E.EST_QUANTIDADE) FROM PRODUTOS P "
                                                           "JOIN ESTOQUE E ON E.EST_CODIGO_PRO = P.CODPRODUTO "
                                                           "AND E.EST_CODFILIAL = ? "
                                                           "JOIN CATEG_PRODUTO CP ON CP.CTG_PRO_CODIGO = P.CODCATEGORIA "
                                                           "JOIN TBFORNECEDOR F ON F.CONTROLE = P.CODFORNECEDOR"),
                                        {empresa});
        // The check compares printed text, so the database's sum goes through the report's own
        // formatting; a NULL sum, from no rows, becomes 0.
        const QString esperado = Relatorio::formata(qtd.toDouble(), QString());
        // Reading every column of the four tables, and only the columns it prints.
        const Consulta todas = consulta(Filtros{}, empresa, Ordenacao::Produto, Agrupamento::Nenhum, Colunas::Todas);
        const Consulta so = consulta(Filtros{}, empresa, Ordenacao::Produto, Tipo::MargemBruta);
        for (const auto &[nome, c] : {std::pair{"every column", todas}, std::pair{"its own columns", so}}) {
            std::vector<double> rel;
            std::shared_ptr<Relatorio::Documento> doc;
            for (int i = 0; i < 3; ++i)
                rel.push_back(mede([&] {
                    // The time covers both running the query and laying out the pages; doc keeps
                    // the last of the three documents for the check below.
                    doc = Relatorio::gera(RelatoriosProdutoPdv::listagem(
                        Tipo::MargemBruta, Relatorio::Dados::consulta(db, c.sql, c.valores)));
                }));
            // The quantity total is the eighth text of the summary band, counted from 0. A change
            // in the order of that band's texts must be followed here.
            const QString total = doc->textosDaBanda(QStringLiteral("Resumo")).value(7);
            const bool relConfere = total == esperado;
            falhas += !relConfere;
            std::printf("  %s: %d rows, %d pages; quantity total %s (database %s): %s\n", nome, doc->linhas,
                        doc->numeroPaginas(), qPrintable(total), qPrintable(esperado), relConfere ? "equal" : "DIFFERENT");
            std::printf("  %s: first %.1f ms, median of 3 %.1f ms\n", nome, rel.front(), mediana(rel));
        }
    } catch (const DbError &e) {
        // A database error counts as one more failure and falls through, so the shop is still
        // closed below and the program ends with 1.
        std::printf("failed: %s\n", qPrintable(e.text()));
        ++falhas;
    }
    Bancada::fechaLoja();
    return falhas ? 1 : 0;
}
