// The sale screen's keyboard: the one-key modes (the code field's whole
// text only), the multiplier and sell-by-value keys, F1, F6, F7, and a sale
// with a cancelled item driven by keys alone.
#include "pos/sale/screens/TFormPDV.h"
#include "support/Modal.h"
#include "support/Ui.h"
#include "VendaTeste.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

using VendaTeste::Arroz;
using VendaTeste::Feijao;
using VendaTeste::Oleo;

class TecladoPdv : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        VendaTeste::Base::SetUp();
        sessao().EditCodUSU = QStringLiteral("1");
    }
    std::unique_ptr<TFormPDV> abreTela(int tipo)
    {
        impressora(tipo);
        auto tela = std::make_unique<TFormPDV>();
        tela->resize(1024, 768);
        tela->show();
        QApplication::processEvents();
        return tela;
    }
    QLineEdit *codigo(QWidget *tela) { return Ui::find<QLineEdit>(tela, QStringLiteral("Edit3")); }
    void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { Ui::key(QApplication::focusWidget(), k, m); }
    void digita(const QString &texto)
    {
        for (QChar c : texto)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void vende(QWidget *tela, const QString &c)
    {
        ASSERT_EQ(QApplication::focusWidget(), codigo(tela));
        digita(c);
        tecla(Qt::Key_Return);
    }
    void salvaImagem(QWidget *w, const QString &nome)
    {
        const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
        if (pasta.isEmpty())
            return;
        QApplication::processEvents();
        EXPECT_TRUE(Ui::grab(w, QDir(pasta).filePath(nome)));
    }
};

} // namespace

// What typing does in the code field: a one-key command only when it is
// the field's whole text; the multiplier from the numeric keypad; "V" arms
// the sale by value with the typed amount.
TEST_F(TecladoPdv, OneKeyModesTakeTheWholeTextOnly)
{
    struct Caso {
        const char *nome;
        QString digitado;
        int tecla = 0; // a key pressed after the text (0: none)
        Qt::KeyboardModifiers mod = Qt::NoModifier;
        QString codigoDepois, rotulo, precoIndex, quantidade, painel;
    };
    const std::vector<Caso> casos = {
        {"return line", "-", 0, {}, "", "Devolução", "N", "01", ""},
        {"query", "C", 0, {}, "", "Consulta", "N", "01", ""},
        {"index price", "i", 0, {}, "", "Preço Index", "S", "01", ""},
        {"cash price", "A", 0, {}, "", "Preço Avista", "N", "01", ""},
        {"a letter after digits is part of the code", "12A", 0, {}, "12A", "", "N", "01", ""},
        {"a star typed is cleared", "*", 0, {}, "", "", "N", "01", ""},
        {"the keypad's star takes the quantity", "3", Qt::Key_Asterisk, Qt::KeypadModifier, "", "", "N", "3", "3 X "},
        {"V arms the sale by value", "10,5", Qt::Key_V, {}, "", "", "N", "01",
         "O valor informado para ser divido pelo Preço do item: 10,50"},
    };
    auto tela = abreTela(Pdv::ImpressoraBematech);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Pdv::estadoVenda().PrecoIndex = QStringLiteral("N");
        tecla(Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), codigo(tela.get()));
        digita(c.digitado);
        if (c.tecla)
            tecla(c.tecla, c.mod);
        EXPECT_EQ(codigo(tela.get())->text(), c.codigoDepois);
        EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label15")), c.rotulo);
        EXPECT_EQ(Pdv::estadoVenda().PrecoIndex, c.precoIndex);
        EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Edit1")), c.quantidade);
        if (!c.painel.isEmpty()) {
            EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("PnlMensagem")), c.painel);
        }
    }
    EXPECT_EQ(Pdv::estadoVenda().VendaPorValor, QStringLiteral("S"));
    EXPECT_EQ(Pdv::estadoVenda().ValorVendaPorValor, QStringLiteral("10,50"));

    // Their effect on the next items (a new screen: the modes above are
    // spent): the multiplier gives the quantity, "-" makes a return line.
    tela.reset();
    tela = abreTela(Pdv::ImpressoraBematech);
    digita(QStringLiteral("2"));
    tecla(Qt::Key_Asterisk, Qt::KeypadModifier);
    vende(tela.get(), Arroz);
    digita(QStringLiteral("-"));
    vende(tela.get(), Feijao);
    EXPECT_EQ(dialogs->texts(), QStringList());
    QSqlQuery q(db());
    q.exec(QStringLiteral("SELECT NUMERO, QUANT, VALOR FROM AUXILIOVENDA ORDER BY NUMERO DESC"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("-8,00"));
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label17")), QStringLiteral("R$ 17,00"));
}

