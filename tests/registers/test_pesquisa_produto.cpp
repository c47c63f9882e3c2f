// The product picker, driven as the user drives it: the list it opens with,
// each key narrowing it as the text is typed (always matching the text
// literally), the keys served only by the opener, the applications page,
// and what Enter, the arrows and Escape hand back.
#include "registers/Fixture.h"

#include "registers/products/screens/TFrmPesquisaProduto.h"

#include "core/Transaction.h"
#include "support/Modal.h"
#include "ui/search/ListaPesquisa.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QtTest/QTest>

namespace {

// These tests open the picker as a modal window over six seeded products and check the list it
// shows and the choice it returns. Each window test first registers a handler with
// Ui::quandoModal, then calls escolhe; the handler types, clicks and finally closes the window,
// which lets escolhe return. What the opener gets back is therefore checked after that call, and
// what the window shows inside the handler. A key is named by its position in this list, so 1 is
// "Nome" and 7 the last entry, and reordering the list would change what the numbers in the tests
// mean. The last test opens no window and asks PesquisaProdutos::porChave directly.
const QStringList ChavesDoRegistro{
    QStringLiteral("Cód: Barras/REF."), QStringLiteral("Nome"), QStringLiteral("Preço Venda"),
    QStringLiteral("Consulta Por Código do Fornecedor"), QStringLiteral("Consulta por Trecho"),
    QStringLiteral("Consulta por Categoria"), QStringLiteral("Consulta por Fabricante"),
    QStringLiteral("Consulta por N.Orginal")};

class PesquisaProduto : public RegistrosTest {
protected:
    // Seeds the rows that the expected lists depend on; adding a product here changes the result
    // of nearly every test below.
    void SetUp() override
    {
        RegistrosTest::SetUp();
        // The two suppliers must carry codes 1 and 2, because the products refer to them by code
        // and the grid shows the name.
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, EMPRESA) VALUES (1, 'ACME PARAFUSOS')");
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, EMPRESA) VALUES (2, 'METAL SUL')");
        // The descriptions are picked to tell the keys apart. "PAR" starts products 1, 2 and 6,
        // while product 3 has PARAFUSO only in the middle. Products 4, 5 and 6 hold a percent
        // sign, an apostrophe and an underscore, which SQL could read as something other than
        // text.
        produto(1, "7890000000011", "PARAFUSO 10MM", 1.50, 1, 1);
        produto(2, "7890000000028", "PARAFUSO 12MM", 2.00, 1, 2);
        produto(3, "7890000000035", "ARRUELA DE PARAFUSO", 0.25, 2, 1);
        produto(4, "7890000000042", "PORCA 50% OFF", 0.50, 2, 2);
        produto(5, "7890000000059", "CHAVE D'AGUA", 12.50, 3, 1);
        produto(6, "7890000000066", "PAR_DE LUVAS", 12.50, 3, 2);
        // Stock of product 1 in both companies: the picker shows the session's.
        exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (1, 1, 2, 99)");
        // The row number and the company are crossed on purpose in these two rows: row 2 belongs
        // to company 1 and row 1 to company 2. Reading the wrong column would show 99 instead of
        // 7.
        exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (1, 2, 1, 7)");
    }
    // Inserts one product through bound values, so the apostrophe of "CHAVE D'AGUA" needs no
    // escaping. Unit 'UN' and location 'A1' are the same for each product.
    void produto(int codigo, const QString &barras, const QString &descricao, double preco, int categoria,
                 int fornecedor)
    {
        exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE, PRECOVENDA, CODCATEGORIA, "
             "CODFORNECEDOR, LOCALIZACAO) VALUES (?, ?, ?, 'UN', ?, ?, ?, 'A1')",
             {codigo, barras, descricao, preco, categoria, fornecedor});
    }
    // Options with the full key list and no search function of the opener; a test that needs one
    // sets o.pesquisa itself.
    static TFrmPesquisaProduto::Opcoes opcoes(int chave = 1)
    {
        TFrmPesquisaProduto::Opcoes o;
        o.chaves = ChavesDoRegistro;
        o.chave = chave;
        return o;
    }
    // The descriptions the grid shows, in order.
    static QStringList lista(TFrmPesquisaProduto *d)
    {
        ListaPesquisa *l = d->IBQyPesquisa();
        // The model may hold only the rows fetched so far, so everything is read before the rows
        // are counted.
        l->leTudo();
        QStringList r;
        for (int i = 0; i < l->linhas(); ++i)
            r << l->valor(QStringLiteral("DESCRICAO"), i).toString();
        return r;
    }
    static void chave(TFrmPesquisaProduto *d, int indice) { d->CboChave->setCurrentIndex(indice); }
};

