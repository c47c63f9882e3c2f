// The product register's pages that hang off the product: the size grade
// (unsold units of the session company, their counts and the stock they
// decide), the kit's components (chosen through the picker, cost of the
// moment, quantity to two decimals), the applications and the stock rows of
// every company.
#include "registers/ProdutosFixture.h"

#include "registers/products/logic/GradeProduto.h"
#include "registers/products/logic/KitProduto.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"

#include "core/Sql.h"
#include "core/Transaction.h"
#include "support/Modal.h"
#include "ui/search/ListaPesquisa.h"

#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include <functional>

namespace {

// Opens the product form on one of its tabs, works its buttons, fields and grids as a user would,
// and compares labels, messages and stored rows. The tests start from product 7, a grade product
// with stock 40 in company 1 and 6 in company 2, and naPagina brings the form to the product and
// tab wanted. Showing the grade tab already writes: the company's stock becomes its number of
// unsold units, so a stock still at 40 means that no recount took place. One test calls the
// GradeProduto functions without the form, to check what they return and leave behind.
class ProdutosPaginas : public ProdutosTest {
protected:
    void SetUp() override
    {
        ProdutosTest::SetUp();
        produto(7, "7890000000017", "CAMISETA GOLA V");
        // GRADE = 'SIM' is what makes the product a grade product; without it the grade actions
        // refuse.
        exec("UPDATE PRODUTOS SET GRADE = 'SIM' WHERE CODPRODUTO = 7");
        // Quantities unlike the number of units any test creates, so that a recount, or the lack
        // of one, is visible.
        exec("INSERT INTO ESTOQUE (EST_CODIGO, EST_CODIGO_PRO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (1, 7, 1, 40)");
        exec("INSERT INTO ESTOQUE (EST_CODIGO, EST_CODIGO_PRO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (2, 7, 2, 6)");
    }
    // Inserts a unit of product 7 behind the form's back: neither ESTOQUE nor NEXT.GRADE is
    // touched, so a stock that follows the units was set by the code under test. By default the
    // unit is unsold and in company 1.
    void unidade(int codigo, const char *tamanho, int empresa = 1, const char *vendido = "NAO")
    {
        exec("INSERT INTO GRADE_TAMANHO (GT_CODIGO, GT_CODPRODUTO, GT_COD_FILIAL, GT_TAMANHO, GT_VENDIDO, GT_NUMERO) "
             "VALUES (?, 7, ?, ?, ?, '1')",
             {codigo, empresa, tamanho, vendido});
    }
    // The counts come in the order P, M, G, GG, so {"3", "0", "0", "2"} means three P and two GG.
    static QStringList contagem(QWidget *f)
    {
        return {texto(f, "LblP"), texto(f, "LblM"), texto(f, "LblG"), texto(f, "LblGG")};
    }
    // Reads the stored quantity, not what the form shows.
    double estoque(int produto = 7, int empresa = 1)
    {
        return scalar("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = ?",
                      {produto, empresa})
            .toDouble();
    }
    static int linhas(QWidget *f, const char *grade)
    {
        return Ui::find<QTableView>(f, QString::fromLatin1(grade))->model()->rowCount();
    }
    // Gives the cell as displayed, so numbers are compared in their formatted text, such as
    // "1,23".
    static QString celula(QWidget *f, const char *grade, int linha, int coluna)
    {
        auto *m = Ui::find<QTableView>(f, QString::fromLatin1(grade))->model();
        return m->index(linha, coluna).data().toString();
    }
    // Moves the current row as a click would; the pending events are processed so that what
    // depends on the selection is up to date before the next step.
    static void selecionaLinha(QWidget *f, const char *grade, int linha)
    {
        auto *g = Ui::find<QTableView>(f, QString::fromLatin1(grade));
        g->setFocus();
        g->setCurrentIndex(g->model()->index(linha, 0));
        QApplication::processEvents();
    }
    // The product is located before the tab is shown, because showing the tab works on the current
    // product. The caller owns the form and must keep the pointer for as long as it uses the
    // widgets.
    std::unique_ptr<TFrmProdutos> naPagina(const char *pagina, int produto = 7)
    {
        auto f = abre<TFrmProdutos>();
        EXPECT_TRUE(f->tabela().localiza("CODPRODUTO", produto));
        auto *p = f->findChild<QWidget *>(QString::fromLatin1(pagina));
        EXPECT_TRUE(p);
        f->PageControl1->setCurrentWidget(p);
        QApplication::processEvents();
        return f;
    }
};

// Showing the page counts the session company's unsold units by size and
// makes their sum the product's stock there.
TEST_F(ProdutosPaginas, GradeCountsUnsoldUnitsOfTheCompanyAndSetsTheStock)
{
    unidade(1, "P");
    unidade(2, "P");
    unidade(3, "GG");
    unidade(4, "P");
    unidade(5, "GG");
    unidade(6, "M", 1, "SIM"); // sold
    unidade(7, "G", 2);        // another company
    auto f = naPagina("TabSheet2");
    // Units 1, 2 and 4 are the three P, units 3 and 5 the two GG. The sold M and the other
    // company's G are not counted.
    EXPECT_EQ(contagem(f.get()), (QStringList{"3", "0", "0", "2"}));
    EXPECT_EQ(estoque(), 5.0);
    // Company 2 keeps its 6 although it has one unit of its own: only the session company is
    // recounted.
    EXPECT_EQ(estoque(7, 2), 6.0);
    EXPECT_EQ(linhas(f.get(), "DBGridGrade"), 5);
    EXPECT_EQ(texto(f.get(), "LblNomeGrade"), QStringLiteral("CAMISETA GOLA V"));
    EXPECT_EQ(texto(f.get(), "LblReferenciaGrade"), QStringLiteral("7890000000017"));

    // Deleting one unit deletes exactly that one, and the stock follows.
    selecionaLinha(f.get(), "DBGridGrade", 2); // unit 3, GG
    // Confirms which unit is selected before it is deleted.
    EXPECT_EQ(texto(f.get(), "DBEdit24"), QStringLiteral("3"));
    // The answer is given in advance, because the confirmation comes up during the click.
    dialogs->answerYes();
    clica(f.get(), "BitBtn11");
    EXPECT_EQ(dialogs->shown().back().text, QStringLiteral("Deseja Excluir Este Registro?"));
    EXPECT_EQ(scalar("SELECT LIST(GT_CODIGO) FROM (SELECT GT_CODIGO FROM GRADE_TAMANHO ORDER BY GT_CODIGO)").toString(),
              QStringLiteral("1,2,4,5,6,7"));
    // The labels and the stock are renewed by the deletion itself, without leaving the page: 5 - 1
    // = 4.
    EXPECT_EQ(contagem(f.get()), (QStringList{"3", "0", "0", "1"}));
    EXPECT_EQ(estoque(), 4.0);
}

// "Gerar Sequencialmente": the units take consecutive codes of NEXT.GRADE.
// "Novo"/"Gravar" add one unit; a unit chosen in the grid is changed.
TEST_F(ProdutosPaginas, GradeGeneratesInSequenceAndSavesUnits)
{
    // The counter holds the last code used, so the first unit takes 21.
    exec("UPDATE NEXT SET GRADE = 20");
    auto f = naPagina("TabSheet2");
    QWidget *w = f.get();
    EXPECT_EQ(contagem(w), (QStringList{"0", "0", "0", "0"}));
    // With no units, opening the page has already turned the 40 into 0.
    EXPECT_EQ(estoque(), 0.0);
    // The quantity cannot be typed until a size is chosen; choosing one enables the field and
    // moves the focus there.
    EXPECT_FALSE(f->EditQtd->isEnabled());
    escolhe(w, "ComboBox1", "M");
    EXPECT_TRUE(f->EditQtd->isEnabled());
    EXPECT_EQ(focado(), QStringLiteral("EditQtd"));
    Ui::type(w, "EditQtd", "4");
    Ui::type(w, "EditNumero", "38");
    clica(w, "BitBtn8");
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                "SELECT GT_CODIGO, GT_NUMERO, GT_TAMANHO, GT_VENDIDO, GT_COD_FILIAL, GT_CODBARRAS, "
                                "GT_NUMERO_SERIE, GT_NUMERO_DOC, GT_CODENTRADA, GT_CODFORNECEDOR FROM GRADE_TAMANHO "
                                "ORDER BY GT_CODIGO");
    QStringList unidades;
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < 10; ++i)
            campos << q.value(i).toString();
        unidades << campos.join('|');
    }
    // Four units with codes 21 to 24, unsold and in company 1. They share the number and size
    // typed and carry the product's bar code; the serial, document, goods-inward and supplier
    // columns are 0, not null.
    EXPECT_EQ(unidades, (QStringList{"21|38|M|NAO|1|7890000000017|0|0|0|0", "22|38|M|NAO|1|7890000000017|0|0|0|0",
                                     "23|38|M|NAO|1|7890000000017|0|0|0|0", "24|38|M|NAO|1|7890000000017|0|0|0|0"}));
    // 20 + 4 = 24, so the next unit gets 25, as the one added below does.
    EXPECT_EQ(scalar("SELECT GRADE FROM NEXT").toInt(), 24);
    EXPECT_EQ(contagem(w), (QStringList{"0", "4", "0", "0"}));
    EXPECT_EQ(estoque(), 4.0);

    clica(w, "BtnNovo2");
    EXPECT_EQ(focado(), QStringLiteral("DBEdit25"));
    Ui::type(w, "DBEdit25", "40");
    escolhe(w, "DBComboBoxTamanho", "G");
    dialogs->clear();
    clica(w, "BtnGrava2");
    EXPECT_EQ(dialogs->texts(), QStringList{"Registro atualizado com sucesso!!"});
    EXPECT_EQ(scalar("SELECT GT_NUMERO || GT_TAMANHO FROM GRADE_TAMANHO WHERE GT_CODIGO = 25").toString(),
              QStringLiteral("40G"));
    EXPECT_EQ(contagem(w), (QStringList{"0", "4", "1", "0"}));
    EXPECT_EQ(estoque(), 5.0);

    // Row 0 is unit 21. With a unit selected and no "Novo" before it, the same save button changes
    // that unit instead of adding one.
    selecionaLinha(w, "DBGridGrade", 0);
    escolhe(w, "DBComboBoxTamanho", "GG");
    clica(w, "BtnGrava2");
    EXPECT_EQ(scalar("SELECT GT_TAMANHO FROM GRADE_TAMANHO WHERE GT_CODIGO = 21").toString(), QStringLiteral("GG"));
    // One M became a GG, so the sizes shift while the total stays at 5.
    EXPECT_EQ(contagem(w), (QStringList{"0", "3", "1", "1"}));

    // Bad input: a clear message, nothing written.
    struct Caso {
        QString tamanho, quantidade, mensagem;
    };
    // Text, zero and too large a quantity share one message. The last case has a good quantity and
    // no size, so only the size can be at fault.
    for (const Caso &c : std::vector<Caso>{{"M", "abc", GradeProduto::QuantidadeInvalida},
                                           {"M", "0", GradeProduto::QuantidadeInvalida},
                                           {"M", "5000", GradeProduto::QuantidadeInvalida},
                                           {"", "2", GradeProduto::TamanhoInvalido}}) {
        SCOPED_TRACE(c.quantidade.toStdString());
        // findText gives -1 for a text that is not in the list, and index -1 leaves the combo with
        // nothing chosen.
        f->ComboBox1->setCurrentIndex(f->ComboBox1->findText(c.tamanho));
        // setText and not typing, since it also fills a disabled field.
        f->EditQtd->setText(c.quantidade);
        dialogs->clear();
        clica(w, "BitBtn8");
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        // Still the four generated units and the one added by hand.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM GRADE_TAMANHO").toInt(), 5);
    }
}

