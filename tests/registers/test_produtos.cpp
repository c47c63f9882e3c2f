// The product register through its window: a new product stored at once
// with its stock row, the bar-code rules, the fourteen save checks in
// order, the cost data behind the grant of screen 16, deletes, bad input.
#include "registers/ProdutosFixture.h"

#include "registers/products/logic/Produtos.h"
#include "registers/common/screens/TFrmFornecedores.h"
#include "registers/products/screens/TFrmCategoriaProduto.h"
#include "registers/products/screens/TFrmCores.h"
#include "registers/products/screens/TFrmFormacaoPreco.h"
#include "registers/products/screens/TFrmMarcas.h"
#include "registers/products/screens/TFrmRelProdutos.h"
#include "registers/products/screens/TFrmSubCategoriaProduto.h"

#include "core/Sessao.h"
#include "ui/program/RegistroTelas.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// These tests drive the product register by the names of its controls and compare what the window
// shows with what the tables hold. "Novo" writes the product and its stock row at once, so a new
// product is a stored row being edited, and it has to be saved or deleted before the window can
// close. Parameters, grants and company data are set before the window is opened, and tests that
// vary them open a new window for each case. The recorded dialogs are cleared before a step whose
// exact messages matter. The last test only takes pictures and is skipped unless a folder is set.
TEST_F(ProdutosTest, NovoStoresTheProductWithItsStockRowAndSavesIt)
{
    // With code 7 taken, the next code is 8, which the queries below rely on.
    produto(7, "7890000000017");
    auto f = abre<TFrmProdutos>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("VENDRAL  -  C a d a s t r o    d e    p r o d u t o s "));
    EXPECT_EQ(tagOf(f.get()), 5);
    clica(f.get(), "BtnNovo");
    // Stored before anything is typed: next code, bar code "0", prices 0,
    // and the session company's stock row with quantity 0 dated today.
    EXPECT_EQ(scalar("SELECT CODBARRAS FROM PRODUTOS WHERE CODPRODUTO = 8").toString(), QStringLiteral("0"));
    EXPECT_EQ(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 8").toDouble(), 0.0);
    // Company, quantity and date are all part of the condition, so a count of 1 proves the whole
    // stock row with one query.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ESTOQUE WHERE EST_CODIGO_PRO = 8 AND EST_CODFILIAL = 1 AND "
                     "EST_QUANTIDADE = 0 AND EST_DATA_ALTERACAO = '2026-12-13'")
                  .toInt(),
              1);
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("8"));
    // The stored "0" is only a placeholder: the edit shows it as empty and has the focus, ready
    // for the real code.
    EXPECT_EQ(texto(f.get(), "DBEdit9"), QString());
    EXPECT_EQ(focado(), QStringLiteral("DBEdit9"));
    EXPECT_EQ(texto(f.get(), "DBComboBox1"), QStringLiteral("UN"));

    // Another "Novo" or closing is refused while the product is edited.
    clica(f.get(), "BtnNovo");
    EXPECT_EQ(dialogs->last(), Mensagens::GraveAntes);
    clica(f.get(), "BtnFechar");
    EXPECT_EQ(dialogs->last(),
              QStringLiteral("Para sair do modo de edição, é necessário que grave ou exclua o registro  !!!"));
    // The refused close must leave the window open with the product still being edited.
    EXPECT_TRUE(f->isVisible());

    preencheObrigatorios(f.get(), QStringLiteral("7891000100103"));
    // Typed after the required fields are filled, so this description is the one that is saved.
    // Its accents are there to be removed.
    Ui::type(f.get(), QStringLiteral("DBEdit2"), QStringLiteral("AÇÚCAR CRISTAL ÚNICO"));
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro atualizado com sucesso!!")});
    // Accents go; the tax situation's code came with its list.
    EXPECT_EQ(scalar("SELECT DESCRICAO FROM PRODUTOS WHERE CODPRODUTO = 8").toString(),
              QStringLiteral("ACUCAR CRISTAL UNICO"));
    EXPECT_EQ(scalar("SELECT SIT_TRIBUTARIA FROM PRODUTOS WHERE CODPRODUTO = 8").toString(), QStringLiteral("01"));
    EXPECT_EQ(scalar("SELECT CODBARRAS FROM PRODUTOS WHERE CODPRODUTO = 8").toString(), QStringLiteral("7891000100103"));
    // Product 7 and the new one: saving updates the row stored by "Novo" and does not insert a
    // second.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 2);
    EXPECT_EQ(texto(f.get(), "DBLookupComboBox1"), QStringLiteral("DISTRIBUIDORA X"));
    EXPECT_EQ(texto(f.get(), "DBLookupComboBox8"), QStringLiteral("TRIBUTADA INTEGRALMENTE"));
    EXPECT_EQ(texto(f.get(), "DBText1"), QStringLiteral("13/12/2026"));
    // Nothing is being edited after the save, so the same button that was refused above now closes
    // the window.
    clica(f.get(), "BtnFechar");
    EXPECT_FALSE(f->isVisible());
}

