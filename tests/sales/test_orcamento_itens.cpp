// The lines of the sale screen, driven through the window offscreen: the bar
// code (zero fill, refusals), the item limit, the fill by stock effect and
// price basis, the interstate ICMS and the tax type's codes, the stock
// checks, posting with the stock move, serial products, deleting a line with
// its stock given back, and the unit-price discount with the supervisor
// password. Two workstations selling the last units of a product.
#include "sales/VendaFixture.h"

#include "core/PasswordHash.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "registers/EscolhaProduto.h"
#include "registers/products/screens/TFrmNSerie.h"
#include "sales/document/logic/ItensVenda.h"
#include "sales/document/screens/TFrmOrcamento.h"
#include "support/Modal.h"
#include "support/Ui.h"
#include "ui/program/RegistroTelas.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

using namespace VendaTeste;

class OrcamentoItens : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        exec("UPDATE USUARIO SET TIPO = NULL WHERE CODUSUARIO = 1");
        parametro("SENHADESC", PasswordHash::make(QStringLiteral("segredo")));
        parametro("VALORDESCONTO", 10);
        parametro("NAOIMPRIMIR", "P");
        parametro("CODIGOBARRA", "NAO");
    }

    // A new document of `transacao` on the screen, numbered, for `cliente`.
    std::unique_ptr<TFrmOrcamento> abreVenda(int transacao, int cliente = ClientePR)
    {
        auto f = std::make_unique<TFrmOrcamento>();
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        Ui::key(f.get(), Qt::Key_F12);
        QApplication::processEvents();
        sai(f.get(), "DBEdit5", QString::number(transacao));
        sai(f.get(), "DBEditCli", QString::number(cliente));
        // Entering the number proposes it for invoices and pre-sales.
        f->DBEdit11->setFocus();
        QApplication::processEvents();
        if (f->documento().valor(QStringLiteral("NUM_DOC")).toString().isEmpty())
            sai(f.get(), "DBEdit11", QStringLiteral("900"));
        dialogs->clear();
        return f;
    }
    // Types into a field and leaves it with Tab.
    static void sai(TFrmOrcamento *f, const char *campo, const QString &texto)
    {
        Ui::type(f, QString::fromLatin1(campo), texto);
        Ui::key(Ui::find<QWidget>(f, QString::fromLatin1(campo)), Qt::Key_Tab);
        QApplication::processEvents();
    }
    // Enters a line: the bar code, the quantity and (when given) the price.
    static void digitaLinha(TFrmOrcamento *f, const QString &codigo, const QString &quantidade = QStringLiteral("1"),
                            const QString &preco = QString())
    {
        sai(f, "DBEdit19", codigo);
        sai(f, "DBEdit18", quantidade);
        if (!preco.isNull())
            sai(f, "DBEdit21", preco);
    }
    // Enters and posts a line, answering No to "Deseja lançar outro item?".
    void lanca(TFrmOrcamento *f, const QString &codigo, const QString &quantidade = QStringLiteral("1"),
               const QString &preco = QString())
    {
        digitaLinha(f, codigo, quantidade, preco);
        dialogs->answerNo();
        Ui::click(f, "BtnLancaItens");
        QApplication::processEvents();
    }
    QVariantMap linhaGravada(int orcamento)
    {
        return registro("SELECT * FROM ITENS WHERE COD_ITE_OR = ? ORDER BY COD_ID", {orcamento});
    }
    int linhas(int orcamento)
    {
        return scalar("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?", {orcamento}).toInt();
    }
    // What splits a stored sale (booklet instalments, receivable titles):
    // the row for sale `?` and the refusal it brings to adding lines.
    struct Divisao {
        const char *nome;
        const char *sql;
        QString mensagem;
    };
    static std::vector<Divisao> divisoes()
    {
        return {
            {"booklet", "INSERT INTO CARNE (COD_CARNE, NUM_PRES, SITUACAO) VALUES (?, 1, 'Nao Paga')",
             Venda::Mensagem::ComCarne},
            {"receivable", "INSERT INTO CONTA (CONT_CODIGO, CONT_CODENTRADA, CONT_TIPOCONTA, CONT_ESPECIECONTA) "
                           "VALUES (900, ?, 2, 4)",
             Venda::Mensagem::ComDuplicatas},
        };
    }
    // Closes the screen; unsaved header changes are not saved.
    void fecha(TFrmOrcamento *f)
    {
        if (f->temAlteracoes())
            dialogs->answerNo();
        Ui::click(f, "BtnFechar");
        EXPECT_FALSE(dialogs->pendingAnswers());
    }
};

