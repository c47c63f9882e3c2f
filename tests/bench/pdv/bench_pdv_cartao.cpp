// Benchmark of the till's card close (not a test): on a generated shop, a
// coupon of 5 lines on the emulated Bematech printer closed by card through
// the card-payment manager's files, the stand-in manager answering at once
// (every pause of the exchange is one look of the manager at its folders):
// ATV, CRT, the coupon closed, the sale recorded, the voucher printed twice
// and the CNF. The same coupon closed in cash is timed for comparison. The
// items themselves are not timed.
//
//   bench_pdv_cartao [loja|pequena] [coupons]   (default loja, 10)
#include "Bancada.h"
#include "BancadaPdv.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "GeradorDados.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/sale/logic/VendaPdv.h"
#include "pos/tef/logic/FechamentoCartaoPdv.h"
#include "pos/tef/logic/TefArquivos.h"
#include "tefsim/SimuladorTef.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

using Bancada::ms;

constexpr int LinhasPorCupom = 5;

// The closes timed on the shop's till: by card through the stand-in manager and in cash.
Bancada::FimPdv bancada(const Bancada::CaixaPdv &caixa)
{
    QSqlDatabase db = caixa.db;
    const int cupons = caixa.quantos;
    const Bancada::Loja &loja = caixa.loja;
    const int planoCartao = Sql::valor(db, QStringLiteral("SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM TIPOVENDA")).toInt();
    {
        Transaction tx(db);
        Sql::executa(tx,
                     QStringLiteral("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR, COD_FINALIZADORA, "
                                    "COD_ESPECIFICACAO, PLANO_PARCELA, DIA_VENCIMENTO1, PLANO_DUPLICATA) "
                                    "VALUES (?, 'CARTAO BANCADA', 'S', 1, 2, 1, 1, 0, 'N')"),
                     {planoCartao});
        tx.commit();
    }
    // The manager's folders and the working folder under the shop's.
    QStringList pastas;
    for (const char *nome : {"dial", "cshop", "hiper", "tecban"})
        for (const char *lado : {"req", "resp"}) {
            const QString p = loja.pasta->path() + QStringLiteral("/tef/%1_%2/").arg(QLatin1String(nome), QLatin1String(lado));
            QDir().mkpath(p);
            pastas << p;
        }
    textosPrincipal().PastasTEF = pastas;
    Pdv::pastaTrabalhoTef() = loja.pasta->path();
    TefSim::Simulador sim(TefSim::gerenciadoresDe(pastas));
    Tef::pausaTef() = [&](int) { sim.processa(); };
    Pdv::telasCartao().aviso = {};

    Bancada::SorteioProdutos produtos(db, 1000.0);
    if (produtos.nadaAVender())
        return 0;

    auto fecha = [&](bool cartao, std::vector<double> &tempos) {
        Pdv::ImpressorasVenda imp = Pdv::impressorasDoCaixa();
        imp.delay = nullptr;
        Pdv::VendaPdv venda(imp, db, DM->IBDatabaseParametro());
        venda.inicia();
        for (int c = 0; c < cupons; ++c) {
            for (int i = 0; i < LinhasPorCupom; ++i)
                venda.vende(produtos.proximo());
            Pdv::PagamentoVenda p;
            p.codPlano = cartao ? planoCartao : 1;
            p.finalizadora = cartao ? Pdv::Finalizadora::Cartao : Pdv::Finalizadora::Dinheiro;
            p.codVendedor = 1;
            p.bruto = venda.total();
            p.recebido = cartao ? Dinheiro() : venda.total();
            p.trocoOuRestante = cartao ? venda.total() : Dinheiro();
            p.codOperadoraCartao = cartao ? 1 : 0;
            p.parcelasCartao = cartao ? 1 : 0;
            QElapsedTimer t;
            t.start();
            const Resultado<> r = Pdv::fechaVendaPdv(venda, p);
            tempos.push_back(ms(t));
            sim.processa();
            if (!r) {
                std::printf("  close refused: %s\n", qPrintable(r.recusa().mensagem));
                venda.cancelaCupom();
            }
        }
    };
    std::vector<double> tempos, dinheiro;
    fecha(true, tempos);
    Bancada::imprimeTempos("5-line coupon closed by card (TEF files) and recorded", tempos);
    fecha(false, dinheiro);
    Bancada::imprimeTempos("the same coupon closed in cash", dinheiro);
    tempos.clear();
    fecha(true, tempos);
    Bancada::imprimeTempos("5-line coupon closed by card, again", tempos);
    std::printf("card requests taken by the manager: %lld CRT, %lld CNF\n",
                static_cast<long long>(sim.recebidos(QStringLiteral("CRT")).size()),
                static_cast<long long>(sim.recebidos(QStringLiteral("CNF")).size()));
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    return Bancada::rodaNoCaixa(
        argc, argv, QStringLiteral("bench_pdv_cartao"), 10,
        [](int cupons) {
            return QStringLiteral("%1 coupons of %2 lines closed by card, emulated Bematech, stand-in manager, pauses 0")
                .arg(cupons)
                .arg(LinhasPorCupom);
        },
        false, bancada);
}
