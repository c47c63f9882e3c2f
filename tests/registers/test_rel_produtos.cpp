// The product report screen: its filters narrow the products of the session
// company, the inner joins leave out products without stock row, category
// or supplier, an empty result shows its message, bad input is refused, and
// the controls preset one another as the shop expects.
#include "registers/RelProdutosFixture.h"

#include "registers/products/logic/RelatorioProdutos.h"
#include "support/Operacao.h"

#include <QApplication>
#include <cstdio>
#include <functional>

namespace {

// Picks an entry by keystrokes instead of setting the index, so the combo's own key handling and
// signals run as they do for a user. The callers pass short texts such as "CRI" or "AZ", so a new
// fixture entry that begins the same way could change which one is picked.
void escolheNaLista(QComboBox *c, const QString &texto)
{
    c->setFocus();
    QTest::keyClicks(c, texto);
}

// One row of the filter table. `marca` only sets controls, and the loop runs the report
// afterwards. `esperados` holds product codes that are compared as a sequence, so a right set in
// the wrong order fails too.
struct CasoFiltro {
    const char *nome;
    std::function<void(TFrmRelProdutos *)> marca;
    std::vector<int> esperados; // in the order of category, then name
};

} // namespace

TEST_F(RelProdutosTest, EachFilterNarrowsTheListAndTheJoinsLeaveOutIncompleteProducts)
{
    // Each expected list is the unfiltered 1, 5, 2, 4, 3 with some codes removed, because a filter
    // must not disturb the order. Product 4 stands before 3 because DESINFETANTE sorts before
    // DETERGENTE within their category.
    const std::vector<CasoFiltro> casos = {
        {"no filter: products without stock row, category or supplier are left out", [](TFrmRelProdutos *) {},
         {1, 5, 2, 4, 3}},
        {"description starts with (typed in lower case)",
         [](TFrmRelProdutos *f) { Ui::type(f, QStringLiteral("ComboBoxProdutos"), QStringLiteral("agua")); }, {1, 5}},
        {"supplier", [](TFrmRelProdutos *f) { escolheNaLista(f->DBLookupFornecedor, QStringLiteral("ALFA")); }, {1, 3}},
        {"category", [](TFrmRelProdutos *f) { escolheNaLista(f->DBLookupCategoria, QStringLiteral("LIMP")); }, {4, 3}},
        {"subcategory", [](TFrmRelProdutos *f) { escolheNaLista(f->DBLookupSubCategoria, QStringLiteral("MIN")); }, {1, 4}},
        {"brand", [](TFrmRelProdutos *f) { escolheNaLista(f->DBLookupMarca, QStringLiteral("CRI")); }, {1, 3}},
        {"colour", [](TFrmRelProdutos *f) { escolheNaLista(f->DBLookupCor, QStringLiteral("AZ")); }, {1, 4}},
        {"product code",
         [](TFrmRelProdutos *f) {
             // The code box has to be ticked by hand here, whereas typing in the description combo
             // above ticks its box by itself.
             Ui::click(f, QStringLiteral("ChCodigoProduto"));
             Ui::type(f, QStringLiteral("EditCodigoProduto"), QStringLiteral("3"));
         },
         {3}},
        {"bar code",
         [](TFrmRelProdutos *f) {
             Ui::click(f, QStringLiteral("ChCodigoBarras"));
             Ui::type(f, QStringLiteral("EditCodigoBarras"), QStringLiteral("7890000000028"));
         },
         {2}},
        {"expiry between two dates",
         [](TFrmRelProdutos *f) {
             // Dates are typed as eight digits, day, month, year, without separators: "01122026"
             // is 1 December 2026.
             Ui::click(f, QStringLiteral("ChDataValidade"));
             Ui::type(f, QStringLiteral("Data1"), QStringLiteral("01122026"));
             Ui::type(f, QStringLiteral("Data2"), QStringLiteral("31122026"));
         },
         {1, 3}},
        {"stock altered between two dates",
         [](TFrmRelProdutos *f) {
             Ui::click(f, QStringLiteral("ChDataAlteracao"));
             // Only the first date is typed. The other end of the range keeps what the form starts
             // with, so the expected codes depend on that default as well.
             Ui::type(f, QStringLiteral("data3"), QStringLiteral("01122026"));
         },
         {1, 5, 3}},
        {"stock above 0", [](TFrmRelProdutos *f) { Ui::click(f, QStringLiteral("CheckBox1SALDOESTOQUE")); }, {1, 2, 3}},
        {"stock below 0", [](TFrmRelProdutos *f) { Ui::click(f, QStringLiteral("CheckBox1estoquenegativo")); }, {5}},
        {"stock 0", [](TFrmRelProdutos *f) { Ui::click(f, QStringLiteral("CheckBox1estoquezero")); }, {4}},
        {"stock equal to a number",
         [](TFrmRelProdutos *f) { Ui::type(f, QStringLiteral("estoqueEdit1"), QStringLiteral("6")); }, {3}},
        {"supplier and stock above 0 together",
         [](TFrmRelProdutos *f) {
             // Both filters must hold at once: stock above 0 alone gives 1, 2 and 3, and of these
             // 1 and 3 belong to ALFA, which leaves 2.
             escolheNaLista(f->DBLookupFornecedor, QStringLiteral("BETA"));
             Ui::click(f, QStringLiteral("CheckBox1SALDOESTOQUE"));
         },
         {2}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new form for each case keeps the ticks and texts of one filter from narrowing the
        // next.
        auto form = abre<TFrmRelProdutos>();
        c.marca(form.get());
        const auto doc = visualiza(form.get());
        // The document is read further down, so a missing one has to end the test here. The
        // remaining cases are then not run.
        ASSERT_TRUE(doc);
        EXPECT_EQ(codigosDaGrade(form.get()), c.esperados);
        // The report lists the same products, one detail line each.
        QStringList nomes;
        // A product code doubles as a position in the fixture list: code 3 reads element 2. This
        // holds only while the fixtures are kept in code order, starting at 1 and without gaps.
        for (const int codigo : c.esperados)
            nomes << QString::fromLatin1(produtosFixos()[size_t(codigo - 1)].descricao);
        // The detail band also holds prices, codes and the like, so descriptions are recognised by
        // how they begin; "DE" covers both DESINFETANTE and DETERGENTE. A listed fixture product
        // with another beginning would need its prefix added here.
        QStringList noRelatorio;
        for (const QString &t : doc->textosDaBanda(QStringLiteral("Detalhe")))
            if (t.startsWith(QLatin1String("AGUA")) || t.startsWith(QLatin1String("CERVEJA"))
                || t.startsWith(QLatin1String("DE")))
                noRelatorio << t;
        EXPECT_EQ(noRelatorio, nomes);
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    }
}

TEST_F(RelProdutosTest, ALookupPickedTicksItsBoxAndUntickingForgetsIt)
{
    auto form = abre<TFrmRelProdutos>();
    escolheNaLista(form->DBLookupFornecedor, QStringLiteral("BETA"));
    EXPECT_TRUE(form->CheckFornecedor->isChecked());
    EXPECT_EQ(form->DBLookupFornecedor->currentData().toInt(), 20);
    Ui::click(form.get(), QStringLiteral("CheckFornecedor"));
    // Index -1 means no supplier is selected, so the key 20 cannot come back unnoticed when the
    // box is ticked again.
    EXPECT_EQ(form->DBLookupFornecedor->currentIndex(), -1);

    // The combo turns typed text into capitals, and the exact comparison with "CER" also shows
    // that it does not complete the text to a full description.
    Ui::type(form.get(), QStringLiteral("ComboBoxProdutos"), QStringLiteral("cer"));
    EXPECT_TRUE(form->CheckProduto->isChecked());
    EXPECT_EQ(form->ComboBoxProdutos->currentText(), QStringLiteral("CER"));
    // Entering the combo lists every product's description.
    EXPECT_EQ(form->ComboBoxProdutos->count(), int(produtosFixos().size()));
    Ui::click(form.get(), QStringLiteral("CheckProduto"));
    EXPECT_TRUE(form->ComboBoxProdutos->currentText().isEmpty());
    // Nothing ticked: every listed product.
    visualiza(form.get());
    // Five is fewer than the combo offered above: the combo lists every fixture product, while the
    // report leaves out the incomplete ones.
    EXPECT_EQ(codigosDaGrade(form.get()).size(), 5u);
}

TEST_F(RelProdutosTest, StockBoxesExcludeOneAnotherAndKindsPresetTheirOrdering)
{
    auto form = abre<TFrmRelProdutos>();
    // The steps form a chain: each one selects another stock condition and then checks that the
    // one before was cleared, so their order matters. Choosing zero stock also overwrites the
    // typed 4 with "0", and the minimum stock box moves the report kind to RBSimplesConferencia.
    Ui::click(form.get(), QStringLiteral("CheckBox1SALDOESTOQUE"));
    Ui::type(form.get(), QStringLiteral("estoqueEdit1"), QStringLiteral("4"));
    EXPECT_TRUE(form->CheckBox1qunatestoque->isChecked());
    EXPECT_FALSE(form->CheckBox1SALDOESTOQUE->isChecked());
    Ui::click(form.get(), QStringLiteral("CheckBox1estoquezero"));
    EXPECT_FALSE(form->CheckBox1qunatestoque->isChecked());
    EXPECT_EQ(form->estoqueEdit1->text(), QStringLiteral("0"));
    Ui::click(form.get(), QStringLiteral("CHMINIMO"));
    EXPECT_FALSE(form->CheckBox1estoquezero->isChecked());
    EXPECT_TRUE(form->RBSimplesConferencia->isChecked());
    Ui::click(form.get(), QStringLiteral("CheckBox1estoquenegativo"));
    EXPECT_FALSE(form->CHMINIMO->isChecked());

    // Each pair is a report kind and the ordering button that must be checked after the kind is
    // clicked.
    const std::pair<const char *, const char *> presets[] = {
        {"RB1", "RB21"}, {"RB2", "RB20"}, {"RB3", "RB20"}, {"RB4", "RB20"}, {"RB5", "RB20"}, {"RB6", "RB20"},
        {"RB7", "RB20"}, {"RB8", "RB20"}, {"RB9", "RB20"}, {"RB_1", "RB20"}, {"RBForneced", "RBORDEMFOR"},
        {"RBInventario", "RB21"}, {"RBGeral1", "RB21"}, {"RBSimplesConferencia", "RB21"},
        {"RB_Tabela_Preco", "RB21"},
    };
    for (const auto &[tipo, ordem] : presets) {
        // Goes back to an ordering that no pair expects. Many neighbouring pairs expect RB20, so
        // without this a kind that sets nothing would pass on the choice left by the one before.
        Ui::click(form.get(), QStringLiteral("RBCodigoProduto"));
        Ui::click(form.get(), QString::fromLatin1(tipo));
        EXPECT_TRUE(Ui::find<QRadioButton>(form.get(), QString::fromLatin1(ordem))->isChecked()) << tipo;
    }
    // An option that belongs to one kind selects that kind, and moving to another kind clears the
    // option. The loop ended on RB_Tabela_Preco, so RBGeral1 can only be checked because of this
    // click. RB9_SemBarras and RB9 follow the same rule.
    Ui::click(form.get(), QStringLiteral("CBSemPreco"));
    EXPECT_TRUE(form->RBGeral1->isChecked());
    Ui::click(form.get(), QStringLiteral("RB_Tabela_Preco"));
    EXPECT_FALSE(form->CBSemPreco->isChecked());
    Ui::click(form.get(), QStringLiteral("RB9_SemBarras"));
    EXPECT_TRUE(form->RB9->isChecked());
    Ui::click(form.get(), QStringLiteral("RB_1"));
    EXPECT_FALSE(form->RB9_SemBarras->isChecked());
    // The bulk increase leaves the ordering as it was.
    Ui::click(form.get(), QStringLiteral("RBCodigoProduto"));
    Ui::click(form.get(), QStringLiteral("RB_Majora"));
    EXPECT_TRUE(form->RBCodigoProduto->isChecked());
}

TEST_F(RelProdutosTest, MinimumStockListingDropsTheOtherFilters)
{
    auto form = abre<TFrmRelProdutos>();
    // Product 1 is asked for first, yet it is missing from the result below, which shows that the
    // minimum stock listing ignores the code filter.
    Ui::click(form.get(), QStringLiteral("ChCodigoProduto"));
    Ui::type(form.get(), QStringLiteral("EditCodigoProduto"), QStringLiteral("1"));
    Ui::click(form.get(), QStringLiteral("CHMINIMO"));
    const auto doc = visualiza(form.get());
    ASSERT_TRUE(doc);
    // Minimum 5 with stock 5 is listed, 5 with 6 is not, minimum 0 never;
    // minimum 3 with stock -2 is.
    EXPECT_EQ(codigosDaGrade(form.get()), (std::vector<int>{5, 2}));
    // The totals cover the two listed rows and count negative stock as it is: -2 + 5 = 3 for stock
    // and 3 + 5 = 8 for the minimum.
    const QStringList resumo = doc->textosDaBanda(QStringLiteral("Resumo"));
    EXPECT_EQ(resumo, (QStringList{QStringLiteral("Quantidade Total Estoque:"), QStringLiteral("3"),
                                   QStringLiteral("Quantidade Total Estoque Minimo:"), QStringLiteral("8"),
                                   QStringLiteral("Total de Produtos:"), QStringLiteral("2")}));
}

TEST_F(RelProdutosTest, EmptyResultAndBadInputShowTheirMessagesAndPrintNothing)
{
    struct Caso {
        const char *nome;
        std::function<void(TFrmRelProdutos *)> marca;
        QString mensagem;
    };
    const Caso casos[] = {
        {"a product that no listing shows",
         [](TFrmRelProdutos *f) {
             Ui::click(f, QStringLiteral("ChCodigoProduto"));
             Ui::type(f, QStringLiteral("EditCodigoProduto"), QStringLiteral("8"));
         },
         QStringLiteral("Pesquisa não obteve resultado...")},
        {"nothing matches on a label run",
         [](TFrmRelProdutos *f) {
             Ui::click(f, QStringLiteral("RB4"));
             Ui::type(f, QStringLiteral("ComboBoxProdutos"), QStringLiteral("XYZ"));
         },
         QStringLiteral("Pesquisa não obteve resultado...")},
        {"letters in the product code",
         [](TFrmRelProdutos *f) {
             Ui::click(f, QStringLiteral("ChCodigoProduto"));
             // The text starts with a digit but is refused as a whole, and the message repeats it
             // unchanged.
             Ui::type(f, QStringLiteral("EditCodigoProduto"), QStringLiteral("1' OR 1=1"));
         },
         QStringLiteral("Código Produto inválido: 1' OR 1=1")},
        {"a date that does not exist",
         [](TFrmRelProdutos *f) {
             Ui::click(f, QStringLiteral("ChDataValidade"));
             // Eight well-formed digits, so only a calendar check can refuse 31 February.
             Ui::type(f, QStringLiteral("Data1"), QStringLiteral("31022026"));
         },
         QStringLiteral("31/02/2026 NÃO é data válida.")},
        {"a stock quantity that is no number",
         [](TFrmRelProdutos *f) { Ui::type(f, QStringLiteral("estoqueEdit1"), QStringLiteral("dez")); },
         QStringLiteral("Quantidade de Estoque inválida: dez")},
        {"a ticked look-up without a value",
         [](TFrmRelProdutos *f) { Ui::click(f, QStringLiteral("CheckMarca")); },
         QStringLiteral("Escolha um valor para o filtro marcado: Marca")},
        {"a label start that is no number",
         [](TFrmRelProdutos *f) {
             Ui::click(f, QStringLiteral("RB_1"));
             Ui::type(f, QStringLiteral("EditRB_1"), QStringLiteral("a"));
         },
         QStringLiteral("Posição inicial da etiqueta inválida: a")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The whole list of messages is compared with a single text below, so anything left from
        // the previous case would fail this one.
        dialogs->clear();
        auto form = abre<TFrmRelProdutos>();
        c.marca(form.get());
        visualiza(form.get(), false);
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        // Neither a preview nor a message box may stay open after the refusal.
        EXPECT_FALSE(QApplication::activeModalWidget());
    }
}

TEST_F(RelProdutosTest, FillingEmptyFieldsMakesSureCategoryAndSupplierExistInOneAction)
{
    // Prepares each gap the action has to fill: the category 1 and supplier 0 rows are gone,
    // product 3 has category 0, and product 4 has neither category nor supplier.
    exec("DELETE FROM CATEG_PRODUTO WHERE CTG_PRO_CODIGO = 1");
    exec("DELETE FROM TBFORNECEDOR WHERE CONTROLE = 0");
    exec("UPDATE PRODUTOS SET CODCATEGORIA = 0 WHERE CODPRODUTO = 3");
    exec("UPDATE PRODUTOS SET CODCATEGORIA = NULL, CODFORNECEDOR = NULL WHERE CODPRODUTO = 4");
    // First a failure part-way (the database refuses one product): nothing
    // of the action stays written.
    exec("CREATE EXCEPTION E_TESTE 'recusado'");
    // The trigger refuses product 4 alone, so whatever the action wrote before reaching it must be
    // undone. The checks after the click look at the added rows and at product 3 for that.
    exec("CREATE TRIGGER T_TESTE FOR PRODUTOS BEFORE UPDATE AS BEGIN "
         "IF (NEW.CODPRODUTO = 4) THEN EXCEPTION E_TESTE; END");
    auto form = abre<TFrmRelProdutos>();
    Ui::click(form.get(), QStringLiteral("BitBtn4"));
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("recusado"))) << dialogs->last().toStdString();
    EXPECT_FALSE(form->Panel1->isVisible());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CATEG_PRODUTO WHERE CTG_PRO_CODIGO IN (0, 1)").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TBFORNECEDOR WHERE CONTROLE = 0").toInt(), 0);
    EXPECT_EQ(scalar("SELECT CODCATEGORIA FROM PRODUTOS WHERE CODPRODUTO = 3").toInt(), 0);

    // The second click uses the same form, so a failed attempt must leave it able to run the
    // action again.
    exec("DROP TRIGGER T_TESTE");
    dialogs->clear();
    Ui::click(form.get(), QStringLiteral("BitBtn4"));
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    EXPECT_FALSE(form->Panel1->isVisible());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CATEG_PRODUTO WHERE CTG_PRO_CODIGO IN (0, 1)").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TBFORNECEDOR WHERE CONTROLE = 0").toInt(), 1);
    EXPECT_EQ(scalar("SELECT CODCATEGORIA FROM PRODUTOS WHERE CODPRODUTO = 3").toInt(), 1);
    EXPECT_EQ(scalar("SELECT CODCATEGORIA FROM PRODUTOS WHERE CODPRODUTO = 4").toInt(), 1);
    EXPECT_EQ(scalar("SELECT CODFORNECEDOR FROM PRODUTOS WHERE CODPRODUTO = 4").toInt(), 0);
    // This looks at the whole table, not just one company's products. Supplier 0 is not counted as
    // missing, because it is the value the action fills in.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTOS WHERE CODCATEGORIA IS NULL OR CODCATEGORIA = 0 "
                     "OR CODFORNECEDOR IS NULL").toInt(), 0);
    // Every product of the company is listed again, all in category 1 now
    // (product 4 with supplier 0).
    visualiza(form.get());
    // With a single category left, the name alone decides the order, and it gives the same
    // sequence as the unfiltered list.
    EXPECT_EQ(codigosDaGrade(form.get()), (std::vector<int>{1, 5, 2, 4, 3}));
}