TEST_F(OrcamentoItens, BarCodeZeroFillAndRefusals)
{
    produto(3, "0000000000123", "ARRUELA", "NAO", 2.0, 1.0, 0.8, 2.5);
    exec("INSERT INTO ESTOQUE (EST_CODIGO, EST_CODIGO_PRO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (3, 3, 1, 50)");
    struct Caso {
        const char *nome;
        const char *preenche;
        QString digitado;
        QString campo;       // the bar code field afterwards
        QStringList mensagens;
        QString descricao;   // the product found
    };
    const Caso casos[] = {
        {"padded", "SIM", "123", "0000000000123", {}, "ARRUELA"},
        {"not padded", "NAO", "123", "123", {Venda::Mensagem::ProdutoNaoEncontrado}, ""},
        {"letters refused", "SIM", "12A", "12A", {Venda::Mensagem::codigoBarrasInvalido("12A")}, ""},
        {"long code kept", "SIM", "7890000000017", "7890000000017", {}, "PARAFUSO"},
        {"empty", "NAO", "", "0", {Venda::Mensagem::SemCodigo}, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        parametro("CODIGOBARRA", c.preenche);
        auto f = abreVenda(TrVenda);
        Ui::type(f.get(), "DBEdit19", c.digitado);
        Ui::key(f->DBEdit19, Qt::Key_Tab);
        QApplication::processEvents();
        if (c.digitado.isEmpty()) // nothing typed: the field is left as entered
            Ui::click(f.get(), "BtnLancaItens");
        EXPECT_EQ(Ui::text(f.get(), "DBEdit19"), c.campo);
        EXPECT_EQ(dialogs->texts().mid(0, c.mensagens.size()), c.mensagens);
        EXPECT_EQ(Ui::text(f.get(), "DBEdit20"), c.descricao);
        fecha(f.get());
    }
}

TEST_F(OrcamentoItens, ItemLimitOfTheTransaction)
{
    // Two lines at most: the third is refused at the bar code.
    auto f = abreVenda(TrPoucosItens);
    lanca(f.get(), "7890000000017");
    lanca(f.get(), "7890000000017");
    dialogs->clear();
    digitaLinha(f.get(), "7890000000017");
    EXPECT_EQ(dialogs->texts().value(0),
              Venda::Mensagem::ItensAcimaDoFormulario + QStringLiteral("\nTECLE [ESC] PARA SAIR DO LANÇAMENTO"));
    EXPECT_EQ(Ui::text(f.get(), "DBEdit19"), QStringLiteral("0"));
    EXPECT_EQ(linhas(f->codOrcamento()), 2);
    EXPECT_EQ(Ui::text(f.get(), "DBEdit31"), QStringLiteral("2"));
    EXPECT_EQ(Ui::text(f.get(), "DBEdit32"), QStringLiteral("2"));
    dialogs->answerNo();
    Ui::key(f->DBEdit19, Qt::Key_Escape); // leaves the entry
    fecha(f.get());

    // A limit of 0 refuses every line.
    exec("UPDATE TIPODOCUMENTO SET QTD_ITENS = 0 WHERE CODIGO = ?", {TrVenda});
    auto g = abreVenda(TrVenda);
    digitaLinha(g.get(), "7890000000017");
    EXPECT_EQ(dialogs->texts().value(0), Venda::Mensagem::TransacaoSemItens);
    Ui::click(g.get(), "BtnLancaItens");
    EXPECT_EQ(dialogs->last(), Venda::Mensagem::TransacaoSemItens);
    EXPECT_EQ(linhas(g->codOrcamento()), 0);
    fecha(g.get());
}

// Each stock effect with each price basis: the price the line takes, the
// serial flag, and what posting does to the stock.
TEST_F(OrcamentoItens, FillAndStockByEffectAndPriceBasis)
{
    struct Caso {
        const char *estoque;
        const char *preco;
        double precoUni;
        double estoque1; // the screw's stock after posting 2
    };
    const Caso casos[] = {
        {"SAIDA", "VENDA", 10.0, 98},    {"SAIDA", "CUSTO", 6.0, 98},     {"SAIDA", "COMPRA", 5.0, 98},
        {"SAIDA", "INDEX", 12.0, 98},    {"ORCAMEN", "VENDA", 10.0, 100}, {"ORCAMEN", "", 10.0, 100},
        {"ORCAMEN", "CUSTO", 6.0, 100},  {"ENTRADA", "COMPRA", 5.0, 102}, {"ENTRADA", "", 6.0, 102},
        {"ENTRADA", "INDEX", 12.0, 102},
    };
    int codigo = 40;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.estoque) + "/" + c.preco);
        exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 100 WHERE EST_CODIGO_PRO = 1");
        const std::string efeito = c.estoque;
        transacao(codigo, "TESTE", "OE", c.estoque, c.preco, "AVISTA", efeito == "ENTRADA" ? "1102" : "5102");
        exec("UPDATE TIPODOCUMENTO SET EMITENTE = 'CLIENTE' WHERE CODIGO = ?", {codigo});
        auto f = abreVenda(codigo);
        lanca(f.get(), "7890000000017", "2");
        const QVariantMap l = linhaGravada(f->codOrcamento());
        EXPECT_DOUBLE_EQ(l.value("PRECO_UNI").toDouble(), c.precoUni);
        EXPECT_DOUBLE_EQ(l.value("QUANTIDADE").toDouble(), 2);
        EXPECT_DOUBLE_EQ(l.value("CUSTO_UNI").toDouble(), 6.0);
        EXPECT_EQ(l.value("DESCRICAO").toString(), QStringLiteral("PARAFUSO"));
        EXPECT_EQ(l.value("SERIE").toString().isEmpty(), efeito == "ORCAMEN");
        EXPECT_DOUBLE_EQ(estoque(Parafuso), c.estoque1);
        EXPECT_DOUBLE_EQ(scalar("SELECT VALORINICIAL FROM ORCAMENTO WHERE CODORCAMENTO = ?", {f->codOrcamento()})
                             .toDouble(),
                         2 * c.precoUni);
        fecha(f.get());
        ++codigo;
    }
}

