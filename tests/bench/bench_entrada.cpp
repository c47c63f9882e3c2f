// Benchmark of goods inward (not a test): on a shop-sized database made by
// the data generator, times what the user waits for when launching an item
// (the item, its stock move and the note's total in one transaction) and
// when saving a note of 200 items (checks, discount shares, repricing of
// every product, totals) and when deleting a note of 200 items with the full
// reversal of its stock.
//
//   bench_entrada [loja|pequena]   (default pequena)
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "inward/logic/EntradaMercadoria.h"
#include "inward/logic/FechamentoEntrada.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    GeradorDados::Escala escala = GeradorDados::Escala::Pequena;
    if (!Bancada::leEscala(argc, argv, &escala, QStringLiteral("escala: loja ou pequena")))
        return 1;
    Bancada::cabecalho(QStringLiteral("bench_entrada"), escala);

    QTemporaryDir pasta;
    auto dialogos = Bancada::abreLoja(pasta.path());
    if (!dialogos)
        return 0;
    QSqlDatabase db = DM->IBDatabase1();
    try {
        const double segundos = Bancada::geraDados(escala);
        std::printf("data generated in %.1f s\n", segundos);

        {
            Transaction tx(db);
            Sql::executa(tx, QStringLiteral("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, "
                                            "EMITENTE, PRECO) VALUES (990, 'COMPRA BENCH', 'NF', 'ENTRADA', "
                                            "'FORNECEDOR', 'COMPRA')"));
            tx.commit();
        }
        // The products the items take (bar code, unit...), read once.
        std::vector<EntradaMercadoria::Item> produtos;
        {
            QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT FIRST 400 CODBARRAS FROM PRODUTOS ORDER BY CODPRODUTO"));
            while (q.next())
                if (const auto i = EntradaMercadoria::ItemDoProduto(db, q.value(0).toString(), QStringLiteral("COMPRA")))
                    produtos.push_back(*i);
        }
        if (produtos.size() < 200) {
            std::printf("too few products\n");
            return 0;
        }
        auto novaNota = [&] {
            Transaction tx(db);
            const int n = EntradaMercadoria::NovaNota(tx, Clock::today(), 1);
            Sql::executa(tx, QStringLiteral("UPDATE ENTRADAMERCADORIA SET CODDOCUMENTO = 990, NUM_DOC = 'B1', "
                                            "CODFORNCEC = 1, CODTRANSPORT = 0 WHERE CODENTRADA = ?"),
                         {n});
            tx.commit();
            return n;
        };

        // Launching an item: one user action, one transaction.
        const int nota = novaNota();
        std::vector<double> lancamentos;
        for (size_t i = 0; i < 200; ++i) {
            EntradaMercadoria::Item item = produtos[i];
            item.quantidade = 2;
            QElapsedTimer t;
            t.start();
            emTransacao(db, [&](Transaction &tx) { EntradaMercadoria::LancaItem(tx, nota, item, 1); });
            lancamentos.push_back(ms(t));
        }
        std::printf("launching an item (item, stock move, note total; 200 launches): median %.2f ms, max %.2f ms\n",
                    mediana(lancamentos), *std::max_element(lancamentos.begin(), lancamentos.end()));

        // Saving the note as a repricing entry: one transaction, every product repriced.
        {
            Transaction tx(db);
            Sql::executa(tx, QStringLiteral("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, "
                                            "EMITENTE, PRECO) VALUES (991, 'COMPRA FORMA PRECO', 'EF', 'ENTRADA', "
                                            "'FORNECEDOR', 'COMPRA')"));
            Sql::executa(tx, QStringLiteral("UPDATE ENTRADAMERCADORIA SET CODDOCUMENTO = 991, DESCONTO = 10, "
                                            "VALORFRETE = 50, DESPESAS = 5, CODTRANSPORT = 1 WHERE CODENTRADA = ?"),
                         {nota});
            tx.commit();
        }
        std::vector<double> gravacoes;
        int reprecificados = 0;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            emTransacao(db, [&](Transaction &tx) {
                reprecificados = FechamentoEntrada::Grava(tx, nota, 1).valor().produtosReprecificados;
            });
            gravacoes.push_back(ms(t));
        }
        std::printf("saving a note of 200 items (checks, discount shares, repricing of %d products, totals; 5 saves): "
                    "median %.1f ms, max %.1f ms\n",
                    reprecificados, mediana(gravacoes), *std::max_element(gravacoes.begin(), gravacoes.end()));

        // Deleting the note of 200 items with the full reversal.
        QElapsedTimer t;
        t.start();
        emTransacao(db, [&](Transaction &tx) { EntradaMercadoria::ExcluiNota(tx, nota); });
        std::printf("deleting a note of 200 items with full reversal: %.1f ms\n", ms(t));
    } catch (const DbError &e) {
        std::printf("failed: %s\n", qPrintable(e.text()));
    }
    Bancada::fechaLoja();
    return 0;
}
