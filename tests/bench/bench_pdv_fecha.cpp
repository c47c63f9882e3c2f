// Benchmark of the till's close (not a test): on a generated shop, a coupon
// of 50 lines on the emulated Bematech printer closed with its payment and
// the paid sale recorded (document, lines, stock, cash row, the sale in
// progress cleared, the next sale started), with the fixed pauses before the
// printer calls set to zero; and the same close on a till without a fiscal
// printer (the database's share). The items themselves are not timed.
//
//   bench_pdv_fecha [loja|pequena] [coupons]   (default loja, 10)
#include "core/DataModule.h"
#include "core/Sql.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/VendaPdv.h"
#include "Bancada.h"
#include "BancadaPdv.h"
#include "GeradorDados.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Bancada::ms;

constexpr int LinhasPorCupom = 50;

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = Bancada::aplicacao(argc, argv, true);
    const int cupons = Bancada::quantosDoArgumento(argc, argv, 10);
    const Bancada::Loja loja = Bancada::abreLojaPdv(
        argc, argv, QStringLiteral("bench_pdv_fecha"),
        QStringLiteral("%1 coupons of %2 lines closed, emulated Bematech, printer pauses 0").arg(cupons).arg(LinhasPorCupom));
    if (!loja.dialogos)
        return loja.saida;
    try {
        QSqlDatabase db = DM->IBDatabase1();
        if (!Bancada::preparaCaixa(loja))
            return 1;
        const auto solta = qScopeGuard([] { Pdv::impressoraCaixa().fecha(); });
        Bancada::SorteioProdutos produtos(db, 1000.0);
        if (produtos.vazio()) {
            std::printf("no product to sell\n");
            return 0;
        }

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
        Bancada::mostraMensagens(*loja.dialogos);
    } catch (const std::exception &e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    Bancada::fechaLoja();
    return 0;
}
