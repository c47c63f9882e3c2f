// The card managers' administration screen used as the cashier uses it: the
// number keys press the network buttons, the stand-in manager answers in
// this process (each pause of the exchange is one step of the manager), the
// report goes to the emulated printer's journal and the memo, and Esc is
// the way out, also while an answer is awaited.
#include "TefTeste.h"
#include "VendaTeste.h"

#include "core/AtualizacaoEsquema.h"
#include "core/Clock.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/TextosPrincipal.h"
#include "pos/tef/logic/FechamentoCartaoPdv.h"
#include "pos/tef/logic/TefArquivos.h"
#include "pos/tef/screens/TFrmCartao.h"
#include "support/ScriptedDialogs.h"
#include "support/Ui.h"
#include "tefsim/SimuladorTef.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <array>

namespace {

class TelaAdmTef : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));
        pastasTef = std::make_unique<TefTeste::Troca>(folder());
        sim = pastasTef->sim.get();
        sim->relatorio = {QStringLiteral("RELATORIO DO GERENCIADOR"), QStringLiteral("TOTAL DO DIA: 3 TRANSACOES")};
        // Each pause: what the cashier sees at that moment, then one step
        // of the manager.
        Tef::pausaTef() = [this](int) {
            if (tela) {
                duranteOPedido.push_back({tela->BitBtn1->isEnabled(), tela->BitBtn4->isEnabled(),
                                          tela->BitBtn2->isEnabled(), tela->BitBtn3->isEnabled(),
                                          tela->BtnImprimeGerencial->isEnabled(), tela->BitBtn5->isEnabled()});
                paineis << tela->PnlMensagem->text();
            }
            if (aCadaPausa)
                aCadaPausa();
            sim->processa();
        };
        Pdv::telasCartao().aviso = [](const QString &, int) {};
        impressora(Pdv::ImpressoraBematech);
    }
    void TearDown() override
    {
        tela.reset();
        pastasTef.reset();
        Base::TearDown();
    }

    TFrmCartao &abreTela()
    {
        tela = std::make_unique<TFrmCartao>();
        tela->show();
        QApplication::setActiveWindow(tela.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(tela.get()));
        duranteOPedido.clear();
        paineis.clear();
        return *tela;
    }
    void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tela.get(), k); }

    QStringList tipos() const
    {
        sim->processa();
        QStringList r;
        for (const auto &x : sim->recebidos())
            r << x.gerenciador + QLatin1Char(' ') + x.tipo;
        return r;
    }
    QString resp(Tef::Rede r) const { return textosPrincipal().PastasTEF.at(int(r) * 2 + 1) + QStringLiteral("INTPOS.001"); }
    int linhasNaBobina(const QString &texto) const { return bobina().filter(texto).size(); }
    bool botoesDeRedeLigados() const
    {
        return tela->BitBtn1->isEnabled() && tela->BitBtn4->isEnabled() && tela->BitBtn2->isEnabled() &&
               tela->BitBtn3->isEnabled() && tela->BtnImprimeGerencial->isEnabled();
    }

    std::unique_ptr<TefTeste::Troca> pastasTef;
    TefSim::Simulador *sim = nullptr;
    std::unique_ptr<TFrmCartao> tela;
    std::vector<std::array<bool, 6>> duranteOPedido; // 1, 2, 3, 4, Confirmar, Voltar
    QStringList paineis;
    std::function<void()> aCadaPausa;
};

} // namespace

