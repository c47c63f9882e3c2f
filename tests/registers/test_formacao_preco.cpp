// Price formation: the computation as one table of cases, the dialog driven
// through its edits (focus computes), its loss warning and its three
// buttons, and the hand-back to the product register.
#include "registers/ProdutosFixture.h"

#include "registers/products/logic/FormacaoPreco.h"
#include "registers/products/logic/Produtos.h"
#include "registers/products/screens/TFrmFormacaoPreco.h"

#include "support/Modal.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using FormacaoPreco::Regime;

struct Caso {
    const char *nome;
    FormacaoPreco::Entrada e;
    FormacaoPreco::Precos atuais; // what the product holds before
    double custo, bruto, venda, indexado;
    bool prejuizo;
};

// C = 100, credit 12, freight 5, IPI 10, difference 0, profit 30, federal
// 3.65, fixed 5, financial 2, index 10.
FormacaoPreco::Entrada entrada(Regime r, double lucro)
{
    FormacaoPreco::Entrada e;
    e.precoCompra = 100;
    e.regime = r;
    e.creditoIcms = 12;
    e.frete = 5;
    e.ipi = 10;
    e.lucro = lucro;
    e.impostosFederais = 3.65;
    e.despesasFixas = 5;
    e.custoFinanceiro = 2;
    e.indice = 10;
    return e;
}

const Caso Casos[] = {
    {"normal", entrada(Regime::Normal, 30), {}, 103, 133.9, 148.16035, 162.976385, false},
    {"simples", entrada(Regime::Simples, 30), {}, 115, 149.5, 149.5 * 1.1065, 149.5 * 1.1065 * 1.1, false},
    // Profit 0: the gross and sale prices stay as they were.
    {"lucro 0", entrada(Regime::Normal, 0), {50, 60, 70, 77, 77, 0, false}, 103, 60, 70, 77, true},
    // Another regime: the cost stays.
    {"regime X", entrada(Regime::Outro, 30), {90, 0, 0, 0, 0, 0, false}, 90, 117, 117 * 1.1065, 117 * 1.1065 * 1.1, false},
    // A loss: the sale price below the cost.
    {"prejuizo", entrada(Regime::Normal, -50), {}, 103, 51.5, 51.5 * 1.1065, 51.5 * 1.1065 * 1.1, true},
};

TEST(FormacaoPrecoCalculo, CasesOfBothRegimes)
{
    for (const Caso &c : Casos) {
        SCOPED_TRACE(c.nome);
        const auto p = FormacaoPreco::calcula(c.e, c.atuais);
        EXPECT_NEAR(p.custo, c.custo, 1e-9);
        EXPECT_NEAR(p.bruto, c.bruto, 1e-9);
        EXPECT_NEAR(p.venda, c.venda, 1e-9);
        EXPECT_NEAR(p.indexado, c.indexado, 1e-9);
        EXPECT_NEAR(p.prazo, c.indexado, 1e-9);
        EXPECT_NEAR(p.margem, c.venda - c.custo, 1e-9);
        EXPECT_EQ(p.prejuizo, c.prejuizo);
    }
    EXPECT_EQ(FormacaoPreco::regimeDe("s"), Regime::Simples);
    EXPECT_EQ(FormacaoPreco::regimeDe("n"), Regime::Normal);
    EXPECT_EQ(FormacaoPreco::regimeDe("X"), Regime::Outro);
}