// "V" takes the amount as every amount field does: a text that is not an
// amount above zero with at most two decimals is refused with one message,
// nothing is armed, nothing sold; the next scan sells one unit as usual.
TEST_F(TecladoPdv, SellByValueRefusesWhatIsNotAnAmount)
{
    const QString noves(300, QLatin1Char('9'));
    struct Caso {
        QString digitado;
        QString mensagem;
    };
    const std::vector<Caso> casos = {
        {"1e308", "Valor da venda: \"1e308\" passa do limite de 90.000.000.000.000."},
        {"inf", "Valor da venda: \"inf\" não é um número válido."},
        {"nan", "Valor da venda: \"nan\" não é um número válido."},
        {"-5", "Valor da venda: \"-5\" não pode ser negativo."},
        {"1,2,3", "Valor da venda: \"1,2,3\" não é um número válido."},
        {noves, ""},
        {"0", ""},
        {"0,0001", ""},
        {"arroz", "Valor da venda: \"arroz\" não é um número válido."},
    };
    auto tela = abreTela(Pdv::ImpressoraBematech);
    const QStringList papel = bobina();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado.left(20).toStdString());
        dialogs->clear();
        tecla(Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), codigo(tela.get()));
        codigo(tela.get())->setText(c.digitado);
        tecla(Qt::Key_V);
        ASSERT_EQ(dialogs->texts().size(), 1) << dialogs->texts().join(" | ").toStdString();
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(dialogs->texts().at(0), c.mensagem);
        }
        EXPECT_EQ(Pdv::estadoVenda().VendaPorValor, QStringLiteral("N"));
        EXPECT_EQ(codigo(tela.get())->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), codigo(tela.get()));
        EXPECT_EQ(linhas(), 0);
        EXPECT_EQ(bobina(), papel);
    }
    // A valid amount still sells by value; after a refusal the next scan
    // sells the quantity typed, at its price.
    dialogs->clear();
    codigo(tela.get())->setText(QStringLiteral("5,00"));
    tecla(Qt::Key_V);
    vende(tela.get(), Arroz);
    codigo(tela.get())->setText(QStringLiteral("0"));
    tecla(Qt::Key_V);
    EXPECT_EQ(dialogs->texts().size(), 1);
    vende(tela.get(), Feijao);
    QSqlQuery q(db());
    q.exec(QStringLiteral("SELECT QUANT, VALOR FROM AUXILIOVENDA ORDER BY NUMERO"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("0,400"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("01"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("8,00"));
}

// F1 shows the keys; F6 (the client) is refused once the coupon is open.
TEST_F(TecladoPdv, F1ShowsTheKeysAndF6IsRefusedAfterTheFirstItem)
{
    auto tela = abreTela(Pdv::ImpressoraBematech);
    tecla(Qt::Key_F1);
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->texts().first().contains(QStringLiteral("[Delete]- Tecla para cancelar itens da Venda;")));
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("PnlMensagem")), QStringLiteral("C A I X A    A B E R T O"));
    dialogs->clear();

    // Before the first item F6 opens the client search (left with Esc).
    Ui::quandoModal([](QWidget *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, "TFrmPesquisa");
    tecla(Qt::Key_F6);
    EXPECT_EQ(dialogs->texts(), QStringList());
    vende(tela.get(), Arroz);
    tecla(Qt::Key_F6);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("O cliente deve ser escolhido antes de abrir o Cupom Fiscal !")});
    EXPECT_EQ(QApplication::focusWidget(), codigo(tela.get()));
}

