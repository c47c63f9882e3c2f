// The product register's finds and field aids, driven through its window:
// F3/F5/F6 by bar code, manufacturer code and original number, F7 through
// the product picker with the register's statements, the F1/F8 searches of
// single fields, the defaults and warnings as the user enters and leaves a
// field, the derived prices, the movement summary and stock buttons, the
// registers and reports opened from the register, the product code's check
// and the record counter.
#include "registers/ProdutosFixture.h"

#include "registers/products/logic/AjudasProduto.h"
#include "registers/common/screens/TFrmFornecedores.h"
#include "registers/products/screens/TFrmCategoriaProduto.h"
#include "registers/products/screens/TFrmCores.h"
#include "registers/products/screens/TFrmMarcas.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "registers/products/screens/TFrmRelProdutos.h"
#include "registers/products/screens/TFrmSubCategoriaProduto.h"
#include "registers/stock/screens/TFrmEstoque.h"
#include "registers/stock/screens/TFrmResumoProduto.h"

#include "core/Sessao.h"
#include "core/Sql.h"
#include "support/Modal.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/ListaPesquisa.h"

#include <QLabel>
#include <QScopeGuard>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTimer>

namespace {

class ProdutosAjudas : public ProdutosTest {
protected:
    void SetUp() override
    {
        ProdutosTest::SetUp();
        exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO, TT_DESCRICAO, TT_COD_NF, TT_DESCRI_NF, TT_CFOP_NF, TT_ICMS_NF_PJ, "
             "TT_PERC_AGREGAD, TT_CODIGO_AUTO) VALUES ('T12', 'TRIBUTADO 12%', '020', 'COM REDUCAO', '6102', 12, 0, "
             "'002')");
        produto(7, "7890000000017", "PARAFUSO 10MM");
        produto(8, "7890000000024", "ARRUELA LISA");
        produto(9, "7890000000031", "PORCA 50% SEXTAVADA");
        exec("UPDATE PRODUTOS SET LARGURA = 'FAB-77', PARCELA = 'OR''IG-1', CODCATEGORIA = 0 WHERE CODPRODUTO = 8");
        exec("UPDATE PRODUTOS SET PRECOVENDA = 12.5 WHERE CODPRODUTO = 9");
        exec("INSERT INTO ESTOQUE (EST_CODIGO, EST_CODIGO_PRO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (1, 8, 1, 3)");
    }
    int atual(TFrmProdutos *f) { return f->tabela().valor("CODPRODUTO").toInt(); }
    // The user reaches a field with Tab (or leaves the focused one for it).
    static void entra(QWidget *f, const char *nome)
    {
        QWidget *w = Ui::findWidget(f, QString::fromLatin1(nome));
        ASSERT_TRUE(w);
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Types into a field and leaves it with Tab for `proximo`.
    static void digitaESai(QWidget *f, const char *nome, const QString &texto, const char *proximo)
    {
        Ui::type(f, QString::fromLatin1(nome), texto);
        entra(f, proximo);
    }
};

// F3, F5 and F6 ask for a code and go to the first product holding it, or say
// which code was not found and stay.
TEST_F(ProdutosAjudas, FindsByBarCodeManufacturerAndOriginalNumber)
{
    auto f = abre<TFrmProdutos>();
    ASSERT_TRUE(f->tabela().localiza("CODPRODUTO", 7));
    struct Caso {
        Qt::Key tecla;
        QString prompt;
        QString digitado;
        int fica;         // the product the register stands on after
        QString mensagem; // empty: none
    };
    const std::vector<Caso> casos{
        {Qt::Key_F3, "Digite: Código Barras/Referência", "7890000000031", 9, {}},
        {Qt::Key_F3, "Digite: Código Barras/Referência", "0000000000000", 9, "Produto não encontrado !!!"},
        {Qt::Key_F5, "Digite: Código do Fabricante ", "FAB-77", 8, {}},
        {Qt::Key_F3, "Digite: Código Barras/Referência", "' OR ''='", 8, "Produto não encontrado !!!"},
        {Qt::Key_F5, "Digite: Código do Fabricante ", "FAB-7", 8, "Produto: Código do Fabricante não encontrado !!!"},
        {Qt::Key_F3, "Digite: Código Barras/Referência", "7890000000017", 7, {}},
        {Qt::Key_F6, "Digite: Código do N.ORIGINAL ", "OR'IG-1", 8, {}},
        {Qt::Key_F6, "Digite: Código do N.ORIGINAL ", "%", 8, "Produto: Código do N.ORIGINAL não encontrado !!!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        dialogs->clear();
        dialogs->answerText(c.digitado);
        Ui::key(f.get(), c.tecla);
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Input);
        EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Pesquisa"));
        EXPECT_EQ(dialogs->shown()[0].text, c.prompt);
        EXPECT_EQ(dialogs->texts().mid(1), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        EXPECT_EQ(atual(f.get()), c.fica);
        EXPECT_EQ(texto(f.get(), "DBEdit1"), QString::number(c.fica));
    }
    // Cancelled: nothing moves. While editing: refused.
    dialogs->clear();
    dialogs->cancelText();
    clica(f.get(), "BitBtn14");
    EXPECT_EQ(atual(f.get()), 8);
    clica(f.get(), "BtnEditar");
    dialogs->clear();
    clica(f.get(), "BtnConsultafabricante");
    EXPECT_EQ(dialogs->texts(), QStringList{Mensagens::GraveAntes});
    EXPECT_EQ(focado(), QStringLiteral("DBEdit2"));
}

// The register's statements, key by key, as the picker's "Pesquisar" runs them.
TEST_F(ProdutosAjudas, RegisterStatementsByKey)
{
    exec("UPDATE PRODUTOS SET CODFORNECEDOR = 6, CODCATEGORIA = 3 WHERE CODPRODUTO = 9");
    struct Caso {
        int chave;
        QString texto;
        QList<int> produtos; // by description
        QString erro;        // DbError text, empty: none
    };
    const std::vector<Caso> casos{
        {0, "7890000000024", {8}, {}},
        {0, "789000000002", {}, {}},
        {1, "PAR", {7}, {}},
        {1, "", {8, 7, 9}, {}}, // empty lists every product
        {2, "12,50", {9}, {}},
        {2, "20", {8, 7}, {}},
        {2, "abc", {}, "Para pesquisar por Preço de Venda informe somente números!"},
        {3, "5", {8, 7}, {}},
        {3, "6 OR 1=1", {}, "Para pesquisar por Código do Fornecedor informe somente números!"},
        {4, "SEXTA", {9}, {}},  // anywhere in the name
        {4, "50%", {9}, {}},    // the percent sign found literally
        {4, "5_%", {}, {}},
        {5, "3", {9}, {}},
        {6, "FAB-77", {8}, {}},
        {7, "OR'IG-1", {8}, {}},
        {8, "X", {}, "Você não selecionou chave de pesquisa"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.chave).arg(c.texto).toStdString());
        const ConsultaDigitada consulta = AjudasProduto::consulta(c.chave, c.texto, 1);
        if (!consulta) {
            EXPECT_EQ(consulta.recusa().mensagem, c.erro);
            EXPECT_EQ(consulta.recusa().tipo, Dialogs::Kind::Info);
            continue;
        }
        ASSERT_TRUE(*consulta);
        EXPECT_TRUE(c.erro.isEmpty());
        QSqlQuery q = Sql::consulta(DM->IBDatabase1(), (*consulta)->sql, (*consulta)->valores);
        QList<int> r;
        while (q.next())
            r << q.value("CODPRODUTO").toInt();
        EXPECT_EQ(r, c.produtos);
    }
}

// F7: the picker with the register's keys; "Pesquisar" runs the register's
// statement for keys the typing does not serve; Enter takes the product.
TEST_F(ProdutosAjudas, ConsultaF7ThroughThePicker)
{
    auto f = abre<TFrmProdutos>();
    ASSERT_TRUE(f->tabela().localiza("CODPRODUTO", 7));
    Ui::quandoModal(
        [](QWidget *w) {
            auto *d = qobject_cast<TFrmPesquisaProduto *>(w);
            ASSERT_TRUE(d);
            QStringList chaves;
            for (int i = 0; i < d->CboChave->count(); ++i)
                chaves << d->CboChave->itemText(i);
            EXPECT_EQ(chaves, AjudasProduto::chavesConsulta());
            EXPECT_EQ(d->CboChave->currentText(), QStringLiteral("Nome"));
            d->CboChave->setCurrentIndex(6); // "Consulta por Fabricante"
            Ui::type(d, "EdtNome", "FAB-77");
            Ui::click(d, "BotPesquisa");
            EXPECT_EQ(d->IBQyPesquisa()->linhas(), 1);
            Ui::key(d->EdtNome, Qt::Key_Return); // to the quantity
            Ui::key(d->EditQtd, Qt::Key_Return); // OK
        },
        "TFrmPesquisaProduto");
    Ui::key(f.get(), Qt::Key_F7);
    EXPECT_EQ(atual(f.get()), 8);
    EXPECT_EQ(texto(f.get(), "DBEdit9"), QStringLiteral("7890000000024"));

    // Letters in the supplier code: a message, the list stays; Escape returns nothing.
    Ui::quandoModal(
        [this](QWidget *w) {
            auto *d = qobject_cast<TFrmPesquisaProduto *>(w);
            d->CboChave->setCurrentIndex(3);
            dialogs->clear();
            d->EdtNome->setText(QStringLiteral("X"));
            Ui::click(d, "BotPesquisa");
            EXPECT_EQ(dialogs->last(), QStringLiteral("Para pesquisar por Código do Fornecedor informe somente números!"));
            EXPECT_EQ(d->IBQyPesquisa()->linhas(), 3);
            Ui::key(d, Qt::Key_Escape);
        },
        "TFrmPesquisaProduto");
    clica(f.get(), "BtnLocalizar");
    EXPECT_EQ(atual(f.get()), 8);

    // A product deleted by another workstation while the picker was open.
    Ui::quandoModal(
        [this](QWidget *w) {
            auto *d = qobject_cast<TFrmPesquisaProduto *>(w);
            Ui::type(d, "EdtNome", "PORCA");
            exec("DELETE FROM PRODUTOS WHERE CODPRODUTO = 9");
            dialogs->clear();
            Ui::click(d, "BotOk");
        },
        "TFrmPesquisaProduto");
    clica(f.get(), "BtnLocalizar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Produto não encontrado!")});
    EXPECT_EQ(atual(f.get()), 8);
}