class FormacaoPrecoTest : public ProdutosTest {
protected:
    QVariantMap produtoDe(const Caso &c, const QString &regime)
    {
        return {{"CODPRODUTO", 7},
                {"CODBARRAS", "7890000000017"},
                {"DESCRICAO", "PRODUTO"},
                {"CLAS_FISCAL", regime},
                {"ALIQUOTA", "17"},
                {"PRECOCOMPRA", c.e.precoCompra},
                {"CREDITO_ICMS", c.e.creditoIcms},
                {"FRETE_EMBALAGENS", c.e.frete},
                {"IPI_S_PRECOCOMPRA", c.e.ipi},
                {"DESCONTO_S_PRECOCOMPRA", c.e.diferencaIcms},
                {"LUCRO_LIQUIDO", c.e.lucro},
                {"PIS_CONF_IR_C_SOCIAL", c.e.impostosFederais},
                {"DESPESAS_INDIRETAS", c.e.despesasFixas},
                {"CUSTO_FINANCEIRO", c.e.custoFinanceiro},
                {"VALOR_PARCELA", c.e.indice},
                {"PRECOCUSTO", c.atuais.custo},
                {"PRECO_ANTERIOR", c.atuais.bruto},
                {"PRECOVENDA", c.atuais.venda},
                {"PRECOATACADO", c.atuais.indexado},
                {"VALOR_PRAZO", c.atuais.prazo}};
    }
    // The stored product's columns, as the register hands them to the dialog.
    QVariantMap registro(int codigo)
    {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM PRODUTOS WHERE CODPRODUTO = %1").arg(codigo)) && q.next());
        QVariantMap r;
        for (int i = 0; i < q.record().count(); ++i)
            r.insert(q.record().fieldName(i), q.value(i));
        return r;
    }
    // Walks the focus through the edits as Tab does, then leaves the sale price.
    static void percorre(TFrmFormacaoPreco &d)
    {
        d.DBEdit11->setFocus();
        QApplication::processEvents();
        for (int i = 0; i < 13; ++i)
            tab();
    }
};

// The same cases through the dialog: the focus computes, leaving the sale
// price warns of a loss once; nothing is stored on opening.
TEST_F(FormacaoPrecoTest, DialogComputesAsTheFocusMoves)
{
    produto(7, "7890000000017");
    const char *regimes[] = {"N", "s", "N", "X", "n"};
    int i = 0;
    for (const Caso &c : Casos) {
        SCOPED_TRACE(c.nome);
        TFrmFormacaoPreco d(produtoDe(c, QString::fromLatin1(regimes[i++])));
        d.show();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("VENDRAL  -   Formação Preço de Custo e Venda "));
        EXPECT_EQ(d.valores().value("DEBITO_ICMS").toDouble(), 17.0);
        dialogs->clear();
        percorre(d);
        EXPECT_EQ(QApplication::focusWidget(), d.BitBtn1);
        const QVariantMap v = d.valores();
        EXPECT_NEAR(v.value("PRECOCUSTO").toDouble(), c.custo, 1e-9);
        EXPECT_NEAR(v.value("PRECO_ANTERIOR").toDouble(), c.bruto, 1e-9);
        EXPECT_NEAR(v.value("PRECOVENDA").toDouble(), c.venda, 1e-9);
        EXPECT_NEAR(v.value("PRECOATACADO").toDouble(), c.indexado, 1e-9);
        EXPECT_NEAR(v.value("VALOR_PRAZO").toDouble(), c.indexado, 1e-9);
        EXPECT_NEAR(v.value("MARLUCRO").toDouble(), c.venda - c.custo, 1e-9);
        EXPECT_EQ(dialogs->texts(),
                  c.prejuizo ? QStringList{FormacaoPreco::MensagemPrejuizo} : QStringList());
        d.close();
    }
    // Opening and computing stored nothing.
    EXPECT_EQ(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 20.0);
    EXPECT_TRUE(scalar("SELECT DEBITO_ICMS FROM PRODUTOS WHERE CODPRODUTO = 7").isNull());
}