// Each number key asks its own manager: ATV then ADM, the report printed
// once and shown in the memo, CNF after it; the buttons stay disabled until
// the request ended, and "Voltar" stays the way out.
TEST_F(TelaAdmTef, EachNetworkKeyPrintsItsManagersReportOnceAndConfirmsIt)
{
    struct Caso {
        Qt::Key tecla;
        QString gerenciador;
        Tef::Rede rede;
    };
    const Caso casos[] = {{Qt::Key_1, QStringLiteral("TEF_DIAL"), Tef::Rede::TefDial},
                          {Qt::Key_2, QStringLiteral("CREDI_SHOP"), Tef::Rede::CrediShop},
                          {Qt::Key_3, QStringLiteral("HIPER"), Tef::Rede::Hiper},
                          {Qt::Key_4, QStringLiteral("TECBAN"), Tef::Rede::Tecban}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.gerenciador.toStdString());
        *sim = TefSim::Simulador(TefSim::gerenciadoresDe(textosPrincipal().PastasTEF));
        sim->relatorio = {QStringLiteral("RELATORIO %1").arg(c.gerenciador), QStringLiteral("TOTAL DO DIA: 3 TRANSACOES")};
        dialogs->clear();
        TFrmCartao &t = abreTela();
        EXPECT_EQ(t.windowTitle(), QStringLiteral("VENDRAL - Escolha as Bandeiras de Cartão"));
        const int antes = linhasNaBobina(QStringLiteral("RELATORIO %1").arg(c.gerenciador));
        tecla(c.tecla);

        EXPECT_EQ(tipos(), (QStringList{c.gerenciador + QStringLiteral(" ATV"), c.gerenciador + QStringLiteral(" ADM"),
                                        c.gerenciador + QStringLiteral(" CNF")}));
        EXPECT_EQ(sim->recebidos(QStringLiteral("ADM")).at(0).bytes, QByteArray("000-000 = ADM\r\n001-000 = 093000\r\n999-999 = 0\r\n"));
        EXPECT_EQ(linhasNaBobina(QStringLiteral("RELATORIO %1").arg(c.gerenciador)) - antes, 1) << bobina().join('\n').toStdString();
        EXPECT_EQ(t.MemoComprovante->toPlainText(),
                  QStringLiteral("RELATORIO %1\nTOTAL DO DIA: 3 TRANSACOES").arg(c.gerenciador));
        EXPECT_TRUE(paineis.contains(QStringLiteral("Aguardando Resposta...")));
        EXPECT_FALSE(QFile::exists(resp(c.rede)));
        EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join(" | ").toStdString();
        ASSERT_FALSE(duranteOPedido.empty());
        for (const auto &b : duranteOPedido)
            EXPECT_EQ(b, (std::array<bool, 6>{false, false, false, false, false, true}));
        EXPECT_TRUE(botoesDeRedeLigados());
        EXPECT_EQ(t.Label2->text(), QStringLiteral("0"));
        EXPECT_TRUE(t.isVisible());
        if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty() && c.tecla == Qt::Key_3) {
            t.PnlMensagem->setText(QStringLiteral("Aguardando Resposta..."));
            Ui::grab(&t, pasta + QStringLiteral("/adm-tef.png"));
        }
    }
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(tela->isVisible());
}

