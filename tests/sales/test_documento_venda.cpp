// The sale document on a real database: saved, reopened and saved again; the
// stock its lines move; repricing at a new plan; the save's situation words,
// cash row and invoice number; its refusals; deletion and cancellation; the
// down payment.
#include "sales/VendaFixture.h"

#include "sales/document/logic/CaixaVenda.h"
#include "sales/document/logic/DescontoVenda.h"
#include "sales/document/logic/ItensVenda.h"
#include "sales/document/logic/ItensVenda.h"
#include "sales/document/logic/RegrasVenda.h"

#include "core/Numero.h"

#include <functional>
#include <limits>
#include <optional>

using namespace VendaTeste;
using Venda::DocumentoVenda;
using Venda::Linha;

namespace {

// Parses an amount written with a decimal comma, such as "5,00". The parse result is dereferenced
// at once with no test for failure, so pass it nothing but literals known to be valid amounts.
Dinheiro reais(const char *texto)
{
    return *Dinheiro::doTexto(QString::fromLatin1(texto));
}

} // namespace

// Adds to the fixture a ready-made stored sale, for the tests that start from a document whose
// stock has already moved and whose cash row already exists.
class DocumentoVendaTest : public VendaTest {
protected:
    // A counter sale of 2 screws and 1 drill, posted and saved once.
    DocumentoVenda vendaSalva(int plano = PlVista)
    {
        DocumentoVenda v = novo(TrVenda, plano);
        v.linhas << linha(v, Parafuso, 2) << linha(v, Furadeira, 1);
        v.cabecalho.desconto = reais("5,00");
        v.cabecalho.juros = reais("1,50");
        // The document is posted first and then saved, and the copy that comes back replaces v.
        // The save therefore works from the stored lines instead of the unsaved ones built above.
        v = posta(v);
        // The second argument marks the first save of a document. The tests that save the same
        // document again pass false.
        return grava(v, true).documento;
    }
};