// A price nobody formed stays empty through the dialog unless a step
// computes it: no 0 lands in a price the user never priced.
TEST_F(FormacaoPrecoTest, EmptyPricesStayEmptyWhenNotComputed)
{
    struct Caso {
        const char *regime;
        QVariant custoAntes;
        QVariant custoDepois; // empty: stays empty
    } casos[] = {
        {"S", 11.0, 10.0},         // Simples: the cost is computed from the purchase price
        {"X", QVariant(), QVariant()}, // another regime: nothing computes the empty cost
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.regime);
        exec("DELETE FROM PRODUTOS");
        produto(7, "7890000000017");
        exec("UPDATE PRODUTOS SET CLAS_FISCAL = ?, PRECOCUSTO = ? WHERE CODPRODUTO = 7",
             {QString::fromLatin1(c.regime), c.custoAntes.isNull() ? QVariant(QMetaType::fromType<double>()) : c.custoAntes});
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec("SELECT * FROM PRODUTOS WHERE CODPRODUTO = 7") && q.next());
        QVariantMap registro;
        for (int i = 0; i < q.record().count(); ++i)
            registro.insert(q.record().fieldName(i), q.value(i));
        q.finish();

        TFrmFormacaoPreco d(registro);
        d.show();
        QApplication::setActiveWindow(&d);
        EXPECT_EQ(d.DBEdit8->text(), QString()); // the gross price was never formed
        dialogs->clear();
        percorre(d);
        EXPECT_EQ(d.DBEdit8->text(), QString());
        Ui::click(&d, "BitBtn1");
        ASSERT_EQ(d.resultado(), TFrmFormacaoPreco::Resultado::Confirmado);
        EXPECT_TRUE(scalar("SELECT PRECO_ANTERIOR FROM PRODUTOS WHERE CODPRODUTO = 7").isNull());
        EXPECT_TRUE(scalar("SELECT VALOR_PRAZO FROM PRODUTOS WHERE CODPRODUTO = 7").isNull());
        EXPECT_TRUE(scalar("SELECT LUCRO_LIQUIDO FROM PRODUTOS WHERE CODPRODUTO = 7").isNull());
        EXPECT_EQ(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 20.0);
        EXPECT_EQ(scalar("SELECT PRECOATACADO FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 20.0);
        const QVariant custo = scalar("SELECT PRECOCUSTO FROM PRODUTOS WHERE CODPRODUTO = 7");
        EXPECT_EQ(custo.isNull(), c.custoDepois.isNull());
        if (!c.custoDepois.isNull()) {
            EXPECT_DOUBLE_EQ(custo.toDouble(), c.custoDepois.toDouble());
        }
    }
}