// A message only: shown, the answer removed, nothing printed nor
// confirmed; a manager not running: its notice and no ADM. The buttons
// come back either way.
TEST_F(TelaAdmTef, AMessageOrAnInactiveManagerPrintsNothingAndGivesTheButtonsBack)
{
    struct Caso {
        TefSim::Cenario cenario;
        QStringList tipos;
        QString mensagem; // the message window's text
        QString painel;   // the panel once the request ended
    };
    const Caso casos[] = {
        {TefSim::Cenario::Recusa, {QStringLiteral("HIPER ATV"), QStringLiteral("HIPER ADM")},
         QStringLiteral("OPERACAO CANCELADA PELO OPERADOR"), QString()},
        {TefSim::Cenario::Silencio, {QStringLiteral("HIPER ATV")}, QString(),
         QStringLiteral("O Gerenciador Padrão não se encontra ATIVO!")},
    };
    for (const Caso &c : casos) {
        *sim = TefSim::Simulador(TefSim::gerenciadoresDe(textosPrincipal().PastasTEF));
        sim->cenario = c.cenario;
        sim->mensagemRecusada = QStringLiteral("OPERACAO CANCELADA PELO OPERADOR");
        dialogs->clear();
        const int relatorios = linhasNaBobina(QStringLiteral("RELATORIO DO GERENCIADOR"));
        TFrmCartao &t = abreTela();
        tecla(Qt::Key_3);
        EXPECT_EQ(tipos(), c.tipos);
        EXPECT_EQ(dialogs->texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        EXPECT_EQ(t.PnlMensagem->text(), c.painel);
        EXPECT_FALSE(QFile::exists(resp(Tef::Rede::Hiper)));
        EXPECT_EQ(linhasNaBobina(QStringLiteral("RELATORIO DO GERENCIADOR")), relatorios);
        EXPECT_TRUE(t.MemoComprovante->toPlainText().isEmpty());
        EXPECT_TRUE(botoesDeRedeLigados());
        EXPECT_TRUE(t.isVisible());
    }
}

// Esc while the answer is awaited: the wait ends, the screen closes with
// nothing printed and nothing confirmed, and a key pressed meanwhile sends
// nothing twice. The answer that comes later is taken by "Confirmar" of
// the next screen: printed and confirmed; "Confirmar" with no answer does
// nothing.
TEST_F(TelaAdmTef, EscLeavesTheWaitAndConfirmarTakesTheLateAnswer)
{
    sim->cenario = TefSim::Cenario::SoStatus;
    TFrmCartao &t = abreTela();
    int pausasAposAdm = 0;
    aCadaPausa = [&] {
        if (sim->recebidos(QStringLiteral("ADM")).isEmpty())
            return;
        if (++pausasAposAdm == 2) {
            QTest::keyClick(&t, Qt::Key_3); // disabled: nothing
            QTest::keyClick(&t, Qt::Key_Escape);
        }
    };
    tecla(Qt::Key_3);
    aCadaPausa = {};
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(t.result(), QDialog::Rejected);
    EXPECT_FALSE(t.ocupada());
    EXPECT_GE(pausasAposAdm, 2);
    EXPECT_LT(pausasAposAdm, 10); // it did not wait on
    EXPECT_EQ(tipos(), (QStringList{QStringLiteral("HIPER ATV"), QStringLiteral("HIPER ADM")}));
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join(" | ").toStdString();

    // The next screen: nothing yet, then a card sale's answer (not this
    // screen's to take: left alone), then the manager's late answer.
    TFrmCartao &outra = abreTela();
    outra.BtnImprimeGerencial->click();
    EXPECT_TRUE(outra.PnlMensagem->text().isEmpty());
    EXPECT_TRUE(botoesDeRedeLigados());
    EXPECT_EQ(tipos().size(), 2);
    const QByteArray venda("000-000 = CRT\r\n001-000 = 093000\r\n009-000 = 0\r\n010-000 = HCard\r\n028-000 = 1\r\n"
                           "029-001 = \"COMPROVANTE DE VENDA\"\r\n999-999 = 0\r\n");
    {
        QFile f(resp(Tef::Rede::Hiper));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(venda);
    }
    outra.BtnImprimeGerencial->click();
    EXPECT_EQ(linhasNaBobina(QStringLiteral("COMPROVANTE DE VENDA")), 0);
    EXPECT_EQ(tipos().size(), 2);
    {
        QFile f(resp(Tef::Rede::Hiper));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), venda);
    }
    EXPECT_TRUE(botoesDeRedeLigados());
    {
        QFile f(resp(Tef::Rede::Hiper));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("000-000 = ADM\r\n001-000 = 093000\r\n009-000 = 0\r\n010-000 = HCard\r\n028-000 = 1\r\n"
                "029-001 = \"RELATORIO ATRASADO\"\r\n030-000 = OPERACAO CONCLUIDA\r\n999-999 = 0\r\n");
    }
    const int antes = linhasNaBobina(QStringLiteral("RELATORIO ATRASADO"));
    outra.BtnImprimeGerencial->click();
    EXPECT_EQ(linhasNaBobina(QStringLiteral("RELATORIO ATRASADO")) - antes, 1);
    EXPECT_EQ(outra.MemoComprovante->toPlainText(), QStringLiteral("RELATORIO ATRASADO"));
    EXPECT_EQ(tipos(), (QStringList{QStringLiteral("HIPER ATV"), QStringLiteral("HIPER ADM"), QStringLiteral("HIPER CNF")}));
    EXPECT_FALSE(QFile::exists(resp(Tef::Rede::Hiper)));
    EXPECT_TRUE(botoesDeRedeLigados());
}

