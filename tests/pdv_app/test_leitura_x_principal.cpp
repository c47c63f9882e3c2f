// The X reading from the till's main window: the toolbar button and its
// shortcut both run the fiscal gate first, and the reading reaches the
// printer's paper only when the gate lets it.
#include "PdvTest.h"
#include "Telas.h"

#include "fiscal/logic/BematechApi.h"
#include "pos/day/logic/LeituraXPdv.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"

#include <QAction>
#include <QTimer>
#include <QToolButton>

// Drives the logged-in main window against the emulated Bematech and judges the outcome by the
// printer's paper and the exact list of dialogs. One test runs a refused and an accepted grand
// total through both ways of asking for the reading; the other opens the fiscal menu as a user
// created without grants and closes it from inside its own modal loop.
TEST_F(PdvTest, TheXReadingButtonAndItsShortcutRunTheGateFirst)
{
    impressora(Pdv::ImpressoraBematech);
    instalaPassosFiscaisPdv();
    entra();
    // Zero-filled, so the text stays terminated for fromLatin1; the driver exists only once the
    // window has been shown, hence the read after entra().
    char serie[21] = {};
    Pdv::bematech()->Bematech_FI_NumeroSerieMFD(serie);
    const QString s = QString::fromLatin1(serie).trimmed();
    auto leituras = [this] {
        Ecf::EmuladorEcf *e = Pdv::impressoraCaixa().emulador();
        return e->bobina().filter(QStringLiteral("LEITURA X")).size();
    };
    QAction *atalho = principal->acao(QStringLiteral("Vendas: (PAF/ECF/TEF) > PDV > Leitura X"));
    ASSERT_NE(atalho, nullptr);
    // The loop below triggers the action directly rather than sending keys, so the key binding is
    // checked here.
    EXPECT_EQ(atalho->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
    ASSERT_TRUE(principal->botao(QStringLiteral("BtnGerenciaCaixa"))->isEnabled());

    struct Caso {
        const char *nome;
        QString gt;
        bool imprime;
    };
    const std::vector<Caso> casos{
        {"grand total that differs", Ecf::EmuladorEcf::cifra(QStringLiteral("777")), false},
        {"grand total and serial registered", Ecf::EmuladorEcf::cifra(QStringLiteral("0")), true},
    };
    for (const Caso &c : casos) {
        for (bool peloBotao : {true, false}) {
            SCOPED_TRACE(std::string(c.nome) + (peloBotao ? " / button" : " / Ctrl+Alt+X"));
            parametros({{QStringLiteral("R1_PAF_GT"), c.gt},
                        {QStringLiteral("ECF_NUMERO_FABRICACAO"), Ecf::EmuladorEcf::cifra(s)},
                        {QStringLiteral("R1_NUMERO_FABRICACAO"), s}});
            // Fresh state for each pass, so nothing the gate left there in the previous one can
            // decide this one.
            Pdv::estadoPdv() = Pdv::EstadoPdv();
            dialogs->clear();
            if (c.imprime)
                dialogs->answerYes();
            // The paper keeps the readings of earlier passes, so only the difference counts: one
            // more when accepted, none when refused.
            const int antes = leituras();

            if (peloBotao)
                Ui::click(principal.get(), QStringLiteral("BtnGerenciaCaixa"));
            else
                atalho->trigger();

            EXPECT_EQ(leituras(), antes + (c.imprime ? 1 : 0));
            EXPECT_EQ(dialogs->texts(), c.imprime ? QStringList{Pdv::PerguntaLeituraX}
                                                  : QStringList{Pdv::mensagemGtDiferente()});
            // A Yes still queued would mean the question was never asked.
            EXPECT_FALSE(dialogs->pendingAnswers());
        }
    }
}

// The fiscal rules want the fiscal menu reachable at all times: a cashier
// without any grant opens it from the toolbar.
TEST_F(PdvTest, TheFiscalMenuOpensForAnyOperator)
{
    registraTelasPdv();
    registradas << QStringLiteral("TFormPDV") << QStringLiteral("TFrmVendralPed");
    criaUsuario(7, QStringLiteral("CAIXA SEM DIREITOS"), QStringLiteral("4321"));
    entra(QStringLiteral("CAIXA SEM DIREITOS"), QStringLiteral("4321"));
    ASSERT_TRUE(principal->botao(QStringLiteral("SpeedButton8"))->isEnabled());
    dialogs->clear();
    QString aberta;
    // Queued before the click because the modal screen holds that click until it closes; the timer
    // fires inside the screen's event loop, and Button13 lets the click return. If no screen
    // opens, aberta stays empty and the name check fails.
    QTimer::singleShot(0, [&] {
        QWidget *tela = QApplication::activeModalWidget();
        ASSERT_NE(tela, nullptr);
        aberta = tela->objectName();
        Ui::click(tela, QStringLiteral("Button13"));
    });
    Ui::click(principal.get(), QStringLiteral("SpeedButton8"));
    EXPECT_EQ(aberta, QStringLiteral("FrmVendralPed"));
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join(QLatin1Char('|')).toStdString();
}