TEST_F(PesquisaProduto, OpensWithEveryProductByDescriptionTheSupplierAndTheSessionsStock)
{
    std::optional<ProdutoEscolhido> escolhido;
    // The handler has to be registered before escolhe is called, because that call does not return
    // until the window is closed.
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = qobject_cast<TFrmPesquisaProduto *>(w);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Vendral_:  Pesquisa de Produtos"));
            EXPECT_EQ(d->EditQtd->text(), QStringLiteral("1,000"));
            EXPECT_EQ(d->CboChave->currentText(), QStringLiteral("Nome"));
            EXPECT_EQ(QApplication::focusWidget(), d->EdtNome);
            // The order is that of the character codes: "PARAFUSO" comes before "PAR_DE" because A
            // sorts before the underscore.
            EXPECT_EQ(lista(d), (QStringList{"ARRUELA DE PARAFUSO", "CHAVE D'AGUA", "PARAFUSO 10MM", "PARAFUSO 12MM",
                                             "PAR_DE LUVAS", "PORCA 50% OFF"}));
            ListaPesquisa *l = d->IBQyPesquisa();
            EXPECT_EQ(l->valor("FORNECEDOR", 2).toString(), QStringLiteral("ACME PARAFUSOS"));
            EXPECT_DOUBLE_EQ(l->valor("ESTOQUE", 2).toDouble(), 7); // company 1's row, not company 2's
            // Row 0 is product 3, which has no stock row. It is still listed, with a null stock
            // and not a 0.
            EXPECT_TRUE(l->valor("ESTOQUE", 0).isNull());
            // What the grid shows: the price as money, the stock with two decimals.
            const QSqlRecord rec = l->modelo()->record();
            QTableView *g = d->GrdPesquisa;
            // The model keeps the raw number and the column's delegate formats it, so the text is
            // asked of the delegate for row 2, product 1. A cell without a styled delegate gives
            // an empty string, which fails the comparison.
            auto mostrado = [&](const char *campo) {
                const QModelIndex i = l->modelo()->index(2, rec.indexOf(campo));
                auto *delegado = qobject_cast<QStyledItemDelegate *>(g->itemDelegateForIndex(i));
                return delegado ? delegado->displayText(i.data(), QLocale()) : QString();
            };
            EXPECT_EQ(mostrado("PRECOVENDA"), QStringLiteral("R$ 1,50"));
            EXPECT_EQ(mostrado("ESTOQUE"), QStringLiteral("7,00"));
            // The product code is part of the query but is not shown to the user.
            EXPECT_TRUE(g->isColumnHidden(rec.indexOf("CODPRODUTO")));

            // Arrow down in the name box moves the list; Enter goes to the
            // quantity, Enter there chooses.
            Ui::key(d->EdtNome, Qt::Key_Down);
            // From row 0, two steps down and one up end on row 1, "CHAVE D'AGUA", which is why
            // product 5 is expected below.
            Ui::key(d->EdtNome, Qt::Key_Down);
            Ui::key(d->EdtNome, Qt::Key_Up);
            Ui::key(d->EdtNome, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), d->EditQtd);
            // The quantity is typed with a decimal comma and must come back as 2.5.
            Ui::type(d, "EditQtd", "2,5");
            Ui::key(d->EditQtd, Qt::Key_Return);
        },
        "TFrmPesquisaProduto");
    escolhido = TFrmPesquisaProduto::escolhe(nullptr, opcoes());
    ASSERT_TRUE(escolhido);
    EXPECT_EQ(escolhido->codigo, 5);
    EXPECT_EQ(escolhido->codigoBarras, QStringLiteral("7890000000059"));
    EXPECT_EQ(escolhido->descricao, QStringLiteral("CHAVE D'AGUA"));
    EXPECT_DOUBLE_EQ(escolhido->quantidade, 2.5);
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(PesquisaProduto, EachKeyNarrowsTheListAsTypedAndMatchesTheTextLiterally)
{
    struct Caso {
        int chave;
        QString texto;
        QStringList esperado;
    };
    // The texts are run through all keys from 0 to 5. If the underscore were a wildcard, "PAR_"
    // would also find both PARAFUSO rows, and a lone "%" would find all six products. Prices are
    // accepted with a comma or a point. Key 3 with "2" finds the products of supplier 2, which are
    // 2, 4 and 6, sorted by description.
    const std::vector<Caso> casos{
        {0, "7890000000028", {"PARAFUSO 12MM"}},
        {0, "789000000002", {}}, // exact, not a prefix
        {0, "78900000000281234", {}}, // longer than any bar code
        {1, "PAR", {"PARAFUSO 10MM", "PARAFUSO 12MM", "PAR_DE LUVAS"}},
        {1, "PAR_", {"PAR_DE LUVAS"}},
        {1, "ARRUELA", {"ARRUELA DE PARAFUSO"}},
        {4, "PARAFUSO", {"ARRUELA DE PARAFUSO", "PARAFUSO 10MM", "PARAFUSO 12MM"}},
        {4, "50%", {"PORCA 50% OFF"}},
        {4, "%", {"PORCA 50% OFF"}},
        {4, "_", {"PAR_DE LUVAS"}},
        {4, "D'AGUA", {"CHAVE D'AGUA"}},
        {4, "' OR 1=1 --", {}},
        {2, "12,50", {"CHAVE D'AGUA", "PAR_DE LUVAS"}},
        {2, "1.5", {"PARAFUSO 10MM"}},
        {2, "0,25", {"ARRUELA DE PARAFUSO"}},
        {3, "2", {"PARAFUSO 12MM", "PAR_DE LUVAS", "PORCA 50% OFF"}},
        {5, "3", {"CHAVE D'AGUA", "PAR_DE LUVAS"}},
        {5, "9", {}},
    };
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = qobject_cast<TFrmPesquisaProduto *>(w);
            ASSERT_TRUE(d);
            // All cases share one window, so each starts from the list and text the previous one
            // left. That also shows that a search starts over from the whole table and does not
            // narrow the last result.
            for (const Caso &c : casos) {
                SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.chave).arg(c.texto).toStdString());
                chave(d, c.chave);
                Ui::type(d, "EdtNome", c.texto);
                EXPECT_EQ(lista(d), c.esperado);
            }
            EXPECT_TRUE(dialogs->texts().isEmpty());

            // Clearing the text keeps the last list.
            chave(d, 1);
            Ui::type(d, "EdtNome", "PORCA");
            Ui::type(d, "EdtNome", "");
            // An empty text runs no new search: the one row found by "PORCA" stays, instead of all
            // six coming back.
            EXPECT_EQ(lista(d), QStringList{"PORCA 50% OFF"});
            Ui::key(d, Qt::Key_Escape);
        },
        "TFrmPesquisaProduto");
    // Escape gives an empty optional, even though a row was current in the list.
    EXPECT_FALSE(TFrmPesquisaProduto::escolhe(nullptr, opcoes()));
}