TEST_F(OrcamentoItens, InterstateIcmsAndTheTaxTypeCodes)
{
    exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF, TIPO_CLIENTE, IDENTIDADE) VALUES (8, 'SEM IE LTDA', 'SP', 'J', "
         "'ISENTO')");
    exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF, TIPO_CLIENTE, IDENTIDADE) VALUES (9, 'JOAO', 'SP', 'F', NULL)");
    exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO, TT_COD_NF, TT_CFOP_NF, TT_CODIGO_AUTO) VALUES ('1', '60', '5405', 'ST')");
    struct Caso {
        const char *nome;
        int cliente;
        const char *clasFiscal;
        const char *sitTributaria;
        const char *tipoTributo;
        QString icms, cfop, codTrib;
    };
    const Caso casos[] = {
        {"company with registration", ClienteSP, "", "", "", "12", "5102", "000"},
        {"Simples keeps the rate", ClienteSP, "S", "", "", "18", "5102", "000"},
        {"tax withheld", ClienteSP, "", "FF", "", "0", "5102", "000"},
        {"without registration", 8, "", "", "", "18", "5102", "000"},
        {"natural person", 9, "", "", "", "18", "5102", "000"},
        {"in the state", ClientePR, "", "", "", "18", "5102", "000"},
        {"tax type", ClientePR, "", "", "ST", "18", "5405", "060"},
        {"tax type out of the state", ClienteSP, "", "", "ST", "12", "6404", "060"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec("UPDATE PRODUTOS SET CLAS_FISCAL = ?, SIT_TRIBUTARIA = ?, CODBARRA = ? WHERE CODPRODUTO = 1",
             {QString::fromLatin1(c.clasFiscal), QString::fromLatin1(c.sitTributaria),
              QString::fromLatin1(c.tipoTributo)});
        auto f = abreVenda(TrVenda, c.cliente);
        lanca(f.get(), "7890000000017");
        const QVariantMap l = linhaGravada(f->codOrcamento());
        EXPECT_EQ(l.value("ICMS").toString(), c.icms);
        EXPECT_EQ(l.value("I_CFOP").toString(), c.cfop);
        EXPECT_EQ(l.value("I_COD_TRIB").toString(), c.codTrib);
        fecha(f.get());
    }
}

// With ESTOQUEN "NAO" a quantity above the stock is refused at the quantity
// for an exit, and taken for an entry and a quotation.
TEST_F(OrcamentoItens, ShortStockRefusedForExitsOnly)
{
    parametro("ESTOQUEN", "NAO");
    struct Caso {
        int transacao;
        bool aceita;
        double estoque;
    };
    for (const Caso &c : {Caso{TrVenda, false, 100}, Caso{TrEntrada, true, 300}, Caso{TrOrcamento, true, 100}}) {
        SCOPED_TRACE(c.transacao);
        exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 100 WHERE EST_CODIGO_PRO = 1");
        exec("UPDATE TIPODOCUMENTO SET EMITENTE = 'CLIENTE' WHERE CODIGO = ?", {c.transacao});
        auto f = abreVenda(c.transacao);
        if (!c.aceita)
            dialogs->answerNo(); // "Deseja lançar outro item?" after the refusal
        digitaLinha(f.get(), "7890000000017", "200");
        if (c.aceita) {
            EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
            dialogs->clear();
            dialogs->answerNo();
            Ui::click(f.get(), "BtnLancaItens");
            EXPECT_EQ(linhas(f->codOrcamento()), 1);
        } else {
            EXPECT_EQ(dialogs->texts().value(0), Venda::Mensagem::estoqueInsuficiente(100));
            EXPECT_EQ(dialogs->texts().value(1), QStringLiteral("Deseja lançar outro item?"));
            EXPECT_FALSE(f->linhaEmInsercao());
            EXPECT_EQ(linhas(f->codOrcamento()), 0);
        }
        EXPECT_DOUBLE_EQ(estoque(Parafuso), c.estoque);
        fecha(f.get());
    }
}

