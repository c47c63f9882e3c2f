// The stock screen, driven as the user drives it: the session company's
// rows and their searches, loose entries and exits through the stock
// service, the deletion of a row, the price panel, the listings with their
// totals, the ranking of a period and the picker role.
#include "registers/Fixture.h"

#include "registers/products/screens/TFrmProdutos.h"
#include "registers/stock/logic/ControleEstoque.h"
#include "registers/stock/logic/RankingVendas.h"
#include "registers/stock/screens/TFrmEstoque.h"

#include "core/Config.h"
#include "support/Modal.h"
#include "support/Operacao.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/ListaPesquisa.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQueryModel>
#include <QTableView>
#include <QtTest/QTest>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// One row of the fixture's catalogue. SetUp turns each entry into a PRODUTOS row and its stock
// rows, and the listing test adds its expected totals from the same table, so a changed price or
// quantity here also changes the literal texts and codes that the tests expect.
struct ProdutoEstoque {
    int codigo;
    const char *barras;
    const char *descricao;
    double custo, venda;
    // An engaged 0 differs from an empty value: product 3 has a company 1 row holding 0 and is
    // listed, while product 5 has no such row and must stay out of company 1's lists.
    std::optional<double> estoque; // company 1's row (none when empty)
    const char *trib;
    int fornecedor;
    const char *parcela;
};

// Company 1's stock; product 5 is stocked only in company 2.
const std::vector<ProdutoEstoque> ProdutosEstoque{
    {1, "7890000000011", "ARROZ 5KG", 10.00, 15.50, 3, "060", 1, "AB-1"},
    {2, "7890000000028", "FEIJAO 1KG", 4.32, 6.98, 2.5, "000", 2, "AB-2"},
    {3, "7890000000035", "MACARRAO", 2.00, 3.00, 0, "060", 1, "CD-1"},
    {4, "7890000000042", "OLEO", 5.105, 7.355, 12, "040", 2, "EF-1"},
    {5, "7890000000059", "SABAO EM PO", 3.00, 4.00, std::nullopt, "060", 2, "AB-3"},
};

// Fixture of the stock screen's tests. It fills the catalogue before each test and gives them
// shortcuts to read the grid, place its current row, run a listing and write sale documents.
class TelaEstoque : public RegistrosTest {
protected:
    // The base SetUp runs first because exec needs the database it prepares. Each product then
    // gets its company 2 row of 40 units, plus a company 1 row when the table gives a quantity.
    void SetUp() override
    {
        RegistrosTest::SetUp();
        // EST_CODIGO is numbered across both companies: product 1 takes 1 and 2, product 2 takes 3
        // and 4, and product 5 takes just 9. Tests that add stock rows pick numbers above 9 to
        // keep clear of these.
        int linha = 0;
        for (const ProdutoEstoque &p : ProdutosEstoque) {
            // PRECOATACADO starts equal to the sale price and PRECOCOMPRA equal to the cost. The
            // price panel tests count on this: for product 4 they expect 7.355 and 5.105 in those
            // columns until something is saved.
            exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE, PRECOCUSTO, PRECOVENDA, "
                 "PRECOATACADO, PRECOCOMPRA, SIT_TRIBUTARIA, CODFORNECEDOR, PARCELA, FABRICANTE) "
                 "VALUES (?, ?, ?, 'UN', ?, ?, ?, ?, ?, ?, ?, ?)",
                 {p.codigo, p.barras, p.descricao, p.custo, p.venda, p.venda, p.custo, p.trib, p.fornecedor,
                  p.parcela, QStringLiteral("F%1").arg(p.codigo)});
            // This tests whether a quantity is present, not whether it is above zero, so product 3
            // still gets its row with 0.
            if (p.estoque)
                exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) "
                     "VALUES (?, ?, 1, ?)",
                     {p.codigo, ++linha, *p.estoque});
            exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (?, ?, 2, 40)",
                 {p.codigo, ++linha});
        }
    }
    // What the boxes said, leaving out the prompts asked.
    QStringList avisos() const
    {
        QStringList r;
        for (const auto &x : dialogs->shown())
            if (x.kind != Dialogs::Kind::Input)
                r << x.text;
        return r;
    }
    // Reads the quantity straight from the table, past the screen and its list. Tests use
    // isValid() on the result to tell a missing row from a row that holds 0.
    QVariant qtd(int produto, int empresa = 1)
    {
        return scalar("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = ?",
                      {produto, empresa});
    }
    // Gives the product codes in the order of the list, so comparing the result checks the sorting
    // as well as the filter. leTudo comes before linhas because the count has to cover the whole
    // result. Rows are read by index, which leaves the current row to the caller.
    static QList<int> codigos(TFrmEstoque *f)
    {
        ListaPesquisa *l = f->IBQyEstoque();
        l->leTudo();
        QList<int> r;
        for (int i = 0; i < l->linhas(); ++i)
            r << l->valor(QStringLiteral("CODPRODUTO"), i).toInt();
        return r;
    }
    // Makes the product's row current, as valor without an index and the screen's buttons work on
    // the current row. The assertion needs a void function and leaves just this helper: when the
    // product is not listed the test is marked failed but carries on with the old row.
    static void vaiPara(TFrmEstoque *f, int produto)
    {
        ListaPesquisa *l = f->IBQyEstoque();
        const int linha = l->procura(QStringLiteral("CODPRODUTO"), produto);
        ASSERT_GE(linha, 0);
        l->setLinha(linha);
    }
    // Runs the listing button and returns the report's summary and detail texts.
    std::pair<QStringList, QStringList> listagem(TFrmEstoque *f, const char *botao)
    {
        QStringList resumo, detalhe;
        // The handler is set up before the click because the click does not return while the modal
        // preview is open. It fills the two local lists by reference and closes the preview, which
        // lets the click return. If the preview never opens, both lists stay empty.
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *preview = qobject_cast<RelatorioPreview *>(w);
                ASSERT_TRUE(preview);
                // The texts are read from the document after pagination is finished, so rows that
                // fall on later pages are included.
                EXPECT_TRUE(preview->terminaPaginacao());
                resumo = preview->documento()->textosDaBanda(QStringLiteral("Resumo"));
                detalhe = preview->documento()->textosDaBanda(QStringLiteral("Detalhe"));
                preview->close();
            },
            "RelatorioPreview");
        clica(f, botao);
        return {resumo, detalhe};
    }
    // A sale document with its lines (bar code, quantity).
    void venda(int codigo, const QDate &data, int empresa, const QString &impressao, const QString &quitado,
               int transacao, const std::vector<std::pair<int, double>> &linhas)
    {
        exec("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, CODEMPRESA, IMPRESSAO, QUITADO, CODVENDA) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {codigo, data, empresa, impressao, quitado, transacao});
        // Line ids are derived from the document number: document 1 has 101, 102 and so on, and
        // document 200 starts at 20001. A document can therefore hold 99 lines before its ids run
        // into those of the next number.
        int id = codigo * 100;
        // The first number of each pair is the product code. The bar code and description are
        // copied from PRODUTOS by the SELECT, so the product has to exist beforehand: for an
        // unknown code the statement inserts no line and reports nothing.
        for (const auto &[produto, quantidade] : linhas)
            exec("INSERT INTO ITENS (COD_ITE_OR, COD_ITEM, COD_ID, CODBARRAS, DESCRICAO, QUANTIDADE) "
                 "SELECT ?, CODPRODUTO, ?, CODBARRAS, DESCRICAO, ? FROM PRODUTOS WHERE CODPRODUTO = ?",
                 {codigo, ++id, quantidade, produto});
    }
};