TEST_F(PesquisaProduto, NumberKeysGivenLettersSayWhatTheyWantAndKeepTheList)
{
    struct Caso {
        int chave;
        QString texto;
        QString mensagem;
    };
    const std::vector<Caso> casos{
        {3, "AB", "Para pesquisar por Código do Fornecedor informe somente números!"},
        {3, "1A", "Para pesquisar por Código do Fornecedor informe somente números!"},
        {5, "X", "Para pesquisar por Categoria informe o código da categoria, somente números!"},
        {2, "R", "Para pesquisar por Preço de Venda informe somente números!"},
    };
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = qobject_cast<TFrmPesquisaProduto *>(w);
            ASSERT_TRUE(d);
            // Each round first narrows the list to two rows by name, so that a refused search that
            // emptied or refilled the list would be noticed.
            for (const Caso &c : casos) {
                SCOPED_TRACE(c.texto.toStdString());
                chave(d, 1);
                Ui::type(d, "EdtNome", "PARAFUSO");
                chave(d, c.chave);
                // Cleared after the key is changed, so that only messages caused by the keystroke
                // are counted.
                dialogs->clear();
                // Only the last character is sent, "A" for "1A". One keystroke means one search
                // attempt, hence exactly one message.
                QTest::keyClicks(d->EdtNome, c.texto.right(1));
                QApplication::processEvents();
                EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
                EXPECT_EQ(lista(d), (QStringList{"PARAFUSO 10MM", "PARAFUSO 12MM"}));
            }
            // A price still being typed waits for its decimals.
            chave(d, 2);
            dialogs->clear();
            Ui::type(d, "EdtNome", "12,");
            // A trailing comma is not treated as a wrong number. The list is empty because no
            // product costs 12.00.
            EXPECT_TRUE(dialogs->texts().isEmpty());
            EXPECT_TRUE(lista(d).isEmpty()); // as "12" left it
            Ui::key(d, Qt::Key_Escape);
        },
        "TFrmPesquisaProduto");
    TFrmPesquisaProduto::escolhe(nullptr, opcoes());
}

