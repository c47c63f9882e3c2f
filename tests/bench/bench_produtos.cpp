// Benchmark of the product register (not a test): a shop database filled by
// the data generator (100,000 products at the scale "loja"), then what the
// user waits for: opening the register until the first product shows, a
// search by the first letters of a name and by a bar code (each query), and
// the resident memory with the register open, the next product with the
// status bar's record counter, and leaving the product code of a product
// being inserted (its look-up among the stored codes) beside leaving a field
// without a check.
//
//   bench_produtos [loja|pequena] [seed]
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "registers/products/logic/Produtos.h"
#include "registers/products/screens/TFrmProdutos.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Bancada::ms;
using Bancada::mediana;
using Bancada::maximo;

// Resident memory of this process, in MB.
double memoriaResidente()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    GeradorDados::Escala escala = GeradorDados::Escala::Loja;
    if (!Bancada::leEscala(argc, argv, &escala, QStringLiteral("usage: bench_produtos [loja|pequena] [seed]")))
        return 1;
    const quint64 semente = Bancada::semente(argc, argv);
    Bancada::cabecalho(QStringLiteral("bench_produtos"), escala);
    QTemporaryDir pasta;
    auto dialogos = Bancada::abreLoja(pasta.path());
    if (!dialogos)
        return 0;
    const auto segundos = Bancada::geraDadosOuAvisa(escala, semente, "generation failed");
    if (!segundos)
        return 1;
    std::printf("  data generated in %.1f s\n", *segundos);
    QSqlQuery n(DM->IBDatabase1());
    n.exec(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS"));
    n.next();
    const int produtos = n.value(0).toInt();
    std::printf("\n[product register, %d products]\n", produtos);
    const double antes = memoriaResidente();

    std::vector<double> aberturas;
    std::unique_ptr<TFrmProdutos> f;
    for (int i = 0; i < 3; ++i) {
        f.reset();
        QElapsedTimer t;
        t.start();
        f = std::make_unique<TFrmProdutos>();
        f->show();
        QApplication::processEvents();
        const QString primeiro = Ui::text(f.get(), QStringLiteral("DBEdit2"));
        aberturas.push_back(ms(t));
        if (i == 0)
            std::printf("  first row shown: %s (%d rows read)\n", qPrintable(primeiro), f->tabela().linhas());
    }
    std::printf("  open the register, first row shown %8.1f ms (median of 3, slowest %.1f ms; goal 500 ms)\n",
                mediana(aberturas), maximo(aberturas));
    std::printf("  resident memory, register open     %8.1f MB (%.1f MB before opening; goal 150 MB)\n",
                memoriaResidente(), antes);

    // Prefixes and bar codes of products spread over the table.
    QStringList prefixos, codigos;
    QSqlQuery q(DM->IBDatabase1());
    q.exec(QStringLiteral("SELECT DESCRICAO, CODBARRAS FROM PRODUTOS WHERE MOD(CODPRODUTO, %1) = 0")
               .arg(std::max(1, produtos / 50)));
    while (q.next()) {
        prefixos << q.value(0).toString().left(4 + prefixos.size() % 4);
        codigos << q.value(1).toString();
    }
    std::vector<double> porNome, porCodigo, localiza;
    int achados = 0;
    for (const QString &p : prefixos) {
        QElapsedTimer t;
        t.start();
        achados += int(Produtos::porNome(DM->IBDatabase1(), p, 100).size());
        porNome.push_back(ms(t));
    }
    for (const QString &c : codigos) {
        QElapsedTimer t;
        t.start();
        achados += int(Produtos::porCodigoBarras(DM->IBDatabase1(), c).size());
        porCodigo.push_back(ms(t));
        t.restart();
        f->tabela().localiza(QStringLiteral("CODBARRAS"), c); // the register brought to it
        QApplication::processEvents();
        localiza.push_back(ms(t));
    }
    std::printf("  search by name prefix (first 100)  %8.2f ms per query (median of %zu, slowest %.2f ms; goal 30 ms)\n",
                mediana(porNome), porNome.size(), maximo(porNome));
    std::printf("  search by bar code                 %8.2f ms per query (median of %zu, slowest %.2f ms; goal 30 ms)\n",
                mediana(porCodigo), porCodigo.size(), maximo(porCodigo));
    std::printf("  register moved to a bar code       %8.2f ms per query (median of %zu, slowest %.2f ms)\n",
                mediana(localiza), localiza.size(), maximo(localiza));
    // "Anterior" from the last product as the user presses it: the move, the
    // record counter of the status bar (the product's place, counted up to it,
    // and the table's count) and the page shown.
    std::vector<double> proximo;
    f->tabela().ultimo();
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        f->BtnAnterior->click();
        QApplication::processEvents();
        proximo.push_back(ms(t));
    }
    std::printf("  previous product, record counter   %8.2f ms per move (median of %zu, slowest %.2f ms; counter %s)\n",
                mediana(proximo), proximo.size(), maximo(proximo),
                qPrintable(Ui::text(f.get(), QStringLiteral("Panel1"))));
    // A product being inserted: Tab out of its code (looked up among the
    // stored products), out of its description (a name no product has,
    // looked up as well) and out of a field that checks nothing.
    f->TFrmCadastroBase::BtnNovoClick();
    QApplication::processEvents();
    // A bar code no product has, so that its own check lets the focus go.
    Ui::type(f.get(), QStringLiteral("DBEdit9"), QStringLiteral("BANCADA00001"));
    Ui::type(f.get(), QStringLiteral("DBEdit2"), QStringLiteral("BANCADA PRODUTO SEM IGUAL"));
    int foraDoCampo = 0;
    auto saida = [&](const char *nome) {
        QWidget *w = Ui::findWidget(f.get(), QString::fromLatin1(nome));
        std::vector<double> tempos;
        for (int i = 0; i < 30; ++i) {
            w->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
            if (QApplication::focusWidget() != w)
                ++foraDoCampo;
            QElapsedTimer t;
            t.start();
            Ui::key(w, Qt::Key_Tab);
            QApplication::processEvents();
            tempos.push_back(ms(t));
        }
        return tempos;
    };
    const std::vector<double> codigo = saida("DBEdit1");
    const std::vector<double> descricao = saida("DBEdit2");
    const std::vector<double> comum = saida("DBEdit21");
    std::printf("  leave the code of a new product    %8.2f ms per exit (median of %zu, slowest %.2f ms; code %s)\n",
                mediana(codigo), codigo.size(), maximo(codigo), qPrintable(Ui::text(f.get(), QStringLiteral("DBEdit1"))));
    std::printf("  leave the name of a new product    %8.2f ms per exit (median of %zu, slowest %.2f ms)\n",
                mediana(descricao), descricao.size(), maximo(descricao));
    std::printf("  leave a field without a check      %8.2f ms per exit (median of %zu, slowest %.2f ms)\n",
                mediana(comum), comum.size(), maximo(comum));
    if (foraDoCampo)
        std::printf("  (%d exits did not start in their field)\n", foraDoCampo);
    f->tabela().cancela();
    std::printf("  (%d rows found)\n", achados);
    Bancada::mostraMensagens(*dialogos);
    f.reset();
    Bancada::fechaLoja();
    return 0;
}
