// The product register and the stock screen as the till has them: the two
// PAF-ECF indicators, a sale price of 0 refused before the grant, a new
// product stored only by its save and then with its stock row, the till's
// picker keys, and the stock query with its manufacturer search; typed
// texts with an apostrophe find what they name.
#include "registers/ProdutosFixture.h"

#include "pos/products/screens/MovimentoProdutoPdvTela.h"
#include "pos/products/screens/ProdutosPdv.h"
#include "pos/products/screens/ProdutosPdvEstoque.h"
#include "pos/products/screens/RelatoriosProdutoPdv.h"
#include "registers/products/logic/AjudasProduto.h"
#include "registers/products/logic/Produtos.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "support/Modal.h"
#include "support/OutraEstacao.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/ListaPesquisa.h"

#include "core/Sql.h"
#include "core/Transaction.h"

#include <QScopeGuard>

#include <QGroupBox>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

class ProdutosPdvTest : public ProdutosTest {
protected:
    static QComboBox *combo(QWidget *f, const char *nome) { return Ui::find<QComboBox>(f, QString::fromLatin1(nome)); }
    // Leaves the focused control for the next one, as Tab does.
    static void sai(QWidget *f, const char *nome)
    {
        QWidget *w = Ui::findWidget(f, QString::fromLatin1(nome));
        w->setFocus();
        QApplication::processEvents();
        Ui::key(w, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

TEST_F(ProdutosPdvTest, NewProductIsStoredOnlyBySaveWithItsStockRow)
{
    produto(7, "7890000000017");
    auto f = abre<TFrmProdutosPdv>();
    clica(f.get(), "BtnNovo");
    EXPECT_TRUE(f->tabela().emEdicao());
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("8"));
    EXPECT_EQ(texto(f.get(), "DBEdit9"), QString());
    EXPECT_EQ(focado(), QStringLiteral("DBEdit9"));
    // Nothing stored while the product is typed.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ESTOQUE").toInt(), 0);

    preencheObrigatorios(f.get(), QStringLiteral("7891000100103"));
    escolhe(f.get(), "DBComboBox1", QStringLiteral("KG"));
    Ui::type(f.get(), QStringLiteral("DBEdit2"), QStringLiteral("AÇÚCAR CRISTAL"));
    Ui::type(f.get(), QStringLiteral("DBEdit16"), QStringLiteral("3"));
    Ui::type(f.get(), QStringLiteral("DBEdit3"), QStringLiteral("3,5"));
    Ui::type(f.get(), QStringLiteral("DBEdit4"), QStringLiteral("5,9"));
    combo(f.get(), "DBEdit18")->setCurrentText(QStringLiteral("A"));
    combo(f.get(), "DBEdit17")->setCurrentText(QStringLiteral("T"));
    dialogs->clear();
    Ui::key(f.get(), Qt::Key_F2);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro atualizado com sucesso!!")});
    EXPECT_FALSE(f->tabela().emEdicao());
    // Stored as typed (accents kept), with the two indicators and its stock row.
    EXPECT_EQ(scalar("SELECT DESCRICAO FROM PRODUTOS WHERE CODPRODUTO = 8").toString(), QStringLiteral("AÇÚCAR CRISTAL"));
    EXPECT_EQ(scalar("SELECT LARGURA FROM PRODUTOS WHERE CODPRODUTO = 8").toString(), QStringLiteral("A"));
    EXPECT_EQ(scalar("SELECT TAMANHO FROM PRODUTOS WHERE CODPRODUTO = 8").toString(), QStringLiteral("T"));
    EXPECT_EQ(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 8").toDouble(), 5.9);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ESTOQUE WHERE EST_CODIGO_PRO = 8 AND EST_CODFILIAL = 1 AND "
                     "EST_QUANTIDADE = 0 AND EST_DATA_ALTERACAO = '2026-12-13'")
                  .toInt(),
              1);

    // A new product left unsaved is dropped with "Excluir", and nothing was ever stored.
    clica(f.get(), "BtnNovo");
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    EXPECT_FALSE(f->tabela().emEdicao());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ESTOQUE").toInt(), 1);
}

// Clicking the fiscal printer's tax situation of a new product, in either
// program's register: the default's message, and then the list is the
// keyboard's (Down chooses, Tab moves on), no drop-down left open over it.
TEST_F(ProdutosPdvTest, TaxSituationClickedOnANewProductWorksByKeyboardAfterTheDefaultsMessage)
{
    exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO, TT_DESCRICAO, TT_COD_NF, TT_DESCRI_NF, TT_CFOP_NF, TT_ICMS_NF_PJ, "
         "TT_PERC_AGREGAD, TT_CODIGO_AUTO) VALUES ('T12', 'TRIBUTADO 12%', '020', 'COM REDUCAO', '6102', 12, 0, '002')");
    produto(7, "7890000000017");
    struct Caso {
        const char *nome;
        std::function<std::unique_ptr<TFrmProdutos>()> abreTela;
    };
    const Caso casos[] = {{"back office", [this] { return std::unique_ptr<TFrmProdutos>(abre<TFrmProdutos>()); }},
                          {"till", [this] { return std::unique_ptr<TFrmProdutos>(abre<TFrmProdutosPdv>()); }}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = c.abreTela();
        clica(f.get(), "BtnNovo");
        ASSERT_TRUE(f->tabela().emEdicao());
        // A bar code, so that leaving it for the list lets the focus go.
        Ui::type(f.get(), QStringLiteral("DBEdit9"), QStringLiteral("7891000100103"));
        QComboBox *lista = combo(f.get(), "DBLookupComboBox7");
        lista->setCurrentIndex(-1);
        dialogs->clear();
        QTest::mouseClick(lista, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Situação Tributária Padrão Informada = [17%]")});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), lista);
        const int antes = lista->currentIndex();
        Ui::key(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_NE(lista->currentIndex(), antes);
        EXPECT_GE(lista->currentIndex(), 0);
        Ui::key(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), lista);
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        dialogs->answerYes();
        clica(f.get(), "BtnExcluir"); // the new product is not wanted
    }
}

// A sale price of 0 (or none) is refused by the save before the grant is
// asked, so also for a user who may not save; leaving the price field says
// the same.
TEST_F(ProdutosPdvTest, SalePriceZeroIsRefusedBeforeTheGrant)
{
    produto(7, "7890000000017");
    exec("UPDATE PRODUTOS SET PRECOVENDA = 0 WHERE CODPRODUTO = 7");
    usuarioComBotoes(5, {{3, "NAO"}, {4, "SIM"}});
    auto f = abre<TFrmProdutosPdv>();
    ASSERT_TRUE(f->tabela().localiza("CODPRODUTO", 7));
    for (const QString &preco : {QStringLiteral("0"), QStringLiteral("0,00"), QString()}) {
        SCOPED_TRACE(preco.toStdString());
        edit(f.get(), "DBEdit4")->setText(preco);
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{ProdutosPdv::ValorNaoAceito});
    }
    EXPECT_EQ(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 0.0);
    // A price above zero reaches the grant, which refuses this user.
    edit(f.get(), "DBEdit4")->setText(QStringLiteral("2"));
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_NE(dialogs->last(), ProdutosPdv::ValorNaoAceito);
    EXPECT_EQ(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 0.0);
}