TEST_F(OrcamentoItens, DeletingALineGivesItsStockBackAndClearsTheDiscount)
{
    struct Caso {
        const char *nome;
        int transacao;
        bool menu; // the grid's pop-up instead of the button
        double depoisDeLancar;
    };
    for (const Caso &c : {Caso{"exit, button", TrVenda, false, 97}, Caso{"exit, pop-up", TrVenda, true, 97},
                          Caso{"entry", TrEntrada, false, 103}, Caso{"quotation", TrOrcamento, true, 100}}) {
        SCOPED_TRACE(c.nome);
        exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 100 WHERE EST_CODIGO_PRO = 1");
        exec("UPDATE TIPODOCUMENTO SET EMITENTE = 'CLIENTE' WHERE CODIGO = ?", {c.transacao});
        auto f = abreVenda(c.transacao);
        lanca(f.get(), "7890000000017", "3");
        EXPECT_DOUBLE_EQ(estoque(Parafuso), c.depoisDeLancar);
        f->GrdItens->setCurrentIndex(f->GrdItens->model()->index(0, 0));
        // Without the grant of "&Exclui Itens" neither deletes.
        exec("UPDATE USUARIO_BOTOES SET DISPONIVEL = 'NAO' WHERE CODTELA = 20 AND TAG_BOTAO = 19");
        dialogs->clear();
        if (c.menu)
            f->ExcluirItem->trigger();
        else
            Ui::click(f.get(), "BtnDevolveItem");
        EXPECT_EQ(dialogs->texts(), QStringList{mensagemSemPermissao(sessao().EditNomeUSU)});
        EXPECT_EQ(linhas(f->codOrcamento()), 1);
        exec("UPDATE USUARIO_BOTOES SET DISPONIVEL = 'SIM' WHERE CODTELA = 20 AND TAG_BOTAO = 19");
        dialogs->clear();
        dialogs->answerYes();
        if (c.menu)
            f->ExcluirItem->trigger();
        else
            Ui::click(f.get(), "BtnDevolveItem");
        EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Deseja cancelar este item?")});
        EXPECT_EQ(linhas(f->codOrcamento()), 0);
        EXPECT_DOUBLE_EQ(estoque(Parafuso), 100);
        const QVariantMap o = registro("SELECT * FROM ORCAMENTO WHERE CODORCAMENTO = ?", {f->codOrcamento()});
        EXPECT_DOUBLE_EQ(o.value("VALORINICIAL").toDouble(), 0);
        EXPECT_EQ(o.value("QTDE_ITENS").toInt(), 0);
        fecha(f.get());
    }

    // A saved sale with a discount, edited: the line deleted takes the
    // discount with it.
    exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 100 WHERE EST_CODIGO_PRO = 1");
    Venda::DocumentoVenda v = novo(TrVenda, PlVista);
    v.linhas << linha(v, Parafuso, 2) << linha(v, Parafuso, 1);
    v.cabecalho.desconto = Dinheiro::deCentavos(500);
    const int cod = grava(v, true).documento.cabecalho.codigo;
    EXPECT_DOUBLE_EQ(estoque(Parafuso), 97);
    auto f = std::make_unique<TFrmOrcamento>();
    f->show();
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(f->abreVenda(cod));
    Ui::click(f.get(), "BtnEditar");
    ASSERT_TRUE(f->editando());
    f->GrdItens->setCurrentIndex(f->GrdItens->model()->index(0, 0));
    dialogs->answerYes();
    Ui::click(f.get(), "BtnDevolveItem");
    const QVariantMap o = registro("SELECT * FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod});
    EXPECT_DOUBLE_EQ(o.value("DESCONTO").toDouble(), 0);
    EXPECT_DOUBLE_EQ(o.value("VALORINICIAL").toDouble(), 10);
    EXPECT_EQ(o.value("QTDE_ITENS").toInt(), 1);
    EXPECT_EQ(linhas(cod), 1);
    EXPECT_DOUBLE_EQ(estoque(Parafuso), 99);
    fecha(f.get());
}

// Once instalments or receivable titles were split from the sale, no line
// comes or goes.
TEST_F(OrcamentoItens, NoLineAddedOrDeletedOnceTheSaleWasSplit)
{
    for (const Divisao &c : divisoes()) {
        SCOPED_TRACE(c.nome);
        auto f = abreVenda(TrVenda);
        lanca(f.get(), "7890000000017", "2");
        const int cod = f->codOrcamento();
        exec(QString::fromLatin1(c.sql), {cod});
        // "Deseja lançar outro item?" Yes: refused.
        dialogs->clear();
        dialogs->answerYes();
        Ui::click(f.get(), "BtnLancaItens");
        EXPECT_EQ(dialogs->texts().value(1), c.mensagem);
        EXPECT_FALSE(f->linhaEmInsercao());
        // Deleting the line: refused, the stock stays out.
        f->GrdItens->setCurrentIndex(f->GrdItens->model()->index(0, 0));
        dialogs->clear();
        dialogs->answerYes();
        Ui::click(f.get(), "BtnDevolveItem");
        EXPECT_EQ(dialogs->texts().value(1), c.mensagem);
        EXPECT_EQ(linhas(cod), 1);
        EXPECT_DOUBLE_EQ(estoque(Parafuso), 98);
        exec("DELETE FROM CARNE");
        exec("DELETE FROM CONTA");
        fecha(f.get());
        exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 100 WHERE EST_CODIGO_PRO = 1");
    }
}

TEST_F(OrcamentoItens, SerialProductPostsOneUnitAndOpensTheSerialDialog)
{
    auto f = abreVenda(TrVenda);
    int unidades = 0;
    Ui::quandoModal(
        [&](QWidget *w) {
            unidades = static_cast<TFrmNSerie *>(w)->QtdSeriesVenda();
            static_cast<QDialog *>(w)->reject();
        },
        "TFrmNSerie");
    lanca(f.get(), "7890000000024", "3");
    EXPECT_EQ(unidades, 3);
    EXPECT_EQ(linhas(f->codOrcamento()), 1);
    EXPECT_DOUBLE_EQ(linhaGravada(f->codOrcamento()).value("QUANTIDADE").toDouble(), 1);
    EXPECT_DOUBLE_EQ(estoque(Furadeira), 9);
    fecha(f.get());
}

// The serial dialog posts the next unit's line with each serial: when the
// document refuses more lines, the refusal shows (an error box, as it always
// has), the dialog stays open with every unit still to go, and neither the
// serial nor a new line is written.
TEST_F(OrcamentoItens, ARefusedNextUnitKeepsTheSerialDialogOpenAndWritesNothing)
{
    exec("INSERT INTO SERIE (SE_CODSERIE, SE_CODPRODUTO, SE_NUMERO_SERIE) VALUES (90, 2, 'F-1')");
    for (const Divisao &c : divisoes()) {
        SCOPED_TRACE(c.nome);
        auto f = abreVenda(TrVenda);
        bool aberta = false;
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *s = static_cast<TFrmNSerie *>(w);
                const int cod = f->codOrcamento();
                exec(QString::fromLatin1(c.sql), {cod});
                Ui::type(s, "DBEdit1", "f-1");
                dialogs->clear();
                Ui::click(s, "BitBtn1");
                ASSERT_EQ(dialogs->shown().size(), 1u);
                EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Error);
                EXPECT_EQ(dialogs->shown()[0].text, c.mensagem);
                aberta = s->isVisible();
                EXPECT_EQ(s->QtdSeriesVenda(), 3);
                EXPECT_EQ(linhas(cod), 1);
                EXPECT_TRUE(linhaGravada(cod).value("N_SERIE").toString().isEmpty());
                s->reject();
            },
            "TFrmNSerie");
        lanca(f.get(), "7890000000024", "3");
        EXPECT_TRUE(aberta);
        EXPECT_DOUBLE_EQ(estoque(Furadeira), 9);
        exec("DELETE FROM CARNE");
        exec("DELETE FROM CONTA");
        fecha(f.get());
        exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 10 WHERE EST_CODIGO_PRO = 2");
    }
}