TEST_F(FormacaoPrecoTest, ButtonsConfirmCancelAndClose)
{
    produto(7, "7890000000017");
    // "Canc&elar" puts back the values it opened with and stays open.
    {
        TFrmFormacaoPreco d(produtoDe(Casos[0], "N"));
        d.show();
        QApplication::setActiveWindow(&d);
        percorre(d);
        Ui::click(&d, "BitBtn2");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.valores().value("PRECOVENDA").toDouble(), 0.0);
        EXPECT_EQ(d.DBEdit12->text(), QStringLiteral("0,00"));
        // Letters in a price: a message, nothing handed back.
        Ui::type(&d, "DBEdit11", "1OO");
        dialogs->clear();
        Ui::click(&d, "BitBtn3");
        EXPECT_EQ(dialogs->texts(),
                  QStringList{QStringLiteral("Preço Fábrica/Compra: \"1OO\" não é um número válido.")});
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.resultado(), TFrmFormacaoPreco::Resultado::Nenhum);
    }
    // "&Confirmar" stores the values in the product and commits.
    {
        TFrmFormacaoPreco d(produtoDe(Casos[0], "N"));
        d.show();
        QApplication::setActiveWindow(&d);
        percorre(d);
        Ui::click(&d, "BitBtn1");
        EXPECT_EQ(d.resultado(), TFrmFormacaoPreco::Resultado::Confirmado);
        EXPECT_NEAR(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 148.16035, 1e-9);
        EXPECT_NEAR(scalar("SELECT PRECOATACADO FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 162.976385, 1e-9);
        EXPECT_NEAR(scalar("SELECT VALOR_PRAZO FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 162.976385, 1e-9);
        EXPECT_NEAR(scalar("SELECT PRECOCUSTO FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 103, 1e-9);
        EXPECT_NEAR(scalar("SELECT PRECO_ANTERIOR FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 133.9, 1e-9);
        EXPECT_EQ(scalar("SELECT DEBITO_ICMS FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 17.0);
    }
}

// From the register: "&Fechar" hands the values to the product being
// edited, which stores them with its next "&Gravar".
TEST_F(FormacaoPrecoTest, CloseHandsTheValuesBackToTheRegister)
{
    produto(7, "7890000000017");
    exec("UPDATE PRODUTOS SET PRECOCOMPRA = 100, CLAS_FISCAL = 'N', CREDITO_ICMS = 12, FRETE_EMBALAGENS = 5, "
         "IPI_S_PRECOCOMPRA = 10, LUCRO_LIQUIDO = 30, PIS_CONF_IR_C_SOCIAL = 3.65, DESPESAS_INDIRETAS = 5, "
         "CUSTO_FINANCEIRO = 2, VALOR_PARCELA = 10 WHERE CODPRODUTO = 7");
    auto f = abre<TFrmProdutos>();
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = qobject_cast<TFrmFormacaoPreco *>(w);
            ASSERT_TRUE(d);
            d->DBEdit11->setFocus();
            for (int i = 0; i < 13; ++i)
                Ui::key(QApplication::focusWidget(), Qt::Key_Tab);
            Ui::click(d, "BitBtn3");
        },
        "TFrmFormacaoPreco");
    clica(f.get(), "BitBtn5");
    EXPECT_TRUE(f->tabela().emEdicao());
    EXPECT_EQ(texto(f.get(), "DBEdit4"), QStringLiteral("148,16"));
    EXPECT_EQ(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 20.0);
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro atualizado com sucesso!!")});
    EXPECT_NEAR(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 148.16035, 1e-6);
    EXPECT_NEAR(scalar("SELECT PRECOATACADO FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 162.976385, 1e-6);
    EXPECT_NEAR(scalar("SELECT PRECO_ANTERIOR FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 133.9, 1e-9);
}

// "&Confirmar" from the register stores the product as edited, with the
// new prices, at once.
TEST_F(FormacaoPrecoTest, ConfirmFromTheRegisterSavesTheProduct)
{
    produto(7, "7890000000017");
    exec("UPDATE PRODUTOS SET PRECOCOMPRA = 100, CLAS_FISCAL = 'S', FRETE_EMBALAGENS = 5, IPI_S_PRECOCOMPRA = 10 "
         "WHERE CODPRODUTO = 7");
    auto f = abre<TFrmProdutos>();
    clica(f.get(), "BtnEditar");
    Ui::type(f.get(), QStringLiteral("DBEdit2"), QStringLiteral("CANETA VERMELHA"));
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = qobject_cast<TFrmFormacaoPreco *>(w);
            ASSERT_TRUE(d);
            d->DBEdit11->setFocus();
            for (int i = 0; i < 7; ++i) // to the cost, which is computed on entering
                Ui::key(QApplication::focusWidget(), Qt::Key_Tab);
            Ui::click(d, "BitBtn1");
        },
        "TFrmFormacaoPreco");
    dialogs->clear();
    clica(f.get(), "BitBtn5");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro atualizado com sucesso!!")});
    EXPECT_FALSE(f->tabela().emEdicao());
    EXPECT_NEAR(scalar("SELECT PRECOCUSTO FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 115, 1e-9);
    EXPECT_EQ(scalar("SELECT DESCRICAO FROM PRODUTOS WHERE CODPRODUTO = 7").toString(), QStringLiteral("CANETA VERMELHA"));
    EXPECT_EQ(scalar("SELECT DEBITO_ICMS FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 17.0);
}

// Every field takes the checked number the stock screen's price panel
// takes: what it refuses is refused as the field is left and again by
// "&Confirmar", in the field's own name, and nothing is stored.
TEST_F(FormacaoPrecoTest, EveryFieldRefusesWhatThePricePanelRefuses)
{
    produto(7, "7890000000017");
    struct Caso {
        const char *campo;
        const char *texto;
        const char *mensagem;
    } casos[] = {
        {"DBEdit11", "1e308", "Preço Fábrica/Compra: \"1e308\" passa do limite de 90.000.000.000.000."},
        {"DBEdit11", "-5", "Preço Fábrica/Compra: \"-5\" não pode ser negativo."},
        {"DBEdit1", "ABC", "Débito de ICMS Venda: \"ABC\" não é um número válido."},
        {"DBEdit2", "inf", "Crédito de ICMS Compra: \"inf\" não é um número válido."},
        {"DBEdit4", "1e20", "Fretes Compra: \"1e20\" passa do limite de 90.000.000.000.000."},
        {"DBEdit6", "nan", "IPI de Compra: \"nan\" não é um número válido."},
        {"DBEdit13", "5%5", "DIF.ICMS/Marg.Substituição: \"5%5\" não é um número válido."},
        {"DBEdit7", "-1", "Custo Contabil: \"-1\" não pode ser negativo."},
        {"DBEdit10", "CEM", "Lucro Líquido: \"CEM\" não é um número válido."},
        {"DBEdit8", "90.000.000.000.000,5", "Preço Bruto: \"90.000.000.000.000,5\" passa do limite de 90.000.000.000.000."},
        {"DBEdit3", "-1e15", "IMPOSTOS FEDERAIS: \"-1e15\" passa do limite de 90.000.000.000.000."},
        {"DBEdit5", "1O", "Derspesas Fixas: \"1O\" não é um número válido."},
        {"DBEdit9", "1e300", "Custo Financeiro: \"1e300\" passa do limite de 90.000.000.000.000."},
        {"DBEdit12", "1e308", "VENDA: \"1e308\" passa do limite de 90.000.000.000.000."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
        TFrmFormacaoPreco d(registro(7));
        d.show();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        auto *campo = Ui::find<QLineEdit>(&d, QString::fromLatin1(c.campo));
        ASSERT_TRUE(campo);
        Ui::type(&d, QString::fromLatin1(c.campo), QString::fromUtf8(c.texto));
        dialogs->clear();
        tab();
        EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(QApplication::focusWidget(), campo);
        dialogs->clear();
        Ui::click(&d, "BitBtn1");
        EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(d.resultado(), TFrmFormacaoPreco::Resultado::Nenhum);
        EXPECT_TRUE(d.isVisible());
        d.close();
    }
    EXPECT_EQ(scalar("SELECT PRECOCOMPRA FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 10.0);
    EXPECT_EQ(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 20.0);
}

// A price computed beyond the limit is refused as a typed one is: the
// largest purchase price with 100 % profit and 50 % indices stores nothing
// (no Infinity, no NaN).
TEST_F(FormacaoPrecoTest, APriceComputedBeyondTheLimitIsRefused)
{
    produto(7, "7890000000017");
    TFrmFormacaoPreco d(registro(7)); // Simples regime
    d.show();
    QApplication::setActiveWindow(&d);
    QApplication::processEvents();
    for (auto [campo, texto] : {std::pair{"DBEdit11", "90.000.000.000.000"}, std::pair{"DBEdit10", "100"},
                                std::pair{"DBEdit3", "50"}, std::pair{"DBEdit5", "50"}, std::pair{"DBEdit9", "50"}})
        Ui::type(&d, QString::fromLatin1(campo), QString::fromLatin1(texto));
    d.DBEdit11->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 13 && QApplication::focusWidget() != d.DBEdit8; ++i)
        tab();
    ASSERT_EQ(QApplication::focusWidget(), d.DBEdit8);
    EXPECT_EQ(d.DBEdit7->text(), QStringLiteral("90.000.000.000.000,00"));
    EXPECT_EQ(d.DBEdit8->text(), QStringLiteral("180.000.000.000.000,00"));
    const QString limite =
        QStringLiteral("Preço Bruto: \"180.000.000.000.000,00\" passa do limite de 90.000.000.000.000.");
    dialogs->clear();
    tab();
    EXPECT_EQ(dialogs->texts(), QStringList{limite});
    EXPECT_EQ(QApplication::focusWidget(), d.DBEdit8);
    dialogs->clear();
    Ui::click(&d, "BitBtn1");
    EXPECT_EQ(dialogs->texts(), QStringList{limite});
    EXPECT_EQ(d.resultado(), TFrmFormacaoPreco::Resultado::Nenhum);
    EXPECT_EQ(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 20.0);
    EXPECT_TRUE(scalar("SELECT PRECO_ANTERIOR FROM PRODUTOS WHERE CODPRODUTO = 7").isNull());
    EXPECT_TRUE(scalar("SELECT MARLUCRO FROM PRODUTOS WHERE CODPRODUTO = 7").isNull());
}

// A field left by the mouse with letters in it stops the next step instead
// of computing from the value it held before.
TEST_F(FormacaoPrecoTest, LettersLeftByTheMouseStopTheStep)
{
    produto(7, "7890000000017");
    TFrmFormacaoPreco d(produtoDe(Casos[0], "N")); // profit 30
    d.show();
    QApplication::setActiveWindow(&d);
    QApplication::processEvents();
    // "30" becomes "30X": the field held 30 until then.
    d.DBEdit10->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(d.DBEdit10, Qt::Key_End);
    QTest::keyClick(d.DBEdit10, 'X');
    ASSERT_EQ(d.DBEdit10->text(), QStringLiteral("30X"));
    d.DBEdit7->setFocus(Qt::MouseFocusReason); // the cost does not use the profit
    QApplication::processEvents();
    EXPECT_EQ(d.DBEdit7->text(), QStringLiteral("103,00"));
    dialogs->clear();
    d.DBEdit8->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Lucro Líquido: \"30X\" não é um número válido.")});
    EXPECT_EQ(QApplication::focusWidget(), d.DBEdit10);
    EXPECT_EQ(d.DBEdit8->text(), QStringLiteral("0,00")); // not 133,90 from the profit of before
}

// Looking at the prices leaves the register as it was: closed with Esc or
// with "&Fechar" without a change, the edit begun for the dialog ends and F9
// closes the register without asking for a save.
TEST_F(FormacaoPrecoTest, LookingAtThePricesLeavesTheRegisterAsItWas)
{
    produto(7, "7890000000017");
    for (bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "Fechar");
        auto f = abre<TFrmProdutos>();
        ASSERT_FALSE(f->tabela().emEdicao());
        Ui::quandoModal(
            [esc](QWidget *w) {
                if (esc)
                    Ui::key(QApplication::focusWidget(), Qt::Key_Escape);
                else
                    Ui::click(w, "BitBtn3");
            },
            "TFrmFormacaoPreco");
        clica(f.get(), "BitBtn5");
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        EXPECT_FALSE(f->tabela().emEdicao());
        EXPECT_EQ(f->focusWidget(), f->BitBtn5);
        dialogs->clear();
        Ui::key(f->focusWidget() ? f->focusWidget() : f.get(), Qt::Key_F9);
        QApplication::processEvents();
        EXPECT_EQ(dialogs->texts(), QStringList{});
        EXPECT_FALSE(f->isVisible());
    }
    EXPECT_EQ(scalar("SELECT PRECOVENDA FROM PRODUTOS WHERE CODPRODUTO = 7").toDouble(), 20.0);
    EXPECT_TRUE(scalar("SELECT DEBITO_ICMS FROM PRODUTOS WHERE CODPRODUTO = 7").isNull());
}

// The dialog on a 1024x768 screen, as computed and with a refusal shown.
TEST_F(FormacaoPrecoTest, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    produto(7, "7890000000017");
    TFrmFormacaoPreco d(produtoDe(Casos[0], "N"));
    d.show();
    QApplication::setActiveWindow(&d);
    percorre(d);
    EXPECT_TRUE(Ui::grab(&d, pasta + "/formacao-preco.png"));
    Ui::type(&d, "DBEdit11", "1e308");
    tab();
    EXPECT_TRUE(Ui::grab(&d, pasta + "/formacao-preco-limite.png"));
}

} // namespace