// F7: every option on an empty sale; only the products and "close" while a
// coupon is open; Esc closes the menu.
TEST_F(TecladoPdv, F7OffersOnlyProductsAndCloseWhileACouponIsOpen)
{
    auto tela = abreTela(Pdv::ImpressoraBematech);
    auto habilitados = [&] {
        QStringList r;
        Ui::quandoModal(
            [&](QWidget *m) {
                for (auto *b : m->findChildren<QPushButton *>())
                    if (b->isEnabled())
                        r << b->text();
                salvaImagem(m, QStringLiteral("opcoes_pdv.png"));
                QTest::keyClick(m, Qt::Key_Escape);
            },
            "TFrmOpcoesPDV");
        tecla(Qt::Key_F7);
        return r;
    };
    EXPECT_EQ(habilitados().size(), 6);
    vende(tela.get(), Arroz);
    EXPECT_EQ(habilitados(), (QStringList{QStringLiteral("&3 - Produtos"), QStringLiteral("&6 - FECHAR")}));
    EXPECT_EQ(QApplication::focusWidget(), codigo(tela.get()));
    EXPECT_EQ(Pdv::estadoVenda().VendaPorValor, QStringLiteral("N"));
}

// "5" in the options opens the till's own client register: the one without
// the "Fi&nanceiro" button.
TEST_F(TecladoPdv, F7ThenFiveOpensTheTillsClientRegister)
{
    auto tela = abreTela(Pdv::ImpressoraBematech);
    bool aberto = false, financeiro = true;
    Ui::quandoModal(
        [&](QWidget *opcoes) {
            Ui::quandoModal(
                [&](QWidget *cadastro) {
                    aberto = true;
                    auto *b = Ui::find<QPushButton>(cadastro, QStringLiteral("BitBtnextrato"));
                    financeiro = b && b->isVisible();
                    salvaImagem(cadastro, QStringLiteral("cadastro_cliente_opcoes_pdv.png"));
                    cadastro->close();
                },
                "TFrmCadCliente");
            QTest::keyClick(opcoes, Qt::Key_5);
            QTest::keyClick(opcoes, Qt::Key_Escape);
        },
        "TFrmOpcoesPDV");
    tecla(Qt::Key_F7);
    EXPECT_TRUE(aberto) << dialogs->texts().join(" | ").toStdString();
    EXPECT_FALSE(financeiro);
    EXPECT_EQ(QApplication::focusWidget(), codigo(tela.get()));
}