// The grade's writes refuse by returning the refusal, shown as information:
// the units, the stock and the counter are as they were, and the caller's
// transaction is left open for the caller to roll back.
TEST_F(ProdutosPaginas, GradeWritesReturnTheirRefusalAndWriteNothing)
{
    unidade(1, "P");
    using GradeProduto::Contagem;
    struct Caso {
        const char *nome;
        std::function<Resultado<>(Transaction &)> escrita;
        QString mensagem;
    };
    // The writes return results of different types, some with a value. This drops the value and
    // keeps the refusal, so that all of them fit the single type in Caso.
    const auto semValor = [](const auto &r) -> Resultado<> {
        if (!r)
            return r.recusa();
        return {};
    };
    // Each call breaks one rule and is otherwise acceptable. Product 1 does not exist in this
    // test, so a missing product is refused in the same words as one that is not a grade product.
    const std::vector<Caso> casos{
        {"size not in the list",
         [&](Transaction &tx) { return semValor(GradeProduto::novaUnidade(tx, 7, 1, "1", "XG")); },
         GradeProduto::TamanhoInvalido},
        {"number too long",
         [&](Transaction &tx) { return GradeProduto::alteraUnidade(tx, 1, "12345678901", "M"); },
         GradeProduto::NumeroLongo},
        {"unit no longer there",
         [&](Transaction &tx) { return GradeProduto::alteraUnidade(tx, 99, "1", "M"); },
         QStringLiteral("Unidade 99 não encontrada.")},
        {"quantity out of range",
         [&](Transaction &tx) { return semValor(GradeProduto::geraSequencia(tx, 7, 1, "M", 1000, "1")); },
         GradeProduto::QuantidadeInvalida},
        {"not a grade product",
         [&](Transaction &tx) { return semValor(GradeProduto::novaUnidade(tx, 1, 1, "1", "M")); },
         GradeProduto::NaoEhGrade},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The write gets a transaction it did not open, which is how a write that ended it on its
        // own account would be noticed.
        const Resultado<> r = emTransacaoVerificada(db(), c.escrita);
        // ASSERT, because the lines below read the refusal, which is there only when the result is
        // not ok.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.recusa().mensagem, c.mensagem);
        EXPECT_EQ(r.recusa().tipo, Dialogs::Kind::Info);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM GRADE_TAMANHO").toInt(), 1);
        EXPECT_EQ(scalar("SELECT GT_TAMANHO FROM GRADE_TAMANHO WHERE GT_CODIGO = 1").toString(), QStringLiteral("P"));
        // A recount would have left 1, the number of units, so 40 shows that the stock was not
        // touched either.
        EXPECT_EQ(estoque(), 40.0);
    }
    // The good case, for contrast: the caller commits, and the transaction is over when the lambda
    // returns, before the checks read the tables.
    const Resultado<QList<int>> geradas = [&] {
        Transaction tx(db());
        auto r = GradeProduto::geraSequencia(tx, 7, 1, "G", 2, "5");
        tx.commit();
        return r;
    }();
    ASSERT_TRUE(geradas.ok());
    // The result carries a list with one entry for each unit generated.
    EXPECT_EQ(geradas->size(), 2);
    // One P and two new G make 3. The stock is set by geraSequencia itself, with no page involved.
    EXPECT_EQ(estoque(), 3.0);
}