// A new product's code that another workstation stored meanwhile is said
// and cleared as the user leaves the code; an empty code is said too;
// nothing is stored meanwhile, and the save takes the next free code and
// leaves the other product as it was.
TEST_F(ProdutosPdvTest, CodeTakenMeanwhileIsClearedAndTheSaveDrawsTheNext)
{
    produto(7, "7890000000017");
    auto f = abre<TFrmProdutosPdv>();
    clica(f.get(), "BtnNovo");
    ASSERT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("8"));
    produto(8, "7890000000024", QStringLiteral("LAPIS PRETO")); // another workstation
    Ui::type(f.get(), QStringLiteral("DBEdit9"), QStringLiteral("7891000100103"));
    QLineEdit *codigo = edit(f.get(), "DBEdit1");
    struct Saida {
        QString mensagem;
        QString codigoDepois;
    };
    for (const Saida &s : {Saida{QStringLiteral("Já existe um produto cadastrado com este código!"), QString()},
                           Saida{QStringLiteral("É preciso cadastra código de barras"), QString()}}) {
        SCOPED_TRACE(s.mensagem.toStdString());
        codigo->setFocus(Qt::MouseFocusReason); // clicked into: the read-only code takes no Tab
        QApplication::processEvents();
        ASSERT_EQ(focado(), QStringLiteral("DBEdit1"));
        dialogs->clear();
        Ui::key(codigo, Qt::Key_Tab);
        EXPECT_EQ(dialogs->texts(), QStringList{s.mensagem});
        EXPECT_EQ(codigo->text(), s.codigoDepois);
        EXPECT_TRUE(f->tabela().emEdicao());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 2);
        EXPECT_EQ(scalar("SELECT DESCRICAO FROM PRODUTOS WHERE CODPRODUTO = 8").toString(), QStringLiteral("LAPIS PRETO"));
    }

    preencheObrigatorios(f.get(), QStringLiteral("7891000100103"));
    escolhe(f.get(), "DBComboBox1", QStringLiteral("UN"));
    Ui::type(f.get(), QStringLiteral("DBEdit4"), QStringLiteral("5,9"));
    combo(f.get(), "DBEdit18")->setCurrentText(QStringLiteral("A"));
    combo(f.get(), "DBEdit17")->setCurrentText(QStringLiteral("T"));
    dialogs->clear();
    Ui::key(f.get(), Qt::Key_F2);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro atualizado com sucesso!!")});
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("9"));
    EXPECT_EQ(scalar("SELECT DESCRICAO FROM PRODUTOS WHERE CODPRODUTO = 9").toString(), QStringLiteral("CANETA AZUL"));
    EXPECT_EQ(scalar("SELECT DESCRICAO || '/' || CODBARRAS FROM PRODUTOS WHERE CODPRODUTO = 8").toString(),
              QStringLiteral("LAPIS PRETO/7890000000024"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ESTOQUE WHERE EST_CODIGO_PRO = 9").toInt(), 1);
}

// A new product at the till, as at the back office: leaving the description
// with the name of a stored product only warns (the text stays), also when
// another workstation stored it after "Novo"; leaving the code that another
// workstation stored meanwhile says so and clears it.
TEST_F(ProdutosPdvTest, NewProductIsWarnedOfANameOrCodeAnotherStationStored)
{
    produto(7, "7890000000017", QStringLiteral("ARRUELA LISA"));
    auto f = abre<TFrmProdutosPdv>();
    QWidget *w = f.get();
    clica(w, "BtnNovo");
    ASSERT_EQ(texto(w, "DBEdit1"), QStringLiteral("8"));
    OutraEstacao outra(mainPath());
    EXPECT_EQ(outra.executa([](Transaction &tx) {
                  Sql::executa(tx, QStringLiteral("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO) "
                                                  "VALUES (8, '7890000000024', 'LAPIS PRETO')"));
              }),
              QString());
    EXPECT_EQ(outra.confirma(), QString());
    Ui::type(w, QStringLiteral("DBEdit9"), QStringLiteral("7891000100103"));

    struct Caso {
        const char *nome;
        const char *campo;
        QString digitado; // none: the field is only left
        QString mensagem;
        QString fica;
    };
    const Caso casos[] = {
        {"a stored name", "DBEdit2", QStringLiteral("ARRUELA LISA"), AjudasProduto::NomeRepetido, QStringLiteral("ARRUELA LISA")},
        {"a name stored meanwhile", "DBEdit2", QStringLiteral("LAPIS PRETO"), AjudasProduto::NomeRepetido,
         QStringLiteral("LAPIS PRETO")},
        {"a new name", "DBEdit2", QStringLiteral("CANETA AZUL"), QString(), QStringLiteral("CANETA AZUL")},
        {"the code stored meanwhile", "DBEdit1", QString(), Produtos::MensagemCodigoProdutoExiste, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QLineEdit *e = edit(w, c.campo);
        // clicked into (the read-only code takes no Tab), typed, left with Tab
        e->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        if (!c.digitado.isEmpty()) {
            e->selectAll();
            QTest::keyClicks(e, c.digitado);
        }
        dialogs->clear();
        edit(w, "DBEdit15")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(dialogs->texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        EXPECT_EQ(e->text(), c.fica);
        EXPECT_TRUE(f->tabela().emEdicao());
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 2);
}

TEST_F(ProdutosPdvTest, LeavingThePriceAtZeroSaysSo)
{
    auto f = abre<TFrmProdutosPdv>();
    clica(f.get(), "BtnNovo");
    Ui::type(f.get(), QStringLiteral("DBEdit9"), QStringLiteral("7891000100103"));
    Ui::type(f.get(), QStringLiteral("DBEdit4"), QStringLiteral("0"));
    dialogs->clear();
    sai(f.get(), "DBEdit4");
    EXPECT_EQ(dialogs->texts(), QStringList{ProdutosPdv::ValorNaoAceito});
    EXPECT_EQ(focado(), QStringLiteral("DBEdit16"));
}

// IPPT "P" (own production) is put back to "T" with the refusal, on leaving
// the drop-down and on a save made without leaving it; "T" passes.
TEST_F(ProdutosPdvTest, OwnProductionIsRefused)
{
    produto(7, "7890000000017");
    auto f = abre<TFrmProdutosPdv>();
    ASSERT_TRUE(f->tabela().localiza("CODPRODUTO", 7));
    clica(f.get(), "BtnEditar");
    QComboBox *ippt = combo(f.get(), "DBEdit17");
    ASSERT_TRUE(ippt);
    EXPECT_EQ(Ui::findWidget(f.get(), QStringLiteral("DBEdit17"))->toolTip(),
              QStringLiteral("(IPPT) Indicador de Produção Própria ou de Terceiro."));
    ippt->setCurrentText(QStringLiteral("T"));
    dialogs->clear();
    sai(f.get(), "DBEdit17");
    EXPECT_EQ(dialogs->texts(), QStringList());
    ippt->setCurrentText(QStringLiteral("P"));
    sai(f.get(), "DBEdit17");
    EXPECT_EQ(dialogs->texts(), QStringList{ProdutosPdv::ProducaoPropria});
    EXPECT_EQ(ippt->currentText(), QStringLiteral("T"));
    EXPECT_EQ(focado(), QStringLiteral("DBEdit17"));

    ippt->setCurrentText(QStringLiteral("P"));
    dialogs->clear();
    Ui::key(ippt, Qt::Key_F2);
    EXPECT_EQ(dialogs->texts(), QStringList{ProdutosPdv::ProducaoPropria});
    EXPECT_TRUE(f->tabela().emEdicao());
    EXPECT_NE(scalar("SELECT TAMANHO FROM PRODUTOS WHERE CODPRODUTO = 7").toString(), QStringLiteral("P"));
    dialogs->clear();
    Ui::key(ippt, Qt::Key_F2);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro atualizado com sucesso!!")});
    EXPECT_EQ(scalar("SELECT TAMANHO FROM PRODUTOS WHERE CODPRODUTO = 7").toString(), QStringLiteral("T"));
}

// F5: the till's picker keys; a name with an apostrophe is found by "Nome"
// and by "Consulta por Trecho" (which, at the till, is a name's beginning).
TEST_F(ProdutosPdvTest, PickerFindsANameWithAnApostrophe)
{
    produto(7, "7890000000017", QStringLiteral("COPO D'AGUA"));
    produto(8, "7890000000024", QStringLiteral("AGUA D'OESTE"));
    auto f = abre<TFrmProdutosPdv>();
    EXPECT_EQ(texto(f.get(), "BtnLocalizar"), QStringLiteral("&Consulta (F5)"));
    // The tax situation of the invoice, as the till labels it.
    QStringList rotulos;
    for (const QLabel *r : f->findChildren<QLabel *>())
        if (r->buddy() == f->DBLookupComboBox8)
            rotulos << r->text();
    EXPECT_EQ(rotulos, QStringList{QStringLiteral("Cód.Sit.tributária N.Fiscal.")});
    EXPECT_FALSE(Ui::findWidget(f.get(), QStringLiteral("BtnConsultafabricante"))->isVisible());
    struct Caso {
        int chave;
        const char *texto;
        int linhas, escolhido;
    };
    const Caso casos[] = {{1, "COPO D'", 1, 7}, {4, "AGUA D'", 1, 8}, {4, "D'AGUA", 0, 0}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        ASSERT_TRUE(f->tabela().localiza("CODPRODUTO", 7));
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *d = qobject_cast<TFrmPesquisaProduto *>(w);
                ASSERT_TRUE(d);
                QStringList chaves;
                for (int i = 0; i < d->CboChave->count(); ++i)
                    chaves << d->CboChave->itemText(i);
                EXPECT_EQ(chaves, (QStringList{"Código Barras", "Nome", "Preço Venda",
                                               "Consulta Por Código do Fornecedor", "Consulta por Trecho",
                                               "Consulta por Categoria"}));
                d->CboChave->setCurrentIndex(c.chave);
                Ui::type(d, "EdtNome", QString::fromUtf8(c.texto));
                Ui::click(d, "BotPesquisa");
                EXPECT_EQ(d->IBQyPesquisa()->linhas(), c.linhas);
                if (c.linhas)
                    Ui::click(d, "BotOk");
                else
                    Ui::key(d, Qt::Key_Escape);
            },
            "TFrmPesquisaProduto");
        Ui::key(f.get(), Qt::Key_F5);
        EXPECT_EQ(f->tabela().valor("CODPRODUTO").toInt(), c.escolhido ? c.escolhido : 7);
    }
}

// The stock screen: a query only, its columns, and its searches by typed
// text (apostrophes, letters in a bar code, the manufacturer's beginning).
TEST_F(ProdutosPdvTest, StockScreenSearches)
{
    produto(1, "7890000000017", QStringLiteral("COPO D'AGUA"));
    produto(2, "ABC-12", QStringLiteral("PARAFUSO"));
    produto(3, "7890000000031", QStringLiteral("ACUCAR"));
    exec("UPDATE PRODUTOS SET FABRICANTE = 'ACME' WHERE CODPRODUTO IN (1, 3)");
    exec("UPDATE PRODUTOS SET FABRICANTE = 'AC''S' WHERE CODPRODUTO = 2");
    exec("UPDATE PRODUTOS SET LARGURA = 'A', TAMANHO = 'T'");
    for (int p : {1, 2, 3})
        exec("INSERT INTO ESTOQUE (EST_CODIGO, EST_CODIGO_PRO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (?, ?, 1, ?)",
             {p, p, p * 2.0});
    auto f = abre<TFrmEstoquePdv>();
    for (const char *nome : {"ExcluirItem", "Devolucao", "Saida", "EstoqueBaixo", "Edit1", "ProdutosOrdemCodigo",
                             "BtnPreco", "BtnMovimento", "BitBtn2"})
        EXPECT_FALSE(Ui::findWidget(f.get(), QString::fromLatin1(nome))->isVisible()) << nome;
    for (const char *nome : {"b_new", "Pesquisa", "BtnFechar"})
        EXPECT_TRUE(Ui::findWidget(f.get(), QString::fromLatin1(nome))->isVisible()) << nome;
    QStringList titulos;
    QHeaderView *h = f->DBGrid1->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int i = h->logicalIndex(v);
        if (!f->DBGrid1->isColumnHidden(i))
            titulos << f->IBQyEstoque()->modelo()->headerData(i, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titulos, (QStringList{"Código", "Barras", "Descrição", "Und", "Preço", "Estoque", "Est. Min", "TRIB.",
                                    "Cod.For", "NCM", "Localização", "IAT", "IPPT"}));

    auto codigos = [&] {
        std::vector<int> r;
        for (int i = 0; i < f->IBQyEstoque()->linhas(); ++i)
            r.push_back(f->IBQyEstoque()->valor(QStringLiteral("CODPRODUTO"), i).toInt());
        return r;
    };
    Ui::type(f.get(), QStringLiteral("Edit2"), QStringLiteral("COPO D'"));
    EXPECT_EQ(codigos(), std::vector<int>{1});
    Ui::type(f.get(), QStringLiteral("Edit7"), QStringLiteral("D'AG"));
    EXPECT_EQ(codigos(), std::vector<int>{1});
    // The manufacturer search runs at each keystroke, in the manufacturer's order.
    Ui::type(f.get(), QStringLiteral("Edit8"), QStringLiteral("AC"));
    EXPECT_EQ(codigos(), (std::vector<int>{2, 1, 3}));
    Ui::type(f.get(), QStringLiteral("Edit8"), QStringLiteral("AC'"));
    EXPECT_EQ(codigos(), std::vector<int>{2});
    // A bar code with letters is compared as text.
    dialogs->clear();
    Ui::type(f.get(), QStringLiteral("Edit4"), QStringLiteral("ABC-12"));
    sai(f.get(), "Edit4");
    EXPECT_EQ(dialogs->texts(), QStringList());
    EXPECT_EQ(codigos(), std::vector<int>{2});
    // No price panel behind a double click.
    emit f->DBGrid1->doubleClicked(f->DBGrid1->currentIndex());
    EXPECT_FALSE(f->PNLMUDAPRECO->isVisible());
}

// "Rela&tório" and "Movimento" open the screens the till registers under
// the back office's names; neither opens while a product is being typed.
// The till's stock query: "Cadastro" opens the till's product register on
// the product of the row the cashier is on.
TEST_F(ProdutosPdvTest, StockCadastroOpensTheTillsRegisterOnTheChosenProduct)
{
    produto(1, "7890000000017", QStringLiteral("COPO"));
    produto(2, "7890000000024", QStringLiteral("PARAFUSO"));
    produto(3, "7890000000031", QStringLiteral("ACUCAR"));
    for (int p : {1, 2, 3})
        exec("INSERT INTO ESTOQUE (EST_CODIGO, EST_CODIGO_PRO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (?, ?, 1, 1)",
             {p, p});
    RegistroTelas::registra(QStringLiteral("TFrmProdutos"),
                            [](QWidget *p) -> QWidget * { return new TFrmProdutosPdv(p); });
    const auto limpa = qScopeGuard([] { RegistroTelas::remove(QStringLiteral("TFrmProdutos")); });
    auto f = abre<TFrmEstoquePdv>();
    for (int produto : {3, 2}) {
        SCOPED_TRACE(produto);
        const int linha = f->IBQyEstoque()->procura(QStringLiteral("CODPRODUTO"), produto);
        ASSERT_GE(linha, 0);
        f->IBQyEstoque()->setLinha(linha);
        QString classe, codigo, descricao;
        Ui::quandoModal(
            [&](QWidget *w) {
                classe = QString::fromLatin1(w->metaObject()->className());
                codigo = texto(w, "DBEdit1");
                descricao = texto(w, "DBEdit2");
                w->close();
            },
            "TFrmProdutos");
        clica(f.get(), "b_new");
        EXPECT_EQ(classe, QStringLiteral("TFrmProdutosPdv"));
        EXPECT_EQ(codigo, QString::number(produto));
        EXPECT_EQ(descricao, produto == 3 ? QStringLiteral("ACUCAR") : QStringLiteral("PARAFUSO"));
    }
}

TEST_F(ProdutosPdvTest, ReportsAndMovementOpenTheTillsScreens)
{
    produto(7, "7890000000017");
    RegistroTelas::registra(QStringLiteral("TFrmRelProdutos"),
                            [](QWidget *p) -> QWidget * { return new TFrmRelProdutosPdv(p); });
    RegistroTelas::registra(QStringLiteral("TFrmResumoProduto"),
                            [](QWidget *p) -> QWidget * { return new TFrmResumoProdutoPdv(p); });
    const auto limpa = qScopeGuard([] {
        RegistroTelas::remove(QStringLiteral("TFrmRelProdutos"));
        RegistroTelas::remove(QStringLiteral("TFrmResumoProduto"));
    });
    auto f = abre<TFrmProdutosPdv>();
    ASSERT_TRUE(f->tabela().localiza("CODPRODUTO", 7));
    for (const char *botao : {"BtnImprimir", "BtnAjuda"}) {
        SCOPED_TRACE(botao);
        QString aberta;
        Ui::quandoModal([&](QWidget *w) {
            aberta = QString::fromLatin1(w->metaObject()->className());
            if (auto *resumo = qobject_cast<TFrmResumoProdutoPdv *>(w)) {
                EXPECT_EQ(resumo->produto(), std::optional<int>(7));
            }
            w->close();
        });
        clica(f.get(), botao);
        EXPECT_EQ(aberta, QString::fromLatin1(std::string(botao) == "BtnImprimir" ? "TFrmRelProdutosPdv"
                                                                                  : "TFrmResumoProdutoPdv"));
    }
    EXPECT_EQ(texto(f.get(), "BtnImprimir"), QStringLiteral("Rela&tório"));
    clica(f.get(), "BtnNovo");
    dialogs->clear();
    clica(f.get(), "BtnImprimir");
    EXPECT_EQ(dialogs->texts(), QStringList{Mensagens::GraveAntes});
}

} // namespace