TEST_F(PesquisaProduto, KeysOfTheOpenerWaitForItsSearchButton)
{
    int chamadas = 0;
    // Opens on the last key, one of those the window cannot search by itself.
    auto o = opcoes(7);
    // The opener's search returns either a refusal with its message or an optional query. The
    // typed text is passed as a bound value, not joined into the statement.
    o.pesquisa = [&](int chave, const QString &texto) -> ConsultaDigitada {
        ++chamadas;
        // Key 6 reaches this function too, and the refusal is used below to show that a message
        // leaves the list alone.
        if (chave != 7)
            return PesquisaProdutos::recusa(QStringLiteral("Você não selecionou chave de pesquisa"));
        return std::optional(ConsultaProdutos{QStringLiteral("SELECT CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE, "
                                                             "PRECOVENDA FROM PRODUTOS WHERE DESCRICAO STARTING "
                                                             "WITH ? ORDER BY DESCRICAO"),
                                              {texto}});
    };
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = qobject_cast<TFrmPesquisaProduto *>(w);
            ASSERT_TRUE(d);
            Ui::type(d, "EdtNome", "PORCA");
            EXPECT_EQ(lista(d).size(), 6); // typing changes nothing
            // Neither opening the window nor typing may call the opener's search; only the button
            // does.
            EXPECT_EQ(chamadas, 0);
            Ui::click(d, "BotPesquisa");
            EXPECT_EQ(lista(d), QStringList{"PORCA 50% OFF"});
            chave(d, 6);
            Ui::click(d, "BotPesquisa");
            EXPECT_EQ(dialogs->texts(), QStringList{"Você não selecionou chave de pesquisa"});
            EXPECT_EQ(lista(d), QStringList{"PORCA 50% OFF"});
            Ui::click(d, "BotOk");
        },
        "TFrmPesquisaProduto");
    const auto p = TFrmPesquisaProduto::escolhe(nullptr, o);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->codigo, 4);
    // The quantity was not touched, so the "1,000" the window opens with comes back as 1.
    EXPECT_DOUBLE_EQ(p->quantidade, 1);
}

TEST_F(PesquisaProduto, OkOnAnEmptyListReturnsNothing)
{
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = qobject_cast<TFrmPesquisaProduto *>(w);
            ASSERT_TRUE(d);
            // No description starts with this text, so there is no current row for OK to hand
            // back.
            Ui::type(d, "EdtNome", "NADA DISSO");
            EXPECT_TRUE(lista(d).isEmpty());
            Ui::click(d, "BotOk");
        },
        "TFrmPesquisaProduto");
    EXPECT_FALSE(TFrmPesquisaProduto::escolhe(nullptr, opcoes()));
}

TEST_F(PesquisaProduto, TheApplicationsPageFollowsTheCurrentProduct)
{
    exec("INSERT INTO TIPO_APLICACAO (TA_CODIGO, TA_COD_PRODUTO, TA_DESCRICAO) VALUES (1, 5, 'HIDRAULICA')");
    exec("INSERT INTO TIPO_APLICACAO (TA_CODIGO, TA_COD_PRODUTO, TA_DESCRICAO) VALUES (2, 5, 'JARDIM')");
    exec("INSERT INTO TIPO_APLICACAO (TA_CODIGO, TA_COD_PRODUTO, TA_DESCRICAO) VALUES (3, 1, 'MOVEIS')");
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = qobject_cast<TFrmPesquisaProduto *>(w);
            ASSERT_TRUE(d);
            // The model is asked of the grid on each call, so the lambda still reads the right
            // rows if the page gets another model between calls.
            auto aplicacoes = [&] {
                QStringList r;
                auto *m = d->DBGrid2->model();
                for (int i = 0; i < m->rowCount(); ++i)
                    r << m->index(i, 0).data().toString();
                return r;
            };
            // Leaves product 5 as the only row, so it is the current one when the page is opened.
            Ui::type(d, "EdtNome", "CHAVE");
            d->PageControl1->setCurrentIndex(1);
            QApplication::processEvents();
            EXPECT_EQ(aplicacoes(), (QStringList{"HIDRAULICA", "JARDIM"}));
            EXPECT_EQ(d->DBGrid2->model()->headerData(0, Qt::Horizontal).toString(),
                      QStringLiteral("Descrição do Tipo de Aplicação"));
            d->PageControl1->setCurrentIndex(0);
            // Two products match, and the first, "PARAFUSO 10MM", is current. Its single
            // application is expected, which shows that the page did not keep the rows of product
            // 5.
            Ui::type(d, "EdtNome", "PARAFUSO 1");
            d->PageControl1->setCurrentIndex(1);
            QApplication::processEvents();
            EXPECT_EQ(aplicacoes(), QStringList{"MOVEIS"});
            Ui::key(d, Qt::Key_Escape);
        },
        "TFrmPesquisaProduto");
    TFrmPesquisaProduto::escolhe(nullptr, opcoes());
}