// A product that is not a grade product: every grade action refuses.
TEST_F(ProdutosPaginas, GradeRefusesAProductThatIsNotAGradeProduct)
{
    exec("UPDATE PRODUTOS SET GRADE = 'NAO' WHERE CODPRODUTO = 7");
    unidade(1, "P");
    auto f = naPagina("TabSheet2");
    // The stored unit is not listed, because the product is not a grade product.
    EXPECT_EQ(linhas(f.get(), "DBGridGrade"), 0);
    EXPECT_EQ(estoque(), 40.0); // the stock is not the grade's
    // A size and a quantity are filled in, so that the generation cannot be refused for lack of
    // them.
    f->ComboBox1->setCurrentIndex(1);
    f->EditQtd->setText("2");
    // Each button gives this one message and nothing else; the delete button refuses before it
    // asks for confirmation.
    for (const char *botao : {"BtnNovo2", "BtnGrava2", "BitBtn11", "BitBtn8"}) {
        SCOPED_TRACE(botao);
        dialogs->clear();
        clica(f.get(), botao);
        EXPECT_EQ(dialogs->texts(), QStringList{"Produto Não Está Definido como Grade!!"});
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GRADE_TAMANHO").toInt(), 1);
    EXPECT_EQ(estoque(), 40.0);
}

// Kit: components through the picker with their quantity; the price is the
// component's cost of the moment; a component twice is refused.
TEST_F(ProdutosPaginas, KitComponentsThroughThePicker)
{
    produto(8, "7890000000024", "BOTAO PRESSAO");
    produto(9, "7890000000031", "ETIQUETA BORDADA");
    exec("UPDATE PRODUTOS SET PRECOCUSTO = 10, UNIDADE = 'PAR' WHERE CODPRODUTO = 8");
    exec("UPDATE PRODUTOS SET PRECOCUSTO = 2.5 WHERE CODPRODUTO = 9");
    auto f = naPagina("TabSheet4");
    QWidget *w = f.get();
    // The label is the kit's total, zero while the kit is empty.
    EXPECT_EQ(texto(w, "Label72"), QStringLiteral("0,00"));

    // Adds one component the way a user does. The steps for the picker are registered before the
    // click, because the click does not return until the modal window closes. Name and quantity
    // are captured by value, as the steps run later, inside that window.
    auto inclui = [&](const QString &nome, const QString &quantidade) {
        Ui::quandoModal(
            [nome, quantidade](QWidget *m) {
                auto *d = qobject_cast<TFrmPesquisaProduto *>(m);
                ASSERT_TRUE(d);
                EXPECT_EQ(d->CboChave->count(), 5);
                EXPECT_EQ(d->CboChave->currentText(), QStringLiteral("Nome"));
                EXPECT_EQ(Ui::text(d, "Label2"), QStringLiteral("Quantidade  para  Formação de KIT"));
                Ui::type(d, "EdtNome", nome);
                // The first Return acts on the name typed, the second confirms the quantity and
                // ends the choice.
                Ui::key(d->EdtNome, Qt::Key_Return);
                Ui::type(d, "EditQtd", quantidade);
                Ui::key(d->EditQtd, Qt::Key_Return);
            },
            "TFrmPesquisaProduto");
        // Cleared just before the click, so that the messages checked afterwards belong to this
        // attempt alone.
        dialogs->clear();
        clica(w, "BitBtn13");
    };
    // The quantity is typed with a decimal comma and has one decimal too many on purpose.
    inclui("BOTAO", "1,234");
    EXPECT_EQ(dialogs->texts(), QStringList{"Produto cadastrado com sucesso!"});
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                "SELECT PK_COD_PRODUTO_FK, PK_CODPRODUTO, PK_UNIDA, PK_QUANT, PK_PRECO, PK_TOTAL "
                                "FROM PRODUTO_KIT");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 7);
    EXPECT_EQ(q.value(1).toInt(), 8);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("PAR"));
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 1.23);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 10.0);
    // The total uses the rounded quantity: 1.23 x 10 = 12.30, where 1.234 would have given 12.34.
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 12.3);
    EXPECT_EQ(celula(w, "DBGrid3", 0, 1), QStringLiteral("BOTAO PRESSAO"));
    EXPECT_EQ(celula(w, "DBGrid3", 0, 3), QStringLiteral("1,23"));

    inclui("BOTAO", "2");
    EXPECT_EQ(dialogs->texts(), QStringList{"Produto Já cadastrado!"});
    inclui("ETIQUETA", "abc");
    EXPECT_EQ(dialogs->texts(), QStringList{KitProduto::QuantidadeInvalida});
    // Above zero as typed, but 0.00 at two decimals, so it is refused like a text that is no
    // number.
    inclui("ETIQUETA", "0,001");
    EXPECT_EQ(dialogs->texts(), QStringList{KitProduto::QuantidadeInvalida});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTO_KIT").toInt(), 1);

    // 10.00 + 2.50 = 12.50; later cost changes do not reach the kit.
    exec("UPDATE PRODUTO_KIT SET PK_QUANT = 1, PK_TOTAL = 10");
    inclui("ETIQUETA", "1");
    // The cost changes after the component went in at 2.50. A total worked out from today's cost
    // would be 10 + 99 = 109.
    exec("UPDATE PRODUTOS SET PRECOCUSTO = 99 WHERE CODPRODUTO = 9");
    clica(w, "BitBtn16");
    EXPECT_EQ(texto(w, "Label72"), QStringLiteral("12,50"));
    EXPECT_EQ(linhas(w, "DBGrid3"), 2);

    // Row 0 is the BOTAO component; once it is deleted, the total falls to the 2.50 of the other.
    selecionaLinha(w, "DBGrid3", 0);
    dialogs->answerYes();
    clica(w, "BitBtn15");
    EXPECT_EQ(scalar("SELECT PK_CODPRODUTO FROM PRODUTO_KIT").toInt(), 9);
    EXPECT_EQ(texto(w, "Label72"), QStringLiteral("2,50"));
}