// F1 copies another product's description, F8 fills the supplier and the CFOP.
TEST_F(ProdutosAjudas, FieldSearchesF1AndF8)
{
    exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, FANTASIA) VALUES (11, '11', 'FERRAGENS D''OESTE LTDA', "
         "'FERRAGENS D''OESTE')");
    exec("INSERT INTO CFOP (CFO_CODI, CFO_DESC) VALUES ('5405', 'VENDA DE MERCADORIA COM ST')");
    auto f = abre<TFrmProdutos>();
    ASSERT_TRUE(f->tabela().localiza("CODPRODUTO", 7));
    clica(f.get(), "BtnEditar");
    struct Caso {
        const char *campo;
        Qt::Key tecla;
        QString busca;
        const char *destino;
        QString fica;
    };
    const std::vector<Caso> casos{
        {"DBEdit2", Qt::Key_F1, "ARRUE", "DBEdit2", "ARRUELA LISA"},
        {"DBEdit15", Qt::Key_F8, "D'OES", "DBEdit15", "11"},
        {"DBLookupComboBox1", Qt::Key_F8, "DISTRIB", "DBEdit15", "5"},
        {"DBEditCFOP", Qt::Key_F8, "COM ST", "DBEditCFOP", "5405"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        Ui::quandoModal(
            [&c](QWidget *dlg) {
                EXPECT_EQ(Ui::text(dlg, "CboChave"), QStringLiteral("Nome"));
                Ui::type(dlg, "EdtNome", c.busca);
                Ui::click(dlg, "BotPesquisa");
                EXPECT_EQ(static_cast<TFrmPesquisa *>(dlg)->IBQyPesquisa()->rowCount(), 1);
                Ui::click(dlg, "BotOk");
            },
            "TFrmPesquisa");
        QApplication::setActiveWindow(f.get());
        QWidget *campo = Ui::findWidget(f.get(), QString::fromLatin1(c.campo));
        campo->setFocus();
        Ui::key(campo, c.tecla);
        EXPECT_EQ(texto(f.get(), c.destino), c.fica);
    }
    // Stored only with the product.
    EXPECT_EQ(scalar("SELECT DESCRICAO FROM PRODUTOS WHERE CODPRODUTO = 7").toString(), QStringLiteral("PARAFUSO 10MM"));
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(scalar("SELECT DESCRICAO || '/' || CODFORNECEDOR || '/' || CODUNIDADE FROM PRODUTOS WHERE CODPRODUTO = 7")
                  .toString(),
              QStringLiteral("ARRUELA LISA/5/5405"));
}

