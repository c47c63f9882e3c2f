// The payment panel of the sale screen driven as the cashier does: F2, the
// plan by its digit, the discount, the seller and client, the amount, and
// the conclude that hands the payment to the close; a wrong change refused
// by every way to the close; Esc back to item entry.
#include "PagamentoTeste.h"
#include "pos/payment/screens/PainelPagamentoPdv.h"
#include "pos/sale/screens/TFormPDV.h"
#include "support/Modal.h"
#include "support/Ui.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace PagamentoTeste;

namespace {

class PainelPagamento : public PagamentoTeste::Base {
protected:
    std::unique_ptr<TFormPDV> abreTela(int tipo)
    {
        impressora(tipo);
        auto tela = std::make_unique<TFormPDV>();
        tela->resize(1024, 768);
        tela->show();
        QApplication::processEvents();
        tela->defineFechaVenda([this](Pdv::VendaPdv &, const Pdv::PagamentoVenda &p) -> Resultado<> {
            fechados.push_back(p);
            return {};
        });
        return tela;
    }
    QWidget *foco() const { return QApplication::focusWidget(); }
    QString nomeFoco() const { return foco() ? foco()->objectName() : QString(); }
    void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { Ui::key(foco(), k, m); }
    void digita(const QString &texto)
    {
        for (QChar c : texto)
            QTest::keyClick(foco(), c.toLatin1());
    }
    void vende(const QString &codigo, int vezes = 1)
    {
        for (int i = 0; i < vezes; ++i) {
            ASSERT_EQ(nomeFoco(), QStringLiteral("Edit3"));
            digita(codigo);
            tecla(Qt::Key_Return);
        }
    }
    // Replaces the amount field's text, as a cashier who selects it all.
    void digitaValor(const QString &texto)
    {
        tecla(Qt::Key_A, Qt::ControlModifier);
        tecla(Qt::Key_Backspace);
        digita(texto);
    }
    QString texto(QWidget *tela, const char *nome) { return Ui::text(tela, QString::fromLatin1(nome)); }
    void salvaImagem(QWidget *w, const QString &nome)
    {
        const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
        if (pasta.isEmpty())
            return;
        QApplication::processEvents();
        EXPECT_TRUE(Ui::grab(w, QDir(pasta).filePath(nome)));
    }
    int gaveta() const { return Pdv::impressoraCaixa().emulador()->estado().gavetaAcionamentos; }

    std::vector<Pdv::PagamentoVenda> fechados;
};

} // namespace