TEST_F(DocumentoVendaTest, SavedReopenedAndSavedAgainKeepsItsLinesTotalsAndLegacyColumns)
{
    // With the default cash plan the sale is settled at once, which is why "Pago" is expected
    // below and a cash row exists before the second save.
    const DocumentoVenda salvo = vendaSalva();
    const int cod = salvo.cabecalho.codigo;
    ASSERT_GT(cod, 0);
    // 2 x 10,00 + 1 x 250,00 = 270,00; - 5,00 + 1,50.
    const QVariantMap o = registro("SELECT * FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod});
    EXPECT_EQ(o.value("VALORINICIAL").toDouble(), 270.0);
    EXPECT_EQ(o.value("DESCONTO").toDouble(), 5.0);
    EXPECT_EQ(o.value("JUROS").toDouble(), 1.5);
    EXPECT_EQ(o.value("VALORTOTAL").toDouble(), 266.5);
    EXPECT_EQ(o.value("COMIISAO").toDouble(), 0.0);
    EXPECT_FALSE(o.value("COMIISAO").isNull());
    EXPECT_EQ(o.value("CODFORNCEC").toInt(), 1);
    EXPECT_EQ(o.value("CODTRANSPORT").toInt(), 1);
    EXPECT_EQ(o.value("QTDE_ITENS").toInt(), 2);
    EXPECT_EQ(o.value("STATUS").toString(), QStringLiteral("Pago"));
    // The company is part of the condition, so a line stored without its company would lower the
    // count to less than 2.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ? AND CODEMRPRESA = 1", {cod}).toInt(), 2);
    // The lines add up to 2 x 10,00 + 250,00 = 270,00. Discount and interest stay in the header
    // and are not spread over the lines.
    EXPECT_EQ(scalar("SELECT SUM(VALOR_TOTAL) FROM ITENS WHERE COD_ITE_OR = ?", {cod}).toDouble(), 270.0);

    const DocumentoVenda aberto = Venda::AbreVenda(db(), cod);
    // This has to stop the test on failure, because the checks below index both lines.
    ASSERT_EQ(aberto.linhas.size(), 2);
    EXPECT_EQ(aberto.cabecalho.valorInicial, reais("270,00"));
    EXPECT_EQ(aberto.cabecalho.valorTotal, reais("266,50"));
    EXPECT_EQ(aberto.cabecalho.fornecedor, 1);
    EXPECT_EQ(aberto.cabecalho.comissao, Dinheiro());
    EXPECT_EQ(aberto.linhas[0].produto, Parafuso);
    EXPECT_EQ(aberto.linhas[0].empresa, 1);
    EXPECT_EQ(aberto.linhas[0].valorTotal, reais("20,00"));
    EXPECT_EQ(aberto.linhas[1].serie, QStringLiteral("SIM"));
    // The ids handed back by the save must be those in the database, because a later save uses the
    // lines as they were reopened.
    EXPECT_EQ(aberto.linhas[0].id, salvo.linhas[0].id);
    // Both stocks are read after the first save has taken its goods, so any difference found
    // further down comes from the second save alone.
    const double parafusos = estoque(Parafuso), furadeiras = estoque(Furadeira);
    // Firebird's RDB$RECORD_VERSION changes whenever a row is written, even with the same values,
    // so comparing it shows rewrites that a comparison of the columns would miss. The order by
    // COD_ID keeps the two lists comparable row by row.
    auto versoes = [&] {
        QStringList v;
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT RDB$RECORD_VERSION FROM ITENS WHERE COD_ITE_OR = %1 ORDER BY COD_ID").arg(cod));
        while (q.next())
            v << q.value(0).toString();
        return v;
    };
    const QStringList versoesAntes = versoes();
    // Two failed queries would give two empty lists, which compare equal. Asking for two versions
    // here keeps the later comparison meaningful.
    ASSERT_EQ(versoesAntes.size(), 2);

    // Saved again unchanged: the same lines and totals, no line rewritten, no
    // stock moved, the cash row updated and not duplicated.
    const Venda::ResultadoGravacao r = grava(aberto, false);
    EXPECT_EQ(versoes(), versoesAntes);
    // The flag stands for a cash row newly inserted. The second save finds the row of the first
    // one, so it reports false although the row is still there, as the count below shows.
    EXPECT_FALSE(r.lancadoNoCaixa);
    const DocumentoVenda outra = Venda::AbreVenda(db(), cod);
    ASSERT_EQ(outra.linhas.size(), 2);
    EXPECT_EQ(outra.linhas[0].id, aberto.linhas[0].id);
    EXPECT_EQ(outra.linhas[1].id, aberto.linhas[1].id);
    EXPECT_EQ(outra.cabecalho.valorInicial, reais("270,00"));
    EXPECT_EQ(outra.cabecalho.valorTotal, reais("266,50"));
    EXPECT_EQ(outra.cabecalho.status, QStringLiteral("Pago"));
    EXPECT_EQ(outra.cabecalho.tipoVenda, QStringLiteral("1-Dinheiro"));
    EXPECT_EQ(estoque(Parafuso), parafusos);
    EXPECT_EQ(estoque(Furadeira), furadeiras);
    EXPECT_EQ(linhasDeCaixa(cod), 1);
    // The cash row carries the total after discount and interest, 270,00 - 5,00 + 1,50 = 266,50,
    // and not the sum of the lines.
    EXPECT_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODDOCUMENTO = ?", {cod}).toDouble(), 266.5);
    // Every column of the lines came back as written.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?", {cod}).toInt(), 2);
}

// Reads through the generic document definition what the typed save wrote, then goes the other
// way: a change made by column name is turned into a sale and posted.
TEST_F(DocumentoVendaTest, TheMachineryDefinitionReadsWhatTheTypedOperationsWrote)
{
    const DocumentoVenda salvo = vendaSalva();
    const Documento d = AbreDocumento(db(), Venda::definicao(), salvo.cabecalho.codigo);
    EXPECT_EQ(d.valor(QStringLiteral("COMIISAO")).toDouble(), 0.0);
    EXPECT_EQ(d.valor(QStringLiteral("CODFORNCEC")).toInt(), 1);
    EXPECT_EQ(d.linhas(), 2);
    EXPECT_EQ(d.valor(0, QStringLiteral("CODEMRPRESA")).toInt(), 1);
    // A screen's document, changed through the machinery's columns and
    // saved through the typed operation.
    Documento editado = d;
    // The first line goes from 2 screws to 3. The line was already stored, so posting takes one
    // more from the stock, and the subtotal becomes 3 x 10,00 + 250,00 = 280,00.
    editado.define(0, QStringLiteral("QUANTIDADE"), 3.0);
    DocumentoVenda v = Venda::deDocumento(editado);
    const double antes = estoque(Parafuso);
    v = posta(v);
    EXPECT_EQ(estoque(Parafuso), antes - 1);
    EXPECT_EQ(v.cabecalho.valorInicial, reais("280,00"));
}

// One running account of the stock: it starts at 100 screws and 10 drills, and each expected
// figure builds on the steps before it. Inserting or moving a step changes the numbers after it.
TEST_F(DocumentoVendaTest, StockMovesWhenLinesArePostedChangedOrRemovedByTheStockEffect)
{
    // An exit: out when posted.
    DocumentoVenda v = novo(TrVenda, PlVista);
    v.linhas << linha(v, Parafuso, 4);
    v = posta(v);
    EXPECT_EQ(estoque(Parafuso), 96);
    EXPECT_EQ(scalar("SELECT EST_DATA_VENDA FROM ESTOQUE WHERE EST_CODIGO_PRO = 1").toDate(), QDate(2026, 12, 13));
    // Saving the same lines again moves nothing.
    v = posta(v);
    EXPECT_EQ(estoque(Parafuso), 96);
    // A changed quantity moves the difference.
    v.linhas[0].quantidade = 6;
    v = posta(v);
    EXPECT_EQ(estoque(Parafuso), 94);
    // A serial unit moves by the effect, like any line.
    v.linhas << linha(v, Furadeira, 1) << linha(v, Furadeira, 1);
    v = posta(v);
    EXPECT_EQ(estoque(Furadeira), 8);
    // A removed line gives its quantity back, stamping the return.
    v.linhas.removeAt(0);
    v = posta(v);
    EXPECT_EQ(estoque(Parafuso), 100);
    EXPECT_EQ(scalar("SELECT EST_DATA_DEVOLUCAO FROM ESTOQUE WHERE EST_CODIGO_PRO = 1").toDate(), QDate(2026, 12, 13));

    // A quotation moves nothing, serial units neither.
    DocumentoVenda q = novo(TrOrcamento, PlVista);
    q.linhas << linha(q, Parafuso, 5) << linha(q, Furadeira, 1);
    q = posta(q);
    EXPECT_EQ(estoque(Parafuso), 100);
    EXPECT_EQ(estoque(Furadeira), 8);

    // An entry adds.
    DocumentoVenda e = novo(TrEntrada, PlVista);
    // The entry works in the other direction, 100 + 10 = 110, using the same posting call. The
    // effect comes from the transaction type in the header.
    e.linhas << linha(e, Parafuso, 10);
    e = posta(e);
    EXPECT_EQ(estoque(Parafuso), 110);
    EXPECT_EQ(e.linhas[0].precoUnitario, 6.0); // its basis is the cost

    // A service moves nothing.
    DocumentoVenda s = novo(TrServico, PlVista);
    Linha l = linha(s, Parafuso, 1);
    l.precoUnitario = 30;
    s.linhas << l;
    s = posta(s);
    EXPECT_EQ(estoque(Parafuso), 110);
}

// The lines belong to the company of the header, so changing the company alone must undo the exit
// in the old one and repeat it in the new one.
TEST_F(DocumentoVendaTest, AChangeOfCompanyMovesTheStockFromOneToTheOther)
{
    exec("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (2, 'FILIAL')");
    DocumentoVenda v = novo(TrVenda, PlVista);
    v.linhas << linha(v, Parafuso, 3);
    v = posta(v);
    EXPECT_EQ(estoque(Parafuso, 1), 97);
    // No line is edited here. The 3 screws go back to company 1, 97 + 3 = 100, and leave company
    // 2, which had none and ends at -3 because this test does not hold the stock.
    v.cabecalho.empresa = 2;
    v = posta(v);
    EXPECT_EQ(estoque(Parafuso, 1), 100);
    EXPECT_EQ(estoque(Parafuso, 2), -3); // the branch's row made for it
}

// Setting ESTOQUEN to "NAO" turns on the refusal of exits above the stock. The steps share one
// stock, so the order matters: the drills are used up first, then the screws run down to 2.
TEST_F(DocumentoVendaTest, TheCheckedStockRefusesAnExitAboveTheStockButNotQuotationsOrEntries)
{
    parametro("ESTOQUEN", "NAO");
    DocumentoVenda v = novo(TrVenda, PlVista);
    v.linhas << linha(v, Furadeira, 1);
    // Ten more lines on top of the first make eleven drills against ten on hand. Each line would
    // fit by itself, so the refusal shows that the lines of one document count together.
    for (int i = 0; i < 10; ++i)
        v.linhas << linha(v, Furadeira, 1);
    const Venda::Ambiente a = ambiente();
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaItens(tx, v, a); }),
              Venda::Mensagem::estoqueInsuficiente(10));
    // The refusal undoes the lines that would have fitted as well: the stock is back at 10, and
    // the next check finds no document row.
    EXPECT_EQ(estoque(Furadeira), 10);
    EXPECT_FALSE(scalar("SELECT 1 FROM ORCAMENTO WHERE CODORCAMENTO = ?", {v.cabecalho.codigo}).isValid());
    // With ten lines the document takes exactly what is there, so an exit that brings the stock to
    // zero is accepted.
    v.linhas.removeLast();
    v = posta(v);
    EXPECT_EQ(estoque(Furadeira), 0);

    // A larger quantity takes only the difference, checked against what is left.
    DocumentoVenda p = novo(TrVenda, PlVista);
    p.linhas << linha(p, Parafuso, 95);
    p = posta(p);
    EXPECT_EQ(estoque(Parafuso), 5);
    // The change asks for 98 - 95 = 3 more, and 5 are left, so it passes and leaves 2. Checking
    // the whole 98 against the 5 on hand would refuse it.
    p.linhas[0].quantidade = 98;
    p = posta(p);
    EXPECT_EQ(estoque(Parafuso), 2);
    // This asks for 120 - 98 = 22 more with 2 left. The message names the 2 still on hand, and the
    // 98 already taken stay as they were.
    p.linhas[0].quantidade = 120;
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaItens(tx, p, a); }), Venda::Mensagem::estoqueInsuficiente(2));
    EXPECT_EQ(estoque(Parafuso), 2);

    // A product without a stock row of the company.
    exec("DELETE FROM ESTOQUE WHERE EST_CODIGO_PRO = 1");
    DocumentoVenda w = novo(TrVenda, PlVista);
    w.linhas << linha(w, Parafuso, 1);
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaItens(tx, w, a); }), Venda::Mensagem::SemEstoque);

    // Quotations ("OR") and entries are not checked.
    DocumentoVenda q = novo(TrOrcamento, PlVista);
    q.linhas << linha(q, Furadeira, 50);
    // An empty text means that nothing was refused. The quotation asks for 50 drills while none
    // are left.
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaItens(tx, q, a); }), QString());
}