TEST_F(TelaEstoque, OpensOnTheSessionCompanysRowsByCode)
{
    auto f = abre<TFrmEstoque>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("VENDRAL  -  Controle de Estoque"));
    EXPECT_EQ(f->LblFilial->text(), QStringLiteral("Filial : 1 - EMPRESA"));
    EXPECT_EQ(codigos(f.get()), (QList<int>{1, 2, 3, 4}));
    // Index 1 is the second row, product 2, whose 2.5 units also show that fractions of a unit
    // reach the list.
    EXPECT_DOUBLE_EQ(f->IBQyEstoque()->valor("EST_QUANTIDADE", 1).toDouble(), 2.5);
    EXPECT_EQ(QApplication::focusWidget(), f->Edit2);
    auto *m = f->IBQyEstoque()->modelo();
    // The column is located by its field name, so the check of the caption holds even if the order
    // of the columns changes.
    EXPECT_EQ(m->headerData(m->record().indexOf("PARCELA"), Qt::Horizontal).toString(), QStringLiteral("N.Original"));
}

TEST_F(TelaEstoque, LooseEntriesAndExitsMoveThroughTheStockService)
{
    // One click on an entry or exit button, with the answers to its prompts, the messages expected
    // and the stock left behind. The cases share one window and one database, so each starts from
    // the quantity the previous one left.
    struct Caso {
        const char *botao;
        std::optional<QString> codigo; // nothing: the prompt is cancelled
        QString quantidade;
        QStringList mensagens;
        double depois; // product 1 in company 1
    };
    const QString negativo = QStringLiteral("O estoque não pode fica negativo");
    // The stock runs 3, +5 = 8, exit of 10 refused, -3 = 5, -2 = 3, -4 refused since it would give
    // -1, +1,5 = 4,5 and +2,5 = 7. The remaining cases must leave 7. Reordering or inserting a
    // case means recalculating the quantities after it.
    const std::vector<Caso> casos{
        {"Devolucao", "1", "5", {}, 8},
        {"Saida", "1", "10", {negativo}, 8},
        {"Saida", "1", "3", {}, 5},
        {"Devolucao", "1", "-2", {}, 3}, // a negative entry takes out
        {"Devolucao", "1", "-4", {negativo}, 3},
        {"Saida", "1", "-1,5", {}, 4.5},
        {"Devolucao", "1", "2,5", {}, 7},
        {"Devolucao", "1", "0.00", {"Entrada avulsa cancelada !"}, 7},
        {"Devolucao", "999", "5", {"Entrada avulsa cancelada !"}, 7},
        {"Devolucao", "", "5", {"Entrada avulsa cancelada !"}, 7},
        {"Saida", "1", "0", {"Devolução cancelada !"}, 7},
        {"Saida", std::nullopt, "", {"Devolução cancelada !"}, 7},
        {"Devolucao", std::nullopt, "", {"Entrada avulsa cancelada !"}, 7},
        {"Saida", "1", "dois", {"Quantidade inválida: dois"}, 7},
        {"Devolucao", "5", "1", {"Produto sem estoque nesta empresa."}, 7},
    };
    auto f = abre<TFrmEstoque>();
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.botao) + " " + c.codigo.value_or("(cancel)").toStdString() + " "
                     + c.quantidade.toStdString());
        dialogs->clear();
        // A cancelled code prompt gets one queued cancellation and no quantity answer, because the
        // second prompt is not expected to appear.
        if (c.codigo) {
            dialogs->answerText(*c.codigo);
            dialogs->answerText(c.quantidade);
        } else {
            dialogs->cancelText();
        }
        clica(f.get(), c.botao);
        // Both answers must have been used, even for an empty or unknown code. The quantity is
        // therefore asked before the code is judged, and an answer left over would be taken by the
        // next case's first prompt.
        EXPECT_FALSE(dialogs->pendingAnswers());
        EXPECT_EQ(avisos(), c.mensagens);
        EXPECT_DOUBLE_EQ(qtd(1).toDouble(), c.depois);
    }
    EXPECT_DOUBLE_EQ(qtd(1, 2).toDouble(), 40); // the other company's row is its own
    // The refused entry for product 5 must not create its missing company 1 row. An invalid value
    // shows that there is none, where converting it to a number would give 0 and hide the
    // difference.
    EXPECT_FALSE(qtd(5).isValid());            // no row was created
    // The list shows the moved quantity.
    vaiPara(f.get(), 1);
    EXPECT_DOUBLE_EQ(f->IBQyEstoque()->valor("EST_QUANTIDADE").toDouble(), 7);

    // The prompts' titles and texts.
    dialogs->clear();
    dialogs->answerText("1");
    dialogs->cancelText();
    clica(f.get(), "Saida");
    // Two prompts and one closing message: cancelling at the quantity, after a code was given,
    // still ends in a box. The size is asserted before the entries are indexed.
    ASSERT_EQ(dialogs->shown().size(), 3u);
    EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Saída de Peça"));
    EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Referência da peça saída:"));
    EXPECT_EQ(dialogs->shown()[1].text, QStringLiteral("Quantidade da saída:"));
    dialogs->clear();
    dialogs->cancelText();
    clica(f.get(), "Devolucao");
    EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Entrada do Produto "));
    EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Código do produto para entrada avulsa:"));
}

TEST_F(TelaEstoque, MovesAndDeletionNeedTheAccessControlAndTheButtonsGrant)
{
    // The grants alone do not open the buttons: with "SIM" for two of them, entry and deletion are
    // still refused until CONTACESSO is changed further down.
    usuarioComBotoes(12, {{2, "SIM"}, {3, "SIM"}, {4, "NAO"}});
    auto f = abre<TFrmEstoque>();
    for (const char *botao : {"Devolucao", "ExcluirItem"}) {
        dialogs->clear();
        // These answers are meant to stay unused. pendingAnswers() being true after the click
        // shows that the refusal comes before any prompt, not after the user has typed a code and
        // a quantity.
        dialogs->answerText("1");
        dialogs->answerText("5");
        clica(f.get(), botao);
        EXPECT_EQ(dialogs->texts(), QStringList{negado()}) << botao;
        EXPECT_TRUE(dialogs->pendingAnswers());
        EXPECT_EQ(QApplication::focusWidget(), f->Edit2);
        // The refusal moves the focus to Edit2. Taking it away again makes the next round prove
        // the move afresh; otherwise the check would pass on the focus left by the first button.
        f->setFocus();
        QApplication::processEvents();
    }
    dialogs->clear();
    clica(f.get(), "Saida"); // the grant says "NAO"
    EXPECT_EQ(dialogs->texts(), QStringList{negado()});
    EXPECT_DOUBLE_EQ(qtd(1).toDouble(), 3);

    // With CONTACESSO "SIM" the same user moves it.
    exec("UPDATE USUARIO SET CONTACESSO = 'SIM' WHERE CODUSUARIO = 2");
    dialogs->clear();
    // No answer is queued here. The click takes the "1" and "5" still waiting from the refused
    // clicks, so 3 + 5 = 8. This relies on clear() dropping the recorded boxes but keeping queued
    // answers; if it dropped both, this step would need its own.
    clica(f.get(), "Devolucao");
    EXPECT_TRUE(avisos().isEmpty());
    EXPECT_DOUBLE_EQ(qtd(1).toDouble(), 8);
}