// The unit price against the discount limit (10 %): a discount above it
// needs the supervisor password, unless the user has a type; a wrong
// password puts the price back.
TEST_F(OrcamentoItens, PriceDiscountAndTheSupervisorPassword)
{
    const QString Pede = QStringLiteral("Digite Senha para alterar Preço:");
    struct Caso {
        const char *nome;
        bool isento;
        QString preco;
        std::optional<QString> senha;
        QStringList mensagens;
        double gravado; // 0: nothing posted
    };
    const Caso casos[] = {
        {"within the limit", false, "9,00", std::nullopt, {}, 9.0},
        {"exempt user", true, "8,90", std::nullopt, {}, 8.9},
        {"wrong password", false, "8,90", QStringLiteral("errada"), {Pede, "Senha Administrador Errada"}, 10.0},
        {"cancelled", false, "8,90", std::nullopt, {Pede, "Senha Administrador Errada"}, 10.0},
        {"right password",
         false,
         "8,90",
         QStringLiteral("segredo"),
         {Pede, "Senha Administrador Correta - Desconto Liberado !"},
         8.9},
        {"zero price", false, "0", std::nullopt, {Venda::Mensagem::PrecoZero}, 10.0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec("UPDATE USUARIO SET TIPO = ? WHERE CODUSUARIO = 1", {c.isento ? QVariant("A") : QVariant()});
        auto f = abreVenda(TrVenda);
        if (c.senha)
            dialogs->answerText(*c.senha);
        else if (c.nome == std::string("cancelled"))
            dialogs->cancelText();
        digitaLinha(f.get(), "7890000000017", "1", c.preco);
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        EXPECT_FALSE(dialogs->pendingAnswers());
        dialogs->answerNo();
        Ui::click(f.get(), "BtnLancaItens");
        EXPECT_DOUBLE_EQ(linhaGravada(f->codOrcamento()).value("PRECO_UNI").toDouble(), c.gravado);
        fecha(f.get());
    }
}

TEST_F(OrcamentoItens, ValueModePutsTheBasisBackAndF8TakesTheIndexPrice)
{
    parametro("NAOIMPRIMIR", "V");
    auto f = abreVenda(TrVenda);
    digitaLinha(f.get(), "7890000000017");
    // The price field is not writable in this mode; a lower price set
    // anyway is put back at the basis.
    EXPECT_TRUE(f->DBEdit21->isReadOnly());
    f->DBEdit21->setText(QStringLiteral("9,50"));
    Ui::click(f.get(), "BtnLancaItens");
    EXPECT_TRUE(dialogs->texts().value(0).startsWith(QStringLiteral("Se no parâmentro o tipo de desconto")));
    EXPECT_EQ(Ui::text(f.get(), "DBEdit21"), QStringLiteral("10,00"));
    EXPECT_EQ(linhas(f->codOrcamento()), 0);

    // F8 in the price: the index price (12,00).
    dialogs->clear();
    dialogs->answerYes();
    f->DBEdit21->setFocus();
    Ui::key(f->DBEdit21, Qt::Key_F8);
    EXPECT_EQ(dialogs->texts().value(0), QStringLiteral("Deseja mudar o preço ?"));
    EXPECT_EQ(Ui::text(f.get(), "DBEdit21"), QStringLiteral("12,00"));
    dialogs->answerNo();
    Ui::click(f.get(), "BtnLancaItens");
    EXPECT_DOUBLE_EQ(linhaGravada(f->codOrcamento()).value("PRECO_UNI").toDouble(), 12.0);
    fecha(f.get());
}

// The save checks every line that was not released as it was posted: a
// price changed afterwards below the limit is refused.
TEST_F(OrcamentoItens, TheSaveRechecksTheLineDiscounts)
{
    parametro("VALORDESCONTO", 10);
    Venda::DocumentoVenda v = novo(TrVenda, PlVista);
    v.linhas << linha(v, Parafuso, 1);
    v = posta(v);
    v.linhas[0].precoUnitario = 8.0;
    exec("UPDATE USUARIO SET TIPO = NULL WHERE CODUSUARIO = 1");
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaVenda(tx, v, true, ambiente()); }),
              Venda::Mensagem::DescontoAcimaDoLimite.arg("PARAFUSO").arg(10));
    v.linhas[0].precoUnitario = 9.5;
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaVenda(tx, v, true, ambiente()); }), QString());
    v = Venda::AbreVenda(db(), v.cabecalho.codigo);
    v.linhas[0].precoUnitario = 5.0;
    exec("UPDATE USUARIO SET TIPO = 'A' WHERE CODUSUARIO = 1");
    EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::GravaVenda(tx, v, false, ambiente()); }), QString());
}

TEST_F(OrcamentoItens, TheDiscountRule)
{
    using R = Venda::ConferenciaPreco::Resultado;
    struct Caso {
        double preco, base;
        const char *modo;
        bool isento;
        R resultado;
    };
    const Caso casos[] = {
        {9.0, 10.0, "P", false, R::Aceito},      {8.9, 10.0, "P", false, R::PedeSenha},
        {8.9, 10.0, "P", true, R::Aceito},       {11.0, 10.0, "P", false, R::Aceito},
        {9.5, 10.0, "V", false, R::VoltaABase},  {10.0, 10.0, "V", false, R::Aceito},
        {5.0, 0.0, "P", false, R::PrecoZero},    {0.0, 10.0, "P", true, R::PrecoZero},
        {-1.0, 10.0, "P", false, R::PrecoZero},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Venda::conferePreco(c.preco, c.base, QString::fromLatin1(c.modo), 10, c.isento).resultado,
                  c.resultado)
            << c.preco << " " << c.base << " " << c.modo;
}