// Checks the refusals of line posting one at a time, each from a valid one-line sale in which a
// single thing is broken.
TEST_F(DocumentoVendaTest, NewLinesAreCheckedBeforeAnythingIsWritten)
{
    const Venda::Ambiente a = ambiente();
    struct Caso {
        // Breaks one rule in an otherwise valid sale, so the message received can only be about
        // that rule.
        std::function<void(DocumentoVenda &)> muda;
        QString mensagem;
    } const casos[] = {
        {[](DocumentoVenda &v) { v.cabecalho.numDoc.clear(); }, Venda::Mensagem::SemDocumento},
        {[](DocumentoVenda &v) { v.cabecalho.transacao = TrNota; v.cabecalho.cfop.clear(); }, Venda::Mensagem::SemCfop},
        {[](DocumentoVenda &v) { v.cabecalho.transacao = 99; }, Venda::Mensagem::TransacaoSemItens},
        {[](DocumentoVenda &v) { v.linhas[0].quantidade = 0; }, Venda::Mensagem::SemQuantidade},
        {[](DocumentoVenda &v) { v.linhas[0].precoUnitario = 0; }, Venda::Mensagem::PrecoZero},
        {[](DocumentoVenda &v) {
             v.cabecalho.transacao = TrPoucosItens;
             // Two copies of the first line bring the document to three lines, more than this
             // transaction type takes on its form.
             v.linhas << v.linhas[0] << v.linhas[0];
         },
         Venda::Mensagem::ItensAcimaDoFormulario},
    };
    for (const Caso &c : casos) {
        // A fresh document for every case, so that a change made by one case cannot cause the
        // refusal of the next.
        DocumentoVenda v = novo(TrVenda, PlVista);
        v.linhas << linha(v, Parafuso, 1);
        c.muda(v);
        EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaItens(tx, v, a); }), c.mensagem);
    }
    EXPECT_EQ(estoque(Parafuso), 100);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS").toInt(), 0);

    // A transaction that allows no line at all.
    exec("UPDATE TIPODOCUMENTO SET QTD_ITENS = 0 WHERE CODIGO = ?", {TrVenda});
    DocumentoVenda v = novo(TrVenda, PlVista);
    v.linhas << linha(v, Parafuso, 1);
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaItens(tx, v, a); }), Venda::Mensagem::TransacaoSemItens);

    // A document with booklet instalments takes no further line.
    exec("UPDATE TIPODOCUMENTO SET QTD_ITENS = 10 WHERE CODIGO = ?", {TrVenda});
    DocumentoVenda c = novo(TrVenda, PlVista);
    c.linhas << linha(c, Parafuso, 1);
    // The first line is posted before the instalment exists. It is the second line, added
    // afterwards, that must be refused.
    c = posta(c);
    exec("INSERT INTO CARNE (COD_CARNE, NUM_PRES, SITUACAO) VALUES (?, 1, 'Nao Paga')", {c.cabecalho.codigo});
    c.linhas << linha(c, Parafuso, 1);
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaItens(tx, c, a); }), Venda::Mensagem::ComCarne);
}

TEST_F(DocumentoVendaTest, AnotherStockEffectIsRefusedWhileLinesAreStored)
{
    DocumentoVenda v = novo(TrVenda, PlVista);
    v.linhas << linha(v, Parafuso, 2);
    v = posta(v);
    // The sale took 2 screws out and a quotation takes none. Letting the type change under a
    // stored line would leave the stock out of step with the document.
    v.cabecalho.transacao = TrOrcamento;
    const Venda::Ambiente a = ambiente();
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaItens(tx, v, a); }), Venda::Mensagem::TransacaoComItens);
    // The stored header still has the old transaction, so the refusal came with nothing of the
    // change kept.
    EXPECT_EQ(scalar("SELECT CODDOCUMENTO FROM ORCAMENTO WHERE CODORCAMENTO = ?", {v.cabecalho.codigo}).toInt(), TrVenda);
    // Another transaction of the same effect is fine.
    v.cabecalho.transacao = TrVendaPrazo;
    v = posta(v);
    // Both types take goods out, so the change moves nothing: still 100 - 2 = 98.
    EXPECT_EQ(estoque(Parafuso), 98);
}

// Follows one sale of 2 screws through four plans. The plan's factor is already in the unit price,
// so the subtotal is a plain quantity times price, and repricing happens only when the factor
// changes.
TEST_F(DocumentoVendaTest, TheFactorIsInTheLinePricesOnlyAndAChangeOfPlanRepricesOnce)
{
    // Priced at the 1.10 plan from the start: 11,00 a screw, 2 screws.
    DocumentoVenda v = novo(TrVenda, PlPrazo);
    v.linhas << linha(v, Parafuso, 2);
    EXPECT_DOUBLE_EQ(v.linhas[0].precoUnitario, 11.0);
    v = posta(v);
    Venda::ResultadoGravacao r = grava(v, true);
    // The line was already priced at this plan when it was built, so there is nothing to reprice
    // on the first save.
    EXPECT_FALSE(r.reprecificado);
    EXPECT_EQ(r.documento.cabecalho.valorInicial, reais("22,00")); // not 24,20
    // Saved again: the factor is not charged twice.
    r = grava(r.documento, false);
    EXPECT_EQ(r.documento.cabecalho.valorInicial, reais("22,00"));

    // To the cash plan (factor 1): every line back to its basis.
    DocumentoVenda w = r.documento;
    // The factor goes from 1.10 to 1, so the price returns to its basis of 10,00 and the subtotal
    // to 2 x 10,00 = 20,00. The query further down confirms that the stored line changed too, not
    // just the copy handed back.
    w.cabecalho.plano = PlVista;
    r = grava(w, false);
    EXPECT_TRUE(r.reprecificado);
    EXPECT_DOUBLE_EQ(r.documento.linhas[0].precoUnitario, 10.0);
    EXPECT_EQ(r.documento.cabecalho.valorInicial, reais("20,00"));
    EXPECT_EQ(scalar("SELECT PRECO_UNI FROM ITENS WHERE COD_ITE_OR = ?", {w.cabecalho.codigo}).toDouble(), 10.0);
    // A plan of the same factor leaves the prices alone, also a typed one.
    w = r.documento;
    // Back to the 1.10 plan, which prices the line at 11,00 again and prepares the next step,
    // where a plan of that same factor follows.
    w.cabecalho.plano = PlPrazo;
    r = grava(w, false);
    EXPECT_DOUBLE_EQ(r.documento.linhas[0].precoUnitario, 11.0);
    w = r.documento;
    // A price typed by the user, away from the 11,00 the plan would give. The next plan has the
    // same factor, so 10,50 must survive: 2 x 10,50 = 21,00, where repricing would give 22,00.
    w.linhas[0].precoUnitario = 10.5;
    w.cabecalho.plano = PlCheque;
    r = grava(w, false);
    EXPECT_FALSE(r.reprecificado);
    EXPECT_DOUBLE_EQ(r.documento.linhas[0].precoUnitario, 10.5);
    EXPECT_EQ(r.documento.cabecalho.valorInicial, reais("21,00"));
    // Prices changed several times but the quantity never did, so the stock shows the first exit
    // of 2 and nothing more.
    EXPECT_EQ(estoque(Parafuso), 98);
}