// Applications: new, saved in upper case, changed, deleted.
TEST_F(ProdutosPaginas, Applications)
{
    auto f = naPagina("TabSheet3");
    QWidget *w = f.get();
    clica(w, "BitBtn9");
    EXPECT_EQ(focado(), QStringLiteral("DBEdit27"));
    Ui::type(w, "DBEdit27", "fusca 1970");
    dialogs->clear();
    clica(w, "BitBtn10");
    EXPECT_EQ(dialogs->texts(), QStringList{"Registro atualizado com sucesso!!"});
    // Typed in lower case, stored in upper case and tied to product 7.
    EXPECT_EQ(scalar("SELECT TA_COD_PRODUTO || ':' || TA_DESCRICAO FROM TIPO_APLICACAO").toString(),
              QStringLiteral("7:FUSCA 1970"));
    EXPECT_EQ(celula(w, "DBGrid2", 0, 0), QStringLiteral("FUSCA 1970"));

    // A new application saved with nothing typed is refused with a message.
    clica(w, "BitBtn9");
    dialogs->clear();
    clica(w, "BitBtn10");
    EXPECT_EQ(dialogs->texts(), QStringList{"Informe a descrição da aplicação."});
    // The refused record is still being entered, so typing the description and saving again
    // completes it without another click on BitBtn9.
    Ui::type(w, "DBEdit27", "BRASILIA");
    clica(w, "BitBtn10");
    selecionaLinha(w, "DBGrid2", 0);
    Ui::type(w, "DBEdit27", "FUSCA 1300");
    clica(w, "BitBtn10");
    // Listed by code, FUSCA 1300 comes first: the first record was changed in place, not replaced
    // by a new one.
    EXPECT_EQ(scalar("SELECT LIST(TA_DESCRICAO) FROM (SELECT TA_DESCRICAO FROM TIPO_APLICACAO ORDER BY TA_CODIGO)")
                  .toString(),
              QStringLiteral("FUSCA 1300,BRASILIA"));
    // Row 1 is BRASILIA, the second one saved.
    selecionaLinha(w, "DBGrid2", 1);
    dialogs->answerYes();
    clica(w, "BitBtn12");
    EXPECT_EQ(scalar("SELECT LIST(TA_DESCRICAO) FROM TIPO_APLICACAO").toString(), QStringLiteral("FUSCA 1300"));
    EXPECT_EQ(linhas(w, "DBGrid2"), 1);
}