// Two workstations selling the last 3 units, 2 each, with the stock
// checked: one line goes, the other is refused, the stock never goes below 0.
TEST_F(OrcamentoItens, TwoWorkstationsNeverTakeTheStockBelowZero)
{
    parametro("ESTOQUEN", "NAO");
    // Two new documents (stored whole with their first line), then two
    // stored documents, where only the line and the header are written.
    for (const bool guardados : {false, true}) {
        SCOPED_TRACE(guardados ? "stored documents" : "new documents");
        exec("DELETE FROM ITENS");
        exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 3 WHERE EST_CODIGO_PRO = 1");
        Venda::DocumentoVenda base[2] = {novo(TrVenda, PlVista), novo(TrVenda, PlVista)};
        if (guardados)
            for (Venda::DocumentoVenda &v : base) {
                v.linhas << linha(v, Furadeira, 1);
                v = posta(v);
            }
        const Venda::Linha l = linha(base[0], Parafuso, 2);
        bool lancou[2] = {false, false};
        const auto erros = duasEstacoes(ambiente(), [&](int i, QSqlDatabase d, const Venda::Ambiente &a) {
            emTransacao(d, [&](Transaction &tx) {
                const Venda::ResultadoLinha r = valorOuLanca(Venda::LancaLinha(tx, base[i], l, true, a));
                if (r.documento.has_value() == guardados)
                    throw DbError(QStringLiteral("the document was not written as expected"));
            });
            lancou[i] = true;
        });
        EXPECT_EQ(int(lancou[0]) + int(lancou[1]), 1) << erros[0].toStdString() << erros[1].toStdString();
        EXPECT_TRUE((lancou[0] ? erros[1] : erros[0]).startsWith(QStringLiteral("Quantidade Insuficiente")))
            << erros[0].toStdString() << erros[1].toStdString();
        EXPECT_DOUBLE_EQ(estoque(Parafuso), 1);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS").toInt(), guardados ? 3 : 1);
    }
}