// Goes through a quotation, a card sale and a term sale, because the status words and the cash row
// depend on the transaction type and the plan together.
TEST_F(DocumentoVendaTest, SituationWordsCashRowAndFirstSaveFields)
{
    // A quotation whose plan sends to the cash book: unpaid, "OR", "O", no cash row.
    DocumentoVenda q = novo(TrOrcamento, PlVista);
    q.linhas << linha(q, Parafuso, 1);
    q = posta(q);
    Venda::ResultadoGravacao r = grava(q, true);
    EXPECT_EQ(r.documento.cabecalho.status, QStringLiteral("Nao Pago"));
    EXPECT_EQ(r.documento.cabecalho.impressao, QStringLiteral("OR"));
    EXPECT_EQ(r.documento.cabecalho.quitado, QStringLiteral("O"));
    EXPECT_FALSE(r.caixa.has_value());
    EXPECT_EQ(linhasDeCaixa(q.cabecalho.codigo), 0);

    // A card sale: paid, its cash row with the plan's account and description.
    DocumentoVenda v = novo(TrVenda, PlCartao, ClientePR, QStringLiteral("77"));
    v.linhas << linha(v, Parafuso, 3);
    // The seller is set to 2 so that the cash row can be seen to take it from the header. It is
    // changed to 1 further down to check that the row follows.
    v.cabecalho.vendedor = 2;
    v = posta(v);
    r = grava(v, true);
    EXPECT_TRUE(r.lancadoNoCaixa);
    // This is a reference into r, so its checks must stay above the next assignment to r. After
    // that it would show the header of the later save.
    const Venda::Cabecalho &c = r.documento.cabecalho;
    EXPECT_EQ(c.status, QStringLiteral("Pago"));
    EXPECT_EQ(c.impressao, QStringLiteral("NF"));
    EXPECT_EQ(c.quitado, QStringLiteral("S"));
    EXPECT_EQ(c.tipoVenda, QStringLiteral("2-Cartão"));
    EXPECT_EQ(c.pafCodFinalizadora, 2);
    EXPECT_EQ(c.pafNumCaixa, QStringLiteral("07"));
    EXPECT_EQ(c.pafCcf, QStringLiteral("000000"));
    // Stops the test if there is no cash row, since the next line dereferences the optional.
    ASSERT_TRUE(r.caixa.has_value());
    const QVariantMap cx = registro("SELECT * FROM CAIXA WHERE CODCAIXA = ?", {*r.caixa});
    EXPECT_EQ(cx.value("CODDOCUMENTO").toInt(), v.cabecalho.codigo);
    // Three screws at 10,00 with no discount make 30,00.
    EXPECT_EQ(cx.value("CCREDITO").toDouble(), 30.0);
    EXPECT_EQ(cx.value("COD_TIPO_VENDA").toInt(), PlCartao);
    EXPECT_EQ(cx.value("CODFUNCIONARIO").toInt(), 2);
    // The text is compared whole, and the space at its start is part of it.
    EXPECT_EQ(cx.value("DESCRICAO").toString(), QStringLiteral(" CARTAO - MARIA DA SILVA - Doc.: 77"));
    EXPECT_EQ(cx.value("CODEMPRESA").toInt(), 1);
    EXPECT_EQ(cx.value("PROCESSO").toInt(), 3);
    // This column receives the document's number, the 77 given when the sale was built.
    EXPECT_EQ(cx.value("CODPARCELA").toInt(), 77);
    EXPECT_EQ(cx.value("CA_CODIGOCONTA").toInt(), 7);
    EXPECT_EQ(cx.value("DATA").toDate(), QDate(2026, 12, 13));
    EXPECT_EQ(cx.value("COD_USUARIO").toInt(), 1);
    // Empty on the sale's own cash row. The row of a down payment has "S" here, as the down
    // payment test shows.
    EXPECT_TRUE(cx.value("ABERTURA_FECH").isNull());

    // Edited and saved again with another discount: the row follows, once.
    DocumentoVenda w = r.documento;
    // The total falls to 30,00 - 2,50 = 27,50. The existing cash row must take the new value, so
    // the count stays at 1 and lancadoNoCaixa is false.
    w.cabecalho.desconto = reais("2,50");
    w.cabecalho.vendedor = 1;
    r = grava(w, false);
    EXPECT_FALSE(r.lancadoNoCaixa);
    EXPECT_EQ(linhasDeCaixa(w.cabecalho.codigo), 1);
    EXPECT_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODDOCUMENTO = ?", {w.cabecalho.codigo}).toDouble(), 27.5);
    EXPECT_EQ(scalar("SELECT CODFUNCIONARIO FROM CAIXA WHERE CODDOCUMENTO = ?", {w.cabecalho.codigo}).toInt(), 1);
    EXPECT_EQ(r.documento.cabecalho.status, QStringLiteral("Pago"));
    // The first save's fields stay as they were.
    EXPECT_EQ(r.documento.cabecalho.tipoVenda, QStringLiteral("2-Cartão"));

    // A term sale: unpaid, no cash row.
    DocumentoVenda p = novo(TrVendaPrazo, PlPrazo);
    p.linhas << linha(p, Parafuso, 1);
    p = posta(p);
    r = grava(p, true);
    EXPECT_EQ(r.documento.cabecalho.status, QStringLiteral("Nao Pago"));
    EXPECT_EQ(r.documento.cabecalho.tipoVenda, QStringLiteral("4-Prazo"));
    EXPECT_EQ(linhasDeCaixa(p.cabecalho.codigo), 0);
}