// The whole payment with the keyboard alone: three rice (37,50), 10 % off,
// the second seller, the client, 50,00 tendered; the drawer opens on the
// way to the conclude button and Enter there closes with the payment.
TEST_F(PainelPagamento, AWholeCashPaymentByKeysAlone)
{
    parametros({{QStringLiteral("ACEITADESC"), QStringLiteral("SIM")}});
    auto tela = abreTela(Pdv::ImpressoraBematech);
    vende(Arroz, 3);
    ASSERT_EQ(texto(tela.get(), "Label17"), QStringLiteral("R$ 37,50"));

    tecla(Qt::Key_F2);
    ASSERT_EQ(nomeFoco(), QStringLiteral("DBComboBoxPLANOS"));
    EXPECT_EQ(texto(tela.get(), "PnlMensagem"), QStringLiteral("INFORME Finalizadoras: Dinheiro,Cartão,Cheque,Prazo."));
    digita(QStringLiteral("3"));
    EXPECT_EQ(Ui::find<QComboBox>(tela.get(), QStringLiteral("DBComboBoxPLANOS"))->currentText(),
              QStringLiteral("3-CHEQUE"));
    digita(QStringLiteral("x")); // not a plan key: nothing happens
    digita(QStringLiteral("1"));
    EXPECT_EQ(Ui::find<QComboBox>(tela.get(), QStringLiteral("DBComboBoxPLANOS"))->currentText(),
              QStringLiteral("1-A VISTA"));
    tecla(Qt::Key_Return);

    ASSERT_EQ(nomeFoco(), QStringLiteral("EditDesconto"));
    EXPECT_TRUE(Ui::findWidget(tela.get(), QStringLiteral("PnlDesconto"))->isVisible());
    EXPECT_EQ(texto(tela.get(), "EditValor"), QStringLiteral("37,50"));
    EXPECT_EQ(texto(tela.get(), "Label10"), QStringLiteral("Valor Recebido:"));
    salvaImagem(tela.get(), QStringLiteral("tela_pdv_pagamento_desconto.png"));
    digita(QStringLiteral("10"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("EditDescValor"));
    EXPECT_EQ(texto(tela.get(), "EditDescValor"), QStringLiteral("3,75"));
    EXPECT_EQ(texto(tela.get(), "EditTotal"), QStringLiteral("33,75"));
    tecla(Qt::Key_Return);

    ASSERT_EQ(nomeFoco(), QStringLiteral("DBLookupFuncionario"));
    EXPECT_FALSE(Ui::findWidget(tela.get(), QStringLiteral("PnlDesconto"))->isVisible());
    EXPECT_EQ(texto(tela.get(), "Label17"), QStringLiteral("R$ 33,75"));
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Return);

    ASSERT_EQ(nomeFoco(), QStringLiteral("DBLookupCliente"));
    EXPECT_EQ(texto(tela.get(), "NumEdit4"), QStringLiteral("R$ 33,75"));
    auto *clientes = Ui::find<QComboBox>(tela.get(), QStringLiteral("DBLookupCliente"));
    clientes->setCurrentIndex(clientes->findData(ClienteBom));
    tecla(Qt::Key_Return);

    ASSERT_EQ(nomeFoco(), QStringLiteral("NumEdit4"));
    EXPECT_EQ(texto(tela.get(), "PnlMensagem"), QStringLiteral("INFORME O VALOR PAGO PELO CLIENTE."));
    digitaValor(QStringLiteral("50"));
    const int antes = gaveta();
    tecla(Qt::Key_Return);

    ASSERT_EQ(nomeFoco(), QStringLiteral("BtnConcluir"));
    EXPECT_EQ(texto(tela.get(), "NumEdit5"), QStringLiteral("R$ 16,25"));
    EXPECT_EQ(gaveta() - antes, 1);
    salvaImagem(tela.get(), QStringLiteral("tela_pdv_pagamento.png"));
    EXPECT_TRUE(fechados.empty());
    tecla(Qt::Key_Return);

    ASSERT_EQ(fechados.size(), 1u);
    const Pdv::PagamentoVenda &p = fechados.front();
    EXPECT_EQ(p.codPlano, PlanoDinheiro);
    EXPECT_EQ(p.finalizadora, Pdv::Finalizadora::Dinheiro);
    EXPECT_EQ(p.codVendedor, 2);
    EXPECT_EQ(p.codCliente, ClienteBom);
    EXPECT_EQ(p.bruto, Dinheiro::deCentavos(3750));
    EXPECT_EQ(p.desconto, Dinheiro::deCentavos(375));
    EXPECT_EQ(p.recebido, Dinheiro::deCentavos(5000));
    EXPECT_EQ(p.trocoOuRestante, Dinheiro::deCentavos(1625));
    EXPECT_EQ(p.subtotalImpressora, QStringLiteral("37,50"));
    EXPECT_EQ(dialogs->texts(), QStringList());
    EXPECT_EQ(nomeFoco(), QStringLiteral("Edit3"));
}

