// Benchmark of the sale document (not a test): on a generated shop, times
// what the user waits for with a sale of 50 lines: each line posted (the
// document, the line and its stock move in one transaction), the first save
// (checks, situation, the sale's cash row and its down payment's), reopening
// it, saving it again unchanged, saving it at another plan (every line
// repriced) and deleting it (its cash rows, every line's stock given back).
//
//   bench_venda [pequena|loja] [documents]   (default pequena, 10)
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "sales/document/logic/DocumentoVenda.h"
#include "sales/document/logic/NumeracaoVenda.h"
#include "sales/presale/logic/PreVenda.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

using Bancada::maximo;
using Bancada::mediana;
using Bancada::ms;

// Lines in each sale. It is also the least number of priced products the run accepts, and the
// count checked on reopening.
constexpr int Linhas = 50;

// The name is padded to 62 columns so that the figures of the six calls line up under each other.
void imprime(const char *oque, const std::vector<double> &v)
{
    std::printf("%-62s median %8.2f ms, max %8.2f ms\n", oque, mediana(v), maximo(v));
}

} // namespace

// Sets up the transaction type and plan it needs, then takes each document through its whole life:
// posted line by line, saved, reopened, saved twice more and deleted. Every step works on the
// document the step before it gave back, so their order can't be changed. The samples are gathered
// in one vector per step and printed only after the last document, so a run that stops early
// prints no figures.
int main(int argc, char **argv)
{
    // Line buffering shows each line as it is finished, even when the output goes to a file or a
    // pipe. It has to be set before anything is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = Bancada::aplicacao(argc, argv, false);
    // Text that is not a number converts to 0, and the maximum raises 0 and negative counts to 1,
    // so at least one document is always run.
    const int documentos = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 10;
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_venda"), GeradorDados::Escala::Pequena,
                                          QStringLiteral("escala: loja ou pequena"), false,
                                          QStringLiteral("%1 sale documents of %2 lines").arg(documentos).arg(Linhas));
    if (!args)
        return 1;

    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;
    try {
        QSqlDatabase db = DM->IBDatabase1();
        std::printf("data generated in %.1f s\n", loja.segundos);
        {
            // The benchmark brings its own transaction type and its own plan, both numbered 990.
            // They are committed before the reads below, which look the type up by that number.
            Transaction tx(db);
            Sql::executa(tx, QStringLiteral("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, "
                                            "PRECO, QTD_ITENS, FORMAPAGAMENTO, DOC_CFOP) VALUES (990, 'VENDA BENCH', "
                                            "'OE', 'SAIDA', 'CLIENTE', 'VENDA', 500, 'AVISTA', '5102')"));
            // Only the plan's FATOR of 1.1 matters to the timings: the repricing step moves the
            // sale to this plan.
            Sql::executa(tx, QStringLiteral("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR, "
                                            "COD_FINALIZADORA) VALUES (990, 'BENCH 1,10', 'N', 1.1, 4)"));
            tx.commit();
        }
        const Venda::Ambiente a = Venda::ambienteDaSessao();
        // Dereferenced without a test because row 990 was inserted and committed just above.
        const Venda::Transacao transacao = *Venda::leTransacao(db, 990);
        std::vector<Venda::Produto> produtos;
        {
            // Ordered by code, so the same database gives the same products in the same positions
            // on every run. Products without a price are left out, a null price counting as 0.
            QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT FIRST 400 CODPRODUTO FROM PRODUTOS "
                                                           "WHERE COALESCE(PRECOVENDA, 0) > 0 ORDER BY CODPRODUTO"));
            while (q.next())
                if (const auto p = Venda::leProduto(db, q.value(0).toInt()))
                    produtos.push_back(*p);
        }
        // With at least 50 products, the 50 consecutive positions taken for a sale never wrap onto
        // one another, so no product comes twice in the same sale.
        if (produtos.size() < size_t(Linhas)) {
            std::printf("too few products\n");
            return 0;
        }
        // The highest code belongs to a client that exists, whatever the scale generated.
        const int cliente = Sql::valor(db, QStringLiteral("SELECT MAX(COD_CLI) FROM CLIENTE")).toInt();

        std::vector<double> postagens, gravacoes, aberturas, regravacoes, reprecificacoes, exclusoes;
        for (int d = 0; d < documentos; ++d) {
            Venda::DocumentoVenda v;
            // The document's key and header are made in a transaction of their own, outside any
            // timer.
            emTransacao(db, [&](Transaction &tx) {
                v.cabecalho = Venda::novoCabecalho(Venda::NovaChaveOrcamento(tx, a.contador), a);
            });
            v.cabecalho.transacao = 990;
            v.cabecalho.plano = 1;
            v.cabecalho.cliente = cliente;
            v.cabecalho.numDoc = QString::number(Venda::TomaNumeroPreVenda(a.contador));
            // A down payment of 10.00. Without one, the first save would have no down payment to
            // post and the check after it would stop the run.
            v.cabecalho.entrada = Dinheiro::deCentavos(1000);
            Venda::DadosLinha dl;
            dl.transacao = transacao;
            dl.ufEmpresa = a.parametros.ufEmpresa;
            dl.cfopDocumento = v.cabecalho.cfop;
            // Each line posted as the user posts it: one action per line.
            for (int i = 0; i < Linhas; ++i) {
                v.linhas << Venda::linhaDoProduto(produtos[size_t((d * 7 + i) % produtos.size())], 1 + i % 3, dl);
                QElapsedTimer t;
                t.start();
                // The document given back replaces the one in hand, so the next line is added to
                // what was really posted. The document grows from 1 to 50 lines, so these samples
                // cover every size in between.
                emTransacao(db, [&](Transaction &tx) { v = Venda::GravaItens(tx, v, a).valor(); });
                // One sample per line: 10 documents give 500 samples here, against 10 for each of
                // the other steps.
                postagens.push_back(ms(t));
            }
            QElapsedTimer t;
            t.start();
            Venda::ResultadoGravacao g;
            // Only this first save passes true; the two later saves of the same document pass
            // false.
            emTransacao(db, [&](Transaction &tx) { g = Venda::GravaVenda(tx, v, true, a).valor(); });
            gravacoes.push_back(ms(t));
            v = g.documento;
            // A save that posted no cash rows would have done less work than the figure claims, so
            // the run stops instead of reporting it.
            if (!g.lancadoNoCaixa || g.entrada.entrada != Venda::Entrada::Lancada) {
                std::printf("the first save wrote no cash rows\n");
                return 1;
            }

            t.restart();
            // The document is read afresh from the database, and the saves below work on this copy
            // and not on the one left in memory by the first save.
            v = Venda::AbreVenda(db, v.cabecalho.codigo);
            aberturas.push_back(ms(t));
            if (v.linhas.size() != Linhas) {
                std::printf("reopened %d lines\n", int(v.linhas.size()));
                return 1;
            }

            t.restart();
            // Nothing was changed since reopening, so this is the cost of a save by itself, to
            // compare with the repricing save below.
            emTransacao(db, [&](Transaction &tx) { v = Venda::GravaVenda(tx, v, false, a).valor().documento; });
            regravacoes.push_back(ms(t));

            // Moving from plan 1 to plan 990 is the only change before the next save, so the
            // difference between the two figures comes from the plan. It is set before the timer
            // restarts.
            v.cabecalho.plano = 990;
            t.restart();
            emTransacao(db, [&](Transaction &tx) { v = Venda::GravaVenda(tx, v, false, a).valor().documento; });
            reprecificacoes.push_back(ms(t));

            t.restart();
            Venda::ResultadoExclusao e;
            // Deleted by its code alone, after the document's other steps, so sales don't pile up
            // in the database from one round to the next.
            emTransacao(db, [&](Transaction &tx) { e = Venda::ExcluiVenda(tx, v.cabecalho.codigo, a).valor(); });
            exclusoes.push_back(ms(t));
            // Both the sale and its cash rows must be gone; a partial deletion would make the
            // figure too low.
            if (e.exclusao != Venda::Exclusao::Excluida || !e.caixaExcluido) {
                std::printf("the sale was not deleted with its cash rows\n");
                return 1;
            }
        }
        imprime("posting one line (document, line, stock move; each line):", postagens);
        imprime("first save of a sale of 50 lines (checks, situation, cash rows):", gravacoes);
        imprime("reopening a sale of 50 lines:", aberturas);
        imprime("saving it again unchanged:", regravacoes);
        imprime("saving it at another plan (50 lines repriced):", reprecificacoes);
        imprime("deleting it (cash rows, stock of 50 lines given back):", exclusoes);
    } catch (const DbError &e) {
        std::printf("failed: %s\n", qPrintable(e.text()));
    }
    Bancada::fechaLoja();
    return 0;
}
