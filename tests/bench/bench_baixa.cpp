// Benchmark of the pre-sale closing (not a test): on a generated shop, times
// what the user waits for after confirming "&Baixa F2" on a pre-sale of 50
// lines (the checks, the cash row, the document closed and 50 stock rows
// moved, in one transaction), and the marking before a print.
//
//   bench_baixa [pequena|loja] [documents]   (default pequena, 10)
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "sales/presale/logic/BaixaPreVenda.h"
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

// Lines in each generated pre-sale, and also the fewest products main accepts. The result labels
// carry the same 50 as text, so the two change together.
constexpr int Linhas = 50;

// The 62 columns are wider than the longest label main passes, so the figures of the result lines
// stand under each other.
void imprime(const char *oque, const std::vector<double> &v)
{
    std::printf("%-62s median %8.2f ms, max %8.2f ms\n", oque, mediana(v), maximo(v));
}

} // namespace

int main(int argc, char **argv)
{
    // Buffering has to be set before anything is written to stdout. With line buffering a finished
    // line shows at once, even when the output goes to a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = Bancada::aplicacao(argc, argv, false);
    // Read ahead of argumentos because the count goes into the description passed to it. Text that
    // is not a number gives 0 and is raised to 1, so at least one document is timed.
    const int documentos = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 10;
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_baixa"), GeradorDados::Escala::Pequena,
                                          QStringLiteral("escala: loja ou pequena"), false,
                                          QStringLiteral("closing %1 pre-sales of %2 lines").arg(documentos).arg(Linhas));
    if (!args)
        return 1;

    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;
    try {
        QSqlDatabase db = DM->IBDatabase1();
        std::printf("data generated in %.1f s\n", loja.segundos);
        {
            // The block commits the set-up rows before anything below reads them. The pre-sales
            // use document type 991; the code of type 992 goes into NUMPROVAS.
            Transaction tx(db);
            Sql::executa(tx, QStringLiteral("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, "
                                            "PRECO, QTD_ITENS, FORMAPAGAMENTO, DOC_CFOP) VALUES (991, 'PRE-VENDA BENCH', "
                                            "'PV', 'ORCAMEN', 'CLIENTE', 'VENDA', 500, 'AVISTA', '5102')"));
            Sql::executa(tx, QStringLiteral("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, "
                                            "PRECO, QTD_ITENS, FORMAPAGAMENTO, DOC_CFOP) VALUES (992, 'BAIXA BENCH', "
                                            "'OE', 'SAIDA', 'CLIENTE', 'VENDA', 500, 'AVISTA', '5102')"));
            // This 991 is a key of TIPOVENDA, separate from the document type of the same number;
            // the pre-sales take it as their plano.
            Sql::executa(tx, QStringLiteral("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR, "
                                            "COD_FINALIZADORA, COD_ESPECIFICACAO) VALUES (991, 'BENCH CAIXA', 'S', 1, 1, 1)"));
            tx.commit();
        }
        QString erro;
        if (!DM->gravaParametro(QStringLiteral("NUMPROVAS"), QStringLiteral("992"), &erro)) {
            std::printf("parameters: %s\n", qPrintable(erro));
            return 1;
        }
        const Venda::Ambiente a = Venda::ambienteDaSessao();
        const Venda::Transacao transacao = *Venda::leTransacao(db, 991);
        std::vector<Venda::Produto> produtos;
        {
            // COALESCE drops products with a null price as well as those at zero, and the fixed
            // order gives the same candidates for the same data.
            QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT FIRST 400 CODPRODUTO FROM PRODUTOS "
                                                           "WHERE COALESCE(PRECOVENDA, 0) > 0 ORDER BY CODPRODUTO"));
            while (q.next())
                if (const auto p = Venda::leProduto(db, q.value(0).toInt()))
                    produtos.push_back(*p);
        }
        if (produtos.size() < size_t(Linhas)) {
            std::printf("too few products\n");
            return 0;
        }
        const int cliente = Sql::valor(db, QStringLiteral("SELECT MAX(COD_CLI) FROM CLIENTE")).toInt();

        std::vector<double> fechamentos, impressoes;
        for (int d = 0; d < documentos; ++d) {
            Venda::DocumentoVenda v;
            // The key is taken in a transaction of its own, and the lambda fills v by reference
            // because the later steps go on with the same document.
            emTransacao(db, [&](Transaction &tx) {
                v.cabecalho = Venda::novoCabecalho(Venda::NovaChaveOrcamento(tx, a.contador), a);
            });
            v.cabecalho.transacao = 991;
            v.cabecalho.plano = 991;
            v.cabecalho.cliente = cliente;
            v.cabecalho.numDoc = QString::number(Venda::TomaNumeroPreVenda(a.contador));
            Venda::DadosLinha dl;
            dl.transacao = transacao;
            dl.ufEmpresa = a.parametros.ufEmpresa;
            dl.cfopDocumento = v.cabecalho.cfop;
            // Each document starts 7 products further on: document 0 takes indexes 0 to 49,
            // document 1 takes 7 to 56, wrapping at the end of the list. With at least 50 products
            // none repeats within a document. Quantities run 1, 2, 3, 1 and so on.
            for (int i = 0; i < Linhas; ++i)
                v.linhas << Venda::linhaDoProduto(produtos[size_t((d * 7 + i) % produtos.size())], 1 + i % 3, dl);
            // Items first, then the sale. Both calls return the document as saved, and v is
            // replaced by it so that the closing gets the current codigo.
            emTransacao(db, [&](Transaction &tx) { v = Venda::GravaItens(tx, v, a).valor(); });
            emTransacao(db, [&](Transaction &tx) { v = Venda::GravaVenda(tx, v, true, a).valor().documento; });

            // The clock starts only now, so building and saving the pre-sale stay out of the
            // figure. It covers the whole emTransacao call, not just FechaPreVenda.
            QElapsedTimer t;
            t.start();
            emTransacao(db, [&](Transaction &tx) { Venda::FechaPreVenda(tx, v.cabecalho.codigo, a).valor(); });
            fechamentos.push_back(ms(t));

            // Restarted for a separate figure; the marking is done on the document that has just
            // been closed.
            t.restart();
            emTransacao(db, [&](Transaction &tx) { Venda::PreparaImpressao(tx, v.cabecalho.codigo).valor(); });
            impressoes.push_back(ms(t));
        }
        imprime("closing a pre-sale of 50 lines (cash row, 50 stock moves):", fechamentos);
        imprime("marking it printed before the print:", impressoes);
    } catch (const DbError &e) {
        // The timing vectors live inside the try, so after a database error no partial medians are
        // printed, and the shop is still closed below.
        std::printf("failed: %s\n", qPrintable(e.text()));
    }
    Bancada::fechaLoja();
    return 0;
}
