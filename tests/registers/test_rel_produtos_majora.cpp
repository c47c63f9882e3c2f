// The bulk price increase of the product report screen: only the products
// the filters select are raised, from their purchase price, with cost,
// margin, index and term prices recomputed; the grant of the price-formation
// screen and the percentage are checked first; a failure part-way leaves
// every price as it was.
#include "registers/RelProdutosFixture.h"

#include "registers/products/logic/MajoraPrecos.h"

#include <QApplication>
#include <cmath>
#include <functional>
#include <map>

namespace {

// One product's price columns as read from PRODUTOS. precos() fills it by position, so the field
// order must match columns 1 to 5 of its SELECT; since each is a double, a swap would compile and
// compare the wrong prices.
struct Precos {
    double custo, venda, atacado, prazo, margem;
};

} // namespace

// Each test writes the grant, takes a snapshot with precos(), runs the raise through the screen
// with majora() and compares a second snapshot with the first.
class MajoraPrecoTest : public RelProdutosTest {
protected:
    void SetUp() override
    {
        // Must run first: the updates below act on rows that already exist, and an UPDATE that
        // matches no row succeeds silently.
        RelProdutosTest::SetUp();
        // Every product has a purchase price, so a product wrongly taken in
        // would change.
        exec("UPDATE PRODUTOS SET PRECOCOMPRA = 10, VALOR_PARCELA = 5, CLAS_FISCAL = 'S', VALOR_PRAZO = 1");
        // AGUA MINERAL: Simples, no cost percentages, index 10.
        exec("UPDATE PRODUTOS SET PRECOCOMPRA = 50, VALOR_PARCELA = 10, IPI_S_PRECOCOMPRA = 0 WHERE CODPRODUTO = 1");
        // DETERGENTE: Normal regime, ICMS credit 12 % and IPI 5 % on the cost, no index.
        exec("UPDATE PRODUTOS SET PRECOCOMPRA = 2, VALOR_PARCELA = 0, CLAS_FISCAL = 'N' WHERE CODPRODUTO = 3");
    }

    // The grant rows of screen 16 for the administrator.
    void concede(const QStringList &disponiveis)
    {
        // Clearing first leaves exactly the rows asked for, so the function can be called again
        // for each case, and an empty list means no grant row at all.
        exec("DELETE FROM USUARIO_TELA WHERE CODTELA = 16");
        // Raised before each insert: two grants get the keys 701 and 702.
        int cod = 700;
        for (const QString &d : disponiveis)
            exec("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL) VALUES (?, 1, 16, ?)",
                 {++cod, d});
    }

    // Snapshot of each product's prices by code. A NULL column reads as 0, so a change from NULL
    // to 0 would not show.
    std::map<int, Precos> precos()
    {
        std::map<int, Precos> r;
        QSqlQuery q(db());
        // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that
        // gives back a value. On failure the map comes back empty.
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT CODPRODUTO, PRECOCUSTO, PRECOVENDA, PRECOATACADO, VALOR_PRAZO, MARLUCRO FROM PRODUTOS")));
        while (q.next())
            r[q.value(0).toInt()] = {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                                     q.value(4).toDouble(), q.value(5).toDouble()};
        return r;
    }

    // Filters have to be set before this call, since its last click starts the run. The outcome is
    // left for the caller to read from the dialogs and the table.
    static void majora(TFrmRelProdutos *form, const QString &percentual)
    {
        Ui::click(form, QStringLiteral("RB_Majora"));
        Ui::type(form, QStringLiteral("Edit_Majora"), percentual);
        Ui::click(form, QStringLiteral("BitBtn1"));
    }
};

static void mesmosPrecos(const std::map<int, Precos> &antes, const std::map<int, Precos> &depois)
{
    // Together with the lookup of each earlier code below, equal sizes rule out both a lost and an
    // added product. The ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(antes.size(), depois.size());
    for (const auto &[codigo, a] : antes) {
        SCOPED_TRACE(codigo);
        // at() throws for a missing code, where operator[] on a mutable map would invent a row of
        // zeros.
        const Precos &d = depois.at(codigo);
        EXPECT_DOUBLE_EQ(d.custo, a.custo);
        EXPECT_DOUBLE_EQ(d.venda, a.venda);
        EXPECT_DOUBLE_EQ(d.atacado, a.atacado);
        EXPECT_DOUBLE_EQ(d.prazo, a.prazo);
        EXPECT_DOUBLE_EQ(d.margem, a.margem);
    }
}