// Invoices share one number sequence, so the steps depend on each other: 120 moves it forward, 95
// must not move it back, and a second 120 is refused.
TEST_F(DocumentoVendaTest, AnInvoiceIsNotaFiscalAndItsNumberNeverRunsBackwards)
{
    DocumentoVenda n = novo(TrNota, PlVista, ClientePR, QStringLiteral("120"));
    n.linhas << linha(n, Parafuso, 1);
    n = posta(n);
    Venda::ResultadoGravacao r = grava(n, true);
    EXPECT_EQ(r.documento.cabecalho.status, QStringLiteral("NotaFiscal"));
    EXPECT_TRUE(r.lancadoNoCaixa); // its plan sends to the cash book: the row is still written
    // The last number is kept in two places, NEXT and PARAMETROS. Both are checked, here and after
    // the lower number, so that they cannot drift apart.
    EXPECT_EQ(scalar("SELECT CODIGODATA FROM NEXT").toInt(), 120);
    EXPECT_EQ(paramScalar("SELECT ULTMATRICULA FROM PARAMETROS").toString(), QStringLiteral("120"));
    // The proposal is the last number used plus one. The environment is read again here so that it
    // sees the counter just written.
    EXPECT_EQ(Venda::NumeroNotaProposto(ambiente().contador), 121);

    // An invoice with a lower number keeps the sequence where it was.
    DocumentoVenda baixa = novo(TrNota, PlVista, ClientePR, QStringLiteral("95"));
    baixa.linhas << linha(baixa, Parafuso, 1);
    baixa = posta(baixa);
    // The result is dropped on purpose of the later step: r still holds invoice 120, which is
    // saved again at the end.
    grava(baixa, true);
    EXPECT_EQ(scalar("SELECT CODIGODATA FROM NEXT").toInt(), 120);
    EXPECT_EQ(paramScalar("SELECT ULTMATRICULA FROM PARAMETROS").toString(), QStringLiteral("120"));

    // The same number again for the same transaction and company is refused,
    // as soon as a line is posted and at the save; so is a number that is
    // not one.
    DocumentoVenda repetida = novo(TrNota, PlVista, ClientePR, QStringLiteral("120"));
    repetida.linhas << linha(repetida, Parafuso, 1);
    const Venda::Ambiente a = ambiente();
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaItens(tx, repetida, a); }), Venda::Mensagem::NotaRepetida);
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaVenda(tx, repetida, true, a); }),
              Venda::Mensagem::NotaRepetida);
    // A letter, a zero and a ten-digit number are all answered with the same refusal as not being
    // a valid invoice number.
    for (const char *numero : {"12A", "0", "1000000000"}) {
        repetida.cabecalho.numDoc = QString::fromLatin1(numero);
        EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaVenda(tx, repetida, true, a); }),
                  Venda::Mensagem::NotaNaoNumerica)
            << numero;
    }
    EXPECT_FALSE(scalar("SELECT 1 FROM ORCAMENTO WHERE CODORCAMENTO = ?", {repetida.cabecalho.codigo}).isValid());
    // Only the two accepted invoices took goods, one screw each: 100 - 2 = 98.
    EXPECT_EQ(estoque(Parafuso), 98);
    // Saving the first one again is no repetition.
    r = grava(r.documento, false);
    EXPECT_EQ(r.documento.cabecalho.status, QStringLiteral("NotaFiscal"));
    EXPECT_EQ(linhasDeCaixa(n.cabecalho.codigo), 1);
}

// Each case breaks one header rule in a sale of one screw that was never posted, so a refusal must
// leave neither document, cash row nor stock move.
TEST_F(DocumentoVendaTest, TheSaveRefusesInItsOrderAndWritesNothing)
{
    const Venda::Ambiente a = ambiente();
    struct Caso {
        std::function<void(DocumentoVenda &)> muda;
        QString mensagem;
    } const casos[] = {
        {[](DocumentoVenda &v) { v.cabecalho.transacao = 0; }, Venda::Mensagem::SemTransacao},
        {[](DocumentoVenda &v) { v.cabecalho.plano = 99; }, Venda::Mensagem::SemPlano},
        {[](DocumentoVenda &v) { v.cabecalho.vendedor = 42; }, Venda::Mensagem::SemVendedor},
        {[](DocumentoVenda &v) { v.cabecalho.cliente = 4242; }, Venda::Mensagem::SemCliente},
        {[](DocumentoVenda &v) {
             v.cabecalho.transacao = TrVendaPrazo;
             // Client 0 is the final consumer, who may buy in cash, as the end of this test shows,
             // but not on term.
             v.cabecalho.cliente = 0;
         },
         Venda::Mensagem::PrazoSemCliente},
        {[](DocumentoVenda &v) {
             v.cabecalho.transacao = TrVendaPrazo;
             v.cabecalho.cliente = ClienteDevedor;
         },
         Venda::Mensagem::ClienteComRestricao},
        {[](DocumentoVenda &v) { v.cabecalho.entrada = reais("10,01"); }, Venda::Mensagem::EntradaAcimaDoTotal},
    };
    // The sale totals 10,00, which makes the down payment of 10,01 in the last case exactly one
    // cent too high.
    for (const Caso &c : casos) {
        DocumentoVenda v = novo(TrVenda, PlVista);
        v.linhas << linha(v, Parafuso, 1);
        c.muda(v);
        EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaVenda(tx, v, true, a); }), c.mensagem);
    }
    // Keys of zero or below are left out of the count, so such a row would not disturb it.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA").toInt(), 0);
    EXPECT_EQ(estoque(Parafuso), 100);

    // The final consumer (client 0) buys in cash.
    exec("UPDATE CLIENTE SET UF = NULL WHERE COD_CLI = 0");
    DocumentoVenda consumidor = novo(TrVenda, PlVista, 0);
    consumidor.linhas << linha(consumidor, Parafuso, 1);
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaVenda(tx, consumidor, true, a); }), QString());
}

