// Benchmark of the product picker and the stock screen (not a test): fills
// a shop database with the data generator, then times what the user waits
// for: each keystroke's query of the picker (prefix, bar code, fragment;
// median over a word typed letter by letter), opening the stock screen
// until its first rows show, each of its searches, and the ranking of the
// sale lines of the whole two years (read from the lines, and as the screen
// reads it: from the sales totals), and the screen's three listings from
// the click until the preview shows its first page.
//
//   bench_estoque [loja|pequena] [PASTA]   (default loja: 100000 products, 1000000 sale lines)
//
// PASTA: a program folder already filled by gera_dados (else the data are
// generated into a temporary folder first).
#include "Bancada.h"
#include "core/AtualizacaoEsquema.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "GeradorDados.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "registers/stock/logic/ControleEstoque.h"
#include "registers/stock/logic/RankingVendas.h"
#include "registers/stock/screens/TFrmEstoque.h"
#include "reports/RelatorioPreview.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/Ui.h"
#include "ui/search/ListaPesquisa.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Bancada::ms;
using Bancada::mediana;
using Bancada::maximo;

QString texto(const QString &sql)
{
    QSqlQuery q(DM->IBDatabase1());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
}

// Types `palavra` letter by letter into `edit`; the time of each keystroke
// (the query it runs and the first rows read) and the rows shown at the end.
std::vector<double> digita(QLineEdit *edit, const QString &palavra)
{
    edit->setFocus();
    edit->clear();
    QApplication::processEvents();
    std::vector<double> tempos;
    for (const QChar c : palavra) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(edit, char(c.unicode()));
        QApplication::processEvents();
        tempos.push_back(ms(t));
    }
    return tempos;
}

void picker(const QString &prefixo, const QString &barras, const QString &trecho)
{
    std::printf("\n[product picker, TFrmPesquisaProduto]\n");
    std::vector<double> aberturas;
    std::unique_ptr<TFrmPesquisaProduto> d;
    TFrmPesquisaProduto::Opcoes o;
    o.chaves = QStringList{"Código de Barras", "Nome", "PrecoVenda", "Consulta Por Código do Fornecedor",
                           "Consulta por Trecho", "Consulta por Categoria"};
    for (int i = 0; i < 3; ++i) {
        d.reset();
        QElapsedTimer t;
        t.start();
        d = std::make_unique<TFrmPesquisaProduto>();
        d->setOpcoes(o);
        d->show();
        QApplication::processEvents();
        aberturas.push_back(ms(t));
    }
    std::printf("  open, every product by description  %8.1f ms (median of 3; first: %s)\n", mediana(aberturas),
                qPrintable(d->IBQyPesquisa()->valor("DESCRICAO", 0).toString()));
    struct Chave {
        const char *nome;
        int indice;
        QString palavra;
    };
    for (const Chave &c : {Chave{"name prefix", 1, prefixo}, Chave{"bar code", 0, barras},
                           Chave{"fragment", 4, trecho}}) {
        d->CboChave->setCurrentIndex(c.indice);
        const auto tempos = digita(d->EdtNome, c.palavra);
        std::printf("  %-12s \"%s\" letter by letter: median %6.1f ms, slowest %6.1f ms, %d rows read at the end\n",
                    c.nome, qPrintable(c.palavra), mediana(tempos), maximo(tempos),
                    d->IBQyPesquisa()->linhas());
    }
}

