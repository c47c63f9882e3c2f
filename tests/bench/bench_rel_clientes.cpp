// Benchmark of the client reports (not a test): a shop-sized database
// (50,000 clients at the "loja" scale of the data generator), then what the
// user waits for on "R e l a t ó r i o   d e   C l i e n t e s": filling
// the list of cities (every client walked), the search shown in the grid,
// the first page of the preview and the whole report written to PDF, for
// the list of every client by name, the record cards and a birthday month;
// and the route listing of every client.
//
//   bench_rel_clientes [loja|pequena]   (default loja)
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "registers/common/logic/PadroesCadastros.h"
#include "registers/clients/logic/RelatorioClientes.h"
#include "registers/clients/screens/ImpressaoClientes.h"
#include "reports/RelatorioSaida.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <cstdio>

using namespace RelatorioClientes;

namespace {

using Bancada::ms;

void mede(const QString &nome, const Relatorio::Definicao &def, const QString &pdf)
{
    QElapsedTimer t;
    t.start();
    Relatorio::Paginador p(def);
    while (!p.terminado() && p.documento()->numeroPaginas() < 2)
        p.avanca(50);
    const double primeira = ms(t);
    t.restart();
    const auto doc = Relatorio::gera(def);
    const double layout = ms(t);
    t.restart();
    QString erro;
    const bool ok = Relatorio::exportaPdf(*doc, pdf, &erro);
    const double escrita = ms(t);
    std::printf("  %-34s first page %8.1f ms | whole layout %9.1f ms, %6d pages, %6d rows | PDF %9.1f ms (%.1f MB)%s\n",
                qPrintable(nome), primeira, layout, doc->numeroPaginas(), doc->linhas, escrita,
                QFileInfo(pdf).size() / 1048576.0, ok ? "" : qPrintable(QStringLiteral(" FAILED: ") + erro));
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_rel_clientes"), GeradorDados::Escala::Loja,
                                          QStringLiteral("usage: bench_rel_clientes [loja|pequena]"), false);
    if (!args)
        return 1;

    declaraPadroesCadastros();
    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;

    std::printf("  (shop data generated in %.0f s)\n", loja.segundos);
    QSqlDatabase db = DM->IBDatabase1();
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT COUNT(*) FROM CLIENTE"));
        q.next();
        std::printf("  clients: %s\n", qPrintable(q.value(0).toString()));
    }

    std::printf("\n[\"Opções de Busca\": the list of values]\n");
    for (Busca b : {Busca::Cidade, Busca::Endereco, Busca::Classificacao}) {
        QElapsedTimer t;
        t.start();
        const QStringList v = ValoresBusca(db, b);
        std::printf("  %-34s %8.1f ms (%lld values)\n", qPrintable(TextosBusca().at(int(b))), ms(t),
                    static_cast<long long>(v.size()));
    }

    std::printf("\n[the search shown in the grid (first rows fetched)]\n");
    const Consulta todos = Selecao(Busca::Nome, QString(), -1, Ordem::Nome);
    const Consulta dezembro = Selecao(Busca::Aniversariantes, QString(), 12, Ordem::Codigo);
    for (const auto &[nome, c] : {std::pair{QStringLiteral("every client by name"), todos},
                                  std::pair{QStringLiteral("born in December"), dezembro}}) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(db);
        q.prepare(c.sql);
        for (const QVariant &v : c.valores)
            q.addBindValue(v);
        q.exec();
        QSqlQueryModel m;
        m.setQuery(std::move(q));
        std::printf("  %-34s %8.1f ms (%d rows in the first fetch)\n", qPrintable(nome), ms(t), m.rowCount());
    }

    std::printf("\n[reports: first page of the preview, whole report to PDF]\n");
    mede(QStringLiteral("synthetic, every client by name"),
         ImpressaoClientes::relatorio(db, ImpressaoClientes::Tipo::Sintetico, todos), loja.pasta->filePath("s.pdf"));
    mede(QStringLiteral("birthdays of December"),
         ImpressaoClientes::relatorio(db, ImpressaoClientes::Tipo::Aniversariantes, dezembro),
         loja.pasta->filePath("a.pdf"));
    mede(QStringLiteral("record cards, born in December"),
         ImpressaoClientes::relatorio(db, ImpressaoClientes::Tipo::Analitico, dezembro), loja.pasta->filePath("c.pdf"));
    mede(QStringLiteral("route listing, every client"),
         ImpressaoClientes::listagemRota(db, *ListagemRota(OpcaoRota::Todos, QString(), std::nullopt)),
         loja.pasta->filePath("r.pdf"));
    Bancada::fechaLoja();
    return 0;
}
