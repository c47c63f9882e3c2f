// The till's start-up and main window: what the first showing does before
// anyone logs in, the window disabled until a login, the menu and toolbar,
// and the two ways out.
#include "PdvTest.h"

#include "core/Config.h"
#include "core/IniFile.h"
#include "core/TextosPrincipal.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {
const QStringList PastasPadrao(8, QStringLiteral("C:\\"));
}

// Start-up order: the window is made disabled; its first showing (before the
// login) takes the printer named by the parameters in the folder setting and
// reads "Confp.ini"; only the login enables it, with the session, the status
// bars and the credits.
TEST_F(PdvTest, FirstShowingTakesThePrinterAndReadsConfpAndOnlyTheLoginEnablesTheWindow)
{
    impressora(Pdv::ImpressoraBematech);
    IniFile ini(Config::confpPath());
    ini.setValue(QStringLiteral("TEF"), QStringLiteral("HIPER_REQ"), QStringLiteral("D:\\HIPER\\REQ\\"));
    ini.setValue(QStringLiteral("CONFIG"), QStringLiteral("QTD_LINHA_ORCAMENTO"), QStringLiteral("66"));
    ASSERT_TRUE(ini.save());

    criaJanela();
    EXPECT_FALSE(principal->isEnabled());
    EXPECT_EQ(principal->windowTitle(), Pdv::TFrmPrincipal::Titulo);
    EXPECT_FALSE(QFileInfo::exists(pastaEcf() + QStringLiteral("/ecf.lock")));
    EXPECT_EQ(Pdv::bematech(), nullptr);

    mostraJanela();
    EXPECT_FALSE(principal->isEnabled()) << "enabled before the login";
    EXPECT_TRUE(QFileInfo::exists(pastaEcf() + QStringLiteral("/ecf.lock"))) << "printer not taken at the first showing";
    EXPECT_EQ(Pdv::impressoraCaixa().tipo(), Pdv::ImpressoraBematech);
    EXPECT_NE(Pdv::bematech(), nullptr);
    EXPECT_NE(Pdv::impressoraCaixa().DriverDataregis(), nullptr);
    QStringList esperadas = PastasPadrao;
    esperadas[4] = QStringLiteral("D:\\HIPER\\REQ\\");
    EXPECT_EQ(textosPrincipal().PastasTEF, esperadas);
    EXPECT_EQ(textosPrincipal().QtdLinhaOrcamento, QStringLiteral("66"));
    EXPECT_EQ(principal->StatusBar2->texto(0), QStringLiteral("SISTEMA_:"));
    // The credits, turned by a character at each activation of the window.
    const QString linha = principal->StatusBar2->texto(1);
    EXPECT_EQ(linha.size(), Pdv::TFrmPrincipal::TextoCreditos.size());
    EXPECT_TRUE((linha + linha).contains(Pdv::TFrmPrincipal::TextoCreditos)) << linha.toStdString();
    EXPECT_EQ(principal->StatusBar1->texto(0), QStringLiteral("USUÁRIO_:"));
    EXPECT_TRUE(principal->StatusBar1->texto(1).isEmpty());

    entra();
    EXPECT_TRUE(principal->isEnabled());
    EXPECT_EQ(principal->StatusBar1->texto(1), TestDb::AdminName);
    EXPECT_TRUE(principal->StatusBar1->texto(2).contains(QStringLiteral("  CNPJ: ")));
    EXPECT_EQ(sessao().EditNomeUSU, TestDb::AdminName);
    EXPECT_EQ(principal->EditCoEmpresa->text(), sessao().EditCoEmpresa);
    EXPECT_FALSE(sessao().EditCoEmpresa.isEmpty());
}