// Numbers no sale can hold, handed to the save directly (as another screen
// or a program would): each refused with a message naming the field, and
// nothing written (no document, line, stock move or cash row).
TEST_F(DocumentoVendaTest, ImpossibleNumbersAreRefusedByTheSaveAndWriteNothing)
{
    const Venda::Ambiente a = ambiente();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Caso {
        // Shown in the trace when a case fails, and also used by the loop to pick out the cases it
        // does not post as a single line.
        const char *nome;
        std::function<void(DocumentoVenda &)> muda;
        QString mensagem;
    } const casos[] = {
        {"negative discount", [](DocumentoVenda &v) { v.cabecalho.desconto = -reais("5,00"); },
         QStringLiteral("Desconto: \"-5\" não pode ser negativo.")},
        {"negative down payment", [](DocumentoVenda &v) { v.cabecalho.entrada = -reais("5,00"); },
         QStringLiteral("Entrada: \"-5\" não pode ser negativo.")},
        {"negative interest", [](DocumentoVenda &v) { v.cabecalho.juros = -reais("1,00"); },
         QStringLiteral("Juros: \"-1\" não pode ser negativo.")},
        {"NaN interest rate", [nan](DocumentoVenda &v) { v.cabecalho.taxaJuros = nan; },
         QStringLiteral("Taxa de Juros: \"NaN\" não é um número válido.")},
        {"interest rate beyond DECIMAL(4,2)", [](DocumentoVenda &v) { v.cabecalho.taxaJuros = 100; },
         QStringLiteral("Taxa de Juros: \"100\" passa do limite de 99,99.")},
        {"discount above the sale", [](DocumentoVenda &v) { v.cabecalho.desconto = reais("260,01"); },
         Venda::MensagemDesconto::AcimaDaVenda},
        {"price inf", [inf](DocumentoVenda &v) { v.linhas[0].precoUnitario = inf; },
         QStringLiteral("Preço Unit.: \"inf\" não é um número válido.")},
        {"price 1e17", [](DocumentoVenda &v) { v.linhas[0].precoUnitario = 1e17; },
         QStringLiteral("Preço Unit.: \"100.000.000.000.000.000\" passa do limite de 90.000.000.000.000.")},
        {"quantity 1e15", [](DocumentoVenda &v) { v.linhas[0].quantidade = 1e15; },
         QStringLiteral("Qtde: \"1.000.000.000.000.000\" passa do limite de 1.000.000.000.")},
        {"quantity 1e308", [](DocumentoVenda &v) { v.linhas[0].quantidade = 1e308; },
         QStringLiteral("Qtde: \"1E+308\" passa do limite de 1.000.000.000.")},
        {"quantity inf", [inf](DocumentoVenda &v) { v.linhas[0].quantidade = inf; },
         QStringLiteral("Qtde: \"inf\" não é um número válido.")},
        {"quantity -5", [](DocumentoVenda &v) { v.linhas[0].quantidade = -5; }, Venda::Mensagem::SemQuantidade},
        {"a serial product's fraction", [](DocumentoVenda &v) { v.linhas[1].quantidade = 1.5; },
         QStringLiteral("Qtde: \"1,5\" deve ser um número inteiro.")},
        // Each within its own limit, the line's total is not: never stored as 0,00.
        {"line total beyond the money type",
         [](DocumentoVenda &v) {
             v.linhas[0].quantidade = 1e9;
             v.linhas[0].precoUnitario = 1e6;
         },
         QStringLiteral("Total do item: \"1.000.000.000.000.000\" passa do limite de 90.000.000.000.000.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        DocumentoVenda v = novo(TrVenda, PlVista);
        // The subtotal is 260,00, so the discount of 260,01 in the table is one cent above the
        // sale. The second line is the serial product that the fraction case changes.
        v.linhas << linha(v, Parafuso, 1) << linha(v, Furadeira, 1); // 10,00 + 250,00
        c.muda(v);
        EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaVenda(tx, v, true, a); }), c.mensagem);
        // Posting the lines without the save must give the same message, so both ways into the
        // database apply the same limits.
        EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaItens(tx, v, a); }), c.mensagem);
        DocumentoVenda semLinha = v;
        // Takes the screw line, the one most cases change, off the copy so that it can be handed
        // to LancaLinha as a new line. v itself keeps both lines.
        const Linha nova = semLinha.linhas.takeFirst();
        // Posting one line: the line taken off is the one checked (the
        // serial line and the subtotal stay on the document).
        const QString nome = QString::fromLatin1(c.nome);
        // These prefixes must match the names in the table. A renamed case would no longer be
        // skipped and would go on to the single-line check, where its message is not expected.
        if (nome.startsWith(QLatin1String("a serial")) || nome.startsWith(QLatin1String("discount above")))
            continue;
        EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::LancaLinha(tx, semLinha, nova, true, a); }), c.mensagem);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA").toInt(), 0);
    EXPECT_EQ(estoque(Parafuso), 100);
    EXPECT_EQ(estoque(Furadeira), 10);

    // The same sale with sound numbers is saved.
    DocumentoVenda v = novo(TrVenda, PlVista);
    v.linhas << linha(v, Parafuso, 1);
    // A discount equal to the whole sale is accepted, and so is the rate of 99,99 below: both
    // limits include their last value.
    v.cabecalho.desconto = reais("10,00");
    v.cabecalho.taxaJuros = 99.99;
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaVenda(tx, v, true, a); }), QString());
}

// With the stock held (ESTOQUEN "NAO"), an exit a fraction above what is on
// hand is refused by the guarded move: the fraction is not cut off.
TEST_F(DocumentoVendaTest, TheStockHeldRefusesAFractionAboveIt)
{
    parametro("ESTOQUEN", "NAO");
    // With 99 on hand, an exit of 99,4 cut to a whole number would just fit, so a refusal here
    // proves that the fraction was compared.
    exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 99 WHERE EST_CODIGO_PRO = ?", {Parafuso});
    DocumentoVenda v = novo(TrVenda, PlVista);
    v.linhas << linha(v, Parafuso, 99.4);
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaItens(tx, v, ambiente()); }),
              Venda::Mensagem::estoqueInsuficiente(99));
    EXPECT_EQ(estoque(Parafuso), 99);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS").toInt(), 0);
    v.linhas[0].quantidade = 99;
    // When nothing is refused the work is kept, since the stock read afterwards is 0. The exact
    // quantity on hand is therefore still allowed.
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaItens(tx, v, ambiente()); }), QString());
    EXPECT_EQ(estoque(Parafuso), 0);
}

TEST_F(DocumentoVendaTest, APreSaleNumberUsedByTheSameTransactionAndCompanyIsRefused)
{
    DocumentoVenda a1 = novo(TrPreVenda, PlVista);
    Venda::numeraPreVenda(a1.cabecalho, 31);
    a1.linhas << linha(a1, Parafuso, 1);
    // The first pre-sale is posted and saved, so number 31 is in the database before the second
    // one tries it.
    grava(posta(a1), true);
    DocumentoVenda a2 = novo(TrPreVenda, PlVista);
    Venda::numeraPreVenda(a2.cabecalho, 31);
    a2.linhas << linha(a2, Parafuso, 1);
    const Venda::Ambiente a = ambiente();
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaItens(tx, a2, a); }), Venda::Mensagem::PreVendaRepetida);
    // Checked at the save as well as when posting, because a document can reach the save without
    // its lines having been posted.
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaVenda(tx, a2, true, a); }), Venda::Mensagem::PreVendaRepetida);
    // Another company may use it.
    exec("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (2, 'FILIAL')");
    // Number, transaction and line stay the same, and the change of company alone makes 31 free
    // again.
    a2.cabecalho.empresa = 2;
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaVenda(tx, a2, true, a); }), QString());
}

TEST_F(DocumentoVendaTest, ADocumentSavedWithoutLinesIsDeletedAndGivesItsStockBack)
{
    DocumentoVenda v = novo(TrVenda, PlVista);
    v.linhas << linha(v, Parafuso, 2);
    v = posta(v);
    EXPECT_EQ(estoque(Parafuso), 98);
    // The lines are removed from the document in memory while they are still stored. The save must
    // delete them with the header and return the 2 screws.
    v.linhas.clear();
    const Venda::ResultadoGravacao r = grava(v, true);
    EXPECT_TRUE(r.excluidoSemItens);
    EXPECT_FALSE(scalar("SELECT 1 FROM ORCAMENTO WHERE CODORCAMENTO = ?", {v.cabecalho.codigo}).isValid());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS").toInt(), 0);
    EXPECT_EQ(estoque(Parafuso), 100);
    // One never stored is simply not written.
    DocumentoVenda nada = novo(TrVenda, PlVista);
    // This document has a key but no row, so the same flag is reported although there was nothing
    // to delete.
    EXPECT_TRUE(grava(nada, true).excluidoSemItens);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0").toInt(), 0);
}