// The stock page lists the product's row in every company.
TEST_F(ProdutosPaginas, StockOfEveryCompany)
{
    auto f = naPagina("EstoqueTotalEmpresa");
    ASSERT_EQ(linhas(f.get(), "DBGrid5"), 2);
    EXPECT_EQ(celula(f.get(), "DBGrid5", 0, 0), QStringLiteral("1"));
    // Still 40 although the product has no units, because the grade page was never shown here.
    EXPECT_EQ(celula(f.get(), "DBGrid5", 0, 3), QStringLiteral("40,00"));
    EXPECT_EQ(celula(f.get(), "DBGrid5", 1, 0), QStringLiteral("2"));
    EXPECT_EQ(celula(f.get(), "DBGrid5", 1, 3), QStringLiteral("6,00"));
}

// Renders the register's pages to PNGs under $VENDRAL_SHOTS (skipped when unset).
TEST_F(ProdutosPaginas, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    // One row of each kind, so that the grade, kit and application pages have something to show.
    unidade(1, "P");
    unidade(2, "GG");
    produto(8, "7890000000024", "BOTAO PRESSAO");
    exec("INSERT INTO PRODUTO_KIT (PK_CODIGO, PK_COD_PRODUTO_FK, PK_CODPRODUTO, PK_UNIDA, PK_QUANT, PK_PRECO, PK_TOTAL) "
         "VALUES (1, 7, 8, 'UN', 2, 11, 22)");
    exec("INSERT INTO TIPO_APLICACAO (TA_CODIGO, TA_COD_PRODUTO, TA_DESCRICAO) VALUES (1, 7, 'FUSCA 1970')");
    auto f = naPagina("TabSheet1");
    f->resize(1024, 740);
    for (const char *pagina : {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "EstoqueTotalEmpresa"}) {
        f->PageControl1->setCurrentWidget(f->findChild<QWidget *>(pagina));
        // The page needs its events processed to be filled and laid out before the picture is
        // taken.
        QApplication::processEvents();
        EXPECT_TRUE(Ui::grab(f.get(), pasta + "/produtos-" + pagina + ".png"));
    }
}

} // namespace
