// Benchmark of the till's sale entry (not a test): on a generated shop, a
// document of 50 lines opened on the till's screen until it shows, and
// saved again ("E&ditar", "&Gravar F2"); the back office's screen on the
// same document beside it.
//
//   bench_pdv_lancamento [pequena|loja]   (default pequena)
#include "Bancada.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "GeradorDados.h"
#include "pos/presale/screens/TFrmOrcamentoPdv.h"
#include "sales/document/logic/EdicaoVenda.h"
#include "sales/document/logic/ItensVenda.h"
#include "sales/document/logic/NumeracaoVenda.h"
#include "support/Ui.h"

#include <QApplication>
#include <QSqlQuery>
#include <cstdio>

namespace {

using Bancada::maximo;
using Bancada::mediana;
using Bancada::ms;

// The width 52 keeps the figures of the printed rows in one column, so labels should stay shorter
// than that.
void imprime(const char *oque, const std::vector<double> &v)
{
    std::printf("%-52s median %8.2f ms, max %8.2f ms (%zu runs)\n", oque, mediana(v), maximo(v), v.size());
}

// A stored document of `linhas` lines of the first products, as the sale
// posts them, in the default transaction of the parameters.
int documentoDeLinhas(QSqlDatabase db, int linhas)
{
    // The environment is read once and serves the header, the lines and both saves, so the whole
    // document is built on the same parameters.
    const Venda::Ambiente a = Venda::ambienteDaSessao();
    Venda::DocumentoVenda v;
    // The document's key is taken in a transaction of its own; `v` is captured by reference, so
    // the new header outlives the lambda.
    emTransacao(db, [&](Transaction &tx) {
        v.cabecalho = Venda::novoCabecalho(Venda::NovaChaveOrcamento(tx, a.contador), a);
    });
    v.cabecalho.cliente = Sql::valor(db, QStringLiteral("SELECT MIN(COD_CLI) FROM CLIENTE WHERE COD_CLI > 0")).toInt();
    v.cabecalho.numDoc = QStringLiteral("424242");
    // Both lookups may come back empty and are dereferenced for each line below, so a missing one
    // ends the run here through the DbError that main catches.
    const auto t = Venda::leTransacao(db, v.cabecalho.transacao);
    const auto p = Venda::lePlano(db, v.cabecalho.plano);
    if (!t || !p)
        throw DbError(QStringLiteral("sem transação ou plano padrão"));
    // The ORDER BY makes the choice repeatable on the same data: the lowest product codes with a
    // sale price, leaving out those with SERIE 'SIM'.
    QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT FIRST %1 CODPRODUTO FROM PRODUTOS WHERE PRECOVENDA > 0 "
                                                   "AND COALESCE(SERIE, 'NAO') <> 'SIM' ORDER BY CODPRODUTO")
                                        .arg(linhas));
    while (q.next()) {
        const auto prod = Venda::leProduto(db, q.value(0).toInt());
        Venda::DadosLinha d;
        d.transacao = *t;
        d.fator = p->fator;
        d.ufEmpresa = a.parametros.ufEmpresa;
        d.cfopDocumento = v.cabecalho.cfop;
        v.linhas << Venda::linhaDoProduto(*prod, 1, d);
    }
    // The items go first: the document that GravaItens returns replaces `v`, and the sale is then
    // saved from that one in a second transaction.
    emTransacao(db, [&](Transaction &tx) { v = Venda::GravaItens(tx, v, a).valor(); });
    emTransacao(db, [&](Transaction &tx) { (void)Venda::GravaVenda(tx, v, true, a).valor(); });
    return v.cabecalho.codigo;
}

// Times seven rounds of opening and saving on a fresh window. `Tela` can be either screen as long
// as it has codOrcamento(), documento() and editando(), a BtnEditar and F2 for saving.
template <class Tela>
void mede(const char *nome, int codigo, Bancada::Loja const &loja)
{
    std::vector<double> abertura, gravacao;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        auto f = std::make_unique<Tela>();
        // The code is handed over before show(), so the time up to the end of processEvents()
        // covers the loading and the queued painting too.
        f->setProperty("CodOrcamentoInicial", codigo);
        f->resize(1024, 768);
        f->show();
        QApplication::processEvents();
        abertura.push_back(ms(t));
        // Checked after the time is taken, so the check costs nothing in the figure. The 50 must
        // match the count main passes to documentoDeLinhas.
        if (f->codOrcamento() != codigo || f->documento().linhas() != 50)
            std::printf("  (%s: document %d with %d lines shown)\n", nome, f->codOrcamento(), f->documento().linhas());
        // Entering edit mode stays outside the measurement; the timer restarts just before F2.
        Ui::click(f.get(), QStringLiteral("BtnEditar"));
        QApplication::processEvents();
        t.restart();
        Ui::key(f.get(), Qt::Key_F2);
        QApplication::processEvents();
        gravacao.push_back(ms(t));
        // A save that worked leaves edit mode and shows no dialog. A failed round is reported, but
        // its time is already in the list.
        if (f->editando() || !loja.dialogos->shown().empty())
            std::printf("  (%s: not saved: %s)\n", nome, qPrintable(loja.dialogos->last()));
        // Emptied so that a dialog of this round does not mark the next one as not saved.
        loja.dialogos->clear();
    }
    imprime(qPrintable(QStringLiteral("%1: open, 50 lines shown").arg(QLatin1String(nome))), abertura);
    imprime(qPrintable(QStringLiteral("%1: save the 50 lines again").arg(QLatin1String(nome))), gravacao);
}

} // namespace

int main(int argc, char **argv)
{
    // Line buffering makes each result appear as soon as it is printed, even when the output goes
    // to a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = Bancada::aplicacao(argc, argv, true);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_pdv_lancamento"),
                                          GeradorDados::Escala::Pequena, QStringLiteral("escala: loja ou pequena"),
                                          false, QStringLiteral("the till's sale entry"));
    if (!args)
        return 1;
    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    // Without a dialog provider the shop was not opened, and `saida` carries the exit code to
    // return.
    if (!loja.dialogos)
        return loja.saida;
    try {
        QSqlDatabase db = DM->IBDatabase1();
        std::printf("data generated in %.1f s\n", loja.segundos);
        std::printf("%d documents, %d lines\n", Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO")).toInt(),
                    Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt());
        // One document serves both screens, so the two sets of figures differ by the screen and
        // not by the data.
        const int codigo = documentoDeLinhas(db, 50);
        mede<TFrmOrcamentoPdv>("till", codigo, loja);
        mede<TFrmOrcamento>("back office", codigo, loja);
    } catch (const DbError &e) {
        std::printf("failed: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
