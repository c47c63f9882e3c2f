// Benchmark of the cash book (not a test): a shop database from the data
// generator (200,000 cash rows at the "loja" scale, two years of days with
// their opening, movements, withdrawals and closing), then what the user
// waits for: a month's listing with its totals on the cash book, the whole
// month read, the summary of the month, and the analytical report of the
// month laid out and written to PDF.
//
//   bench_caixa [loja|pequena] [seed]   (default loja, seed 1)
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "finance/cash/logic/Caixa.h"
#include "finance/cash/screens/TFrmGerenciaCaixa.h"
#include "finance/cash/screens/TFrmRelatorioCaixa.h"
#include "reports/RelatorioSaida.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Bancada::ms;
using Bancada::mediana;

} // namespace

int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_caixa"), GeradorDados::Escala::Loja,
                                          QStringLiteral("usage: bench_caixa [loja|pequena] [seed]"), true);
    if (!args)
        return 1;

    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;

    std::printf("  data generated in %.1f s\n", loja.segundos);
    const int total = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT COUNT(*) FROM CAIXA")).toInt();
    const QDate inicio(2026, 11, 1), fim(2026, 11, 30);
    const Caixa::Periodo mes{inicio, fim, 1, 1};
    std::printf("  %d cash rows; the month 01/11/2026 to 30/11/2026 of company 1, till 1\n", total);

    // The cash book: the month's listing with its totals (what the period
    // search shows), then the whole month read through the grid.
    auto f = std::make_unique<TFrmGerenciaCaixa>();
    f->show();
    QApplication::processEvents();
    std::vector<double> listagens, inteiras;
    int linhas = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        f->mostraPeriodo(mes);
        QApplication::processEvents();
        listagens.push_back(ms(t));
        linhas = f->linhasListadas();
        inteiras.push_back(ms(t));
    }
    std::printf("  month's listing with totals shown  %8.1f ms (median of 5; first rows and the three totals)\n",
                mediana(listagens));
    std::printf("  ... and every row of it read       %8.1f ms (%d rows; credits %s, debits %s, balance %s)\n",
                mediana(inteiras), linhas, qPrintable(f->totais().creditos.texto()),
                qPrintable(f->totais().debitos.texto()),
                qPrintable(f->totais().saldo().texto()));
    {
        std::vector<double> somas, consultas;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            Caixa::totais(DM->IBDatabase1(), mes);
            somas.push_back(ms(t));
            t.restart();
            QSqlQuery q = Sql::consulta(DM->IBDatabase1(), Caixa::sqlListagem(), Caixa::valoresListagem(mes));
            for (int n = 0; n < 256 && q.next(); ++n) {
            }
            consultas.push_back(ms(t));
        }
        std::printf("    of which the totals query        %8.1f ms, the listing's first 256 rows %.1f ms\n",
                    mediana(somas), mediana(consultas));
    }
    {
        QElapsedTimer t;
        t.start();
        const auto resumo = Caixa::resumo(DM->IBDatabase1(), Caixa::filtrosDoPeriodo(mes));
        std::printf("  month's summary by heading         %8.1f ms (%d lines)\n", ms(t), int(resumo.size()));
    }

    // The analytical report of the month (company 1, every till) to PDF.
    auto r = std::make_unique<TFrmRelatorioCaixa>();
    r->show();
    QApplication::processEvents();
    r->ChData->setChecked(true);
    r->Data1->setText(inicio.toString(QStringLiteral("dd/MM/yyyy")));
    r->Data2->setText(fim.toString(QStringLiteral("dd/MM/yyyy")));
    r->ChFilial->setChecked(true);
    r->DBLookupComboEmpresa->setCurrentIndex(r->DBLookupComboEmpresa->findData(1));
    Caixa::Filtros filtros;
    if (!r->filtros(&filtros)) {
        std::printf("filters refused: %s\n", qPrintable(loja.dialogos->texts().join(QStringLiteral(" | "))));
        return 1;
    }
    std::vector<double> relatorios;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        const auto doc = Relatorio::gera(r->analitico(filtros));
        const double layout = ms(t);
        const QString arquivo = loja.pasta->path() + QStringLiteral("/analitico.pdf");
        QString erro;
        if (!Relatorio::exportaPdf(*doc, arquivo, &erro)) {
            std::printf("PDF failed: %s\n", qPrintable(erro));
            return 1;
        }
        relatorios.push_back(ms(t));
        if (i == 0)
            std::printf("  analytical report: %d rows, %d pages, laid out in %.1f ms, PDF of %.0f kB\n", doc->linhas,
                        doc->numeroPaginas(), layout, QFileInfo(arquivo).size() / 1024.0);
    }
    std::printf("  month's analytical report to PDF   %8.1f ms (median of 3)\n", mediana(relatorios));

    f.reset();
    r.reset();
    Bancada::fechaLoja();
    return 0;
}