void telaEstoque(const QString &prefixo, const QString &barras, const QString &trecho, const QString &fornecedor)
{
    std::printf("\n[stock screen, TFrmEstoque]\n");
    std::vector<double> aberturas;
    std::unique_ptr<TFrmEstoque> f;
    for (int i = 0; i < 3; ++i) {
        f.reset();
        QElapsedTimer t;
        t.start();
        f = std::make_unique<TFrmEstoque>();
        f->show();
        QApplication::processEvents();
        aberturas.push_back(ms(t));
    }
    std::printf("  open, first rows shown              %8.1f ms (median of 3; %d rows read)\n", mediana(aberturas),
                f->IBQyEstoque()->linhas());
    struct Busca {
        const char *nome;
        QLineEdit *caixa;
        QString palavra;
        bool aoSair;
    };
    for (const Busca &b : {Busca{"Edit2 description prefix", f->Edit2, prefixo, false},
                           Busca{"Edit3 product code", f->Edit3, QStringLiteral("4711"), false},
                           Busca{"Edit5 tax situation", f->Edit5, QStringLiteral("060"), false},
                           Busca{"Edit7 fragment", f->Edit7, trecho, false},
                           Busca{"Edit8 original number", f->Edit8, QStringLiteral("12"), false}}) {
        const auto tempos = digita(b.caixa, b.palavra);
        std::printf("  %-26s \"%s\": median %6.1f ms, slowest %6.1f ms per keystroke\n", b.nome,
                    qPrintable(b.palavra), mediana(tempos), maximo(tempos));
    }
    for (const Busca &b : {Busca{"Edit4 bar code", f->Edit4, barras, true},
                           Busca{"Edit6 supplier code", f->Edit6, fornecedor, true}}) {
        std::vector<double> tempos;
        for (int i = 0; i < 5; ++i) {
            b.caixa->setFocus();
            b.caixa->setText(b.palavra);
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            QTest::keyClick(b.caixa, Qt::Key_Tab);
            QApplication::processEvents();
            tempos.push_back(ms(t));
        }
        std::printf("  %-26s \"%s\": median %6.1f ms (5 runs, %d rows)\n", b.nome, qPrintable(b.palavra),
                    mediana(tempos), f->IBQyEstoque()->linhas());
    }
}

// The stock screen's listings: from the click until the preview is up with
// its first page (median of 3; the preview is closed at once).
void listagens()
{
    std::printf("\n[stock screen listings, click until the first page of the preview]\n");
    auto f = std::make_unique<TFrmEstoque>();
    f->show();
    QApplication::processEvents();
    f->Edit1->setText(QStringLiteral("5"));
    struct Listagem {
        const char *botao;
        const char *nome;
    };
    for (const Listagem &l : {Listagem{"ProdutosOrdemCodigo", "every product by bar code"},
                              Listagem{"BtnPreco", "every product by description"},
                              Listagem{"EstoqueBaixo", "stock equal to 5"}}) {
        std::vector<double> tempos;
        int paginas = 0;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            double primeira = 0;
            Ui::quandoModal(
                [&](QWidget *w) {
                    primeira = ms(t);
                    if (auto *p = qobject_cast<RelatorioPreview *>(w))
                        paginas = p->documento()->numeroPaginas();
                    w->close();
                },
                "RelatorioPreview");
            Ui::click(f.get(), QString::fromLatin1(l.botao));
            tempos.push_back(primeira);
        }
        std::printf("  %-30s median %7.1f ms, slowest %7.1f ms (%d pages laid out when shown, %d rows in the grid)\n",
                    l.nome, mediana(tempos), *std::max_element(tempos.begin(), tempos.end()), paginas,
                    f->IBQyEstoque()->linhas());
    }
    // For comparison: a pass over every listed row, as the totals took
    // before the first page when they were added up ahead of the listing.
    std::vector<double> passes;
    ControleEstoque::Totais t;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer c;
        c.start();
        t = ControleEstoque::totaliza(DM->IBDatabase1(),
                                      *ControleEstoque::consulta(1, ControleEstoque::Busca::ListagemCodigo));
        passes.push_back(ms(c));
    }
    std::printf("  (a pass over all %d listed rows for the totals alone: median %7.1f ms)\n", t.linhas,
                mediana(passes));
}