TEST_F(TelaEstoque, DeletingARowAsksTwiceAndRemovesOnlyTheCompanysRow)
{
    auto f = abre<TFrmEstoque>();
    vaiPara(f.get(), 2);
    // Both boxes name the product of the current row, here 2. The local list hides the fixture's
    // method of the same name within this test.
    const QStringList avisos{QStringLiteral("ATENÇÃO !!!! \nExcluindo um item (2) do estoque, os valores deste estoque "
                                            "serão perdidos !!"),
                             QStringLiteral("Deseja realmente excluir este item (2) ???")};
    // One answer is queued for two boxes: the first warns and the second asks. Both texts must
    // have been shown even when the answer is no, and the row must then still be there.
    dialogs->answerNo();
    clica(f.get(), "ExcluirItem");
    EXPECT_EQ(dialogs->texts(), avisos);
    EXPECT_TRUE(qtd(2).isValid());

    dialogs->clear();
    dialogs->answerYes();
    clica(f.get(), "ExcluirItem");
    EXPECT_EQ(dialogs->texts(), avisos);
    EXPECT_FALSE(qtd(2).isValid());
    // Company 2 holds the same product under its own row, so its 40 units show that the deletion
    // is limited by company and not just by product code.
    EXPECT_DOUBLE_EQ(qtd(2, 2).toDouble(), 40);
    EXPECT_EQ(codigos(f.get()), (QList<int>{1, 3, 4}));
}

TEST_F(TelaEstoque, SearchBoxesNarrowTheListWithTheTypedTextBound)
{
    // One text typed in one search box and the codes expected. Some boxes search while the user
    // types and others when they are left, which sai tells apart; without the tab the latter would
    // still show the previous case's list.
    struct Caso {
        const char *caixa;
        QString texto;
        bool sai; // the search runs when the box is left
        QList<int> esperado;
    };
    // Product 5 matches several of these texts, such as supplier 2 and "AB", and must be missing
    // each time because company 1 does not stock it. "%" and the text with quotes must find
    // nothing: they are compared as plain characters, neither as a wildcard nor as part of the
    // statement.
    const std::vector<Caso> casos{
        {"Edit2", "MA", false, {3}},
        {"Edit2", "", false, {1, 2, 3, 4}},      // by description
        {"Edit3", "4", false, {4}},
        {"Edit4", "7890000000042", true, {4}},
        {"Edit4", "7890000000059", true, {}},    // only company 2 stocks it
        {"Edit5", "06", false, {1, 3}},
        {"Edit6", "2", true, {2, 4}},
        {"Edit7", "AO", false, {2, 3}},
        {"Edit7", "%", false, {}},
        {"Edit7", "' OR ''='", false, {}},
        {"Edit8", "AB", false, {1, 2}},
    };
    auto f = abre<TFrmEstoque>();
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.caixa) + " " + c.texto.toStdString());
        Ui::type(f.get(), c.caixa, c.texto);
        if (c.sai)
            tab();
        EXPECT_EQ(codigos(f.get()), c.esperado);
        EXPECT_TRUE(dialogs->texts().isEmpty());
    }
    // The product code's digits as typed: 47 finds 47, 471 and 4700, not 147.
    for (int codigo : {47, 147, 471, 4700}) {
        // The product code doubles as EST_CODIGO. The four values are clear of the 1 to 9 that
        // SetUp has used, and each row goes to company 1 so that the list can show it.
        exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO) VALUES (?, ?, 'X')",
             {codigo, QString::number(codigo)});
        exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (?, ?, 1, 1)",
             {codigo, codigo});
    }
    Ui::type(f.get(), "Edit3", "47");
    EXPECT_EQ(codigos(f.get()), (QList<int>{47, 471, 4700}));
    // Letters in the product code simply match no row, unlike in the supplier box, where they
    // bring up a message. No clear() is called in this test, so the single text expected at its
    // end also shows that this search raised no box.
    Ui::type(f.get(), "Edit3", "4A");
    EXPECT_EQ(codigos(f.get()), QList<int>{});

    // Entering another box clears them all and lists everything again.
    Ui::type(f.get(), "Edit7", "AO");
    f->Edit3->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(f->Edit7->text().isEmpty());
    // Four products from SetUp plus the four added above.
    EXPECT_EQ(codigos(f.get()).size(), 8);

    // A supplier code must be a number.
    Ui::type(f.get(), "Edit6", "X1");
    tab();
    EXPECT_EQ(dialogs->texts(), QStringList{"Informe somente números no código do fornecedor!"});
    EXPECT_EQ(QApplication::focusWidget(), f->Edit2);
}