// Entering and leaving fields while a product is edited.
TEST_F(ProdutosAjudas, DefaultsAndWarningsAsFieldsAreEnteredAndLeft)
{
    auto f = abre<TFrmProdutos>();
    QWidget *w = f.get();
    ASSERT_TRUE(f->tabela().localiza("CODPRODUTO", 7));
    clica(w, "BtnEditar");

    // The hints of the status bar.
    entra(w, "DBEdit2");
    EXPECT_EQ(texto(w, "PanelMensagem"), QStringLiteral("Digite F1 para transferir o produto"));
    entra(w, "DBEditCFOP");
    EXPECT_EQ(texto(w, "PanelMensagem"), QStringLiteral("Digite F8 para localizar lista de CFOP"));
    entra(w, "DBLookupComboBox1");
    EXPECT_EQ(texto(w, "PanelMensagem"), QStringLiteral("Digite F8 para localizar o fornecedor"));

    // Regime: always the company's on entering; "S" with a message when the
    // company has none; anything but S/N refused on leaving.
    struct Regime {
        QVariant empresa;
        QString mostra;
        QString mensagem;
    };
    for (const Regime &r : std::vector<Regime>{{"N", "N", {}}, {QVariant(), "S", AjudasProduto::RegimeVazio},
                                               {"Simples", "S", {}}}) {
        exec("UPDATE EMPRESA SET NFECODCID = ? WHERE CODEMPRESA = 1", {r.empresa});
        entra(w, "DBEdit11");
        dialogs->clear();
        entra(w, "DBEdit10");
        EXPECT_EQ(texto(w, "DBEdit10"), r.mostra);
        EXPECT_EQ(dialogs->texts(), r.mensagem.isEmpty() ? QStringList{} : QStringList{r.mensagem});
    }
    dialogs->clear();
    digitaESai(w, "DBEdit10", "X", "DBEdit11");
    EXPECT_EQ(dialogs->texts(), QStringList{AjudasProduto::RegimeInvalido});
    EXPECT_EQ(texto(w, "DBEdit10"), QStringLiteral("S"));
    EXPECT_EQ(focado(), QStringLiteral("DBEdit10"));

    // CFOP: a code the table lacks is warned of and kept.
    exec("INSERT INTO CFOP (CFO_CODI, CFO_DESC) VALUES ('5102', 'VENDA')");
    for (const auto &[cfop, avisa] : std::vector<std::pair<QString, bool>>{{"9999", true}, {"5102", false}}) {
        dialogs->clear();
        digitaESai(w, "DBEditCFOP", cfop, "DBEdit11");
        EXPECT_EQ(dialogs->texts(), avisa ? QStringList{"AVISO: CFOP Não Cadastrado !!"} : QStringList{});
        EXPECT_EQ(texto(w, "DBEditCFOP"), cfop);
    }

    // Unit: empty gets "UN".
    Ui::find<QComboBox>(w, "DBComboBox1")->setCurrentIndex(-1);
    dialogs->clear();
    entra(w, "DBComboBox1");
    EXPECT_EQ(texto(w, "DBComboBox1"), QStringLiteral("UN"));
    EXPECT_EQ(dialogs->texts(), QStringList{"Unidade Padrão Informada = [UN]"});

    // Prices: an empty purchase price is 0; an empty cost takes the purchase
    // price, a cost typed stays; margin and index price follow the sale price.
    auto numero = [w](const char *nome) {
        bool ok = false;
        const double v = QLocale().toDouble(texto(w, nome), &ok);
        return ok ? v : -1.0;
    };
    digitaESai(w, "DBEdit16", "", "DBEdit3");
    EXPECT_EQ(numero("DBEdit16"), 0.0);
    EXPECT_EQ(numero("DBEdit3"), 11.0);
    digitaESai(w, "DBEdit16", "8", "DBEdit4");
    edit(w, "DBEdit3")->clear();
    entra(w, "DBEdit3");
    EXPECT_EQ(numero("DBEdit3"), 8.0);
    digitaESai(w, "DBEdit3", "7", "DBEdit16");
    entra(w, "DBEdit3");
    EXPECT_EQ(numero("DBEdit3"), 7.0);
    digitaESai(w, "DBEdit4", "10", "DBEdit23");
    EXPECT_EQ(numero("DBEdit12"), 3.0);
    digitaESai(w, "DBEdit23", "5", "DBEdit14");
    EXPECT_EQ(numero("DBEdit14"), 10.5);

    // The tax situation chosen brings its code, rate, debit and CFOP; a
    // Simples product gets rate 0. Nothing is stored before the save.
    Ui::type(w, "DBEdit10", "S");
    escolhe(w, "DBLookupComboBox7", "TRIBUTADO 12%");
    entra(w, "DBEdit11");
    EXPECT_EQ(texto(w, "DBEdit11"), QStringLiteral("0"));
    EXPECT_EQ(texto(w, "DBEditCFOP"), QStringLiteral("6102"));
    EXPECT_EQ(scalar("SELECT CODUNIDADE FROM PRODUTOS WHERE CODPRODUTO = 7").toInt(), 5102);
    dialogs->clear();
    clica(w, "BtnGravar");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Registro atualizado com sucesso!!"));
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                "SELECT SIT_TRIBUTARIA, ALIQUOTA, DEBITO_ICMS, CODUNIDADE, CODBARRA, PRECOCOMPRA, "
                                "PRECOCUSTO, MARLUCRO, PRECOATACADO, VALOR_PRAZO, CLAS_FISCAL FROM PRODUTOS "
                                "WHERE CODPRODUTO = 7");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("T12"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("0"));
    EXPECT_EQ(q.value(2).toDouble(), 0.0);
    EXPECT_EQ(q.value(3).toInt(), 6102);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("002"));
    EXPECT_EQ(q.value(5).toDouble(), 8.0);
    EXPECT_EQ(q.value(6).toDouble(), 7.0);
    EXPECT_EQ(q.value(7).toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(q.value(8).toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(q.value(9).toDouble(), 10.5);

    // A Normal product gets the situation's rate and debit.
    clica(w, "BtnEditar");
    Ui::type(w, "DBEdit10", "N");
    escolhe(w, "DBLookupComboBox7", "TRIBUTADO 17%");
    entra(w, "DBEdit11");
    EXPECT_EQ(texto(w, "DBEdit11"), QStringLiteral("17"));
    clica(w, "BtnGravar");
    EXPECT_EQ(scalar("SELECT ALIQUOTA FROM PRODUTOS WHERE CODPRODUTO = 7").toString(), QStringLiteral("17"));
    EXPECT_EQ(scalar("SELECT DEBITO_ICMS FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 17.0);
    EXPECT_EQ(scalar("SELECT CODUNIDADE FROM PRODUTOS WHERE CODPRODUTO = 7").toInt(), 5102);
}

// A new product named as another is only warned of; empty tax lists get
// their defaults.
TEST_F(ProdutosAjudas, NewProductWarnsOfARepeatedNameAndTakesDefaults)
{
    auto f = abre<TFrmProdutos>();
    QWidget *w = f.get();
    clica(w, "BtnNovo");
    Ui::type(w, "DBEdit9", "7891000100103");
    dialogs->clear();
    digitaESai(w, "DBEdit2", "arruela lisa", "DBEdit15");
    EXPECT_EQ(dialogs->texts(), QStringList{"Já existe um produto cadastrado com este nome!"});
    EXPECT_EQ(texto(w, "DBEdit2"), QStringLiteral("ARRUELA LISA"));
    dialogs->clear();
    digitaESai(w, "DBEdit2", "ARRUELA LISA 2", "DBEdit15");
    EXPECT_TRUE(dialogs->texts().isEmpty());

    dialogs->clear();
    entra(w, "DBLookupComboBox8");
    EXPECT_EQ(dialogs->texts(), QStringList{"Situação Tributária NOTA FISCAL ELETRONICA Padrão Informada = [17%]"});
    EXPECT_EQ(texto(w, "DBLookupComboBox7"), QStringLiteral("TRIBUTADO 17%"));
    Ui::find<QComboBox>(w, "DBLookupComboBox7")->setCurrentIndex(-1);
    dialogs->clear();
    entra(w, "DBLookupComboBox7");
    EXPECT_EQ(dialogs->texts(), QStringList{"Situação Tributária Padrão Informada = [17%]"});
    EXPECT_EQ(f->tabela().valor("SIT_TRIBUTARIA").toString(), QStringLiteral("01"));
}

// "Movimento" opens the movement summary on the product, "Estoque (F10)" the
// stock screen as picker (the register goes to its product, the NCM stays).
TEST_F(ProdutosAjudas, MovementSummaryAndStockButtons)
{
    RegistroTelas::registra<TFrmResumoProduto>();
    auto f = abre<TFrmProdutos>();
    ASSERT_TRUE(f->tabela().localiza("CODPRODUTO", 8));
    std::optional<int> resumido;
    QString propriedade;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *r = qobject_cast<TFrmResumoProduto *>(w);
            ASSERT_TRUE(r);
            resumido = r->produto();
            propriedade = r->property("CodProdutoEscolhido").toString();
            r->reject();
        },
        "TFrmResumoProduto");
    clica(f.get(), "BtnAjuda");
    RegistroTelas::remove("TFrmResumoProduto");
    EXPECT_EQ(resumido, std::optional<int>(8));
    EXPECT_EQ(propriedade, QStringLiteral("8"));
    EXPECT_EQ(Ui::find<QPushButton>(f.get(), "BtnAjuda")->text(), QStringLiteral("Movimento"));

    Ui::quandoModal(
        [](QWidget *w) {
            auto *e = qobject_cast<TFrmEstoque *>(w);
            ASSERT_TRUE(e);
            ListaPesquisa *l = e->IBQyEstoque();
            const int linha = l->procura(QStringLiteral("CODPRODUTO"), 8);
            EXPECT_GE(linha, 0);
            if (linha >= 0)
                l->setLinha(linha);
            Ui::click(e, "BtnFechar");
        },
        "TFrmEstoque");
    ASSERT_TRUE(f->tabela().localiza("CODPRODUTO", 7));
    RegistroTelas::registra<TFrmEstoque>();
    Ui::key(f.get(), Qt::Key_F10);
    RegistroTelas::remove("TFrmEstoque");
    EXPECT_EQ(atual(f.get()), 8);
    EXPECT_EQ(texto(f.get(), "DBEdit19"), QStringLiteral("85171231"));

    // Both refuse while the product is edited.
    clica(f.get(), "BtnEditar");
    for (const char *botao : {"BtnAjuda", "BitBtn17"}) {
        dialogs->clear();
        clica(f.get(), botao);
        EXPECT_EQ(dialogs->texts(), QStringList{Mensagens::GraveAntes}) << botao;
    }
}

// The status bar counts the products; its double click browses forward.
TEST_F(ProdutosAjudas, RecordCounterAndAutoBrowse)
{
    auto f = abre<TFrmProdutos>();
    ASSERT_TRUE(f->tabela().primeiro());
    EXPECT_EQ(texto(f.get(), "Panel1"), QStringLiteral("1/3"));
    clica(f.get(), "BtnProximo");
    EXPECT_EQ(texto(f.get(), "Panel1"), QStringLiteral("2/3"));
    auto *timer = f->findChild<QTimer *>("Timer2");
    ASSERT_TRUE(timer);
    QTest::mouseDClick(static_cast<QWidget *>(f->StatusBar1), Qt::LeftButton);
    EXPECT_TRUE(timer->isActive());
    f->Timer2Timer();
    EXPECT_EQ(atual(f.get()), 9);
    EXPECT_EQ(texto(f.get(), "Panel1"), QStringLiteral("3/3"));
    EXPECT_FALSE(timer->isActive()); // the end of the table
}

// The six buttons open their screens under each screen's grant: allowed,
// the screen shows; without a grant, the refusal is said and nothing opens.
TEST_F(ProdutosAjudas, ButtonsOpenTheirScreensUnderTheGrant)
{
    const auto telas = registraTelasDosBotoes();
    usuarioComBotoes(5, {});
    // `tecla`: the button's accelerator with Alt, where no other button of
    // the screen shares it ("Cate&goria" shares G with "&Gravar (F2)", "Co&r"
    // R with "P&róximo": those are clicked).
    struct Caso {
        const char *botao;
        const char *classe;
        int tela;
        int tecla;
    };
    const Caso casos[] = {{"BitBtn1", "TFrmCategoriaProduto", 22, 0},
                          {"BitBtn2", "TFrmSubCategoriaProduto", 23, Qt::Key_S},
                          {"BitBtn3", "TFrmMarcas", 24, Qt::Key_M},
                          {"BitBtn6", "TFrmCores", 25, 0},
                          {"BitBtn4", "TFrmFornecedores", 6, Qt::Key_O},
                          {"BitBtn7", "TFrmRelProdutos", 48, Qt::Key_T}};
    auto f = abre<TFrmProdutos>();
    int codigo = 910;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.botao);
        dialogs->clear();
        auto aberta = Ui::fechaModalQueAbrir(f.get());
        clica(f.get(), c.botao);
        EXPECT_FALSE(*aberta);
        EXPECT_EQ(dialogs->texts(), QStringList{semRegistro()});

        exec("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL) VALUES (?, 2, ?, 'SIM')",
             {++codigo, c.tela});
        QString aberto;
        Ui::quandoModal(
            [&](QWidget *w) {
                aberto = QString::fromLatin1(w->metaObject()->className());
                w->close();
            },
            c.classe);
        dialogs->clear();
        QApplication::setActiveWindow(f.get()); // back from the screen opened before
        if (c.tecla) {
            Ui::key(f.get(), c.tecla, Qt::AltModifier);
            // An accelerator clicks a moment later.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !aberto.isEmpty(); }));
        } else
            clica(f.get(), c.botao);
        EXPECT_EQ(aberto, QString::fromLatin1(c.classe));
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(" | ").toStdString();
    }
}