void ranking()
{
    std::printf("\n[ranking of the best and worst sellers, whole two years]\n");
    QSqlDatabase db = DM->IBDatabase1();
    // A database made before the sales totals gets them as the login's
    // update would: the time of that first fill.
    if (!Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'RESUMO_VENDAS'"))
             .toInt()) {
        QElapsedTimer t;
        t.start();
        const AtualizacaoEsquema::Resultado r = AtualizacaoEsquema::executa(db);
        std::printf("  schema update of this older database (the totals made and filled once): %.1f s%s%s\n",
                    ms(t) / 1000.0, r.ok() ? "" : ", failed: ", qPrintable(r.erro));
    }
    std::printf("  sales totals kept: %s rows\n", qPrintable(texto(QStringLiteral("SELECT COUNT(*) FROM RESUMO_VENDAS"))));
    const QDate inicio = GeradorDados::Inicio, fim = GeradorDados::Hoje;
    for (int empresa : {1, 2}) {
        const qint64 linhas = Sql::valor(db,
                                         QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO O JOIN ITENS I "
                                                        "ON I.COD_ITE_OR = O.CODORCAMENTO "
                                                        "WHERE O.CODEMPRESA = ? AND O.DATA BETWEEN ? AND ?"),
                                         {empresa, inicio, fim})
                                  .toLongLong();
        for (auto [tipo, nome] : {std::pair{RankingVendas::Tipo::MaisVendidos, "best"},
                                  std::pair{RankingVendas::Tipo::MenosVendidos, "worst"}}) {
            for (auto [leitura, como] : {std::pair{RankingVendas::Leitura::Linhas, "from the lines"},
                                         std::pair{RankingVendas::Leitura::Automatica, "as the screen"}}) {
                std::vector<double> tempos;
                QVector<RankingVendas::Linha> r;
                for (int i = 0; i < 3; ++i) {
                    QElapsedTimer t;
                    t.start();
                    r = RankingVendas::calcula(db, empresa, inicio, fim, tipo, RankingVendas::Fatias, leitura);
                    tempos.push_back(ms(t));
                }
                std::printf("  company %d (%lld sale lines in the period), %-5s %-15s: median %7.1f ms "
                            "(3 runs; first %s = %lld)\n",
                            empresa, linhas, nome, como, mediana(tempos),
                            r.isEmpty() ? "-" : qPrintable(r.first().descricao), r.isEmpty() ? 0LL : r.first().quantidade);
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    GeradorDados::Escala escala = GeradorDados::Escala::Loja;
    if (!Bancada::leEscala(argc, argv, &escala, QStringLiteral("usage: bench_estoque [loja|pequena] [PASTA]")))
        return 1;
    const QString existente = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    Bancada::cabecalho(QStringLiteral("bench_estoque"), escala);

    QTemporaryDir pasta;
    if (qEnvironmentVariableIsSet("VENDRAL_BENCH_MANTER")) { // keep the database to look at afterwards
        pasta.setAutoRemove(false);
        std::printf("  (database kept under %s)\n", qPrintable(pasta.path()));
    }
    auto dialogos = Bancada::abreLoja(existente.isEmpty() ? pasta.path() : existente, !existente.isEmpty());
    if (!dialogos)
        return 0;

    if (existente.isEmpty()) {
        const auto segundos = Bancada::geraDadosOuAvisa(escala, 1, "generation failed");
        if (!segundos)
            return 0;
        std::printf("  (data generated in %.1f s)\n", *segundos);
        std::fflush(stdout);
    } else {
        std::printf("  (data of %s: %s products)\n", qPrintable(existente),
                    qPrintable(texto(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS"))));
    }
    // Words to type, taken from the generated rows.
    const QString descricao = texto(QStringLiteral("SELECT FIRST 1 SKIP 4711 DESCRICAO FROM PRODUTOS ORDER BY CODPRODUTO"));
    const QString prefixo = descricao.left(8);
    const QStringList palavras = descricao.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString trecho = palavras.size() > 1 ? palavras.at(1).left(6) : descricao.mid(2, 5);
    const QString barras = texto(QStringLiteral("SELECT FIRST 1 SKIP 4711 CODBARRAS FROM PRODUTOS ORDER BY CODPRODUTO"));
    const QString fornecedor = texto(QStringLiteral("SELECT FIRST 1 SKIP 4711 CODFORNECEDOR FROM PRODUTOS ORDER BY CODPRODUTO"));

    if (qEnvironmentVariable("VENDRAL_BENCH_SO") == QLatin1String("listagens")) { // only the listings
        listagens();
    } else if (qEnvironmentVariable("VENDRAL_BENCH_SO") == QLatin1String("ranking")) { // only the ranking
        ranking();
    } else {
        picker(prefixo, barras, trecho);
        telaEstoque(prefixo, barras, trecho, fornecedor);
        listagens();
        ranking();
    }
    if (!dialogos->texts().isEmpty())
        std::printf("\nmessages: %s\n", qPrintable(dialogos->texts().join(QStringLiteral(" | "))));
    Bancada::fechaLoja();
    return 0;
}
