// Benchmark of the finance reports (not a test): fills a shop database with
// the data generator (scale "loja": 300,000 titles) and times what the user
// waits for after "&Visualizar": the first page of a report laid out (the
// preview shows it while the rest is laid out), for the default report
// (open receivables by due date, with the charges), the open titles by
// account type and the open titles by client; then one month's titles of
// every situation laid out whole and written to PDF, and that month's
// receivables by client written to PDF, spreadsheet, rich text and XML.
//
//   bench_rel_financeiro [loja|pequena] [seed] [PASTA]
//
// PASTA: a program folder already filled by gera_dados (else the data are
// generated into a temporary folder first).
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "finance/titles/logic/FiltroTitulos.h"
#include "finance/reports/logic/RelatorioFinanceiro.h"
#include "finance/reports/screens/ImpressaoFinanceiro.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "reports/RelatorioSaida.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using RelatorioFinanceiro::Ordem;
using RelatorioFinanceiro::Tipo;

namespace {

using Bancada::ms;
using Bancada::mediana;

ParametrosRelatorioFinanceiro parametros(Tipo tipo, const FiltroTitulos &f, Ordem ordem)
{
    ParametrosRelatorioFinanceiro p;
    p.tipo = tipo;
    p.consulta = RelatorioFinanceiro::consulta(tipo, condicaoTitulos(f).valor(), ordem).valor();
    p.periodo = RelatorioFinanceiro::periodoDaLista(false, QString(), QString());
    p.hoje = Clock::today();
    p.juroMensal = 3;
    p.multa = 2;
    return p;
}

// From the press of the button: the emptiness check, then the layout until
// the first page is complete (the second one started, or the end).
double primeiraPagina(const ParametrosRelatorioFinanceiro &p, int *linhas)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(), p.consulta.existe, p.consulta.valores);
    if (!q.next())
        return -1;
    Relatorio::Paginador pag(relatorioFinanceiro(DM->IBDatabase1(), p));
    while (!pag.avanca(100) && pag.documento()->numeroPaginas() < 2) {
    }
    *linhas = pag.documento()->linhas;
    return ms(t);
}

// For comparison: the kind's plain statement (every title joined and sorted
// wide by the database), until its first row.
double primeiraLinha(const ParametrosRelatorioFinanceiro &p)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(), p.consulta.sql, p.consulta.valores);
    q.next();
    return ms(t);
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    GeradorDados::Escala escala = GeradorDados::Escala::Loja;
    if (!Bancada::leEscala(argc, argv, &escala, QStringLiteral("escala desconhecida: %1")))
        return 1;
    const quint64 semente = Bancada::semente(argc, argv);
    Bancada::cabecalho(QStringLiteral("bench_rel_financeiro"), escala, QStringLiteral("semente %1").arg(semente));

    QTemporaryDir temporaria;
    const QString existente = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    QDir pasta(existente.isEmpty() ? temporaria.path() : existente);
    auto dialogos = Bancada::abreLoja(pasta.path(), !existente.isEmpty());
    if (!dialogos)
        return 0;

    try {
        const auto contaTitulos = [] {
            return Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT COUNT(*) FROM CONTA")).toInt();
        };
        if (existente.isEmpty()) {
            const double segundos = Bancada::geraDados(escala, semente);
            std::printf("  data generated in %.1f s: %d titles\n", segundos, contaTitulos());
        } else {
            std::printf("  data of %s: %d titles\n", qPrintable(existente), contaTitulos());
        }

        struct Caso {
            const char *nome;
            Tipo tipo;
            int tipoConta; // 0: both
            Ordem ordem;
        };
        const Caso casos[] = {
            {"open receivables by due date (the default)", Tipo::Vencimento, 2, Ordem::Controle},
            {"open titles by account type", Tipo::ContasPagarReceber, 0, Ordem::DataVencimento},
            {"open receivables by client", Tipo::Cliente, 2, Ordem::DataVencimento},
        };
        for (const Caso &c : casos) {
            FiltroTitulos f;
            if (c.tipoConta)
                f.tipoConta = c.tipoConta;
            const ParametrosRelatorioFinanceiro p = parametros(c.tipo, f, c.ordem);
            std::vector<double> tempos, consultas;
            int linhas = 0;
            for (int i = 0; i < 4; ++i) {
                const double t = primeiraPagina(p, &linhas);
                const double c = primeiraLinha(p);
                if (i > 0) { // the first run warms the engine's cache
                    tempos.push_back(t);
                    consultas.push_back(c);
                }
            }
            const int total = Sql::valor(DM->IBDatabase1(),
                                         QStringLiteral("SELECT COUNT(*) FROM (") + p.consulta.sql + QStringLiteral(")"),
                                         p.consulta.valores)
                                  .toInt();
            std::printf("  first page of %s: %8.1f ms median of 3 (%d rows laid out of %d; the plain statement "
                        "alone %.1f ms)\n",
                        c.nome, mediana(tempos), linhas, total, mediana(consultas));
        }

        // One month of titles, every situation, by account type: laid out
        // whole and written to PDF.
        FiltroTitulos f;
        f.situacao = SituacaoFiltro::Todos;
        const QDate fim = GeradorDados::Hoje;
        f.vencimento = PeriodoTitulos{QDate(fim.year(), fim.month(), 1), QDate(fim.year(), fim.month(), fim.daysInMonth())};
        const ParametrosRelatorioFinanceiro p = parametros(Tipo::ContasPagarReceber, f, Ordem::DataVencimento);
        QElapsedTimer t;
        t.start();
        const auto doc = Relatorio::gera(relatorioFinanceiro(DM->IBDatabase1(), p));
        const double layout = ms(t);
        const QString pdf = pasta.filePath(QStringLiteral("mes.pdf"));
        QString erroPdf;
        if (!Relatorio::exportaPdf(*doc, pdf, &erroPdf))
            std::printf("  pdf failed: %s\n", qPrintable(erroPdf));
        std::printf("  one month (%s to %s) by account type: %d titles, %d pages: layout %.1f ms, "
                    "layout + PDF %.1f ms (%lld KiB)\n",
                    qPrintable(f.vencimento->de.toString(QStringLiteral("dd/MM/yyyy"))),
                    qPrintable(f.vencimento->ate.toString(QStringLiteral("dd/MM/yyyy"))), doc->linhas,
                    doc->numeroPaginas(), layout, ms(t), QFileInfo(pdf).size() / 1024);
        if (!doc->erro.isEmpty())
            std::printf("  layout error: %s\n", qPrintable(doc->erro));

        // The same month's receivables by client, laid out whole and written
        // to PDF and to each data export.
        FiltroTitulos r = f;
        r.tipoConta = 2;
        QElapsedTimer tc;
        tc.start();
        const auto porCliente =
            Relatorio::gera(relatorioFinanceiro(DM->IBDatabase1(), parametros(Tipo::Cliente, r, Ordem::DataVencimento)));
        std::printf("  one month's receivables by client: %d titles, %d pages, laid out in %.1f ms\n", porCliente->linhas,
                    porCliente->numeroPaginas(), ms(tc));
        Bancada::exportaFormatos(*porCliente, pasta.filePath(QStringLiteral("clientes")), "receivables by client");
        Bancada::mostraMensagens(*dialogos);
    } catch (const DbError &e) {
        std::printf("failed: %s\n", qPrintable(e.text()));
    }
    Bancada::fechaLoja();
    return 0;
}