// A brand added in the register opened from "&Marca" while a product is
// edited is offered by the product's list at once, and what was typed stays.
TEST_F(ProdutosAjudas, BrandAddedFromTheRegisterIsOfferedAtOnce)
{
    RegistroTelas::registra<TFrmMarcas>();
    const auto remove = qScopeGuard([] { RegistroTelas::remove(QStringLiteral("TFrmMarcas")); });
    auto f = abre<TFrmProdutos>();
    ASSERT_TRUE(f->tabela().localiza("CODPRODUTO", 8));
    clica(f.get(), "BtnEditar");
    Ui::type(f.get(), QStringLiteral("DBEdit2"), QStringLiteral("ARRUELA LISA 8MM"));
    Ui::quandoModal(
        [](QWidget *w) {
            Ui::click(w, QStringLiteral("BtnNovo"));
            Ui::type(w, QStringLiteral("DBEdit2"), QStringLiteral("ACME"));
            Ui::click(w, QStringLiteral("BtnGravar"));
            Ui::click(w, QStringLiteral("BtnFechar"));
        },
        "TFrmMarcas");
    clica(f.get(), "BitBtn3");
    EXPECT_EQ(texto(f.get(), "DBEdit2"), QStringLiteral("ARRUELA LISA 8MM"));
    escolhe(f.get(), "DBLookupComboBox4", QStringLiteral("ACME"));
    dialogs->clear();
    Ui::key(f.get(), Qt::Key_F2);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro atualizado com sucesso!!")});
    EXPECT_EQ(scalar("SELECT P.DESCRICAO || '/' || M.MAR_DESCRICAO FROM PRODUTOS P JOIN MARCA M ON "
                     "M.MAR_CODIGO = P.CODMARCA WHERE P.CODPRODUTO = 8")
                  .toString(),
              QStringLiteral("ARRUELA LISA 8MM/ACME"));
}

} // namespace