// Without "Confp.ini" every TEF folder is "C:\" and the note length 999; a
// printer type without a fiscal printer takes none.
TEST_F(PdvTest, ConfpDefaultsAndNoFiscalPrinter)
{
    impressora(0);
    textosPrincipal().PastasTEF = {QStringLiteral("x")};
    mostraJanela();
    EXPECT_EQ(textosPrincipal().PastasTEF, PastasPadrao);
    EXPECT_EQ(textosPrincipal().QtdLinhaOrcamento, QStringLiteral("999"));
    EXPECT_FALSE(Pdv::impressoraCaixa().fiscal());
    EXPECT_EQ(Pdv::bematech(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(pastaEcf() + QStringLiteral("/ecf.lock")));
}

// A Sweda printer whose port does not open: the message, and the login
// follows; a port that opens says nothing.
TEST_F(PdvTest, SwedaPortThatDoesNotOpenIsSaidAndTheLoginFollows)
{
    for (const bool falha : {false, true}) {
        SCOPED_TRACE(falha ? "port refused" : "port opens");
        impressora(Pdv::ImpressoraSweda, [falha](Ecf::Falhas &f) {
            if (falha)
                f.proximoResultado.insert(QStringLiteral("ECFOpenSerial"), -1);
        });
        dialogs->clear();
        criaJanela();
        mostraJanela();
        EXPECT_EQ(dialogs->texts().contains(QStringLiteral("Erro na Abertura da Porta!")), falha) << dialogs->texts().join('|').toStdString();
        entra();
        EXPECT_TRUE(principal->isEnabled());
        principal.reset();
        Pdv::impressoraCaixa().fecha();
    }
}

// The menu and toolbar as the cashier sees them: the items of screens the
// till does not have yet are disabled and enable once their screen is
// registered; "Configura Impressora Fiscal" only for CONTACESSO "SIM".
TEST_F(PdvTest, MenuAndToolbarFollowTheScreensAndTheUsersAccess)
{
    criaUsuario(7, QStringLiteral("CAIXA"), QStringLiteral("abc"), QStringLiteral("SIM"));
    criaUsuario(8, QStringLiteral("OUTRO"), QStringLiteral("abc"), QString());
    entra();
    const QStringList captions{QStringLiteral("(LX) Leitura X"), QStringLiteral("SAIR SISTEMA VENDRAL"),
                               QStringLiteral("PDV (Vendas)"),   QStringLiteral("Controle Estoque"),
                               QStringLiteral("CAIXA"),          QStringLiteral("Troca de Usuário (F11)"),
                               QStringLiteral("Notas Fiscais"),  QStringLiteral("MENU FISCAL")};
    QStringList vistos;
    for (QToolButton *b : principal->ToolBar1->findChildren<QToolButton *>())
        if (!b->text().isEmpty() && b->isVisible())
            vistos << b->text();
    EXPECT_EQ(vistos, captions);
    QStringList menus;
    for (QAction *a : principal->menuBar()->actions())
        menus << a->text();
    // Each with its underlined letter (Alt and the letter opens it).
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&Cadastros"), QStringLiteral("&Vendas: (PAF/ECF/TEF)"),
                                  QStringLiteral("C&aixa"), QStringLiteral("&Utilitários"), QStringLiteral("&Menu Fiscal"),
                                  QStringLiteral("&Sair")}));

    const QString venda = QStringLiteral("Vendas: (PAF/ECF/TEF) > PDV > Vendas ECF/TEF...");
    struct Caso {
        const char *quem; // menu path or toolbar button
        bool ativo;
    };
    const Caso casos[] = {
        {"BtnSair", true},
        {"SpeedButton6", true},
        {"BtnRelAberatas", false},
        {"BtnEstoque", false},
        {"SpeedButton3", false},
        {"SpeedButton7", false},
        {"SpeedButton8", false},
        {"BtnGerenciaCaixa", false},
        {"Vendas: (PAF/ECF/TEF) > PDV > Vendas ECF/TEF...", false},
        {"Vendas: (PAF/ECF/TEF) > PDV > Relatório Sintegra", false},
        {"Caixa > Gerenciador do Caixa", false},
        {"Cadastros > Sair", true},
        {"Utilitários > Troca de Usuário", true},
        {"Utilitários > Arquivos Eletronicos", false},
    };
    for (const Caso &c : casos) {
        const QString quem = QString::fromUtf8(c.quem);
        SCOPED_TRACE(c.quem);
        if (QAction *a = principal->acao(quem))
            EXPECT_EQ(a->isEnabled(), c.ativo);
        else if (QToolButton *b = principal->botao(quem))
            EXPECT_EQ(b->isEnabled(), c.ativo);
        else
            ADD_FAILURE() << "missing";
    }
    registraTela(QStringLiteral("TFormPDV"));
    EXPECT_TRUE(principal->acao(venda)->isEnabled());
    EXPECT_TRUE(principal->botao(QStringLiteral("BtnRelAberatas"))->isEnabled());

    // "Relatório Sintegra" sends the user to the fiscal menu, so it is
    // there only while the fiscal menu is.
    registraTela(QStringLiteral("TFrmVendralPed"));
    QAction *sintegra = principal->acao(QStringLiteral("Vendas: (PAF/ECF/TEF) > PDV > Relatório Sintegra"));
    EXPECT_TRUE(sintegra->isEnabled());
    EXPECT_TRUE(principal->botao(QStringLiteral("SpeedButton8"))->isEnabled());
    sintegra->trigger();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Comando não executado ! Utilize o Menu Fiscal"));

    // The printer set-up item: only for CONTACESSO "SIM" (the administrator
    // of a new database has it), and it follows each change of user.
    QAction *configura = principal->acao(QStringLiteral("Vendas: (PAF/ECF/TEF) > PDV > Configura Impressora Fiscal"));
    ASSERT_NE(configura, nullptr);
    const bool adminTem = scalar(QStringLiteral("SELECT CONTACESSO FROM USUARIO WHERE NOME = ?"), {TestDb::AdminName})
                              .toString() == QLatin1String("SIM");
    EXPECT_EQ(configura->isVisible(), adminTem);
    for (const auto &[nome, visivel] : {std::pair{QStringLiteral("OUTRO"), false}, std::pair{QStringLiteral("CAIXA"), true}}) {
        SCOPED_TRACE(nome.toStdString());
        QPointer<TFrmLoginPdv> login = abreLogin();
        tenta(login, nome, QStringLiteral("abc"));
        ASSERT_TRUE(login.isNull() || !login->isVisible());
        EXPECT_EQ(configura->isVisible(), visivel);
        EXPECT_EQ(principal->StatusBar1->texto(1), nome);
    }
    // Enabled once the fiscal step that records the printer exists.
    EXPECT_FALSE(configura->isEnabled());
    int configurada = 0;
    Pdv::passosFiscais().configuraImpressora = [&configurada] { ++configurada; };
    QPointer<TFrmLoginPdv> login = abreLogin();
    tenta(login, QStringLiteral("CAIXA"), QStringLiteral("abc"));
    ASSERT_TRUE(configura->isEnabled());
    configura->trigger();
    EXPECT_EQ(configurada, 1);
}

