// Benchmark of the product movement summary (not a test): on a generated
// shop (1,000,000 sale lines at the scale "loja"), times what the user
// waits for: one product's movement over a year (the sums, the stock and
// both grids' rows), and the ABC listing of a month beside the bare
// GROUP BY that computes the same sums, run alternately in the same process.
//
//   bench_resumo [loja|pequena] [--semente N]
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "registers/stock/logic/ResumoProduto.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Bancada::mediana;

using Bancada::mede;

int linhas(const ResumoProduto::Consulta &c)
{
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(), c.sql, c.valores);
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // progress shows as it goes, also into a file
    const auto app = Bancada::aplicacao(argc, argv, false);
    const auto lidos = Bancada::argumentosSementeNomeada(argc, argv, QStringLiteral("bench_resumo"));
    if (!lidos)
        return 1;
    const Bancada::Argumentos &args = *lidos;

    const Bancada::Loja loja = Bancada::abreLojaGerada(args);
    if (!loja.dialogos)
        return loja.saida;
    try {
        QSqlDatabase db = DM->IBDatabase1();
        std::printf("data generated in %.1f s (%d sale lines)\n", loja.segundos,
                    GeradorDados::quantidades(args.escala).itensVenda);

        const int empresa = 1;
        // The product with most sale lines: the worst case of one summary.
        QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT FIRST 1 COD_ITEM, COUNT(*) FROM ITENS "
                                                       "GROUP BY COD_ITEM ORDER BY 2 DESC"));
        q.next();
        const int produto = q.value(0).toInt();
        const QDate fim = GeradorDados::Hoje;
        const QDate inicio = fim.addYears(-1).addDays(1);

        std::printf("\n[one product's movement over a year: product %d, %s to %s, company %d]\n", produto,
                    qPrintable(inicio.toString("dd/MM/yyyy")), qPrintable(fim.toString("dd/MM/yyyy")), empresa);
        std::vector<double> tempos;
        int saidas = 0, entradas = 0;
        ResumoProduto::Movimento m;
        for (int i = 0; i < 7; ++i)
            tempos.push_back(mede([&] {
                m = ResumoProduto::movimento(db, produto, empresa, inicio, fim);
                saidas = linhas(ResumoProduto::saidas(produto, empresa, inicio, fim));
                entradas = linhas(ResumoProduto::entradas(produto, empresa, inicio, fim));
            }));
        std::printf("  exits %d lines (qty %.0f), entries %d lines (qty %.0f), stock %.0f\n", saidas,
                    m.quantidadeSaida, entradas, m.quantidadeEntrada, m.estoqueAtual);
        std::printf("  first %.1f ms, median of 7 %.1f ms (target 200 ms)\n", tempos.front(), mediana(tempos));

        const QDate mesIni(2026, 11, 1), mesFim(2026, 11, 30);
        std::printf("\n[ABC of a month: %s to %s, company %d]\n", qPrintable(mesIni.toString("dd/MM/yyyy")),
                    qPrintable(mesFim.toString("dd/MM/yyyy")), empresa);
        std::vector<double> abc, bruto;
        size_t produtos = 0;
        int linhasBrutas = 0;
        for (int i = 0; i < 5; ++i) {
            abc.push_back(mede([&] { produtos = ResumoProduto::curvaAbc(db, empresa, mesIni, mesFim).size(); }));
            bruto.push_back(mede([&] { linhasBrutas = linhas(ResumoProduto::somasAbc(empresa, mesIni, mesFim)); }));
        }
        std::printf("  %zu products listed (bare GROUP BY: %d rows)\n", produtos, linhasBrutas);
        std::printf("  ABC listing: first %.1f ms, median of 5 %.1f ms (target 3000 ms)\n", abc.front(), mediana(abc));
        std::printf("  bare GROUP BY: first %.1f ms, median of 5 %.1f ms\n", bruto.front(), mediana(bruto));
        std::printf("  ratio ABC / GROUP BY: %.2f (target <= 2)\n", mediana(abc) / std::max(0.001, mediana(bruto)));
    } catch (const DbError &e) {
        std::printf("failed: %s\n", qPrintable(e.text()));
    }
    Bancada::fechaLoja();
    return 0;
}