TEST_F(ProdutosTest, NovoRegistroOpensOnANewProduct)
{
    // Set before the window is opened, since the new product has to be there as soon as it shows.
    // The table is empty, so the first code is 1.
    parametro("NOVOREGISTRO", "SIM");
    auto f = abre<TFrmProdutos>();
    EXPECT_TRUE(f->tabela().emEdicao());
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("1"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ESTOQUE WHERE EST_CODIGO_PRO = 1 AND EST_CODFILIAL = 1").toInt(), 1);
}

// Leaving the bar-code edit of a new product.
TEST_F(ProdutosTest, BarCodeRules)
{
    // Product 7 has a full code to collide with as typed. Product 9 has one that "17" equals only
    // after it is filled with zeros.
    produto(7, "7890000000017");
    produto(9, "0000000000017");
    // With "SIM" a numeric code is filled to 13 digits, so "123" gets ten zeros in front, while
    // "ABC12" stays as typed. A single "0" is accepted and filled, but ten zeros are refused under
    // either setting. "17" becomes "0000000000017" and is then refused as product 9's code, so the
    // duplicate check has to come after the filling.
    struct Caso {
        const char *preenche;
        QString digitado;
        QString fica;     // the edit's text after leaving it
        QString mensagem; // shown, or empty
    } casos[] = {
        {"SIM", "123", "0000000000123", {}},
        {"SIM", "7891000100103", "7891000100103", {}},
        {"NAO", "123", "123", {}},
        {"SIM", "ABC12", "ABC12", {}},
        {"SIM", "0", "0000000000000", {}},
        {"SIM", "0000000000", {}, Produtos::MensagemCodigoInvalido},
        {"NAO", "0000000000", {}, Produtos::MensagemCodigoInvalido},
        {"NAO", "7890000000017", {}, Produtos::MensagemCodigoDuplicado},
        {"SIM", "17", {}, Produtos::MensagemCodigoDuplicado},
        {"NAO", "", {}, Produtos::MensagemCodigoVazio},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado.toStdString() + " fill " + c.preenche);
        parametro("CODIGOBARRA", c.preenche);
        auto f = abre<TFrmProdutos>();
        clica(f.get(), "BtnNovo");
        dialogs->clear();
        Ui::type(f.get(), QStringLiteral("DBEdit9"), c.digitado);
        // The rules run when the edit loses the focus, so nothing is checked until this step.
        tab();
        EXPECT_EQ(texto(f.get(), "DBEdit9"), c.fica);
        EXPECT_EQ(dialogs->texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        // An accepted code lets the focus move on to the description; a refused one is emptied and
        // keeps the focus.
        EXPECT_EQ(focado(), c.mensagem.isEmpty() ? QStringLiteral("DBEdit2") : QStringLiteral("DBEdit9"));
        // The new product is left by deleting it.
        dialogs->answerYes();
        // Without this the window would still be editing, and the leftover product would take part
        // in the next round's duplicate check.
        clica(f.get(), "BtnExcluir");
    }
    // Only the two seeded products remain. The stock table is empty because each deleted product
    // took along the row "Novo" had made.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ESTOQUE").toInt(), 0);
}

TEST_F(ProdutosTest, OwnBarCodeIsKeptWhenEditing)
{
    parametro("CODIGOBARRA", "SIM");
    produto(7, "7890000000017");
    auto f = abre<TFrmProdutos>();
    clica(f.get(), "BtnEditar");
    // The edit is entered and left without typing, so the code is checked against a table that
    // already holds it, in this same product. That must not count as a duplicate.
    edit(f.get(), "DBEdit9")->setFocus();
    tab();
    EXPECT_EQ(dialogs->texts(), QStringList());
    EXPECT_EQ(texto(f.get(), "DBEdit9"), QStringLiteral("7890000000017"));
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Registro atualizado com sucesso!!"));
    EXPECT_EQ(scalar("SELECT CODBARRAS FROM PRODUTOS WHERE CODPRODUTO = 7").toString(), QStringLiteral("7890000000017"));
}

// Every required field left empty: "&Gravar" names them one at a time, in
// the register's order, focusing each, and stores nothing until all are in.
TEST_F(ProdutosTest, SaveChecksComeInOrder)
{
    // A new product gets category 0, so with the table empty that category does not exist and its
    // check can fail.
    exec("DELETE FROM CATEG_PRODUTO");
    auto f = abre<TFrmProdutos>();
    clica(f.get(), "BtnNovo");
    // "Novo" fills the prices with 0, which counts as a price, so they have to be emptied before
    // they are missing.
    for (const char *preco : {"DBEdit16", "DBEdit3", "DBEdit4", "DBEdit14"})
        edit(f.get(), preco)->clear();
    // Removes the unit "UN" that a new product starts with.
    Ui::find<QComboBox>(f.get(), QStringLiteral("DBComboBox1"))->setCurrentIndex(-1);

    // One failed save: the message, the control that gets the focus, and the action that cures
    // just this fault, so that the next save stops at the following check.
    struct Passo {
        QString mensagem;
        const char *foco;
        std::function<void()> preenche;
    };
    QWidget *w = f.get();
    // The rows must stay in the order of the register's checks, as each save reports only the
    // first fault. The focus is not always on the field named: a missing tax situation focuses
    // DBEdit10, though it is cured in DBLookupComboBox7. The category is cured by inserting its
    // row in the table, without touching the window, so the check has to see the table as it is at
    // the time of saving.
    const Passo passos[] = {
        {"Código de Barras/Interno não informado, Campo Obrigatório !!!", "DBEdit9",
         [&] { Ui::type(w, "DBEdit9", "7891000100103"); }},
        {"Descrição do Produto não informado, Campo Obrigatório !!!", "DBEdit2",
         [&] { Ui::type(w, "DBEdit2", "CANETA"); }},
        {"Fornecedor não informado, Campo Obrigatório !!!", "DBEdit15", [&] { Ui::type(w, "DBEdit15", "5"); }},
        {"Informe o código do Fabricante ou (NCM) Nomeclatura Comun do Mercosul, Campo Obrigatório !!!", "DBEdit19",
         [&] { Ui::type(w, "DBEdit19", "96081000"); }},
        {"Classificação Fiscal não informada, Campo Obrigatório !!!", "DBEdit10", [&] { Ui::type(w, "DBEdit10", "N"); }},
        {"Situação Tributária não informada, Campo Obrigatório !!!", "DBEdit10",
         [&] { escolhe(w, "DBLookupComboBox7", "TRIBUTADO 17%"); }},
        {"Aliquota ICMS não informada, Campo Obrigatório !!!", "DBEdit11", [&] { Ui::type(w, "DBEdit11", "17"); }},
        {"Unidade não informada, Campo Obrigatório !!!", "DBComboBox1", [&] { escolhe(w, "DBComboBox1", "KG"); }},
        {"PREÇO DE FABRICA/COMPRA não informado, Campo Obrigatório !!!", "DBEdit16",
         [&] { Ui::type(w, "DBEdit16", "0"); }},
        {"PREÇO DE CUSTO não informado, Campo Obrigatório !!!", "DBEdit3", [&] { Ui::type(w, "DBEdit3", "0"); }},
        {"PREÇO DE VENDA não informado, Campo Obrigatório !!!", "DBEdit4", [&] { Ui::type(w, "DBEdit4", "0"); }},
        {"PREÇO INDEXADO não informado, Campo Obrigatório !!!", "DBEdit14", [&] { Ui::type(w, "DBEdit14", "0"); }},
        // Category 0 does not exist yet.
        {"Categoria não informada, Campo Obrigatório !!!", "DBLookupComboBox2",
         [&] { exec("INSERT INTO CATEG_PRODUTO (CTG_PRO_CODIGO, CTG_PRO_DESCRICAO) VALUES (0, 'GERAL')"); }},
        {"CFOP não informada, Campo Obrigatório !!!", "DBEditCFOP", [&] { Ui::type(w, "DBEditCFOP", "5102"); }},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.mensagem.toStdString());
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{p.mensagem});
        EXPECT_EQ(focado(), QString::fromLatin1(p.foco));
        EXPECT_TRUE(f->tabela().emEdicao());
        // The stored code is still the "0" written by "Novo", even in the rounds after a real one
        // was typed, so a refused save writes nothing.
        EXPECT_EQ(scalar("SELECT CODBARRAS FROM PRODUTOS WHERE CODPRODUTO = 1").toString(), QStringLiteral("0"));
        // Runs after the checks, so the fault is still present when the message and the focus are
        // compared.
        p.preenche();
    }
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro atualizado com sucesso!!")});
    EXPECT_FALSE(f->tabela().emEdicao());
    // Prices of 0 are prices.
    EXPECT_EQ(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 1 AND UNIDADE = 'KG' AND CODCATEGORIA = 0")
                  .toDouble(),
              0.0);
}