// "SAIR SISTEMA VENDRAL" asks first: No leaves everything as it was; Yes
// shows the banner, refreshes the electronic files and ends. Ctrl+Z closes
// at once, without the question or the refresh.
TEST_F(PdvTest, ExitAsksAndRefreshesTheMirrorWhileCtrlZClosesAtOnce)
{
    impressora(Pdv::ImpressoraDataregis);
    entra();
    int atualizacoes = 0;
    QString banner;
    Pdv::passosFiscais().atualizaArquivosEletronicos = [&] {
        ++atualizacoes;
        banner = principal->BtnMsn_Configuracao->isVisible() ? principal->BtnMsn_Configuracao->text() : QString();
    };

    dialogs->answerNo();
    Ui::click(principal.get(), QStringLiteral("BtnSair"));
    EXPECT_EQ(dialogs->shown().back().text, QStringLiteral("Deseja sair do Sistema Vendral ?"));
    EXPECT_EQ(dialogs->shown().back().title, QStringLiteral("Finalizando Vendral !!! "));
    EXPECT_EQ(atualizacoes, 0);
    EXPECT_TRUE(principal->isVisible());
    EXPECT_FALSE(principal->encerrado());

    // The top-level "Sair" clicks the same button.
    dialogs->answerYes();
    principal->acao(QStringLiteral("Sair"))->trigger();
    EXPECT_EQ(atualizacoes, 1);
    EXPECT_EQ(banner, QStringLiteral("AGUARDE: INTEGRAÇÃO COM RETAQUARDA !!!"));
    EXPECT_FALSE(principal->BtnMsn_Configuracao->isVisible());
    EXPECT_EQ(principal->BtnMsn_Configuracao->text(), Pdv::TFrmPrincipal::TextoAguarde);
    EXPECT_TRUE(principal->encerrado());
    EXPECT_FALSE(principal->isVisible());

    // Ctrl+Z: no question, no refresh, the close handler ends the driver.
    principal.reset();
    Pdv::impressoraCaixa().fecha();
    entra();
    dialogs->clear();
    Ui::key(principal.get(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(principal->isVisible());
    EXPECT_TRUE(principal->encerrado());
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(atualizacoes, 1);
}

// Pictures at 1024x768 (VENDRAL_GRAB_DIR) of the window after a login and
// of the login itself.
TEST_F(PdvTest, PicturesOfTheWindowAndTheLogin)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR");
    if (pasta.isEmpty())
        GTEST_SKIP() << "set VENDRAL_GRAB_DIR for the pictures";
    impressora(Pdv::ImpressoraBematech);
    mostraJanela();
    QPointer<TFrmLoginPdv> login = abreLogin();
    Ui::type(login, QStringLiteral("EditNome"), TestDb::AdminName);
    EXPECT_TRUE(Ui::grab(login, pasta + QStringLiteral("/pdv_login.png")));
    EXPECT_TRUE(Ui::grab(principal.get(), pasta + QStringLiteral("/pdv_principal_antes.png")));
    tenta(login, TestDb::AdminName, TestDb::AdminPassword);
    EXPECT_TRUE(Ui::grab(principal.get(), pasta + QStringLiteral("/pdv_principal.png")));
}
