// Benchmark of the till's item (not a test): on a generated shop, a scanned
// bar code to its stored line and the emulated Bematech printer's item call
// (the product looked up, the printer's checks, the line and the sale's total
// stored, the item printed, the grand total kept), with the fixed pauses
// before the printer calls set to zero; and the sale screen's opening (the
// printer's coupon number read, the header drawn), on a new sale and on one
// taken back after a restart with every item of the run; and the window's
// own path (the code typed, Enter, the preview painted) with the printer
// pauses on and off.
//
//   bench_pdv_item [loja|pequena] [items]   (default loja, 200)
#include "Bancada.h"
#include "BancadaPdv.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "fiscal/logic/Portas.h"
#include "GeradorDados.h"
#include "pos/sale/logic/VendaPdv.h"
#include "pos/sale/screens/TFormPDV.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Bancada::ms;

// The window's own path for `quantos` items: the code typed into the sale
// window and Enter, the line stored, the item printed, the preview painted.
// `pausas`: the fixed pauses before the printer calls as a device that
// needs them has them (real time), or none (the emulated printer).
std::vector<double> itensNaJanela(Bancada::SorteioProdutos &produtos, int quantos, bool pausas)
{
    Clock::setPauseFactor(1);
    Ecf::usaPausasImpressora(pausas);
    std::vector<double> tempos;
    {
        TFormPDV tela;
        tela.resize(1024, 768);
        tela.show();
        QApplication::processEvents();
        auto *codigo = tela.findChild<QLineEdit *>(QStringLiteral("Edit3"));
        auto *previa = tela.findChild<QListWidget *>(QStringLiteral("DBListBox1"));
        for (int i = 0; i < quantos; ++i) {
            const QString c = produtos.proximo();
            QElapsedTimer t;
            t.start();
            QTest::keyClicks(codigo, c);
            QTest::keyClick(codigo, Qt::Key_Return);
            previa->repaint();
            tempos.push_back(ms(t));
        }
    }
    Clock::setPauseFactor(0);
    Ecf::usaPausasImpressora(true);
    return tempos;
}

double abreTela()
{
    QElapsedTimer t;
    t.start();
    auto *tela = new TFormPDV;
    tela->resize(1024, 768);
    tela->show();
    QApplication::processEvents();
    const double r = ms(t);
    delete tela;
    return r;
}

// The items and the sale screen timed on the shop's till.
Bancada::FimPdv bancada(const Bancada::CaixaPdv &caixa)
{
    QSqlDatabase db = caixa.db;
    const int itens = caixa.quantos;
    Bancada::SorteioProdutos produtos(db);
    if (produtos.nadaAVender())
        return 0;

    std::vector<double> aberturas;
    for (int i = 0; i < 5; ++i)
        aberturas.push_back(abreTela());
    Bancada::imprimeTempos("sale screen opened, new sale", aberturas);

    std::vector<double> tempos;
    int recusados = 0;
    {
        Pdv::ImpressorasVenda imp = Pdv::impressorasDoCaixa();
        imp.delay = nullptr;
        Pdv::VendaPdv venda(imp, db, DM->IBDatabaseParametro());
        venda.inicia();
        for (int i = 0; i < itens; ++i) {
            const QString codigo = produtos.proximo();
            QElapsedTimer t;
            t.start();
            const Resultado<> r = venda.vende(codigo);
            tempos.push_back(ms(t));
            if (!r)
                ++recusados;
        }
    }
    Bancada::imprimeTempos("scanned code to stored line and printed item", tempos);
    {
        // The same on a till without a fiscal printer: the database's share.
        std::vector<double> semImpressora;
        Pdv::ImpressorasVenda imp;
        imp.tipo = 9;
        Pdv::VendaPdv venda(imp, db, DM->IBDatabaseParametro());
        venda.inicia();
        for (int i = 0; i < itens; ++i) {
            const QString codigo = produtos.proximo();
            QElapsedTimer t;
            t.start();
            venda.vende(codigo);
            semImpressora.push_back(ms(t));
        }
        Bancada::imprimeTempos("the same without a fiscal printer (database only)", semImpressora);
    }
    if (recusados)
        std::printf("  %d items refused\n", recusados);
    {
        // At the window, with the printer pauses a slow device needs
        // and without them (the emulated printer's way).
        const int naJanela = std::min(itens, 20);
        Bancada::imprimeTempos("window: key to painted preview, printer pauses on",
                               itensNaJanela(produtos, naJanela, true));
        Bancada::imprimeTempos("window: key to painted preview, printer pauses off",
                               itensNaJanela(produtos, itens, false));
    }
    aberturas.clear();
    for (int i = 0; i < 5; ++i)
        aberturas.push_back(abreTela());
    Bancada::imprimeTempos("sale screen opened, open sale taken back", aberturas);
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    return Bancada::rodaNoCaixa(
        argc, argv, QStringLiteral("bench_pdv_item"), 200,
        [](int itens) { return QStringLiteral("%1 items on an emulated Bematech, printer pauses 0").arg(itens); },
        false, bancada);
}