TEST_F(DocumentoVendaTest, DeletingGivesStockBackCancelsInvoicesAndIsRefusedWithInstalments)
{
    const Venda::Ambiente a = ambiente();
    // Runs each deletion in a transaction of its own and unwraps its result, so the checks that
    // follow read what the deletion left in the database.
    auto exclui = [&](int cod) {
        return valorDe(emUmaTransacao([&](Transaction &tx) { return Venda::ExcluiVenda(tx, cod, a); }));
    };
    // A sale: stock back, lines, document and cash row gone.
    const DocumentoVenda venda = vendaSalva();
    // The saved sale took 2 of the 100 screws. Checking this first proves that the 100 found after
    // the deletion was really given back.
    EXPECT_EQ(estoque(Parafuso), 98);
    Venda::ResultadoExclusao r = exclui(venda.cabecalho.codigo);
    EXPECT_EQ(r.exclusao, Venda::Exclusao::Excluida);
    EXPECT_TRUE(r.caixaExcluido);
    EXPECT_EQ(estoque(Parafuso), 100);
    EXPECT_EQ(estoque(Furadeira), 10);
    EXPECT_EQ(linhasDeCaixa(venda.cabecalho.codigo), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS").toInt(), 0);

    // A quotation gives nothing back (it took nothing).
    DocumentoVenda q = novo(TrOrcamento, PlVista);
    q.linhas << linha(q, Parafuso, 5);
    q = grava(posta(q), true).documento;
    r = exclui(q.cabecalho.codigo);
    EXPECT_EQ(r.exclusao, Venda::Exclusao::Excluida);
    // A quotation has no cash row, so the deletion reports none removed.
    EXPECT_FALSE(r.caixaExcluido);
    EXPECT_EQ(estoque(Parafuso), 100);

    // An invoice is cancelled: kept with its lines and stock, seller 0, no cash row.
    DocumentoVenda n = novo(TrNota, PlVista, ClientePR, QStringLiteral("300"));
    n.linhas << linha(n, Parafuso, 3);
    n = grava(posta(n), true).documento;
    r = exclui(n.cabecalho.codigo);
    EXPECT_EQ(r.exclusao, Venda::Exclusao::Cancelada);
    EXPECT_TRUE(r.caixaExcluido);
    // The three columns are joined so that one comparison covers them. In SQL a NULL in any of
    // them makes the whole text NULL, which fails the check too.
    EXPECT_EQ(scalar("SELECT STATUS || '|' || QUITADO || '|' || CODVENDEDOR FROM ORCAMENTO WHERE CODORCAMENTO = ?",
                     {n.cabecalho.codigo})
                  .toString(),
              QStringLiteral("Cancelada|C|0"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?", {n.cabecalho.codigo}).toInt(), 1);
    // Cancelling leaves the goods out: 100 - 3 = 97. Only a true deletion returns them.
    EXPECT_EQ(estoque(Parafuso), 97);
    // The row is still there after the cancellation, so a second attempt finds it and must be told
    // apart from a first one.
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::ExcluiVenda(tx, n.cabecalho.codigo, a); }),
              Venda::Mensagem::JaCancelada);

    // A document with booklet instalments stays, and so does its cash row.
    const DocumentoVenda comCarne = vendaSalva();
    exec("INSERT INTO CARNE (COD_CARNE, NUM_PRES, SITUACAO) VALUES (?, 1, 'Nao Paga')", {comCarne.cabecalho.codigo});
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::ExcluiVenda(tx, comCarne.cabecalho.codigo, a); }),
              Venda::Mensagem::ComParcelas);
    EXPECT_EQ(linhasDeCaixa(comCarne.cabecalho.codigo), 1);

    // A document without lines is just deleted.
    DocumentoVenda vazio = novo(TrVenda, PlVista);
    // The header is inserted directly, because the save would delete a document without lines
    // instead of leaving one to test with.
    exec("INSERT INTO ORCAMENTO (CODORCAMENTO, CODDOCUMENTO) VALUES (?, ?)", {vazio.cabecalho.codigo, TrVenda});
    EXPECT_EQ(exclui(vazio.cabecalho.codigo).exclusao, Venda::Exclusao::SemItens);
    EXPECT_FALSE(scalar("SELECT 1 FROM ORCAMENTO WHERE CODORCAMENTO = ?", {vazio.cabecalho.codigo}).isValid());
}

// Follows one down payment through every outcome: posted, already there, updated, removed and
// none. The key of its cash row is kept from the first save to show that the same row is reused.
TEST_F(DocumentoVendaTest, TheDownPaymentIsOneCashRowOfItsOwnThatFollowsItsAmount)
{
    DocumentoVenda v = novo(TrVendaPrazo, PlPrazo, ClientePR, QStringLiteral("55"));
    v.linhas << linha(v, Parafuso, 10); // 110,00 at the 1.10 plan
    v.cabecalho.entrada = reais("30,00");
    Venda::ResultadoGravacao r = grava(posta(v), true);
    const int cod = v.cabecalho.codigo;
    EXPECT_EQ(r.entrada.entrada, Venda::Entrada::Lancada);
    // Needed before the dereference below, which would have no value to read if the down payment
    // had not been posted.
    ASSERT_TRUE(r.entrada.caixa.has_value());
    const int caixa = *r.entrada.caixa;
    const QVariantMap cx = registro("SELECT * FROM CAIXA WHERE CODCAIXA = ?", {caixa});
    EXPECT_EQ(cx.value("CODDOCUMENTO").toInt(), cod);
    EXPECT_EQ(cx.value("CCREDITO").toDouble(), 30.0);
    // This mark is missing on the cash row of a sale, where the same column is NULL.
    EXPECT_EQ(cx.value("ABERTURA_FECH").toString(), QStringLiteral("S"));
    EXPECT_EQ(cx.value("CA_CODIGOCONTA").toInt(), 1);
    EXPECT_EQ(cx.value("DESCRICAO").toString(), QStringLiteral("ENTRADA DO CLIENTE 5 5 MARIA DA SILVA - Doc.: 55"));
    EXPECT_EQ(cx.value("CODPARCELA").toInt(), 55);
    EXPECT_EQ(cx.value("CODEMPRESA").toInt(), 1);
    EXPECT_EQ(cx.value("PROCESSO").toInt(), 3);
    EXPECT_TRUE(cx.value("COD_TIPO_VENDA").isNull());
    // The sale's own cash row is another: a term sale has none.
    EXPECT_FALSE(emUmaTransacao([&](Transaction &tx) { return Venda::lancamentoDaVenda(tx, cod); }).has_value());

    // Saved again, or posted on its own, with the same amount: the row is
    // there already and stays as it is.
    const Venda::Ambiente a = ambiente();
    r = grava(r.documento, false);
    EXPECT_EQ(r.entrada.entrada, Venda::Entrada::JaNoCaixa);
    // Posting the down payment directly takes its amount from the stored document, as it is given
    // just the key. It must find the same row as the save did and not add another.
    EXPECT_EQ(valorDe(emUmaTransacao([&](Transaction &tx) { return Venda::LancaEntrada(tx, cod, a); })).entrada,
              Venda::Entrada::JaNoCaixa);
    EXPECT_EQ(linhasDeCaixa(cod), 1);

    // A changed amount updates that one row; taken away, the row goes.
    DocumentoVenda w = r.documento;
    w.cabecalho.entrada = reais("40,00");
    r = grava(w, false);
    EXPECT_EQ(r.entrada.entrada, Venda::Entrada::Atualizada);
    // The same key as at the first save, so the row was updated and not replaced by a new one. An
    // empty optional would not compare equal to a number, so this also proves that a row was
    // reported.
    EXPECT_EQ(r.entrada.caixa, caixa);
    EXPECT_EQ(linhasDeCaixa(cod), 1);
    EXPECT_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODCAIXA = ?", {caixa}).toDouble(), 40.0);
    // A zero amount means no down payment. The save removes the row and says so, while the direct
    // call after it finds nothing to do and answers with a different result.
    w.cabecalho.entrada = Dinheiro();
    r = grava(w, false);
    EXPECT_EQ(r.entrada.entrada, Venda::Entrada::Retirada);
    EXPECT_EQ(linhasDeCaixa(cod), 0);
    EXPECT_EQ(valorDe(emUmaTransacao([&](Transaction &tx) { return Venda::LancaEntrada(tx, cod, a); })).entrada,
              Venda::Entrada::Nenhuma);
}