// A cashier sells three items and cancels the second without the mouse:
// Delete shows the lines, the arrows pick one, Delete and Yes cancel it;
// Esc leaves the lines alone.
TEST_F(TecladoPdv, ACashierSellsAndCancelsAnItemByKeysAlone)
{
    exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A' WHERE CODUSUARIO = 1"));
    auto tela = abreTela(Pdv::ImpressoraBematech);
    vende(tela.get(), Arroz);
    vende(tela.get(), Feijao);
    vende(tela.get(), Oleo);
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label17")), QStringLiteral("R$ 26,90"));
    auto *grade = Ui::find<QTableWidget>(tela.get(), QStringLiteral("DBGridAuxilioVenda"));

    tecla(Qt::Key_Delete);
    ASSERT_TRUE(grade->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), grade);
    EXPECT_EQ(grade->rowCount(), 3);
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("PnlMensagem")), QStringLiteral("INFORME: o produto a ser cancelado !"));
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(grade->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), codigo(tela.get()));

    tecla(Qt::Key_Delete);
    tecla(Qt::Key_Down);
    EXPECT_EQ(grade->item(grade->currentRow(), 2)->text(), QStringLiteral("2"));
    salvaImagem(tela.get(), QStringLiteral("tela_pdv_cancelamento.png"));
    // The cashier first declines, then confirms.
    dialogs->answerNo();
    tecla(Qt::Key_Delete);
    EXPECT_TRUE(grade->isVisible());
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("PnlMensagem")), QStringLiteral("Informe o produto a ser cancelado !"));
    dialogs->answerYes();
    tecla(Qt::Key_Delete);

    EXPECT_FALSE(grade->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), codigo(tela.get()));
    EXPECT_EQ(dialogs->texts(), (QStringList{QStringLiteral("Você Deseja Cancelar este Item?"),
                                             QStringLiteral("Você Deseja Cancelar este Item?")}));
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label17")), QStringLiteral("R$ 18,90"));
    auto *lista = Ui::find<QListWidget>(tela.get(), QStringLiteral("DBListBox1"));
    EXPECT_EQ(lista->item(lista->count() - 1)->text(), QStringLiteral("CANCELADO ITEM : 002"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SITUACAO_ITEM FROM AUXILIOVENDA WHERE NUMERO = 2")).toString(),
              QStringLiteral("C"));

    vende(tela.get(), Arroz);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(NUMERO) FROM AUXILIOVENDA")).toInt(), 4);
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label17")), QStringLiteral("R$ 31,40"));
    EXPECT_EQ(lista->count(), 9 + 8 + 1);
    salvaImagem(tela.get(), QStringLiteral("tela_pdv_cupom.png"));
}

// The size-grade dialog by keys: the arrows pick a unit, Enter moves to
// "Confirmar", Enter confirms; the line keeps the unit and the unit is sold.
TEST_F(TecladoPdv, TheGradeUnitIsChosenByKeys)
{
    produto(6, QStringLiteral("7891000000066"), QStringLiteral("CAMISETA"), 30.0, QStringLiteral("01"));
    exec(QStringLiteral("UPDATE PRODUTOS SET GRADE = 'SIM' WHERE CODPRODUTO = 6"));
    for (auto [codigo, tamanho] : {std::pair{11, "P"}, std::pair{12, "M"}})
        TestDb::insereLinha(QStringLiteral("GRADE_TAMANHO"), {{QStringLiteral("GT_CODIGO"), codigo},
                                                              {QStringLiteral("GT_CODPRODUTO"), 6},
                                                              {QStringLiteral("GT_COD_FILIAL"), 1},
                                                              {QStringLiteral("GT_NUMERO"), QString::number(codigo)},
                                                              {QStringLiteral("GT_TAMANHO"), QString::fromLatin1(tamanho)},
                                                              {QStringLiteral("GT_VENDIDO"), QStringLiteral("NAO")}});
    auto tela = abreTela(Pdv::ImpressoraBematech);
    Ui::quandoModal(
        [&](QWidget *m) {
            EXPECT_EQ(m->windowTitle(), QStringLiteral("Escolha o Numero / Tamanho"));
            QWidget *grade = m->findChild<QWidget *>(QStringLiteral("DBGrid1"));
            ASSERT_NE(grade, nullptr);
            grade->setFocus();
            QTest::keyClick(grade, Qt::Key_Down);
            salvaImagem(m, QStringLiteral("escolha_grade.png"));
            QTest::keyClick(grade, Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        },
        "TFrmEscolhaGrade");
    vende(tela.get(), QStringLiteral("7891000000066"));
    EXPECT_EQ(dialogs->texts(), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT N_GRADE FROM AUXILIOVENDA")).toString(), QStringLiteral("12"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GT_VENDIDO FROM GRADE_TAMANHO WHERE GT_CODIGO = 12")).toString(),
              QStringLiteral("SIM"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GT_VENDIDO FROM GRADE_TAMANHO WHERE GT_CODIGO = 11")).toString(),
              QStringLiteral("NAO"));
}