TEST_F(TelaEstoque, ListingsTotalTheRowsAsAddedUpIndependently)
{
    auto f = abre<TFrmEstoque>();
    // The sums over company 1's rows, each row's value kept to four decimals.
    auto quatro = [](double v) { return std::round(v * 10000) / 10000; };
    double venda = 0, custo = 0, lucro = 0, quantidade = 0;
    for (const ProdutoEstoque &p : ProdutosEstoque) {
        // Product 5 has no company 1 row and is skipped. Product 3 takes part with 0 and adds
        // nothing to the sums, though it is still a listed row.
        if (!p.estoque)
            continue;
        venda += quatro(*p.estoque * p.venda);
        custo += quatro(*p.estoque * p.custo);
        lucro += quatro((p.venda - p.custo) * *p.estoque);
        quantidade += *p.estoque;
    }
    // A default QLocale takes the application's default locale. The literal texts expected further
    // down, such as "46,50", need that locale to write decimals with a comma.
    const QLocale br;
    auto dinheiro = [&](double v) { return br.toString(v, 'f', 2); };
    const auto [resumo, detalhe] = listagem(f.get(), "ProdutosOrdemCodigo");
    EXPECT_NEAR(f->ultimosTotais().precoVenda.valor(), venda, 1e-9);
    EXPECT_NEAR(f->ultimosTotais().precoCusto.valor(), custo, 1e-9);
    EXPECT_NEAR(f->ultimosTotais().lucro.valor(), lucro, 1e-9);
    // The summary alternates label and value, so the values sit at the odd positions. The quantity
    // is 3 + 2.5 + 0 + 12 = 17.5 and is written with two decimals like the money.
    EXPECT_EQ(resumo, (QStringList{"Valor Total Preço de Custo X Quant. R$:", dinheiro(custo),
                                   "Valor Total Preço de Venda X Quant. R$:", dinheiro(venda),
                                   "Valor Total Lucro X Quantidade R$:", dinheiro(lucro), "Quantidade Total",
                                   dinheiro(quantidade)}));
    ASSERT_GE(detalhe.size(), 8);
    // One detail row yields eight texts. For product 1 these are the bar code, description,
    // quantity 3, cost 10 and sale 15.50, then 3 x 15.50 = 46.50, the unit profit 5.50 and 3 x
    // 5.50 = 16.50.
    EXPECT_EQ(detalhe.mid(0, 8), (QStringList{"7890000000011", "ARROZ 5KG", "3,00", "10,00", "15,50", "46,50", "5,50",
                                              "16,50"}));
    EXPECT_EQ(codigos(f.get()), (QList<int>{1, 2, 3, 4})); // the grid shows the listed rows

    listagem(f.get(), "BtnPreco");
    EXPECT_EQ(codigos(f.get()), (QList<int>{1, 2, 3, 4}));

    // "Estoque =" compares numbers; empty means 0.
    for (auto [texto, esperado] : {std::pair{QString(), QList<int>{3}}, std::pair{QStringLiteral("2,5"), QList<int>{2}},
                                   std::pair{QStringLiteral("12"), QList<int>{4}}}) {
        // setText changes the box without focus or key events, so the listing must read Edit1 when
        // its button is pressed.
        f->Edit1->setText(texto);
        const auto [r, d] = listagem(f.get(), "EstoqueBaixo");
        EXPECT_EQ(codigos(f.get()), esperado) << texto.toStdString();
        EXPECT_FALSE(r.isEmpty());
    }
    EXPECT_EQ(f->Edit1->text(), QStringLiteral("12"));
    dialogs->clear();
    f->Edit1->setText(QStringLiteral("DOZE"));
    // No preview handler is set up for this click: the text is refused before any report opens,
    // and the message is the only box expected.
    clica(f.get(), "EstoqueBaixo");
    EXPECT_EQ(dialogs->texts(), QStringList{"Informe a quantidade do estoque em números!"});
}

// The listing's money totals are exact at every price the price panel
// takes: its largest price on 216 units neither wraps nor loses the cents of
// the other rows (company 1's rows add up to cost 102,06, sale 152,21 and
// profit 50,15); each total also as added up afresh.
TEST_F(TelaEstoque, ListingTotalsAreExactAtTheLargestPrice)
{
    // Prices and quantity given to product 6 and the three totals expected with company 1's other
    // rows included. The totals are texts because a double cannot hold them: near 19.44e15
    // neighbouring doubles are 4 apart, and the cents would vanish.
    struct Caso {
        const char *nome;
        double custo, venda, quantidade;
        const char *totalCusto, *totalVenda, *totalLucro;
    } casos[] = {
        {"largest sale price", 0, 90e12, 216, "102,06", "19.440.000.000.000.152,21", "19.440.000.000.000.050,15"},
        {"largest prices", 89'999'999'999'999.0, 90e12, 216, "19.439.999.999.999.886,06", "19.440.000.000.000.152,21",
         "266,15"},
        {"largest sale price over a cost with cents", 12.34, 90e12, 216, "2.767,50", "19.440.000.000.000.152,21",
         "19.439.999.999.997.384,71"},
        {"loss", 90e12, 1, 216, "19.440.000.000.000.102,06", "368,21", "-19.439.999.999.999.733,85"},
        {"fractions", 0.01, 12'345.6789, 1'000'000'000, "10.000.102,06", "12.345.678.900.152,21",
         "12.345.668.900.050,15"},
    };
    exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE) VALUES (6, '7890000000066', 'GRANEL', 'UN')");
    // Product 6 gets a single stock row, in company 1, numbered 99 to stay clear of SetUp's
    // numbers. The cases update this row in place, so the other rows' share of the totals stays
    // the same throughout.
    exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (6, 99, 1, 0)");
    auto f = abre<TFrmEstoque>();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec("UPDATE PRODUTOS SET PRECOCUSTO = ?, PRECOVENDA = ? WHERE CODPRODUTO = 6", {c.custo, c.venda});
        exec("UPDATE ESTOQUE SET EST_QUANTIDADE = ? WHERE EST_CODIGO_PRO = 6", {c.quantidade});
        const auto [resumo, detalhe] = listagem(f.get(), "BtnPreco");
        // The values are read at positions 1, 3 and 5 just below, so a summary of another size has
        // to stop the test before the indexing.
        ASSERT_EQ(resumo.size(), 8);
        EXPECT_EQ(resumo[1], QString::fromLatin1(c.totalCusto));
        EXPECT_EQ(resumo[3], QString::fromLatin1(c.totalVenda));
        EXPECT_EQ(resumo[5], QString::fromLatin1(c.totalLucro));
        // The same totals are compared once more as held by the screen, which separates an error
        // in the sum from one in the report's text.
        const ControleEstoque::Totais t = f->ultimosTotais();
        EXPECT_EQ(t.precoCusto.texto(), QString::fromLatin1(c.totalCusto));
        EXPECT_EQ(t.precoVenda.texto(), QString::fromLatin1(c.totalVenda));
        EXPECT_EQ(t.lucro.texto(), QString::fromLatin1(c.totalLucro));
    }
}

// Re-entering a search box that holds text clears it and runs its search
// with nothing typed: the box and the list agree.
TEST_F(TelaEstoque, ReenteringASearchBoxThatHoldsTextListsEverything)
{
    // Each text has to leave fewer than the four rows, or the return to the full list would prove
    // nothing; the ASSERT_LT in the loop checks this for every case.
    const std::pair<const char *, const char *> casos[] = {
        {"Edit2", "AR"}, {"Edit3", "1"}, {"Edit5", "04"}, {"Edit7", "AO"}, {"Edit8", "AB"},
    };
    auto f = abre<TFrmEstoque>();
    for (const auto &[caixa, texto] : casos) {
        SCOPED_TRACE(caixa);
        Ui::type(f.get(), caixa, texto);
        ASSERT_LT(codigos(f.get()).size(), 4);
        // The focus goes to the grid first because setFocus on a box that already has it raises no
        // focus event, and it is entering the box that clears it.
        f->DBGrid1->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        auto *e = Ui::find<QLineEdit>(f.get(), QString::fromLatin1(caixa));
        e->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(e->text(), QString());
        EXPECT_EQ(codigos(f.get()), (QList<int>{1, 2, 3, 4}));
    }
}