// An answer the cashier stopped waiting for is taken by the next screen's
// poll (every second) as soon as it is in the manager's folder: printed,
// shown and confirmed without a key.
TEST_F(TelaAdmTef, ThePollTakesTheAwaitedAnswerAsItArrives)
{
    sim->cenario = TefSim::Cenario::SoStatus;
    TFrmCartao &t = abreTela();
    int pausasAposAdm = 0;
    aCadaPausa = [&] {
        if (!sim->recebidos(QStringLiteral("ADM")).isEmpty() && ++pausasAposAdm == 2)
            QTest::keyClick(&t, Qt::Key_Escape);
    };
    tecla(Qt::Key_3);
    aCadaPausa = {};
    ASSERT_FALSE(t.isVisible());

    TFrmCartao &outra = abreTela();
    ASSERT_TRUE(outra.Timer2->isActive());
    EXPECT_EQ(outra.Timer2->interval(), 1000);
    // Nothing in the folder yet: the poll only counts.
    outra.Timer2->setInterval(0);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(outra.Label2->text(), QStringLiteral("1"));
    EXPECT_EQ(tipos().size(), 2);
    {
        QFile f(resp(Tef::Rede::Hiper));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("000-000 = ADM\r\n001-000 = 093000\r\n009-000 = 0\r\n010-000 = HCard\r\n028-000 = 1\r\n"
                "029-001 = \"RELATORIO DA ESPERA\"\r\n030-000 = OPERACAO CONCLUIDA\r\n999-999 = 0\r\n");
    }
    for (int i = 0; i < 5 && linhasNaBobina(QStringLiteral("RELATORIO DA ESPERA")) == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(linhasNaBobina(QStringLiteral("RELATORIO DA ESPERA")), 1);
    EXPECT_EQ(outra.MemoComprovante->toPlainText(), QStringLiteral("RELATORIO DA ESPERA"));
    EXPECT_EQ(tipos(), (QStringList{QStringLiteral("HIPER ATV"), QStringLiteral("HIPER ADM"), QStringLiteral("HIPER CNF")}));
    // Taken once: the poll waits for nothing more.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(linhasNaBobina(QStringLiteral("RELATORIO DA ESPERA")), 1);
    EXPECT_EQ(outra.Label2->text(), QStringLiteral("0"));
    EXPECT_TRUE(botoesDeRedeLigados());
}

// The screen has its own grant: refused with the usual message without it
// or when it is taken away; a database made before the screen existed gets
// its catalogue row from the system update.
TEST_F(TelaAdmTef, TheScreenOpensOnlyWithItsGrant)
{
    loginAdmin();
    const int codigo = TFrmCartao::CodigoTela;
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCTELA FROM TELA WHERE CODTELA = ?"), {codigo}).toString(),
              QStringLiteral("Administrativo TEF"));
    int abertas = 0;
    auto abre = [&] {
        abertas = 0;
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<TFrmCartao *>(QApplication::activeModalWidget())) {
                ++abertas;
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        TFrmCartao::abre(nullptr);
        QApplication::processEvents();
    };
    abre();
    EXPECT_EQ(abertas, 1);
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join(" | ").toStdString();

    exec(QStringLiteral("UPDATE USUARIO_TELA SET DISPONIVEL = 'NAO' WHERE CODTELA = ? AND USU_CODUSUARIO = 1"), {codigo});
    abre();
    EXPECT_EQ(abertas, 0);
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->last(), mensagemSemPermissaoTela(sessao().EditNomeUSU));

    // An earlier version's database: no catalogue row and no grant.
    exec(QStringLiteral("DELETE FROM USUARIO_BOTOES WHERE CODTELA = ?"), {codigo});
    exec(QStringLiteral("DELETE FROM USUARIO_TELA WHERE CODTELA = ?"), {codigo});
    exec(QStringLiteral("DELETE FROM TELA_BOTOES WHERE CODTELA = ?"), {codigo});
    exec(QStringLiteral("DELETE FROM TELA WHERE CODTELA = ?"), {codigo});
    exec(QStringLiteral("DELETE FROM LINHA_BASE WHERE (TABELA = 'TELA' AND CHAVE = ?) OR (TABELA = 'TELA_BOTOES' AND "
                        "CHAVE = ?)"),
         {QString::number(codigo), QStringLiteral("630|%1").arg(codigo)});
    dialogs->clear();
    abre();
    EXPECT_EQ(abertas, 0);
    EXPECT_EQ(dialogs->shown().size(), 1u);
    ASSERT_TRUE(AtualizacaoEsquema::executa(db()).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOMEFORMULARIO FROM TELA WHERE CODTELA = ?"), {codigo}).toString(),
              QStringLiteral("FrmCartao"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TELA_BOTOES WHERE CODTELA = ?"), {codigo}).toInt(), 1);
}

// The report on each printer kind of the till (the Elgin's port closed and
// opened again as the screen opens), once, then confirmed.
TEST_F(TelaAdmTef, TheReportIsPrintedOnEveryPrinterKind)
{
    for (int tipo : {Pdv::ImpressoraBematech, Pdv::ImpressoraDaruma, Pdv::ImpressoraElgin}) {
        SCOPED_TRACE(tipo);
        impressora(tipo);
        *sim = TefSim::Simulador(TefSim::gerenciadoresDe(textosPrincipal().PastasTEF));
        sim->relatorio = {QStringLiteral("RELATORIO DA IMPRESSORA %1").arg(tipo)};
        dialogs->clear();
        TFrmCartao &t = abreTela();
        tecla(Qt::Key_3);
        EXPECT_EQ(linhasNaBobina(QStringLiteral("RELATORIO DA IMPRESSORA %1").arg(tipo)), 1)
            << bobina().join('\n').toStdString();
        EXPECT_EQ(tipos(), (QStringList{QStringLiteral("HIPER ATV"), QStringLiteral("HIPER ADM"), QStringLiteral("HIPER CNF")}));
        EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join(" | ").toStdString();
        tecla(Qt::Key_Escape);
        EXPECT_FALSE(t.isVisible());
        EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join(" | ").toStdString();
    }
}
