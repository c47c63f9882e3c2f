// Benchmark of the till's close (not a test): on a generated shop, a coupon
// of 50 lines on the emulated Bematech printer closed with its payment and
// the paid sale recorded (document, lines, stock, cash row, the sale in
// progress cleared, the next sale started), with the fixed pauses before the
// printer calls set to zero; and the same close on a till without a fiscal
// printer (the database's share). The items themselves are not timed.
//
//   bench_pdv_fecha [loja|pequena] [coupons]   (default loja, 10)
#include "Bancada.h"
#include "BancadaPdv.h"
#include "core/DataModule.h"
#include "GeradorDados.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/sale/logic/VendaPdv.h"

#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

using Bancada::ms;

constexpr int LinhasPorCupom = 50;

// The closes timed on the shop's till: 50-line coupons in cash, with and without the printer.
Bancada::FimPdv bancada(const Bancada::CaixaPdv &caixa)
{
    QSqlDatabase db = caixa.db;
    const int cupons = caixa.quantos;
    Bancada::SorteioProdutos produtos(db, 1000.0);
    if (produtos.nadaAVender())
        return 0;

    auto fecha = [&](Pdv::ImpressorasVenda imp, std::vector<double> &tempos) {
        imp.delay = nullptr;
        Pdv::VendaPdv venda(imp, db, DM->IBDatabaseParametro());
        venda.inicia();
        for (int c = 0; c < cupons; ++c) {
            for (int i = 0; i < LinhasPorCupom; ++i)
                venda.vende(produtos.proximo());
            Pdv::PagamentoVenda p;
            p.codPlano = 1;
            p.finalizadora = Pdv::Finalizadora::Dinheiro;
            p.bruto = venda.total();
            p.recebido = venda.total();
            QElapsedTimer t;
            t.start();
            const Resultado<> r = Pdv::fechaVendaPdv(venda, p);
            tempos.push_back(ms(t));
            if (!r)
                std::printf("  close refused: %s\n", qPrintable(r.recusa().mensagem));
        }
    };
    std::vector<double> tempos;
    fecha(Pdv::impressorasDoCaixa(), tempos);
    Bancada::imprimeTempos("50-line coupon closed on the printer and recorded", tempos);
    std::vector<double> semImpressora;
    Pdv::ImpressorasVenda nenhuma;
    nenhuma.tipo = 9;
    fecha(nenhuma, semImpressora);
    Bancada::imprimeTempos("the same without a fiscal printer (database only)", semImpressora);
    // The first round also pays for the database's first reads after the
    // shop was generated (its garbage collection): once more, warm.
    tempos.clear();
    fecha(Pdv::impressorasDoCaixa(), tempos);
    Bancada::imprimeTempos("50-line coupon closed and recorded, again", tempos);
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    return Bancada::rodaNoCaixa(
        argc, argv, QStringLiteral("bench_pdv_fecha"), 10,
        [](int cupons) {
            return QStringLiteral("%1 coupons of %2 lines closed, emulated Bematech, printer pauses 0")
                .arg(cupons)
                .arg(LinhasPorCupom);
        },
        false, bancada);
}