// Closing the price panel, by each of its ways, gives the focus to the grid
// with the searches and the current row as they were.
TEST_F(TelaEstoque, ClosingThePricePanelKeepsTheSearchAndTheRow)
{
    // These texts name the way of closing in the trace and also choose the branch below. What
    // matches none of the first three comparisons falls to the last branch, Escape on the save
    // button.
    const char *formas[] = {"Esc in Preço Compra", "Esc in Preço Venda", "<ESC> Volta", "Esc on <Grava>"};
    auto f = abre<TFrmEstoque>();
    for (const char *forma : formas) {
        SCOPED_TRACE(forma);
        Ui::type(f.get(), "Edit7", "AO");
        ASSERT_EQ(codigos(f.get()), (QList<int>{2, 3}));
        // Product 3 is the second of the two rows found, so a list that is reloaded and falls back
        // to its first row would be noticed at the end of the round.
        vaiPara(f.get(), 3);
        QTableView *g = f->DBGrid1;
        const QPoint ponto = g->visualRect(g->currentIndex()).center();
        // visualRect gives viewport coordinates and item views take their mouse events through the
        // viewport, so the clicks go there. The single click comes first, as it does when a user
        // double-clicks.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, ponto);
        QApplication::processEvents();
        ASSERT_TRUE(f->PNLMUDAPRECO->isVisible());
        const QString nome = QString::fromLatin1(forma);
        // This way needs no setFocus beforehand, since the panel opens with the focus in DBEdit16.
        // The other fields are given the focus explicitly before the key is sent.
        if (nome == QLatin1String("Esc in Preço Compra"))
            Ui::key(f->DBEdit16, Qt::Key_Escape);
        else if (nome == QLatin1String("Esc in Preço Venda")) {
            f->DBEdit2->setFocus(Qt::TabFocusReason);
            Ui::key(f->DBEdit2, Qt::Key_Escape);
        } else if (nome == QLatin1String("<ESC> Volta"))
            clica(f.get(), "Button5");
        else {
            f->Button1->setFocus(Qt::TabFocusReason);
            Ui::key(f->Button1, Qt::Key_Escape);
        }
        QApplication::processEvents();
        EXPECT_FALSE(f->PNLMUDAPRECO->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f->DBGrid1);
        EXPECT_EQ(f->Edit7->text(), QStringLiteral("AO"));
        EXPECT_EQ(codigos(f.get()), (QList<int>{2, 3}));
        EXPECT_EQ(f->IBQyEstoque()->valor(QStringLiteral("CODPRODUTO")).toInt(), 3);
    }
}

TEST_F(TelaEstoque, PricePanelSavesWithGravaAndDropsWhatVoltaLeaves)
{
    // A column name cannot be a bound parameter, so it is put into the statement's text. Reading
    // from the table shows what was stored, whatever the panel's boxes display.
    auto preco = [&](const char *coluna) {
        return scalar(QStringLiteral("SELECT %1 FROM PRODUTOS WHERE CODPRODUTO = 4").arg(coluna)).toDouble();
    };
    auto f = abre<TFrmEstoque>();
    auto duploClique = [&] {
        vaiPara(f.get(), 4);
        QTableView *g = f->DBGrid1;
        const QPoint ponto = g->visualRect(g->currentIndex()).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, ponto);
        QApplication::processEvents();
    };
    duploClique();
    // A failure here prints the boxes shown and the grid's row, because without the open panel
    // nothing further in the test means anything.
    ASSERT_TRUE(f->PNLMUDAPRECO->isVisible()) << dialogs->texts().join("|").toStdString() << " row "
                                              << f->DBGrid1->currentIndex().row();
    EXPECT_EQ(f->Label24->text(), QStringLiteral("7890000000042   4"));
    EXPECT_EQ(f->Label11->text(), QStringLiteral("OLEO"));
    EXPECT_EQ(f->DBEdit2->text(), QStringLiteral("7,355")); // every decimal the price has
    EXPECT_EQ(QApplication::focusWidget(), f->DBEdit16);
    Ui::type(f.get(), "DBEdit2", "8,10");
    // The copy to DBEdit3 hangs on leaving DBEdit2, so the tab is part of the case. Below, the
    // same step is what brings 9.99 into PRECOATACADO although that box is not typed in.
    tab(); // leaving the sale price copies it to the indexed price
    EXPECT_EQ(f->DBEdit3->text(), QStringLiteral("8,10"));
    clica(f.get(), "Button5");
    EXPECT_FALSE(f->PNLMUDAPRECO->isVisible());
    EXPECT_DOUBLE_EQ(preco("PRECOVENDA"), 7.355);
    // Nothing later stores them either.
    dialogs->answerText("4");
    dialogs->answerText("1");
    clica(f.get(), "Devolucao");
    EXPECT_DOUBLE_EQ(preco("PRECOVENDA"), 7.355);
    EXPECT_DOUBLE_EQ(preco("PRECOATACADO"), 7.355);

    duploClique();
    EXPECT_EQ(f->DBEdit2->text(), QStringLiteral("7,355")); // read again
    // An invalid cost must stop the whole save. The panel then stays usable, and the next lines
    // correct the same box and save.
    Ui::type(f.get(), "DBEdit1", "abc");
    dialogs->clear();
    clica(f.get(), "Button1");
    EXPECT_EQ(dialogs->texts(), QStringList{"Preço Custo inválido: abc"});
    EXPECT_DOUBLE_EQ(preco("PRECOCUSTO"), 5.105);

    Ui::type(f.get(), "DBEdit1", "5,5");
    Ui::type(f.get(), "DBEdit2", "9,99");
    tab();
    dialogs->clear();
    clica(f.get(), "Button1");
    EXPECT_EQ(dialogs->texts(), QStringList{"Preço Atualizado com Sucesso !"});
    EXPECT_DOUBLE_EQ(preco("PRECOCUSTO"), 5.5);
    EXPECT_DOUBLE_EQ(preco("PRECOVENDA"), 9.99);
    EXPECT_DOUBLE_EQ(preco("PRECOATACADO"), 9.99);
    // The purchase price was not touched and keeps its value of 5.105, so saving the panel must
    // not replace it with the new cost of 5.5.
    EXPECT_DOUBLE_EQ(preco("PRECOCOMPRA"), 5.105);
    // The list has to be refreshed and still stand on product 4, since valor without an index
    // reads the current row.
    EXPECT_DOUBLE_EQ(f->IBQyEstoque()->valor("PRECOVENDA").toDouble(), 9.99);
    Ui::key(f->DBEdit16, Qt::Key_Escape);
    EXPECT_FALSE(f->PNLMUDAPRECO->isVisible());
}