TEST_F(RelProdutosTest, TheStatementBindsEveryTypedValue)
{
    // Both values contain quote marks and SQL words. They must appear only among the bound values,
    // in the order company, description, bar code, and running the statement must find nothing and
    // leave the table's row count unchanged.
    RelatorioProdutos::Filtros f;
    f.produto = QStringLiteral("A'; DELETE FROM PRODUTOS; --");
    f.codigoBarras = QStringLiteral("1' OR '1'='1");
    const auto c = RelatorioProdutos::consulta(f, 1, RelatorioProdutos::Ordenacao::Produto);
    EXPECT_FALSE(c.sql.contains(QStringLiteral("DELETE")));
    EXPECT_FALSE(c.sql.contains(QStringLiteral("OR '1'")));
    EXPECT_EQ(c.valores, (QVariantList{1, *f.produto, *f.codigoBarras}));
    QSqlQuery q = Sql::consulta(db(), c.sql, c.valores);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), int(produtosFixos().size()));
}

// The report window at the smallest screen it serves, with a listing shown.
TEST_F(RelProdutosTest, Screenshot)
{
    // Runs only when the variable names a folder for the picture; otherwise the test is skipped,
    // width check included.
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    auto form = abre<TFrmRelProdutos>();
    visualiza(form.get());
    std::printf("product report window: minimum %d px, frame %d px wide\n", form->minimumSizeHint().width(),
                form->frameGeometry().width());
    EXPECT_LE(form->frameGeometry().width(), 1024);
    EXPECT_TRUE(Ui::grab(form.get(), pasta + "/rel-produtos.png"));
}
