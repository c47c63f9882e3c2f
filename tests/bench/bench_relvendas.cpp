// Benchmark of the sales reports (not a test): fills a shop database with
// the data generator and times, for the last month of sales, the first page
// of each report kind (its statement run and laid out until the first page
// is complete, as the preview shows it), the whole sales-with-items report
// written to a PDF and to the spreadsheet, rich-text and XML exports, and
// the two yearly charts.
//
//   bench_relvendas [loja|pequena] [seed] [PASTA]   (PASTA: a folder already filled by gera_dados)
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "finance/common/logic/GraficosFinanceiros.h"
#include "inward/screens/ImpressaoCompras.h"
#include "reports/RelatorioSaida.h"
#include "sales/reports/logic/RelatorioVendas.h"
#include "sales/reports/screens/ImpressaoVendas.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

using Bancada::ms;
using Bancada::mediana;
using RelatorioVendas::Tipo;

// Lays `d` out until its first page is complete; the pages laid out.
int primeiraPagina(const Relatorio::Definicao &d)
{
    // The paginator keeps its position between calls, so a report can be laid out in steps and
    // left unfinished once enough of it exists.
    Relatorio::Paginador p(d);
    // The first page is known to be full only when a second one has been begun, so the loop waits
    // for two pages; a report that fits on one page ends through terminado() instead and returns
    // 1. The page count is read only between steps.
    while (!p.terminado() && p.documento()->numeroPaginas() < 2)
        p.avanca(100);
    return p.documento()->numeroPaginas();
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_relvendas"), GeradorDados::Escala::Loja,
                                          QStringLiteral("escala desconhecida: %1"), true);
    if (!args)
        return 1;
    // The folder is the third argument, so the scale and the seed must be given before it even
    // when an existing shop is opened. With only "loja 7" argc is 3, the folder stays empty and a
    // new shop is generated.
    const QString existente = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    Bancada::Loja loja;
    // Both branches must leave loja.dialogos set, because it is dereferenced at the end of the
    // run. A null one means the shop did not open, and main returns before any measurement.
    if (existente.isEmpty()) {
        loja = Bancada::abreLojaGerada(*args);
        if (!loja.dialogos)
            return loja.saida;
    } else {
        loja.pasta = std::make_unique<QTemporaryDir>(); // the PDF goes there
        loja.dialogos = Bancada::abreLoja(existente, true);
        if (!loja.dialogos)
            return 0;
    }
    try {
        QSqlDatabase db = DM->IBDatabase1();
        const QDate fim = Clock::today();
        // The period runs between the same day of two months, and BETWEEN takes in both ends: 15
        // March to 15 April counts both days 15. addMonths falls back to the last valid day, so 31
        // March gives 28 or 29 February.
        const QDate inicio = fim.addMonths(-1);
        const int vendas = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO")).toInt();
        const int linhas = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt();
        // Counts every document dated in the period, with no condition on its state, so the number
        // need not equal the sales that the filtered reports list.
        const int doMes = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE DATA BETWEEN ? AND ?"),
                                     {inicio, fim})
                              .toInt();
        std::printf("  data generated in %.1f s: %d sale documents (%d in the month %s to %s), %d lines\n",
                    loja.segundos, vendas, doMes, qPrintable(inicio.toString(QStringLiteral("dd/MM/yyyy"))),
                    qPrintable(fim.toString(QStringLiteral("dd/MM/yyyy"))), linhas);

        // This one filter serves every section down to the PDF, so a kind that needs other
        // conditions has to work on a copy.
        RelatorioVendas::Filtro f;
        f.data = {{inicio, fim}};
        f.tipoNota = QString(); // as on opening: closed documents
        // The texts repeat the filter's period by hand; a change to the dates in f must be made
        // here too, or the printed heading would no longer match the rows.
        ImpressaoVendas::Textos t;
        t.periodoDe = inicio.toString(QStringLiteral("dd/MM/yyyy"));
        t.periodoAte = fim.toString(QStringLiteral("dd/MM/yyyy"));
        t.base = RelatorioVendas::baseComissaoDaEmpresa(db);

        // The order here is the order of the printed lines. A further kind takes one more entry,
        // but one built by ImpressaoCompras must also be added to the condition inside the loop.
        const std::vector<std::pair<Tipo, const char *>> tipos{
            {Tipo::VendasItens, "sales with items"},
            {Tipo::Compras, "purchases"},
            {Tipo::ComprasItens, "purchases with items"},
            {Tipo::PorPlano, "by plan"},
            {Tipo::PorOperadora, "by card operator"},
            {Tipo::ComissaoSintetica, "synthetic commission"},
            {Tipo::PorTransacao, "by transaction"},
            {Tipo::ResumoTransacao, "totals per transaction"},
            {Tipo::ResumoPlano, "totals per plan"},
            {Tipo::ResumoVendedor, "totals per seller"},
            {Tipo::ComissaoAnalitica, "analytic commission"},
            {Tipo::MovimentoProduto, "movement per product"},
        };
        // Holds the largest of the medians, not the slowest single run, so one stray run does not
        // decide it.
        double pior = 0;
        for (const auto &[tipo, nome] : tipos) {
            std::vector<double> tempos;
            int paginas = 0;
            // Three runs, so that the median drops a slow first run on cold caches: 900, 310 and
            // 300 ms give 310.
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer c;
                // The clock starts before the definition is built, so composing the statement
                // counts in the time as well as the layout.
                c.start();
                // Declared inside the loop so that each run builds its own report and none
                // continues from the rows or pages of the one before.
                Relatorio::Definicao d;
                if (tipo == Tipo::Compras || tipo == Tipo::ComprasItens) {
                    // A copy, because the purchases come early in the list: clearing tipoNota in f
                    // itself would change the filter of every sales kind after them and of the
                    // sections below.
                    RelatorioVendas::Filtro compras = f;
                    // Leaves the optional without a value, which differs from the null QString
                    // that f holds: that one is still a value.
                    compras.tipoNota.reset();
                    d = ImpressaoCompras::definicao(db,
                                                    tipo == Tipo::Compras ? ImpressaoCompras::Layout::Compras
                                                                          : ImpressaoCompras::Layout::ComprasEItens,
                                                    RelatorioVendas::selecaoCompras(compras, RelatorioVendas::Ordem::Codigo),
                                                    QStringLiteral("Relatório de Compra"));
                } else {
                    d = ImpressaoVendas::relatorio(
                        db, tipo, RelatorioVendas::consulta(tipo, f, RelatorioVendas::Ordem::Codigo, inicio, fim), t);
                }
                paginas = primeiraPagina(d);
                tempos.push_back(ms(c));
            }
            pior = std::max(pior, mediana(tempos));
            std::printf("  first page %-24s %8.1f ms (median of 3; %d page(s) laid out)\n", nome, mediana(tempos), paginas);
        }
        std::printf("  slowest first page: %.1f ms\n", pior);

        // For comparison, the first row of the statements these two kinds ran
        // before: every line of the month with its sale's columns (and, for
        // the commission, joined to the client), all sorted first; the
        // commission summed per seller's name with each line's product looked
        // up by its key; and the commission's statement now.
        {
            // The condition brings its own leading AND, which is why the statements below end
            // their fixed part with WHERE 1 = 1. Each appends c.sql exactly once, so the same
            // c.valores fit the placeholders of all three.
            RelatorioVendas::Condicao c = RelatorioVendas::condicaoVendas(f);
            const QString colunas = QStringLiteral(
                "O.CODORCAMENTO, O.DATA, O.VALORINICIAL, O.DESCONTO, O.ENTRADA, O.JUROS, O.CODCLIENTE, O.CODVENDEDOR, "
                "O.CODDOCUMENTO, O.CODVENDA, O.COD_OPERADORA, O.NUM_DOC, O.NRCUPOM, O.QTDPARCELAS, O.CFOP, O.STATUS, "
                "CL.NOME_CLI, CL.APELIDO");
            // The LEFT JOIN to ITENS keeps a sale without lines as one row with null item columns;
            // the inner joins of the two commission statements drop such a sale.
            const QString itens = QStringLiteral("SELECT ") + colunas
                + QStringLiteral(", TD.DESCRICAO AS TD_DESCRICAO, TV.DESCRICAO AS TV_DESCRICAO, FUN.NOME AS VENDEDOR, "
                                 "U.NOME AS USUARIO, I.COD_ITEM, I.COD_ID, I.DESCRICAO AS ITEM_DESCRICAO, I.UNIDADE, "
                                 "I.PRECO_UNI, I.QUANTIDADE, I.CUSTO_UNI FROM ORCAMENTO O JOIN CLIENTE CL ON "
                                 "CL.COD_CLI = O.CODCLIENTE JOIN TIPODOCUMENTO TD ON TD.CODIGO = O.CODDOCUMENTO "
                                 "JOIN TIPOVENDA TV ON TV.NUMERO = O.CODVENDA JOIN FUNCIONARIOS FUN ON "
                                 "FUN.CODIGO = O.CODVENDEDOR JOIN USUARIO U ON U.CODUSUARIO = O.COD_USUARIO "
                                 "LEFT JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO WHERE 1 = 1")
                + c.sql + QStringLiteral(" ORDER BY O.CODORCAMENTO, O.CODORCAMENTO, I.COD_ITEM, I.COD_ID");
            // Adding 0 to O.CODORCAMENTO turns the column into an expression, so Firebird cannot
            // use an index on it for this join and go from the lines to their sales. The result is
            // the same, only the plan changes, so the + 0 must stay for the timing to mean the
            // same.
            const QString comissao =
                QStringLiteral("SELECT O.CODORCAMENTO, O.DATA, O.NUM_DOC, O.VALORINICIAL, O.DESCONTO, O.CODVENDEDOR, "
                               "FUN.NOME AS VENDEDOR, FUN.COMISSAO AS PERC_VENDEDOR, CP.COMISSAO AS PERC_CATEGORIA, "
                               "I.COD_ITEM, I.PRECO_UNI, I.QUANTIDADE FROM ORCAMENTO O JOIN FUNCIONARIOS FUN ON "
                               "FUN.CODIGO = O.CODVENDEDOR JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO + 0 "
                               "JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM JOIN CATEG_PRODUTO CP ON "
                               "CP.CTG_PRO_CODIGO = P.CODCATEGORIA LEFT JOIN CLIENTE CL ON CL.COD_CLI = O.CODCLIENTE "
                               "WHERE 1 = 1")
                + c.sql + QStringLiteral(" AND O.QUITADO = 'S' ORDER BY O.CODVENDEDOR, O.CODORCAMENTO, I.COD_ITEM, I.COD_ID");
            // The commission grouped by the seller's name with every line
            // and each line's product looked up by its key.
            const QString bruto = QStringLiteral(
                "IIF(O.VALORINICIAL > 0, COALESCE(I.PRECO_UNI, 0) * COALESCE(I.QUANTIDADE, 0), 0)");
            // The part of a line's price left after the sale's discount. With VALORINICIAL 200 and
            // DESCONTO 20 it is 0.9, so a line of 2 x 50 adds 100 to BRUTO, 10 to DESCONTO_LINHAS
            // and 90 to LIQUIDO; a category commission of 5 then adds 4.50. A null or zero
            // discount gives 1.
            const QString fator = QStringLiteral("IIF(O.DESCONTO > 0, 1 - O.DESCONTO / O.VALORINICIAL, 1)");
            // arg() fills every %1 and %2 in a single pass and applies only to this literal. The
            // condition is joined on afterwards, so a percent sign in it is never taken for a
            // placeholder.
            const QString porNome =
                QStringLiteral("SELECT O.CODVENDEDOR, FUN.NOME AS VENDEDOR, FUN.COMISSAO AS PERC_VENDEDOR, "
                               "SUM(%1) AS BRUTO, SUM(%1 - %1 * %2) AS DESCONTO_LINHAS, SUM(%1 * %2) AS LIQUIDO, "
                               "SUM(%1 * %2 * COALESCE(CP.COMISSAO, 0) / 100) AS COMISSAO_CATEGORIA FROM ORCAMENTO O "
                               "JOIN FUNCIONARIOS FUN ON FUN.CODIGO = O.CODVENDEDOR "
                               "JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO + 0 "
                               "JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM "
                               "JOIN CATEG_PRODUTO CP ON CP.CTG_PRO_CODIGO = P.CODCATEGORIA WHERE 1 = 1")
                    .arg(bruto, fator)
                + c.sql + QStringLiteral(" AND O.QUITADO = 'S' GROUP BY O.CODVENDEDOR, FUN.NOME, FUN.COMISSAO "
                                         "ORDER BY O.CODVENDEDOR");
            // Has its own list of values, which must go with its own SQL and not with c.valores.
            const RelatorioVendas::Consulta agora =
                RelatorioVendas::consulta(Tipo::ComissaoSintetica, f, RelatorioVendas::Ordem::Codigo);
            struct Antiga {
                QString sql;
                QVariantList valores;
                const char *nome;
            };
            for (const auto &[sql, valores, nome] :
                 {Antiga{itens, c.valores, "sales with items"}, Antiga{comissao, c.valores, "synthetic commission"},
                  Antiga{porNome, c.valores, "commission by seller name"},
                  Antiga{agora.sql, agora.valores, "commission, now"}}) {
                std::vector<double> tempos;
                for (int i = 0; i < 3; ++i) {
                    // Hides the report texts also named t, which are needed again for the PDF; the
                    // name ends with this loop.
                    QElapsedTimer t;
                    t.start();
                    QSqlQuery q = Sql::consulta(db, sql, valores);
                    // Only the first row is fetched, so the time covers preparing, executing and
                    // whatever the server must do before it can deliver a row. A month without
                    // rows is timed just the same.
                    q.next();
                    tempos.push_back(ms(t));
                }
                std::printf("  statement of %-33s first row %8.1f ms (median of 3)\n", nome, mediana(tempos));
            }
        }

        {
            QElapsedTimer c;
            c.start();
            const auto doc = Relatorio::gera(ImpressaoVendas::relatorio(
                db, Tipo::VendasItens, RelatorioVendas::consulta(Tipo::VendasItens, f, RelatorioVendas::Ordem::Codigo), t));
            // The clock is not restarted here, so the time printed for the PDF includes the
            // layout: 800 ms here and 1100 ms in the end mean 300 ms of writing.
            const double layout = ms(c);
            QString erro;
            // Into the shop's folder when given, for a look at the files.
            const QDir destino(existente.isEmpty() ? loja.pasta->path() : existente);
            // A failed export does not stop the run; its text is added to the printed line and the
            // other formats are still tried.
            const bool ok = Relatorio::exportaPdf(*doc, destino.filePath(QStringLiteral("vendas.pdf")), &erro);
            std::printf("  one month of sales with items to PDF: %.1f ms (laid out in %.1f ms; %d pages, %d rows)%s\n",
                        ms(c), layout, doc->numeroPaginas(), doc->linhas, ok ? "" : qPrintable(" failed: " + erro));
            // The same report to each export format, the PDF again first.
            Bancada::exportaFormatos(*doc, destino.filePath(QStringLiteral("vendas")), "sales with items");
        }

        for (const auto &[g, nome] : {std::pair{GraficosFinanceiros::Grafico::Vendas, "sales chart"},
                                      std::pair{GraficosFinanceiros::Grafico::Entradas, "goods-inward chart"}}) {
            std::vector<double> tempos;
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer c;
                c.start();
                // The result is dropped, as only the time counts. The whole calendar year of the
                // last day is asked for, not the month used above.
                GraficosFinanceiros::calcula(db, g, fim.year());
                tempos.push_back(ms(c));
            }
            std::printf("  %-24s %8.1f ms (median of 5)\n", nome, mediana(tempos));
        }
        Bancada::mostraMensagens(*loja.dialogos);
    } catch (const DbError &e) {
        // The remaining measurements are skipped, but the shop is still closed below and the exit
        // code stays 0, so only this line tells of the failure.
        std::printf("failed: %s\n", qPrintable(e.text()));
    }
    Bancada::fechaLoja();
    return 0;
}