// The price panel's four prices: an impossible number is refused on Enter
// and Tab with its field named and the focus kept, "<Grava>" refuses it in
// the panel's words, and the operation itself refuses what no price can be;
// nothing is stored.
TEST_F(TelaEstoque, PricePanelRefusesImpossibleNumbers)
{
    auto preco = [&](const char *coluna) {
        return scalar(QStringLiteral("SELECT %1 FROM PRODUTOS WHERE CODPRODUTO = 4").arg(coluna)).toDouble();
    };
    auto f = abre<TFrmEstoque>();
    vaiPara(f.get(), 4);
    QTableView *g = f->DBGrid1;
    const QPoint ponto = g->visualRect(g->currentIndex()).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, ponto);
    QApplication::processEvents();
    ASSERT_TRUE(f->PNLMUDAPRECO->isVisible());
    // The two lists run in parallel: the box at a position carries the label at the same position,
    // and the messages are matched against it. The order must be kept equal when a field is added.
    const QStringList nomes{"DBEdit16", "DBEdit1", "DBEdit2", "DBEdit3"};
    const QStringList rotulos{"Preço Compra", "Preço Custo", "Preço Venda", "Preço Indexado"};
    for (int i = 0; i < nomes.size(); ++i) {
        auto *campo = qobject_cast<QLineEdit *>(Ui::findWidget(f.get(), nomes[i]));
        ASSERT_NE(campo, nullptr);
        const QString antes = campo->text();
        // The values fail in different ways: 1e308 is a finite double but far beyond any price,
        // "inf" and "nan" are texts that number parsing can accept, -5 is a proper number below
        // zero, and "a2" is no number at all.
        for (const QString &valor : {QStringLiteral("1e308"), QStringLiteral("inf"), QStringLiteral("nan"),
                                     QStringLiteral("-5"), QStringLiteral("a2")}) {
            for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Tab}) {
                SCOPED_TRACE(nomes[i].toStdString() + " " + valor.toStdString());
                Ui::type(f.get(), nomes[i], valor);
                dialogs->clear();
                Ui::key(campo, tecla);
                QApplication::processEvents();
                // Exactly one box may appear per key. Refusing on the key and again on the loss of
                // focus would show two.
                ASSERT_EQ(dialogs->texts().size(), 1);
                EXPECT_TRUE(dialogs->last().startsWith(rotulos[i] + QStringLiteral(": \"") + valor + QLatin1Char('"')))
                    << dialogs->last().toStdString();
                EXPECT_EQ(QApplication::focusWidget(), campo);
                EXPECT_EQ(campo->text(), valor);
            }
        }
        dialogs->clear();
        clica(f.get(), "Button1");
        // The box still holds "a2", the last value of the inner loop. The save button words its
        // refusal differently from the Enter and Tab check, which quotes the value after the
        // label.
        EXPECT_EQ(dialogs->texts(), QStringList{rotulos[i] + QStringLiteral(" inválido: a2")});
        // The original text goes back before the next field is tried. Otherwise this field would
        // remain invalid and the save button could complain about it in place of the next one.
        Ui::type(f.get(), nomes[i], antes);
    }
    EXPECT_DOUBLE_EQ(preco("PRECOVENDA"), 7.355);
    EXPECT_DOUBLE_EQ(preco("PRECOCUSTO"), 5.105);

    // Called directly, the operation refuses the same values.
    for (const double v : {std::numeric_limits<double>::infinity(), std::nan(""), -5.0, 1e308}) {
        // The stored prices are read and just the sale price is replaced, so a refusal can concern
        // no other field and its message must begin with that label.
        ControleEstoque::Precos p = *ControleEstoque::precos(db(), 4, QStringLiteral("7890000000042"));
        p.venda = v;
        Transaction tx(db());
        const Resultado<> r = ControleEstoque::gravaPrecos(tx, 4, QStringLiteral("7890000000042"), p);
        ASSERT_FALSE(r.ok()) << v;
        EXPECT_TRUE(r.recusa().mensagem.startsWith(QStringLiteral("Preço Venda: "))) << r.recusa().mensagem.toStdString();
    }
    EXPECT_DOUBLE_EQ(preco("PRECOVENDA"), 7.355);
}

TEST_F(TelaEstoque, RankingCountsHalvesToEvenAndOnlyTheDocumentsOfItsKind)
{
    exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA) VALUES (1, 'VENDA', 'NF')");
    const QDate d1(2026, 12, 1);
    // Each line is rounded before adding: product 1 gives 2 + 2 = 4, product 2 gives 2 + 3 = 5,
    // and product 3's 0.5 becomes 0. A product whose total is 0 still appears in the ranking.
    venda(1, d1, 1, "NF", "S", 1, {{1, 1.5}, {1, 2.5}, {2, 2.0}, {2, 3.0}, {3, 0.5}});
    venda(2, d1.addDays(1), 1, "OR", "O", 1, {{3, 10}});      // a quotation: worst sellers only
    venda(3, d1.addDays(2), 2, "NF", "S", 1, {{4, 100}});     // another company
    venda(4, QDate(2026, 11, 1), 1, "NF", "S", 1, {{4, 50}}); // before the period
    venda(5, d1.addDays(3), 1, "NF", "S", 99, {{4, 7}});      // no such transaction: worst sellers only
    using RankingVendas::Tipo;
    // Writes each entry as description=quantity, in the order returned, so one comparison covers
    // the products, their sums and the sorting. The period runs from 1 to 10 December.
    auto ranking = [&](Tipo t) {
        QStringList r;
        for (const auto &l : RankingVendas::calcula(db(), 1, d1, d1.addDays(9), t))
            r << QStringLiteral("%1=%2").arg(l.descricao).arg(l.quantidade);
        return r;
    };
    EXPECT_EQ(ranking(Tipo::MaisVendidos), (QStringList{"FEIJAO 1KG=5", "ARROZ 5KG=4", "MACARRAO=0"}));
    // This kind also counts the quotation and the sale without a known transaction, so product 3
    // has 0 + 10 = 10 and product 4 has 7. The order is ascending here and descending in the other
    // kind.
    EXPECT_EQ(ranking(Tipo::MenosVendidos), (QStringList{"ARROZ 5KG=4", "FEIJAO 1KG=5", "OLEO=7", "MACARRAO=10"}));

    // Rounding of each line, halves to the even number.
    const std::vector<std::pair<double, int>> casos{{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {2.4, 2},
                                                    {2.6, 3}, {-1.5, -2}, {-2.5, -2}, {7, 7}};
    // October is used by no other sale in this test, so the nine products are counted alone. The
    // period is this single day, which shows that both of its ends are included.
    const QDate d2(2026, 10, 1);
    for (size_t i = 0; i < casos.size(); ++i) {
        exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO) VALUES (?, ?, ?)",
             {int(100 + i), QStringLiteral("R%1").arg(i), QStringLiteral("Q%1").arg(i)});
        venda(int(100 + i), d2, 1, "NF", "S", 1, {{int(100 + i), casos[i].first}});
    }
    // The explicit 20 lifts the limit of entries above the nine products, so that the size check
    // compares against the whole table and not against the default cut.
    const auto linhas = RankingVendas::calcula(db(), 1, d2, d2, Tipo::MaisVendidos, 20);
    ASSERT_EQ(linhas.size(), int(casos.size()));
    for (const auto &l : linhas) {
        // The ranking is ordered by quantity, not by case. The bar code "R4" carries the case's
        // index after its first letter, which finds the expected value again.
        const int i = l.codigo.mid(1).toInt();
        EXPECT_EQ(l.quantidade, casos[i].second) << casos[i].first;
        EXPECT_EQ(l.data, d2);
    }
    // Nine slices of twelve products.
    for (int i = 0; i < 12; ++i) {
        exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO) VALUES (?, ?, ?)",
             {200 + i, QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("P%1").arg(i)});
        // The twelve products sell 1 to 12 units. The best nine are therefore 12 down to 4, which
        // the first and last entries confirm.
        venda(200 + i, QDate(2026, 9, 1), 1, "NF", "S", 1, {{200 + i, double(i + 1)}});
    }
    const auto nove = RankingVendas::calcula(db(), 1, QDate(2026, 9, 1), QDate(2026, 9, 30), Tipo::MaisVendidos);
    ASSERT_EQ(nove.size(), 9);
    EXPECT_EQ(nove.front().quantidade, 12);
    EXPECT_EQ(nove.back().quantidade, 4);

    // On the screen: the period typed, the chart with its slices and title.
    auto f = abre<TFrmEstoque>();
    clica(f.get(), "BitBtn2");
    EXPECT_TRUE(f->PanelRanking->isVisible());
    EXPECT_EQ(f->MskDatIni->text(), QStringLiteral("13/12/2026"));
    // Only digits are typed; the separators belong to the box's mask, as the text read just
    // before, 13/12/2026, shows.
    Ui::type(f.get(), "MskDatIni", "01122026");
    Ui::type(f.get(), "MskDatFim", "10122026");
    clica(f.get(), "BtnRanking");
    EXPECT_EQ(f->grafico()->title(),
              QStringLiteral("Movimentação de Vendas de Produtos Período de 01/12/2026 a 10/12/2026"));
    ASSERT_EQ(f->grafico()->series().size(), 1);
    auto *pizza = qobject_cast<QPieSeries *>(f->grafico()->series().first());
    ASSERT_TRUE(pizza);
    // Three slices, matching the best-seller ranking of the same ten days above, including the
    // product whose quantity rounded to 0.
    ASSERT_EQ(pizza->count(), 3);
    EXPECT_EQ(pizza->slices().first()->label(), QStringLiteral("FEIJAO 1KG (5)"));
    EXPECT_DOUBLE_EQ(pizza->slices().first()->value(), 5);
    f->RB2->setChecked(true);
    clica(f.get(), "BtnRanking");
    // With RB2 chosen the same period gives the four products of the worst-seller ranking, the
    // quotation and the sale without a known transaction included.
    EXPECT_EQ(f->ranking().size(), 4);
    // Month 13 does not exist, so the period is refused with a message and no new ranking is
    // expected.
    Ui::type(f.get(), "MskDatFim", "31132026");
    dialogs->clear();
    clica(f.get(), "BtnRanking");
    EXPECT_EQ(dialogs->texts(), QStringList{"Data inválida! Informe as datas no formato dd/mm/aaaa."});
    clica(f.get(), "BitBtn1");
    EXPECT_TRUE(f->DBGrid1->isVisible());
}