TEST_F(MajoraPrecoTest, RaisesOnlyTheFilteredProductsFromThePurchasePriceAndKeepsThemConsistent)
{
    concede({QStringLiteral("SIM")});
    const auto antes = precos();
    auto form = abre<TFrmRelProdutos>();
    // With the single SIM row both controls must be usable; otherwise the typing below would have
    // no effect and the failure would be harder to read.
    ASSERT_TRUE(form->RB_Majora->isEnabled());
    ASSERT_TRUE(form->Edit_Majora->isEnabled());
    // Supplier ALFA: products 1 and 3 (6 has no stock row of the company,
    // 7 a missing category: neither is raised).
    form->DBLookupFornecedor->setFocus();
    QTest::keyClicks(form->DBLookupFornecedor, QStringLiteral("ALFA"));
    majora(form.get(), QStringLiteral("20"));
    // Comparing the whole list also proves that this was the only dialog shown.
    EXPECT_EQ(dialogs->texts(), QStringList{MajoraPrecos::mensagemConcluido(2)});

    const auto depois = precos();
    // 20 % on 50 = 60, index 10 % = 66; the cost stays 50, the margin is 10.
    const Precos &p1 = depois.at(1);
    EXPECT_DOUBLE_EQ(p1.venda, 60.0);
    EXPECT_DOUBLE_EQ(p1.atacado, 66.0);
    EXPECT_DOUBLE_EQ(p1.prazo, 66.0);
    EXPECT_DOUBLE_EQ(p1.custo, 50.0);
    // The margin is an amount, sale less cost: 60 - 50 = 10. As a percentage it would be 20.
    EXPECT_DOUBLE_EQ(p1.margem, 10.0);
    // Normal regime: cost 2 - 12 % + 5 % = 1.86; sale 2.40, no index.
    const Precos &p3 = depois.at(3);
    // A tolerance is used here because 2.40 and 1.86 have no exact binary form.
    EXPECT_NEAR(p3.venda, 2.40, 1e-9);
    EXPECT_NEAR(p3.atacado, 2.40, 1e-9);
    EXPECT_NEAR(p3.prazo, 2.40, 1e-9);
    // Both percentages are taken on the purchase price: 2 - 0.24 + 0.10 = 1.86. Applied one after
    // the other they would give 1.76 x 1.05 = 1.848.
    EXPECT_NEAR(p3.custo, 1.86, 1e-9);
    EXPECT_NEAR(p3.margem, 0.54, 1e-9);
    // Every other product is as it was.
    auto outrosAntes = antes, outrosDepois = depois;
    // The two raised products are taken out of both snapshots, so the rest can be compared as a
    // whole.
    for (int c : {1, 3}) {
        outrosAntes.erase(c);
        outrosDepois.erase(c);
    }
    mesmosPrecos(outrosAntes, outrosDepois);
    // The grid shows the raised products with their new prices.
    EXPECT_EQ(codigosDaGrade(form.get()), (std::vector<int>{1, 3}));
    // Row 0 is product 1; column 5 holds its sale price and column 6 the price with the index.
    EXPECT_DOUBLE_EQ(form->DBGrid1->model()->index(0, 5).data().toDouble(), 60.0);
    EXPECT_DOUBLE_EQ(form->DBGrid1->model()->index(0, 6).data().toDouble(), 66.0);
}

TEST_F(MajoraPrecoTest, AProductWithoutPurchasePriceKeepsItsPrices)
{
    concede({QStringLiteral("SIM")});
    // Product 2 is still selected by the code filter, but has no price to start from.
    exec("UPDATE PRODUTOS SET PRECOCOMPRA = NULL WHERE CODPRODUTO = 2");
    const auto antes = precos();
    auto form = abre<TFrmRelProdutos>();
    Ui::click(form.get(), QStringLiteral("ChCodigoProduto"));
    Ui::type(form.get(), QStringLiteral("EditCodigoProduto"), QStringLiteral("2"));
    majora(form.get(), QStringLiteral("30"));
    // The run still ends with the completion message, counting 0. That differs from a filter that
    // selects nothing, which is answered with SemResultado in the next test.
    EXPECT_EQ(dialogs->texts(), QStringList{MajoraPrecos::mensagemConcluido(0)});
    mesmosPrecos(antes, precos());
}

