// Benchmark of the till's pre-sale import (not a test): on a generated shop,
// a 50-line pre-sale of the back office imported by its number on the
// emulated Bematech printer (the document read and checked, the coupon
// opened, each line stored, printed and made final), with the fixed pauses
// before the printer calls set to zero; each imported coupon is then
// cancelled with its pre-sale.
//
//   bench_pdv_importa [loja|pequena] [pre-sales]   (default loja, 10)
#include "Bancada.h"
#include "BancadaPdv.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "GeradorDados.h"
#include "pos/presale/logic/ImportaPreVendaPdv.h"
#include "pos/sale/logic/VendaPdv.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Bancada::ms;

constexpr int Linhas = 50;

// The imports timed on the shop's till, each coupon cancelled with its pre-sale.
Bancada::FimPdv bancada(const Bancada::CaixaPdv &caixa)
{
    QSqlDatabase db = caixa.db;
    const int quantas = caixa.quantos;
    struct Produto {
        int codigo;
        QString barras, descricao;
        double preco;
    };
    std::vector<Produto> produtos;
    {
        QSqlQuery q = Sql::consulta(
            db, QStringLiteral("SELECT CODPRODUTO, CODBARRAS, DESCRICAO, PRECOVENDA FROM PRODUTOS WHERE PRECOVENDA > 0"));
        while (q.next())
            produtos.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString().left(50),
                                q.value(3).toDouble()});
    }
    const QVariant transacao =
        Sql::valor(db, QStringLiteral("SELECT FIRST 1 CODIGO FROM TIPODOCUMENTO WHERE TIPO_NOTA = 'PV' AND "
                                      "FISCAL = 'N' ORDER BY CODIGO"));
    if (produtos.empty() || !transacao.isValid()) {
        std::printf("no product or no pre-sale transaction\n");
        return 0;
    }
    // The pre-sales, written as the back office leaves them.
    std::mt19937 sorte(20261215);
    std::uniform_int_distribution<size_t> qual(0, produtos.size() - 1);
    const int base = Sql::valor(db, QStringLiteral("SELECT COALESCE(MAX(CODORCAMENTO), 0) FROM ORCAMENTO")).toInt() + 1000;
    const int numeroBase =
        Sql::valor(db, QStringLiteral("SELECT COALESCE(MAX(PAF_DOC_PV), 0) FROM ORCAMENTO")).toInt() + 1000;
    const int idBase = Sql::valor(db, QStringLiteral("SELECT COALESCE(MAX(COD_ID), 0) FROM ITENS")).toInt() + 1;
    emTransacao(db, [&](Transaction &tx) {
        int id = idBase;
        for (int i = 0; i < quantas; ++i) {
            double total = 0;
            for (int l = 0; l < Linhas; ++l) {
                const Produto &p = produtos[qual(sorte)];
                Sql::executa(tx,
                             QStringLiteral("INSERT INTO ITENS (COD_ITE_OR, COD_ID, COD_ITEM, CODBARRAS, DESCRICAO, "
                                            "QUANTIDADE, PRECO_UNI, VALOR_TOTAL, CODEMRPRESA) VALUES (?, ?, ?, ?, ?, "
                                            "1, ?, ?, 1)"),
                             {base + i, id++, p.codigo, p.barras, p.descricao, p.preco, p.preco});
                total += p.preco;
            }
            Sql::executa(tx,
                         QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, PAF_DOC_PV, NUM_DOC, CODDOCUMENTO, DATA, "
                                        "VALORINICIAL, DESCONTO, CODVENDEDOR, CODVENDA, CODCLIENTE, CODEMPRESA, "
                                        "STATUS, QUITADO) VALUES (?, ?, ?, ?, ?, ?, 0, 1, 1, 0, 1, 'Nao Pago', 'O')"),
                         {base + i, numeroBase + i, QString::number(numeroBase + i), transacao, Clock::today(), total});
        }
    });

    std::vector<double> tempos;
    int recusadas = 0;
    {
        Pdv::ImpressorasVenda imp = Pdv::impressorasDoCaixa();
        imp.delay = nullptr;
        Pdv::VendaPdv venda(imp, db, DM->IBDatabaseParametro());
        venda.inicia();
        for (int i = 0; i < quantas; ++i) {
            QElapsedTimer t;
            t.start();
            const Resultado<> r = Pdv::importaPreVenda(venda, QString::number(numeroBase + i));
            tempos.push_back(ms(t));
            if (!r) {
                ++recusadas;
                std::printf("  refused: %s\n", qPrintable(r.recusa().mensagem));
            }
            venda.cancelaCupom();
        }
    }
    Bancada::imprimeTempos("50-line pre-sale imported and printed", tempos);
    if (recusadas)
        std::printf("  %d imports refused\n", recusadas);
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    return Bancada::rodaNoCaixa(
        argc, argv, QStringLiteral("bench_pdv_importa"), 10,
        [](int quantas) {
            return QStringLiteral("%1 pre-sales of %2 lines imported on an emulated Bematech, printer pauses 0")
                .arg(quantas)
                .arg(Linhas);
        },
        true, bancada);
}