TEST_F(TelaEstoque, TwoWorkstationsRankingDifferentPeriodsAtOnceGetTheirOwn)
{
    exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA) VALUES (1, 'VENDA', 'NF')");
    // Product 2 sells in both periods, last in each but among different products. If one ranking
    // picked up the other's rows, the lists of bar codes would differ from those expected.
    venda(1, QDate(2026, 11, 5), 1, "NF", "S", 1, {{1, 3}, {2, 1}});
    venda(2, QDate(2026, 12, 5), 1, "NF", "S", 1, {{3, 4}, {4, 9}, {2, 2}});
    using RankingVendas::Tipo;
    // The threads count mismatches here and the main thread checks the count after joining both.
    // The counter is atomic because both may raise it at the same moment.
    std::atomic<int> erros{0};
    // A QSqlDatabase connection may be used only in the thread that created it, so each
    // workstation opens its own under a distinct name. A connection that fails to open counts as
    // one error, which keeps the test from passing without having compared anything.
    auto estacao = [&](int n, QDate inicio, QDate fim, QStringList esperado) {
        const QString nome = QStringLiteral("ranking%1").arg(n);
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
            c.setDatabaseName(mainPath());
            c.setUserName(Config::dbUser());
            c.setPassword(Config::dbPassword());
            c.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            if (!c.open()) {
                ++erros;
            } else {
                // One calculation could be over before the other thread has started. Forty rounds
                // make it likely that the two run at the same time.
                for (int i = 0; i < 40; ++i) {
                    QStringList r;
                    for (const auto &l : RankingVendas::calcula(c, 1, inicio, fim, Tipo::MaisVendidos))
                        r << l.codigo;
                    if (r != esperado)
                        ++erros;
                }
                c.close();
            }
        }
        QSqlDatabase::removeDatabase(nome);
    };
    std::thread a(estacao, 1, QDate(2026, 11, 1), QDate(2026, 11, 30),
                  QStringList{"7890000000011", "7890000000028"});
    std::thread b(estacao, 2, QDate(2026, 12, 1), QDate(2026, 12, 31),
                  QStringList{"7890000000042", "7890000000035", "7890000000028"});
    a.join();
    b.join();
    EXPECT_EQ(erros.load(), 0);
}

TEST_F(TelaEstoque, AsAPickerItHandsBackTheRowClosedOnWithFechar)
{
    // One way of closing the picker and the product it should return; an empty expectation means
    // that nothing was chosen.
    struct Caso {
        std::function<void(TFrmEstoque *)> fecha;
        std::optional<int> esperado;
    };
    const std::vector<Caso> casos{
        {[](TFrmEstoque *f) { Ui::click(f, "BtnFechar"); }, 4},
        {[](TFrmEstoque *f) { Ui::key(f->Edit2, Qt::Key_F9); }, 4},
        {[](TFrmEstoque *f) { Ui::key(f->DBGrid1, Qt::Key_Escape); }, 4},
        {[](TFrmEstoque *f) { f->reject(); }, std::nullopt}, // the window's close box
        {[](TFrmEstoque *f) {
             // Product 4 was made current before this, but the search then leaves the list without
             // rows. F9 returns a product in an earlier case, so it is the missing row that makes
             // the result empty here.
             Ui::type(f, "Edit2", "NADA");
             Ui::key(f->Edit2, Qt::Key_F9);
         },
         std::nullopt},
    };
    for (const Caso &c : casos) {
        // Has to be arranged before escolhe, which returns only once the picker is closed. The
        // handler puts the list on product 4 and then closes the window in the case's own way.
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *f = qobject_cast<TFrmEstoque *>(w);
                ASSERT_TRUE(f);
                vaiPara(f, 4);
                c.fecha(f);
            },
            "TFrmEstoque");
        const auto p = TFrmEstoque::escolhe(nullptr);
        // Presence is compared first, since reading the expected code of a case that returns
        // nothing would access an empty optional.
        ASSERT_EQ(p.has_value(), c.esperado.has_value());
        if (p) {
            EXPECT_EQ(p->codigo, *c.esperado);
            EXPECT_EQ(p->codigoBarras, QStringLiteral("7890000000042"));
            EXPECT_EQ(p->descricao, QStringLiteral("OLEO"));
        }
    }
    // The product search finds a product without moving the list.
    auto f = abre<TFrmEstoque>();
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = qobject_cast<TFrmPesquisaProduto *>(w);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->CboChave->currentText(), QStringLiteral("Nome"));
            EXPECT_EQ(d->CboChave->itemText(0), QStringLiteral("Código de Barras"));
            // Enter on the name and then on the quantity completes the search. SABAO is product 5,
            // which company 1 does not stock, so the code is found in the catalogue although the
            // grid has no row for it.
            Ui::type(d, "EdtNome", "SABAO");
            Ui::key(d->EdtNome, Qt::Key_Return);
            Ui::key(d->EditQtd, Qt::Key_Return);
        },
        "TFrmPesquisaProduto");
    clica(f.get(), "Pesquisa");
    EXPECT_EQ(f->CodProdutoEscolhido(), QStringLiteral("5"));
    EXPECT_EQ(f->focusWidget(), f->DBGrid1);
}