TEST_F(PesquisaProduto, Screenshot)
{
    // The variable names the folder for the picture; without it the test is skipped, so a normal
    // run writes no file.
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    // The longest texts of a description, a location and a supplier.
    exec("INSERT INTO TBFORNECEDOR (CONTROLE, EMPRESA) VALUES (3, 'DISTRIBUIDORA DE FERRAGENS NORDESTE LTDA')");
    produto(7, "7890000000073", "CHAVE DE FENDA PHILLIPS 3/16 X 6 CABO EMBORRACHADO", 19.90, 3, 3);
    // A separate update is needed because produto() stores the location 'A1' for each product.
    exec("UPDATE PRODUTOS SET LOCALIZACAO = 'CORREDOR 12 PRATELEIRA B-04' WHERE CODPRODUTO = 7");
    Ui::quandoModal(
        [&](QWidget *w) {
            EXPECT_TRUE(Ui::grab(w, pasta + "/pesquisa-produto.png"));
            Ui::key(w, Qt::Key_Escape);
        },
        "TFrmPesquisaProduto");
    TFrmPesquisaProduto::escolhe(nullptr, opcoes());
}

// The picker's statements refuse by value, as information: a number key
// given anything but a number; a price with no digit yet gives nothing.
TEST_F(PesquisaProduto, NumberKeysRefuseByValue)
{
    // A null message means the text is accepted, and consulta then tells whether a query comes
    // with it. "99999999999" is all digits but exceeds a 32-bit integer, so it is refused like
    // letters. "F1" is accepted without a query, as the manufacturer key is left to the opener.
    const struct {
        int chave;
        const char *texto;
        const char *mensagem; // nullptr: no refusal
        bool consulta;
    } casos[] = {
        {PesquisaProdutos::Fornecedor, "1 OR 1=1", "Para pesquisar por Código do Fornecedor informe somente números!", false},
        {PesquisaProdutos::Fornecedor, "99999999999", "Para pesquisar por Código do Fornecedor informe somente números!", false},
        {PesquisaProdutos::Categoria, "X", "Para pesquisar por Categoria informe o código da categoria, somente números!", false},
        {PesquisaProdutos::PrecoVenda, "R", "Para pesquisar por Preço de Venda informe somente números!", false},
        {PesquisaProdutos::PrecoVenda, "1,2,3", "Para pesquisar por Preço de Venda informe somente números!", false},
        {PesquisaProdutos::PrecoVenda, ",", nullptr, false}, // nothing yet to search for
        {PesquisaProdutos::PrecoVenda, "12,50", nullptr, true},
        {PesquisaProdutos::Fornecedor, "7", nullptr, true},
        {PesquisaProdutos::Fabricante, "F1", nullptr, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.chave) + " " + c.texto);
        const ConsultaDigitada r = PesquisaProdutos::porChave(c.chave, QString::fromUtf8(c.texto), 1);
        // An ASSERT, because the branches below read either the refusal or the value, and only the
        // one that matches r.ok() is there to read.
        ASSERT_EQ(r.ok(), c.mensagem == nullptr);
        if (!r.ok()) {
            EXPECT_EQ(r.recusa().mensagem, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(r.recusa().tipo, Dialogs::Kind::Info);
        } else {
            EXPECT_EQ(r->has_value(), c.consulta);
        }
    }
}

} // namespace
