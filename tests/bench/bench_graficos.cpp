// Benchmark of the yearly finance charts (not a test): fills a shop database
// with the data generator (scale "loja": 300,000 titles and the cash rows of
// the period) and times each chart: its one grouped statement, and the
// statement with the bars drawn on the panel, as the user waits for them.
//
//   bench_graficos [loja|pequena] [seed]
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "finance/common/logic/GraficosFinanceiros.h"
#include "finance/common/screens/PainelGrafico.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Bancada::ms;
using Bancada::mediana;

} // namespace

// Works from the outside in: the arguments give the scale, abreLojaGerada gives a filled shop, and
// each of the eight charts is then calculated and drawn five times on one panel. The two medians
// printed per chart come from the same runs, and the slowest drawing of the whole session is
// printed last. A DbError thrown while counting or calculating ends the measurements but is caught
// here, so the messages after it are skipped while fechaLoja still runs.
int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_graficos"), GeradorDados::Escala::Loja,
                                          QStringLiteral("escala desconhecida: %1"), true);
    if (!args)
        return 1;

    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    // Without dialogos there is no shop to measure, and saida already holds the exit code to hand
    // back.
    if (!loja.dialogos)
        return loja.saida;

    try {
        QSqlDatabase db = DM->IBDatabase1();
        const int titulos = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM CONTA")).toInt();
        const int caixa = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM CAIXA")).toInt();
        std::printf("  data generated in %.1f s: %d titles, %d cash rows\n", loja.segundos, titulos, caixa);

        using GraficosFinanceiros::Grafico;
        const int ano = Clock::today().year();
        const std::vector<std::pair<Grafico, const char *>> graficos{
            {Grafico::ContasReceber, "all receivables by issue month"},
            {Grafico::ContasPagar, "all payables by issue month"},
            {Grafico::ReceberAberto, "open receivables by due month"},
            {Grafico::PagarAberto, "open payables by due month"},
            {Grafico::ReceberPagas, "paid receivables by payment month"},
            {Grafico::ContasPagas, "paid payables by payment month"},
            {Grafico::CaixaCreditos, "cash credits by month"},
            {Grafico::CaixaDebitos, "cash debits by month"},
        };
        QWidget tela;
        tela.resize(1024, 768);
        // The panel is a child of tela, which deletes it. Both are gone when the try block ends,
        // before fechaLoja.
        auto *painel = new PainelGrafico(&tela);
        painel->setGeometry(tela.rect());
        // The window must be visible: repaint does nothing on a hidden widget, and the drawing
        // time would then hold little more than the query.
        tela.show();
        double pior = 0;
        for (const auto &[g, nome] : graficos) {
            std::vector<double> consulta, desenho;
            qint64 total = 0;
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer t;
                t.start();
                const GraficosFinanceiros::Serie s = GraficosFinanceiros::calcula(db, g, ano);
                // The timer is not restarted after this reading, so the drawing time below
                // includes the query. With a query of 12 ms and 5 ms of painting, the two lists
                // get 12 and 17.
                consulta.push_back(ms(t));
                painel->mostra(s);
                // repaint paints at once, where update would only queue the painting. Events still
                // pending are handled before the clock is read.
                painel->repaint();
                QApplication::processEvents();
                desenho.push_back(ms(t));
                // Starts from zero in each run, so the printed total is one year's sum in cents
                // and not five times that.
                total = 0;
                for (qint64 c : s.centavos)
                    total += c;
            }
            // Taken over every single run, not over the medians, so this figure can be higher than
            // any median printed above it.
            pior = std::max(pior, *std::max_element(desenho.begin(), desenho.end()));
            std::printf("  %-36s query %7.1f ms, drawn %7.1f ms (median of 5; year total R$ %s)\n", nome,
                        mediana(consulta), mediana(desenho), qPrintable(GraficosFinanceiros::rotulo(total)));
        }
        std::printf("  slowest chart drawn: %.1f ms\n", pior);
        Bancada::mostraMensagens(*loja.dialogos);
    } catch (const DbError &e) {
        std::printf("failed: %s\n", qPrintable(e.text()));
    }
    Bancada::fechaLoja();
    return 0;
}