// "Cadastro" opens the product register on the row the user is on, whichever
// it is, and shows that product's fields.
TEST_F(TelaEstoque, CadastroOpensTheRegisterOnTheChosenProduct)
{
    RegistroTelas::registra<TFrmProdutos>();
    // The guard takes the registration back on every exit from the test, including the early
    // return of a failed assertion, so it does not carry over to tests that run later in the same
    // process.
    const auto limpa = qScopeGuard([] { RegistroTelas::remove(QStringLiteral("TFrmProdutos")); });
    auto f = abre<TFrmEstoque>();
    // Neither product is on the first row, and the second lies above the first. A register that
    // opened on its first record, or stayed on the product of the previous round, would fail.
    for (const auto &[produto, descricao] : std::vector<std::pair<int, QString>>{{4, "OLEO"}, {2, "FEIJAO 1KG"}}) {
        SCOPED_TRACE(produto);
        vaiPara(f.get(), produto);
        // Stays empty if the register never opens, so the comparison below fails clearly. A plain
        // integer could not tell that apart from a code.
        std::optional<int> aberto;
        QString mostrado;
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *p = qobject_cast<TFrmProdutos *>(w);
                ASSERT_TRUE(p);
                aberto = p->tabela().valor(QStringLiteral("CODPRODUTO")).toInt();
                mostrado = Ui::text(p, QStringLiteral("DBEdit2"));
                p->reject();
            },
            "TFrmProdutos");
        clica(f.get(), "b_new");
        EXPECT_EQ(aberto, std::optional<int>(produto));
        EXPECT_EQ(mostrado, descricao);
    }
}

TEST_F(TelaEstoque, Screenshots)
{
    // The variable names the folder for the pictures. When it is unset or empty the test is
    // skipped, as its purpose is the images and not a check of values.
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA) VALUES (1, 'VENDA', 'NF')");
    // Descriptions as long as the register takes, for the ranking's labels.
    const std::pair<int, const char *> longas[] = {
        {1, "ARROZ AGULHINHA TIPO 1 PACOTE 5KG MARCA PREMIUM"},
        {2, "FEIJAO CARIOCA TIPO 1 PACOTE 1KG SELECIONADO"},
        {3, "MACARRAO ESPAGUETE COM OVOS N 8 PACOTE 500G"},
        {4, "OLEO DE SOJA REFINADO GARRAFA PET 900ML CAIXA"},
    };
    for (const auto &[codigo, descricao] : longas)
        exec("UPDATE PRODUTOS SET DESCRICAO = ? WHERE CODPRODUTO = ?", {QString::fromLatin1(descricao), codigo});
    // Dated 13/12/2026, the starting date the ranking panel shows when it opens, because this test
    // opens the panel without typing a period.
    venda(1, QDate(2026, 12, 13), 1, "NF", "S", 1, {{1, 3}, {2, 5}, {3, 2}, {4, 9}});
    auto f = abre<TFrmEstoque>();
    f->resize(1024, 768);
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/estoque.png"));
    vaiPara(f.get(), 4);
    // The double-click handler is called directly, with the current row already set by vaiPara, so
    // no mouse position is needed. Button5 then closes the price panel before the ranking is
    // opened for its own picture.
    f->DBGrid1DblClick();
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/estoque-precos.png"));
    clica(f.get(), "Button5");
    clica(f.get(), "BitBtn2");
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/estoque-ranking.png"));
}

// The stock screen's rules refuse by value, shown as information: a search
// given letters where a number goes, a product another workstation deleted,
// a loose exit below zero. Nothing is written.
TEST_F(TelaEstoque, StockRuleRefusalsAreReturnedAndWriteNothing)
{
    using ControleEstoque::Busca;
    // These searches are refused while the query is being put together: consulta receives the
    // company, the kind of search and the text, but no connection. "1 OR 1=1" starts with a digit
    // and is refused all the same, so the whole text has to be a number.
    for (const auto &[busca, texto, mensagem] :
         {std::tuple{Busca::Fornecedor, "dois", "Informe somente números no código do fornecedor!"},
          std::tuple{Busca::Fornecedor, "1 OR 1=1", "Informe somente números no código do fornecedor!"},
          std::tuple{Busca::Quantidade, "muito", "Informe a quantidade do estoque em números!"}}) {
        SCOPED_TRACE(texto);
        const Resultado<ControleEstoque::Consulta> c = ControleEstoque::consulta(1, busca, QString::fromUtf8(texto));
        ASSERT_FALSE(c.ok());
        EXPECT_EQ(c.recusa().mensagem, QString::fromUtf8(mensagem));
        EXPECT_EQ(c.recusa().tipo, Dialogs::Kind::Info);
    }
    const Resultado<ControleEstoque::Precos> lidos = ControleEstoque::precos(db(), 99, QStringLiteral("7890000000998"));
    ASSERT_FALSE(lidos.ok());
    EXPECT_EQ(lidos.recusa().mensagem, QStringLiteral("Produto não encontrado!"));

    ControleEstoque::Precos novos{10.0, 11.0, 12.0, 13.0};
    // Each case pairs an operation with the message it must refuse with. The second one uses an
    // existing product with product 1's bar code, showing that code and bar code must both match.
    // The exit takes 4 from the 3 in stock, which would leave -1.
    const std::vector<CasoRecusa> casos{
        {"prices of a product gone",
         [&](Transaction &tx) { return ControleEstoque::gravaPrecos(tx, 99, QStringLiteral("7890000000998"), novos); },
         QStringLiteral("Produto não encontrado!")},
        {"prices under another bar code",
         [&](Transaction &tx) { return ControleEstoque::gravaPrecos(tx, 4, QStringLiteral("7890000000011"), novos); },
         QStringLiteral("Produto não encontrado!")},
        {"a loose exit below zero",
         [](Transaction &tx) { return semValor(ControleEstoque::movimentoAvulso(tx, 1, 1, -4)); },
         QStringLiteral("O estoque não pode fica negativo")},
        {"a loose entry where the company keeps no stock of it",
         [](Transaction &tx) { return semValor(ControleEstoque::movimentoAvulso(tx, 5, 1, 1)); },
         QStringLiteral("Produto sem estoque nesta empresa.")},
    };
    confereRecusas(db(), casos, Dialogs::Kind::Info);
    // The table is read again after the refusals: product 1 keeps its 3 units, product 5 has
    // gained no row in company 1, and product 4 keeps its sale price of 7.355 and not one of the
    // new prices.
    EXPECT_DOUBLE_EQ(qtd(1).toDouble(), 3);
    EXPECT_FALSE(qtd(5).isValid());
    EXPECT_DOUBLE_EQ(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 4").toDouble(), 7.355);
}

} // namespace