// Once the document is stored, posting and deleting a line write that line,
// its stock move and the header (its totals summed from the stored lines);
// the first line, or a header whose plan changed, writes the whole document.
// Either way the database ends as a whole-document save leaves it.
TEST_F(OrcamentoItens, LineByLineStoresWhatTheWholeDocumentWould)
{
    struct Caso {
        const char *nome;
        int transacao;
        double porUnidade; // the stock move of one unit posted
    };
    for (const Caso &c : {Caso{"exit", TrVenda, -1}, Caso{"entry", TrEntrada, +1}, Caso{"quotation", TrOrcamento, 0},
                          Caso{"two lines at most", TrPoucosItens, -1}}) {
        SCOPED_TRACE(c.nome);
        exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 100 WHERE EST_CODIGO_PRO = 1");
        const Venda::Ambiente a = ambiente();
        Venda::DocumentoVenda v = novo(c.transacao, PlVista);
        v.cabecalho.desconto = Dinheiro::deCentavos(150);
        // The unit price of the transaction's basis at the plan's factor.
        const double p = linha(v, Parafuso, 1).precoUnitario;
        auto reais = [](double r) { return Venda::totalLinha(1, r); };
        auto lancaNa = [&](double quantidade) {
            const Venda::Linha l = linha(v, Parafuso, quantidade);
            return valorDe(emUmaTransacao([&](Transaction &tx) { return Venda::LancaLinha(tx, v, l, true, a); }));
        };
        // The first line stores the document whole.
        Venda::ResultadoLinha r = lancaNa(2);
        ASSERT_TRUE(r.documento.has_value());
        const int cod = r.cabecalho.codigo;
        v = Venda::AbreVenda(db(), cod);
        // The second one on its own.
        r = lancaNa(3);
        EXPECT_FALSE(r.documento.has_value());
        EXPECT_GT(r.codId, 0);
        EXPECT_EQ(r.linha.valorTotal, reais(3 * p));
        EXPECT_EQ(linhas(cod), 2);
        EXPECT_EQ(scalar("SELECT SUM(QUANTIDADE) FROM ITENS WHERE COD_ITE_OR = ? AND COD_ID = ?", {cod, r.codId}).toDouble(), 3);
        EXPECT_DOUBLE_EQ(estoque(Parafuso), 100 + 5 * c.porUnidade);
        QVariantMap o = registro("SELECT * FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod});
        EXPECT_DOUBLE_EQ(o.value("VALORINICIAL").toDouble(), 5 * p);
        EXPECT_DOUBLE_EQ(o.value("VALORTOTAL").toDouble(), 5 * p - 1.5);
        EXPECT_EQ(o.value("QTDE_ITENS").toInt(), 2);
        EXPECT_EQ(r.cabecalho.valorTotal, reais(5 * p - 1.5));
        v = Venda::AbreVenda(db(), cod);
        if (c.transacao == TrPoucosItens) {
            // A third line is over the transaction's limit: nothing is written.
            EXPECT_EQ(recusa([&](Transaction &tx) { return Venda::LancaLinha(tx, v, linha(v, Parafuso, 1), true, a); }),
                      Venda::Mensagem::ItensAcimaDoFormulario);
            EXPECT_EQ(linhas(cod), 2);
            EXPECT_DOUBLE_EQ(estoque(Parafuso), 95);
        }
        // Deleting the first line on its own: its stock back, the discount gone.
        const int primeira = v.linhas.first().id;
        r = valorDe(emUmaTransacao([&](Transaction &tx) { return Venda::ExcluiLinha(tx, v, primeira, a); }));
        EXPECT_FALSE(r.documento.has_value());
        EXPECT_EQ(r.codId, primeira);
        EXPECT_EQ(linhas(cod), 1);
        EXPECT_DOUBLE_EQ(estoque(Parafuso), 100 + 3 * c.porUnidade);
        o = registro("SELECT * FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod});
        EXPECT_DOUBLE_EQ(o.value("VALORINICIAL").toDouble(), 3 * p);
        EXPECT_DOUBLE_EQ(o.value("DESCONTO").toDouble(), 0);
        EXPECT_DOUBLE_EQ(o.value("VALORTOTAL").toDouble(), 3 * p);
        EXPECT_EQ(o.value("QTDE_ITENS").toInt(), 1);

        // At another plan the stored line is repriced: the whole document again.
        v = Venda::AbreVenda(db(), cod);
        v.cabecalho.plano = PlCheque;
        const double p110 = linha(v, Parafuso, 1).precoUnitario;
        ASSERT_NE(p110, p);
        r = lancaNa(1);
        EXPECT_TRUE(r.documento.has_value());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ? AND PRECO_UNI = ?", {cod, p110}).toInt(), 2);
        EXPECT_DOUBLE_EQ(scalar("SELECT VALORINICIAL FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).toDouble(),
                         reais(4 * p110).reais());
        EXPECT_DOUBLE_EQ(estoque(Parafuso), 100 + 4 * c.porUnidade);
    }
}

// A line posted on its own with a text longer than its column is refused
// (returned, naming the column) before anything of it is written: no row,
// no stock move, the header's totals as they were.
TEST_F(OrcamentoItens, ALinePostedOnItsOwnWithATooLongTextIsRefused)
{
    exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 100 WHERE EST_CODIGO_PRO = 1");
    const Venda::Ambiente a = ambiente();
    Venda::DocumentoVenda v = novo(TrVenda, PlVista);
    const Venda::Linha primeira = linha(v, Parafuso, 2);
    const int cod =
        valorDe(emUmaTransacao([&](Transaction &tx) { return Venda::LancaLinha(tx, v, primeira, true, a); }))
            .cabecalho.codigo;
    v = Venda::AbreVenda(db(), cod);
    const double total = scalar("SELECT VALORTOTAL FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).toDouble();
    Venda::Linha longa = linha(v, Parafuso, 1);
    longa.numeroSerie = QString(46, QLatin1Char('X'));
    const auto r = emUmaTransacao([&](Transaction &tx) { return Venda::LancaLinha(tx, v, longa, true, a); });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.recusa().mensagem, QStringLiteral("O campo N_SERIE aceita no máximo 45 caracteres (o texto tem 46)."));
    EXPECT_EQ(linhas(cod), 1);
    EXPECT_DOUBLE_EQ(estoque(Parafuso), 98);
    EXPECT_DOUBLE_EQ(scalar("SELECT VALORTOTAL FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).toDouble(), total);
}

// The screen adds or takes the one row it shows: what it shows after
// posting and deleting lines is what the document shows when opened afresh,
// and nothing is left to save.
// A quantity refused stays refused: Enter again does not move on, "&Lançar
// Itens" posts nothing while it shows (never a line of 1), and once
// corrected the line holds the quantity shown.
TEST_F(OrcamentoItens, ARefusedQuantityStaysRefusedUntilCorrected)
{
    exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 100 WHERE EST_CODIGO_PRO = 1");
    const struct {
        const char *digitado;
        QString mensagem;
    } casos[] = {
        {"-5", Venda::Mensagem::SemQuantidade},
        {"0", Venda::Mensagem::SemQuantidade},
        {"nan", "Qtde: \"nan\" não é um número válido."},
        {"a2", "Qtde: \"a2\" não é um número válido."},
        {"inf", "Qtde: \"inf\" não é um número válido."},
        {"1e308", "Qtde: \"1e308\" passa do limite de 1.000.000.000."},
        {"1,5", "Qtde: \"1,5\" deve ser um número inteiro."}, // the screw's unit "UN" is counted whole
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        auto f = abreVenda(TrVenda);
        const int cod = f->codOrcamento();
        const double antes = estoque(Parafuso);
        sai(f.get(), "DBEdit19", "7890000000017");
        Ui::type(f.get(), "DBEdit18", QString::fromLatin1(c.digitado));
        for (int vez = 0; vez < 2; ++vez) {
            dialogs->clear();
            Ui::key(f->DBEdit18, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
            EXPECT_TRUE(f->DBEdit18->hasFocus());
        }
        dialogs->clear();
        Ui::click(f.get(), "BtnLancaItens");
        QApplication::processEvents();
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem}); // and no "Deseja lançar outro item?"
        EXPECT_EQ(f->DBEdit18->text(), QString::fromLatin1(c.digitado));
        EXPECT_EQ(linhas(cod), 0);
        EXPECT_EQ(estoque(Parafuso), antes);
        // Corrected: the line holds what the field shows.
        Ui::type(f.get(), "DBEdit18", "3");
        dialogs->clear();
        dialogs->answerNo();
        Ui::click(f.get(), "BtnLancaItens");
        QApplication::processEvents();
        EXPECT_EQ(linhas(cod), 1);
        EXPECT_EQ(linhaGravada(cod).value("QUANTIDADE").toDouble(), 3.0);
        EXPECT_EQ(estoque(Parafuso), antes - 3);
        fecha(f.get());
    }
}

TEST_F(OrcamentoItens, TheScreenShowsWhatIsStoredAfterEachLine)
{
    exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 100 WHERE EST_CODIGO_PRO = 1");
    auto f = abreVenda(TrVenda);
    for (const char *q : {"1", "2", "3", "4"})
        lanca(f.get(), "7890000000017", QString::fromLatin1(q));
    // The second and the last lines deleted (the last by the pop-up).
    const int cod = f->codOrcamento();
    for (int linha : {1, 2}) {
        f->GrdItens->setCurrentIndex(f->GrdItens->model()->index(linha, 0));
        dialogs->answerYes();
        if (linha == 2)
            f->ExcluirItem->trigger();
        else
            Ui::click(f.get(), "BtnDevolveItem");
        EXPECT_FALSE(f->GrdItens->currentIndex().isValid());
    }
    // Then one line more.
    lanca(f.get(), "7890000000017", "5");
    EXPECT_EQ(linhas(cod), 3);
    EXPECT_DOUBLE_EQ(estoque(Parafuso), 100 - 1 - 3 - 5);
    EXPECT_EQ(Ui::text(f.get(), "DBEdit31"), QStringLiteral("3"));

    auto aberta = std::make_unique<TFrmOrcamento>();
    ASSERT_TRUE(aberta->abreVenda(cod));
    const QAbstractItemModel *agora = f->GrdItens->model();
    const QAbstractItemModel *relida = aberta->GrdItens->model();
    ASSERT_EQ(agora->rowCount(), 3);
    ASSERT_EQ(relida->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < relida->columnCount(); ++col)
            EXPECT_EQ(agora->index(r, col).data().toString(), relida->index(r, col).data().toString())
                << "row " << r << " column " << col;
    for (const char *campo : {"DBEdit10", "DBEdit25", "DBEdit26"})
        EXPECT_EQ(Ui::text(f.get(), campo), Ui::text(aberta.get(), campo)) << campo;
    EXPECT_EQ(Ui::text(f.get(), "DBEdit10"), QStringLiteral("90,00"));
    Ui::click(aberta.get(), "BtnFechar");

    // A new sale with its lines posted is still to be saved: closing asks.
    dialogs->clear();
    dialogs->answerNo();
    Ui::click(f.get(), "BtnFechar");
    ASSERT_FALSE(dialogs->texts().isEmpty());
    EXPECT_EQ(dialogs->texts().front(), QStringLiteral("Gravar alterações da nota?"));
}

// Closing the screen with a line typed and not posted asks "Gravar
// alterações dos itens?": Yes posts it with its stock move, No drops it.
TEST_F(OrcamentoItens, ClosingWithALineTypedAsksWhetherToPostIt)
{
    const struct {
        bool sim;
        int linhas;
        double baixa;
    } casos[] = {{true, 2, 4}, {false, 1, 0}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.sim ? "yes" : "no");
        auto f = abreVenda(TrVenda);
        const int cod = f->codOrcamento();
        lanca(f.get(), "7890000000017", "1");
        const double antes = estoque(Parafuso);
        digitaLinha(f.get(), "7890000000017", "4");
        dialogs->clear();
        if (c.sim)
            dialogs->answerYes();
        else
            dialogs->answerNo();
        dialogs->answerNo(); // "Gravar alterações da nota?"
        Ui::click(f.get(), "BtnFechar");
        QApplication::processEvents();
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_EQ(dialogs->shown().front().text, QStringLiteral("Gravar alterações dos itens?"));
        EXPECT_EQ(dialogs->shown().front().title, QStringLiteral("Dados Alterados"));
        EXPECT_FALSE(dialogs->pendingAnswers());
        EXPECT_EQ(linhas(cod), c.linhas);
        EXPECT_DOUBLE_EQ(estoque(Parafuso), antes - c.baixa);
    }
}

// F8 searches the products, F10 picks one on the stock screen; both only
// while a line is being entered.
TEST_F(OrcamentoItens, ProductSearchAndStockPickerFillTheBarCode)
{
    auto f = abreVenda(TrVenda);
    Ui::key(f->DBEdit19, Qt::Key_F8);
    EXPECT_EQ(dialogs->last(), QStringLiteral("É preciso lancar o item antes de localizar!! \n"
                                              "Para sair da escolha do produto tecle [esc]. "));
    f->DBEdit19->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f->linhaEmInsercao());
    EscolhaProduto::pesquisa(QStringLiteral("PARAF"));
    EXPECT_EQ(Ui::text(f.get(), "DBLookupComboBox9"), QString());
    Ui::key(f->DBEdit19, Qt::Key_F8);
    EXPECT_EQ(Ui::text(f.get(), "DBEdit19"), QStringLiteral("7890000000017"));
    EXPECT_EQ(Ui::text(f.get(), "DBEdit20"), QStringLiteral("PARAFUSO"));
    EXPECT_EQ(Ui::text(f.get(), "DBLookupComboBox9"), QStringLiteral("UN")); // the product's unit

    RegistroTelas::registra<TFrmEstoque>();
    EscolhaProduto::noEstoque(Furadeira);
    Ui::key(f->DBEdit19, Qt::Key_F10);
    RegistroTelas::remove(QStringLiteral("TFrmEstoque"));
    EXPECT_EQ(Ui::text(f.get(), "DBEdit19"), QStringLiteral("7890000000024"));
    EXPECT_EQ(Ui::text(f.get(), "DBEdit20"), QStringLiteral("FURADEIRA"));
    dialogs->answerNo();
    Ui::key(f->DBEdit19, Qt::Key_Escape);
    fecha(f.get());
}

TEST_F(OrcamentoItens, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    exec("UPDATE NEXT SET CODIGODATA = 500");
    auto f = abreVenda(TrNota, ClienteSP);
    f->resize(1024, 768);
    lanca(f.get(), "7890000000017", "3");
    digitaLinha(f.get(), "7890000000017", "2");
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), QDir(pasta).filePath(QStringLiteral("orcamento_itens.png"))));
    dialogs->clear();
    dialogs->answerNo();
    Ui::key(f->DBEdit19, Qt::Key_Escape);
    fecha(f.get());
}

} // namespace