// Letters or a negative number in a price, a description longer than its
// column: a clear message, nothing stored.
TEST_F(ProdutosTest, BadInputIsRefusedWithAMessage)
{
    // The helper stores a sale price of 20, a cost of 11 and a purchase price of 10, the values
    // compared after each refusal.
    produto(7, "7890000000017", "ORIGINAL");
    auto f = abre<TFrmProdutos>();
    // Letters and a number with a letter behind it are quoted back in the message, while a
    // negative number is reported with the label of its field. "-0,01" shows that even one cent
    // below zero is refused.
    struct Caso {
        const char *controle;
        QString digitado;
        QString mensagem;
    } casos[] = {
        {"DBEdit4", "abc", "abc NÃO é um número válido."},
        {"DBEdit16", "12,3x", "12,3x NÃO é um número válido."},
        {"DBEdit4", "-5", Produtos::MensagemNegativo.arg("Preço")},
        {"DBEdit3", "-0,01", Produtos::MensagemNegativo.arg("Preço Custo")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        clica(f.get(), "BtnEditar");
        Ui::type(f.get(), QString::fromLatin1(c.controle), c.digitado);
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(focado(), QString::fromLatin1(c.controle));
        // All three prices are compared in each round, whichever field was wrong, so a partly
        // stored product would be noticed.
        EXPECT_EQ(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 20.0);
        EXPECT_EQ(scalar("SELECT PRECOCUSTO FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 11.0);
        EXPECT_EQ(scalar("SELECT PRECOCOMPRA FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 10.0);
        // A valid price replaces the refused one, so that this save succeeds and the window leaves
        // the edit mode.
        Ui::type(f.get(), QString::fromLatin1(c.controle), QStringLiteral("20"));
        clica(f.get(), "BtnGravar");
        // The next round begins with "Editar" and needs the window out of edit mode, so the test
        // stops here with the last message if the save failed.
        ASSERT_FALSE(f->tabela().emEdicao()) << dialogs->last().toStdString();
        // The save stored 20 in whichever field was tried, the cost for example, so the prices are
        // put back for the next round. The table is then opened again, so that the window does not
        // go on with the old values.
        exec("UPDATE PRODUTOS SET PRECOVENDA = 20, PRECOCUSTO = 11, PRECOCOMPRA = 10 WHERE CODPRODUTO = 7");
        f->abreTabela();
    }
    // A description of 200 characters keeps the column's 50.
    clica(f.get(), "BtnEditar");
    Ui::type(f.get(), QStringLiteral("DBEdit2"), QString(200, QLatin1Char('X')));
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro atualizado com sucesso!!")});
    // The text is cut to the first 50 characters and saved with the usual message, not refused.
    EXPECT_EQ(scalar("SELECT DESCRICAO FROM PRODUTOS WHERE CODPRODUTO = 7").toString(), QString(50, QLatin1Char('X')));
}

// The grant of screen 16 shows the purchase price, the cost and the margin
// and lets the sale prices be typed.
TEST_F(ProdutosTest, GrantOfPriceFormationShowsCostData)
{
    produto(7, "7890000000017");
    usuarioComBotoes(5, {});
    struct Caso {
        QStringList linhas; // DISPONIVEL of each grant row of screen 16
        bool mostra;
    } casos[] = {{{}, false}, {{"NAO"}, false}, {{"SIM"}, true}, {{"SIM", "SIM"}, false}};
    // Only a single row with "SIM" grants the screen. No row, a "NAO" and also two rows with "SIM"
    // leave the cost data hidden.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linhas.join(",").toStdString());
        // Rows of the previous round would add to the count, and the count itself decides the
        // result.
        exec("DELETE FROM USUARIO_TELA WHERE CODTELA = 16");
        int id = 950;
        for (const QString &d : c.linhas)
            exec("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL) VALUES (?, 2, 16, ?)",
                 {++id, d});
        // The grants are in place before the window opens, and each round opens its own window, so
        // no state is carried over.
        auto f = abre<TFrmProdutos>();
        EXPECT_EQ(f->custoVisivel(), c.mostra);
        for (const char *nome : {"DBEdit16", "DBEdit3", "DBEdit12"})
            EXPECT_EQ(edit(f.get(), nome)->isVisible(), c.mostra) << nome;
        // The sale prices are not hidden without the grant; they can only be read.
        for (const char *nome : {"DBEdit4", "DBEdit23", "DBEdit14"})
            EXPECT_EQ(edit(f.get(), nome)->isReadOnly(), !c.mostra) << nome;
        QStringList rotulos;
        // findChildren also returns hidden labels, so only the visible ones are collected.
        // Otherwise the label of a hidden cost field would still be found.
        for (QLabel *l : f->findChildren<QLabel *>())
            if (l->isVisible())
                rotulos << l->text();
        EXPECT_EQ(rotulos.contains(QStringLiteral("Preço Custo")), c.mostra);
        EXPECT_EQ(rotulos.contains(QStringLiteral("Marg.Bruta")), c.mostra);
    }
}

TEST_F(ProdutosTest, RegimeLabelFollowsTheCompany)
{
    for (const auto &[regime, texto] :
         {std::pair{"S", "TIPO DE REGIME TRIBUTÁVLE:      EMPRESA  Optante pelo [S]Simples"},
          std::pair{"N", "TIPO DE REGIME TRIBUTÁVLE:      EMPRESA  NORMAL"}}) {
        // The label depends on this column of the company's row: "S" gives the text for Simples
        // and "N" the one for the normal regime. It is changed before the window is opened.
        exec("UPDATE EMPRESA SET NFECODCID = ? WHERE CODEMPRESA = 1", {QString::fromLatin1(regime)});
        auto f = abre<TFrmProdutos>();
        EXPECT_EQ(f->Label82->text(), QString::fromUtf8(texto));
    }
}

// A product still used is kept; otherwise it goes with its stock rows of
// every company.
TEST_F(ProdutosTest, DeleteRefusedWhileUsedElseTakesEveryStockRow)
{
    // uso is the statement that puts product 7 to use in one other table; null stands for the
    // product that is free to be deleted. In the kit row, product 7 is the part and 8 the kit.
    struct Caso {
        const char *uso;
        QString mensagem;
    } casos[] = {
        {"INSERT INTO ITENS (COD_ITE_OR, COD_ITEM, COD_ID) VALUES (1, 7, 1)",
         "Este produto não pode ser excluído: há vendas ou orçamentos com este produto."},
        {"INSERT INTO ITENS_ENTRADA (COD_ITE_EN, COD_ITEM, COD_ID) VALUES (1, 7, 1)",
         "Este produto não pode ser excluído: há entradas de mercadoria com este produto."},
        {"INSERT INTO SERIE (SE_CODSERIE, SE_CODPRODUTO) VALUES (1, 7)",
         "Este produto não pode ser excluído: há números de série deste produto."},
        {"INSERT INTO PRODUTO_KIT (PK_CODIGO, PK_COD_PRODUTO_FK, PK_CODPRODUTO) VALUES (1, 8, 7)",
         "Este produto não pode ser excluído: este produto faz parte de um kit."},
        {nullptr, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.uso ? c.uso : "unused");
        // Each round starts from empty tables, so that only one use is present and the message can
        // be matched to it. The tables that refer to the product are emptied before PRODUTOS.
        for (const char *t : {"ITENS", "ITENS_ENTRADA", "SERIE", "PRODUTO_KIT", "PRODUTOS", "ESTOQUE"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        produto(7, "7890000000017");
        exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (7, 1, 1, 3)");
        // The second row belongs to another company, to show that a delete is not limited to the
        // session's own stock.
        exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (7, 2, 2, 4)");
        if (c.uso)
            exec(QString::fromLatin1(c.uso));
        auto f = abre<TFrmProdutos>();
        dialogs->clear();
        // The question comes only when the product is unused, so only then is an answer prepared.
        // A used product is refused without asking.
        if (!c.uso)
            dialogs->answerYes();
        clica(f.get(), "BtnExcluir");
        if (c.uso) {
            EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 1);
            // A refused delete must leave the stock as it was, in both companies.
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM ESTOQUE").toInt(), 2);
        } else {
            EXPECT_EQ(dialogs->shown().at(0).title, QStringLiteral("Exclusão de Registros..."));
            EXPECT_EQ(dialogs->shown().at(0).text, QStringLiteral("Deseja Excluir Este Registro?"));
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 0);
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM ESTOQUE").toInt(), 0);
        }
    }
}

TEST_F(ProdutosTest, ListingShowsTheProducts)
{
    produto(7, "7890000000017", "CANETA AZUL");
    produto(8, "7890000000024", "LAPIS PRETO");
    auto f = abre<TFrmProdutos>();
    // The expected cells are given row by row in one flat list, five for each product in the order
    // of the headings. The price of 20,00 comes from the fixture's helper.
    verificaListagem(f->definicaoListagem(), QStringLiteral("Relatório do Cadastro de Produtos"),
                     {"Código", "Cód. Barras/Ref.", "Descrição", "Un.", "Preço Venda"},
                     {"7", "7890000000017", "CANETA AZUL", "UN", "20,00", "8", "7890000000024", "LAPIS PRETO", "UN",
                      "20,00"});
}

TEST_F(ProdutosTest, Screenshot)
{
    if (qEnvironmentVariableIsEmpty("VENDRAL_SHOTS"))
        GTEST_SKIP() << "set VENDRAL_SHOTS to save the pictures";
    // The longest texts the lists hold, as a shop's tax table names them.
    exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO, TT_DESCRICAO, TT_COD_NF, TT_DESCRI_NF, TT_CFOP_NF, TT_ICMS_NF_PJ, "
         "TT_PERC_AGREGAD, TT_CODIGO_AUTO) VALUES ('02', 'TRIBUTADO 18% COM REDUCAO BASE', '020', "
         "'COM REDUCAO DE BASE DE CALCULO', '5102', 18, 0, '002')");
    produto(7, "7890000000017", "CANETA ESFEROGRAFICA AZUL PONTA FINA 0,7MM CX 50");
    // Points the product at the tax row inserted above, through its '002' and '02' codes, so that
    // the long texts appear in the picture.
    exec("UPDATE PRODUTOS SET CODBARRA = '002', SIT_TRIBUTARIA = '02' WHERE CODPRODUTO = 7");
    // The screens its buttons open, as the back office has them.
    const auto telas = registraTelasDosBotoes();
    auto f = abre<TFrmProdutos>();
    f->resize(1024, 768);
    // Lets the resize take effect before the picture is taken.
    QApplication::processEvents();
    Ui::grab(f.get(), qEnvironmentVariable("VENDRAL_SHOTS") + QStringLiteral("/produtos.png"));
    f->PageControl1->setCurrentWidget(f->TS_SitTribut);
    QApplication::processEvents();
    Ui::grab(f.get(), qEnvironmentVariable("VENDRAL_SHOTS") + QStringLiteral("/produtos_sit.png"));
    // The price window is given its values by field name, so it can be pictured on its own, with a
    // product made up here.
    TFrmFormacaoPreco d({{"CODPRODUTO", 7}, {"CODBARRAS", "7890000000017"}, {"DESCRICAO", "CANETA AZUL"},
                         {"CLAS_FISCAL", "N"}, {"ALIQUOTA", "17"}, {"PRECOCOMPRA", 100}, {"CREDITO_ICMS", 12},
                         {"LUCRO_LIQUIDO", 30}, {"PRECOVENDA", 20}});
    // Shown without waiting for it to be closed, so the test can go on and take the picture.
    d.show();
    QApplication::processEvents();
    Ui::grab(&d, qEnvironmentVariable("VENDRAL_SHOTS") + QStringLiteral("/formacao_preco.png"));
}

} // namespace