TEST_F(MajoraPrecoTest, RefusesWithoutTheGrantOrWithABadPercentageAndChangesNothing)
{
    const QString semPermissao = QStringLiteral("Usuário: ") + TestDb::AdminName + QStringLiteral(" sem permissão !");
    const QString semMajorar =
        QStringLiteral("Usuário: ") + TestDb::AdminName + QStringLiteral(" sem permissão para Majorar Preço !");
    // One refused run: the grants present, the text typed, an optional filter step and the message
    // expected last.
    struct Caso {
        const char *nome;
        QStringList grant;
        QString percentual;
        std::function<void(TFrmRelProdutos *)> filtra;
        QString mensagem;
    };
    // No row and a row that does not grant have different messages, and two SIM rows are refused
    // like NAO, so exactly one SIM row is needed. The percentage must be a whole number above
    // zero: "2,5" is refused as invalid, not rounded.
    const std::vector<Caso> casos = {
        {"no grant row", {}, "20", nullptr, semPermissao},
        {"grant NAO", {"NAO"}, "20", nullptr, semMajorar},
        {"two grant rows", {"SIM", "SIM"}, "20", nullptr, semMajorar},
        {"letters", {"SIM"}, "abc", nullptr, MajoraPrecos::MensagemInvalido + "abc"},
        {"negative", {"SIM"}, "-5", nullptr, MajoraPrecos::MensagemInvalido + "-5"},
        {"decimal", {"SIM"}, "2,5", nullptr, MajoraPrecos::MensagemInvalido + "2,5"},
        {"empty", {"SIM"}, "", nullptr, MajoraPrecos::MensagemVazio},
        {"zero", {"SIM"}, "0", nullptr, MajoraPrecos::MensagemZero},
        {"no product selected (6 has no stock row of the company)",
         {"SIM"},
         "20",
         [](TFrmRelProdutos *f) {
             Ui::click(f, QStringLiteral("ChCodigoProduto"));
             Ui::type(f, QStringLiteral("EditCodigoProduto"), QStringLiteral("6"));
         },
         MajoraPrecos::SemResultado},
    };
    // One snapshot serves each case, because concede() touches only USUARIO_TELA and no refused
    // run may change a price.
    const auto antes = precos();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Written before the screen opens, so the grant is in place whenever the screen reads it.
        concede(c.grant);
        dialogs->clear();
        auto form = abre<TFrmRelProdutos>();
        // A nullptr entry makes an empty std::function, which tests false; calling it would throw.
        if (c.filtra)
            c.filtra(form.get());
        majora(form.get(), c.percentual);
        ASSERT_FALSE(dialogs->texts().isEmpty());
        // Only the last message is compared, since leaving the field with a bad text can already
        // have shown one before the button is pressed.
        EXPECT_EQ(dialogs->last(), c.mensagem);
        mesmosPrecos(antes, precos());
    }
}

TEST_F(MajoraPrecoTest, LeavingThePercentageChecksIt)
{
    struct Caso {
        QString texto;
        // Whether RB_Majora must end up checked by the typing alone.
        bool escolheMajora;
        QString mensagem; // empty: none
    };
    // The check on leaving is looser than the one on running: "-3" passes here without a message
    // and without choosing the raise, while a run with "-5" is refused. An empty text and "0"
    // choose the raise and are then reported.
    const std::vector<Caso> casos = {
        {"", true, MajoraPrecos::MensagemVazio},
        {"0", true, MajoraPrecos::MensagemZero},
        {"15", true, {}},
        {"-3", false, {}},
        {"x", false, MajoraPrecos::MensagemInvalido + "x"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        dialogs->clear();
        auto form = abre<TFrmRelProdutos>();
        // The radio button is not clicked here, so its state comes from the field.
        Ui::type(form.get(), QStringLiteral("Edit_Majora"), c.texto);
        tab();
        EXPECT_EQ(form->RB_Majora->isChecked(), c.escolheMajora);
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
            // An accepted text lets the focus move on; a reported one brings it back to the field,
            // as checked below.
            EXPECT_NE(QApplication::focusWidget(), form->Edit_Majora);
        } else {
            EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
            EXPECT_EQ(QApplication::focusWidget(), form->Edit_Majora);
        }
    }
}

TEST_F(MajoraPrecoTest, AFailurePartWayChangesNothing)
{
    concede({QStringLiteral("SIM")});
    const auto antes = precos();
    exec("CREATE EXCEPTION E_TESTE 'recusado'");
    // Only product 4 is refused, so other products can have been written before the error; those
    // writes must be undone too.
    exec("CREATE TRIGGER T_TESTE FOR PRODUTOS BEFORE UPDATE AS BEGIN "
         "IF (NEW.CODPRODUTO = 4) THEN EXCEPTION E_TESTE; END");
    auto form = abre<TFrmRelProdutos>();
    majora(form.get(), QStringLiteral("20"));
    // One dialog for the whole run, carrying the database's own text.
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("recusado"))) << dialogs->last().toStdString();
    EXPECT_FALSE(form->Panel1->isVisible());
    mesmosPrecos(antes, precos());

    // Without the refusal the same run raises all five listed products.
    exec("DROP TRIGGER T_TESTE");
    dialogs->clear();
    // Same form, with the radio button and the 20 still set from the first run.
    Ui::click(form.get(), QStringLiteral("BitBtn1"));
    EXPECT_EQ(dialogs->texts(), QStringList{MajoraPrecos::mensagemConcluido(5)});
    // 20 % on the purchase price of 50. The raise does not start from the current sale price, so
    // repeating it does not compound.
    EXPECT_DOUBLE_EQ(precos().at(1).venda, 60.0);
}