namespace {

// What the window shows of the lines' grid, and the grid painted afresh.
std::pair<QImage, QImage> gradeNaTela(TFrmOrcamento *f)
{
    QApplication::processEvents();
    QWidget *vp = f->GrdItens->viewport();
    const QPoint p = vp->mapTo(f, QPoint(0, 0));
    const QImage tela = f->screen()->grabWindow(f->winId(), p.x(), p.y(), vp->width(), vp->height()).toImage();
    const QImage fresca = vp->grab().toImage();
    return {tela.convertToFormat(QImage::Format_RGB32), fresca.convertToFormat(QImage::Format_RGB32)};
}

} // namespace

// Each line posted shows in the grid as a fresh paint of the grid shows it:
// the rows already there are not painted again, and nothing stale is left.
TEST_F(OrcamentoItens, TheGridShowsEachPostedLineAsAFreshPaintDoes)
{
    auto f = abreVenda(TrVenda);
    f->resize(1024, 768);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        lanca(f.get(), QStringLiteral("7890000000017"), QString::number(i + 1));
        ASSERT_EQ(f->GrdItens->model()->rowCount(), i + 1);
        const auto [tela, fresca] = gradeNaTela(f.get());
        EXPECT_FALSE(tela.isNull());
        EXPECT_TRUE(tela == fresca);
    }
    EXPECT_EQ(linhas(f->codOrcamento()), 4);
    fecha(f.get());
}