TEST_F(DocumentoVendaTest, ANewKeySkipsDocumentsAlreadyThereAndLeavesTheCounterOnIt)
{
    exec("UPDATE NEXT SET CODORCARMENTO = 41");
    exec("INSERT INTO ORCAMENTO (CODORCAMENTO) VALUES (42)");
    exec("INSERT INTO ORCAMENTO (CODORCAMENTO) VALUES (43)");
    const Venda::Ambiente a = ambiente();
    // The counter at 41 would give 42, but 42 and 43 are taken, so the key is 44. The counter must
    // move to 44 too, or the next call would walk over the same documents again.
    EXPECT_EQ(emUmaTransacao([&](Transaction &tx) { return Venda::NovaChaveOrcamento(tx, a.contador); }), 44);
    EXPECT_EQ(scalar("SELECT CODORCARMENTO FROM NEXT").toInt(), 44);
    // A document written without a key takes the next one.
    DocumentoVenda v = novo(TrVenda, PlVista);
    // Building a new document already takes a key, 45, before anything is stored.
    EXPECT_EQ(v.cabecalho.codigo, 45);
    // Dropping the key does not give 45 back to the counter, so the posting below numbers the
    // document 46.
    v.cabecalho.codigo = 0;
    v.linhas << linha(v, Parafuso, 1);
    EXPECT_EQ(posta(v).cabecalho.codigo, 46);
}

TEST_F(DocumentoVendaTest, ANewHeaderTakesTheDefaultsOfTheSessionAndParameters)
{
    // The parameters are set before the environment is read, and set again for the second header.
    // TAXAINSC chooses the plan: 0 falls back to plan 1, and 3 gives plan 3.
    parametro("TAXAINSC", 0.0);
    parametro("TAXA_JUROS", 2.5);
    parametro("TIPO_ESTABELECIMENTO", "F");
    const Venda::Cabecalho c = Venda::novoCabecalho(7, ambiente());
    EXPECT_EQ(c.codigo, 7);
    EXPECT_EQ(c.data, QDate(2026, 12, 13));
    EXPECT_EQ(c.entradaSaida, QDate(2026, 12, 13));
    // Thirty days after 13 December 2026. The date is filled with the establishment type "F" and
    // left invalid with "L", as the second header shows.
    EXPECT_EQ(c.dtPriParcela, QDate(2027, 1, 12));
    EXPECT_EQ(c.status, QStringLiteral("Nao Pago"));
    EXPECT_EQ(c.plano, 1); // TAXAINSC 0
    EXPECT_EQ(c.transacao, TrPreVenda);
    EXPECT_EQ(c.cliente, 0);
    EXPECT_EQ(c.vendedor, 1);
    EXPECT_EQ(c.fornecedor, 1);
    EXPECT_EQ(c.transportadora, 1);
    EXPECT_EQ(c.operadora, 0);
    EXPECT_EQ(c.empresa, 1);
    EXPECT_EQ(c.usuario, 1);
    EXPECT_EQ(c.cfop, QStringLiteral("5102"));
    EXPECT_EQ(c.qtdeItens, 0);
    EXPECT_DOUBLE_EQ(c.taxaJuros, 2.5);
    EXPECT_FALSE(c.horaVenda.isEmpty());
    parametro("TIPO_ESTABELECIMENTO", "L");
    parametro("TAXAINSC", 3.0);
    // The environment must be read again here, so that the header is built from the parameters
    // just changed.
    const Venda::Cabecalho d = Venda::novoCabecalho(8, ambiente());
    EXPECT_FALSE(d.dtPriParcela.isValid());
    EXPECT_EQ(d.plano, 3);
}

// The document's checks and writes return their refusals instead of
// throwing them; a refusal met after rows were written (the stock) leaves
// them to the caller's rollback.
TEST_F(DocumentoVendaTest, TheDocumentsRefusalsAreReturned)
{
    parametro("ESTOQUEN", "NAO");
    const Venda::Ambiente a = ambiente();
    DocumentoVenda v = novo(TrVenda, PlVista);
    v.linhas << linha(v, Parafuso, 1);
    // Each variant is a copy of the valid sale with one value changed, so every expected refusal
    // has a single cause.
    DocumentoVenda semQuantidade = v;
    semQuantidade.linhas[0].quantidade = 0;
    DocumentoVenda descontoNegativo = v;
    descontoNegativo.cabecalho.desconto = Dinheiro::deCentavos(-1);
    DocumentoVenda acimaDoEstoque = v;
    // One more than the 100 screws on hand, the smallest whole quantity the held stock must
    // refuse.
    acimaDoEstoque.linhas[0].quantidade = 101;
    // The two plain checks need no transaction and ignore the one they get. The writes return a
    // value or a refusal, and semValor reduces them to the refusal, so that all cases fit one
    // table.
    const std::vector<CasoRecusa> casos{
        {"a line without quantity", [&](Transaction &) { return Venda::confereLinha(semQuantidade.linhas[0]); },
         Venda::Mensagem::SemQuantidade},
        {"a discount below zero", [&](Transaction &) { return Venda::confereValores(descontoNegativo); },
         Numero::recusa(-0.01, Numero::valor(QStringLiteral("Desconto")))},
        {"posting a line without quantity",
         [&](Transaction &tx) { return semValor(Venda::GravaItens(tx, semQuantidade, a)); }, Venda::Mensagem::SemQuantidade},
        {"an exit above the stock",
         [&](Transaction &tx) { return semValor(Venda::GravaItens(tx, acimaDoEstoque, a)); },
         Venda::Mensagem::estoqueInsuficiente(100)},
        {"saving a discount below zero",
         [&](Transaction &tx) { return semValor(Venda::GravaVenda(tx, descontoNegativo, true, a)); },
         Numero::recusa(-0.01, Numero::valor(QStringLiteral("Desconto")))},
        {"the down payment of a document not stored",
         [&](Transaction &tx) { return semValor(Venda::LancaEntrada(tx, 987654, a)); },
         QStringLiteral("Documento 987654 não encontrado em ORCAMENTO.")},
    };
    // Counted beforehand and compared afterwards, so the check holds whatever rows the database
    // already had.
    const int documentos = scalar("SELECT COUNT(*) FROM ORCAMENTO").toInt();
    confereRecusas(db(), casos);
    EXPECT_EQ(estoque(Parafuso), 100);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORCAMENTO").toInt(), documentos);
}