// A card plan at a till without discounts asks the card network; the
// cheque's down payment leaves the rest as "Valor:"; F2 on the conclude
// button closes too.
TEST_F(PainelPagamento, ACardPaymentAsksTheNetwork)
{
    auto tela = abreTela(Pdv::ImpressoraBematech);
    vende(Arroz, 2);
    tecla(Qt::Key_F2);
    digita(QStringLiteral("2"));
    Ui::quandoModal(
        [&](QWidget *m) {
            auto *parcelas = Ui::find<QLineEdit>(m, QStringLiteral("EditParcelas"));
            EXPECT_EQ(parcelas->text(), QStringLiteral("1"));
            EXPECT_EQ(texto(tela.get(), "PnlMensagem"), QStringLiteral("Escolha as Bandeiras de Cartão"));
            parcelas->setText(QStringLiteral("3"));
            salvaImagem(m, QStringLiteral("bandeira_cartao.png"));
            QTest::keyClick(m->findChild<QPushButton *>(QStringLiteral("BitBtn4")), Qt::Key_Space);
        },
        "TFrmBandeiraCartao");
    tecla(Qt::Key_Return);

    ASSERT_EQ(nomeFoco(), QStringLiteral("DBLookupFuncionario"));
    EXPECT_EQ(texto(tela.get(), "PnlMensagem"), QStringLiteral("Escolhendo HIPERCARD"));
    EXPECT_FALSE(Ui::findWidget(tela.get(), QStringLiteral("PnlDesconto"))->isVisible());
    EXPECT_EQ(texto(tela.get(), "Label10"), QStringLiteral("Valor Entrada:"));
    EXPECT_EQ(texto(tela.get(), "Label12"), QStringLiteral("Valor:"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("NumEdit4"));
    EXPECT_EQ(texto(tela.get(), "NumEdit4"), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(texto(tela.get(), "PnlMensagem"), QStringLiteral("INFORME A ENTRADA PARA SUBTRAIR DO CARTÃO"));
    digitaValor(QStringLiteral("5"));
    const int antes = gaveta();
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("BtnConcluir"));
    EXPECT_EQ(texto(tela.get(), "NumEdit5"), QStringLiteral("R$ 20,00"));
    EXPECT_EQ(gaveta(), antes);
    tecla(Qt::Key_F2);

    ASSERT_EQ(fechados.size(), 1u);
    EXPECT_EQ(fechados.front().finalizadora, Pdv::Finalizadora::Cartao);
    EXPECT_EQ(fechados.front().codOperadoraCartao, 4);
    EXPECT_EQ(fechados.front().parcelasCartao, 3);
    EXPECT_EQ(fechados.front().recebido, Dinheiro::deCentavos(500));
    EXPECT_EQ(fechados.front().trocoOuRestante, Dinheiro::deCentavos(2000));
    // No discount step was taken: the gross is still the sale's lines.
    EXPECT_EQ(fechados.front().bruto, Dinheiro::deCentavos(2500));
    EXPECT_EQ(fechados.front().desconto, Dinheiro());
}

// Cash short of the total: the change field sends the cashier back, and
// the conclude button refuses it by F2, Enter and a click alike.
TEST_F(PainelPagamento, ANegativeChangeIsRefusedByEveryWayToTheClose)
{
    auto tela = abreTela(Pdv::ImpressoraBematech);
    vende(Arroz, 3);
    tecla(Qt::Key_F2);
    digita(QStringLiteral("1"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("NumEdit4"));
    digitaValor(QStringLiteral("30"));
    const int antes = gaveta();
    tecla(Qt::Key_Return);
    EXPECT_EQ(nomeFoco(), QStringLiteral("NumEdit4"));
    EXPECT_EQ(texto(tela.get(), "NumEdit5"), QStringLiteral("R$ -7,50"));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("O valor do pagamento está incorreto")});
    EXPECT_EQ(gaveta(), antes);

    auto *concluir = Ui::find<QPushButton>(tela.get(), QStringLiteral("BtnConcluir"));
    struct Caminho {
        const char *nome;
        std::function<void()> acao;
    };
    const std::vector<Caminho> caminhos = {
        {"F2", [&] { concluir->setFocus(Qt::MouseFocusReason); tecla(Qt::Key_F2); }},
        {"Enter", [&] { concluir->setFocus(Qt::MouseFocusReason); tecla(Qt::Key_Return); }},
        {"click", [&] { QTest::mouseClick(concluir, Qt::LeftButton); }},
    };
    for (const Caminho &c : caminhos) {
        SCOPED_TRACE(c.nome);
        dialogs->clear();
        c.acao();
        EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("O valor do pagamento está incorreto")});
        EXPECT_EQ(nomeFoco(), QStringLiteral("NumEdit4"));
        EXPECT_TRUE(fechados.empty());
    }
    EXPECT_EQ(gaveta(), antes);

    // Put right, it closes.
    digitaValor(QStringLiteral("40"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(fechados.size(), 1u);
    EXPECT_EQ(fechados.front().trocoOuRestante, Dinheiro::deCentavos(250));
    EXPECT_EQ(gaveta(), antes + 1);
}

// Esc in the plan: back to item entry, the payment fields left enabled; a
// field clicked then opens the payment again on the total of now; F2 on an
// empty sale is refused; without a close installed, concluding says so.
TEST_F(PainelPagamento, EscBackToItemsAndTheRefusals)
{
    auto tela = abreTela(Pdv::ImpressoraBematech);
    tecla(Qt::Key_F2);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Selecione um produto para ser vendido.")});
    EXPECT_EQ(nomeFoco(), QStringLiteral("Edit3"));
    EXPECT_FALSE(Ui::findWidget(tela.get(), QStringLiteral("DBComboBoxPLANOS"))->isEnabled());

    vende(Oleo);
    dialogs->clear();
    tecla(Qt::Key_F2);
    ASSERT_EQ(nomeFoco(), QStringLiteral("DBComboBoxPLANOS"));
    tecla(Qt::Key_Escape);
    EXPECT_EQ(nomeFoco(), QStringLiteral("Edit3"));
    EXPECT_EQ(texto(tela.get(), "PnlMensagem"), QStringLiteral("C A I X A    A B E R T O"));
    EXPECT_EQ(texto(tela.get(), "Label17"), QStringLiteral("R$ 6,40"));
    for (const char *campo : {"DBComboBoxPLANOS", "NumEdit4", "BtnConcluir"})
        EXPECT_TRUE(Ui::findWidget(tela.get(), QString::fromLatin1(campo))->isEnabled()) << campo;
    salvaImagem(tela.get(), QStringLiteral("pagamento_apos_esc.png"));
    EXPECT_EQ(dialogs->texts(), QStringList());

    // An item sold meanwhile is paid too: the amount clicked, the payment
    // starts again from the plan on the new total.
    vende(Feijao);
    QTest::mouseClick(Ui::find<QLineEdit>(tela.get(), QStringLiteral("NumEdit4")), Qt::LeftButton);
    EXPECT_EQ(nomeFoco(), QStringLiteral("DBComboBoxPLANOS"));
    EXPECT_EQ(texto(tela.get(), "Label17"), QStringLiteral("R$ 14,40"));
    digita(QStringLiteral("1"));
    for (int i = 0; i < 4; ++i)
        tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("BtnConcluir"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(fechados.size(), 1u);
    EXPECT_EQ(fechados.front().bruto, Dinheiro::deCentavos(1440));
    EXPECT_EQ(dialogs->texts(), QStringList());

    // The sale goes on, and the close that is not installed yet refuses.
    vende(Feijao);
    tela->defineFechaVenda({});
    tecla(Qt::Key_F2);
    digita(QStringLiteral("1"));
    for (int i = 0; i < 4; ++i)
        tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("BtnConcluir"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Fechamento indisponível")});
    EXPECT_TRUE(Ui::findWidget(tela.get(), QStringLiteral("BtnConcluir"))->isEnabled());
}

// A credit sale: the client look-up stops it until the supervisor gives
// the password.
TEST_F(PainelPagamento, ACreditSaleWithoutClientWaitsForTheSupervisor)
{
    auto tela = abreTela(Pdv::ImpressoraBematech);
    vende(Arroz);
    tecla(Qt::Key_F2);
    digita(QStringLiteral("4"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("DBLookupCliente"));
    dialogs->answerText(QStringLiteral("errada"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(nomeFoco(), QStringLiteral("DBComboBoxPLANOS"));
    EXPECT_EQ(dialogs->texts(), (QStringList{QStringLiteral("Transação a Prazo: O cliente deve ser informado !"),
                                             QStringLiteral("Digite Senha para liberar a venda:"),
                                             QStringLiteral("Senha Administrador Errada")}));
    // The mouse straight to the conclude button is stopped the same way.
    dialogs->clear();
    dialogs->cancelText();
    QTest::mouseClick(Ui::find<QPushButton>(tela.get(), QStringLiteral("BtnConcluir")), Qt::LeftButton);
    EXPECT_TRUE(fechados.empty());
    EXPECT_EQ(dialogs->texts().value(0), QStringLiteral("Transação a Prazo: O cliente deve ser informado !"));

    dialogs->clear();
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    dialogs->answerText(QStringLiteral("segredo"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("NumEdit4"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(fechados.size(), 1u);
    EXPECT_EQ(fechados.front().finalizadora, Pdv::Finalizadora::Prazo);
    EXPECT_EQ(fechados.front().trocoOuRestante, Dinheiro::deCentavos(1250));
}

// Back in the code field by the mouse, the payment locks and the sale's
// total is shown again; an item sold then is paid with the next F2, on the
// new total.
TEST_F(PainelPagamento, ItemEntryLocksThePayment)
{
    parametros({{QStringLiteral("ACEITADESC"), QStringLiteral("SIM")}});
    auto tela = abreTela(Pdv::ImpressoraBematech);
    vende(Arroz);
    tecla(Qt::Key_F2);
    digita(QStringLiteral("1"));
    tecla(Qt::Key_Return);
    digita(QStringLiteral("10"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("DBLookupFuncionario"));
    EXPECT_EQ(texto(tela.get(), "Label17"), QStringLiteral("R$ 11,25"));

    QTest::mouseClick(Ui::find<QLineEdit>(tela.get(), QStringLiteral("Edit3")), Qt::LeftButton);
    ASSERT_EQ(nomeFoco(), QStringLiteral("Edit3"));
    EXPECT_EQ(texto(tela.get(), "Label17"), QStringLiteral("R$ 12,50"));
    EXPECT_FALSE(Ui::findWidget(tela.get(), QStringLiteral("BtnConcluir"))->isEnabled());
    QTest::mouseClick(Ui::find<QPushButton>(tela.get(), QStringLiteral("BtnConcluir")), Qt::LeftButton);
    EXPECT_TRUE(fechados.empty());

    vende(Feijao);
    tecla(Qt::Key_F2);
    digita(QStringLiteral("1"));
    // Plan, no percentage, no value, seller, client, amount, conclude.
    for (int i = 0; i < 7; ++i)
        tecla(Qt::Key_Return);
    ASSERT_EQ(fechados.size(), 1u);
    EXPECT_EQ(fechados.front().bruto, Dinheiro::deCentavos(2050));
    EXPECT_EQ(fechados.front().desconto, Dinheiro());
    EXPECT_EQ(fechados.front().recebido, Dinheiro::deCentavos(2050));
    EXPECT_EQ(dialogs->texts(), QStringList());
}

// F8 in the client field opens the client search; the client chosen there
// is the sale's, and a credit plan then goes through without the supervisor.
TEST_F(PainelPagamento, F8InTheClientFieldTakesTheClientChosenInTheSearch)
{
    auto tela = abreTela(Pdv::ImpressoraBematech);
    vende(Arroz);
    tecla(Qt::Key_F2);
    digita(QStringLiteral("4"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("DBLookupCliente"));
    bool pesquisou = false;
    Ui::quandoModal(
        [&](QWidget *) {
            pesquisou = true;
            // From the text field back to the key list, the code key, the code.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            digita(QString::number(ClienteBom));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        },
        "TFrmPesquisa");
    tecla(Qt::Key_F8);
    EXPECT_TRUE(pesquisou);
    EXPECT_EQ(nomeFoco(), QStringLiteral("DBLookupCliente"));
    EXPECT_EQ(Ui::find<QComboBox>(tela.get(), QStringLiteral("DBLookupCliente"))->currentData().toInt(), ClienteBom);
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("NumEdit4"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(fechados.size(), 1u);
    EXPECT_EQ(fechados.front().codCliente, ClienteBom);
    EXPECT_EQ(dialogs->texts(), QStringList());
}

// At a till that takes discounts a card plan goes through the discount and
// then asks the card network (by its digit here); the close gets it. A
// conclude without a network asks it again.
TEST_F(PainelPagamento, ACardPaymentAtATillWithDiscountsAsksTheNetworkAfterTheDiscount)
{
    parametros({{QStringLiteral("ACEITADESC"), QStringLiteral("SIM")}});
    auto tela = abreTela(Pdv::ImpressoraBematech);
    vende(Arroz, 2);
    tecla(Qt::Key_F2);
    digita(QStringLiteral("2"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("EditDesconto"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("EditDescValor"));
    int perguntas = 0;
    Ui::quandoModal(
        [&](QWidget *m) {
            ++perguntas;
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m, Qt::Key_2);
        },
        "TFrmBandeiraCartao");
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("DBLookupFuncionario"));
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(texto(tela.get(), "PnlMensagem"), QStringLiteral("Escolhendo CRED SHOP"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("NumEdit4"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(nomeFoco(), QStringLiteral("BtnConcluir"));
    tecla(Qt::Key_Return);

    ASSERT_EQ(fechados.size(), 1u);
    EXPECT_EQ(fechados.front().finalizadora, Pdv::Finalizadora::Cartao);
    EXPECT_EQ(fechados.front().codOperadoraCartao, 5);
    EXPECT_EQ(fechados.front().parcelasCartao, 1);
    EXPECT_EQ(perguntas, 1);
}
