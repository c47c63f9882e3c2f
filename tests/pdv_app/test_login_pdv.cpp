// The till's login: the failure counter of the run, the company of the
// till, Enter in the password, and the Bematech and Dataregis steps with the
// emulated printer.
#include "PdvTest.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/IniFile.h"
#include "pos/sale/logic/ImpressoraNoLogin.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

// Three wrong passwords and then the right one log in; the counter stays
// at three, so one more failure in the same run (at a change of user) ends
// the program.
TEST_F(PdvTest, ThreeRefusalsThenTheRightPasswordLogInAndOneMoreFailureEndsTheProgram)
{
    mostraJanela();
    QPointer<TFrmLoginPdv> login = abreLogin();
    const struct {
        const char *nome;
        const char *senha;
        const char *mensagem;
    } recusas[] = {
        {"ADMIN", "errada", "Login Recusado, Senha Inválida..."},
        {"NINGUEM", "segredo", "Login Recusado, Usuário Desconhecido..."},
        {"ADMIN", "SEGREDO", "Login Recusado, Senha Inválida..."},
    };
    for (const auto &r : recusas) {
        tenta(login, QString::fromUtf8(r.nome), QString::fromUtf8(r.senha));
        ASSERT_FALSE(login.isNull());
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(login->pnlMensagem->text(), QString::fromUtf8(r.mensagem));
        EXPECT_FALSE(principal->isEnabled());
    }
    EXPECT_EQ(TFrmLogin::tentativasRecusadas(), 3);
    tenta(login, TestDb::AdminName, TestDb::AdminPassword);
    EXPECT_TRUE(login.isNull() || !login->isVisible());
    EXPECT_TRUE(principal->isEnabled());
    EXPECT_FALSE(principal->encerrado());
    EXPECT_EQ(TFrmLogin::tentativasRecusadas(), 3);

    login = abreLogin();
    tenta(login, TestDb::AdminName, QStringLiteral("outra"));
    QApplication::processEvents();
    EXPECT_TRUE(principal->encerrado());
    EXPECT_FALSE(principal->isVisible());
}

// The company of PARAMETROS.NRLOJA is chosen when the form shows; the MD5
// list's path is shown; the path goes back to "Confp.ini".
TEST_F(PdvTest, TheTillsCompanyIsChosenAndThePathIsWrittenBack)
{
    exec(QStringLiteral("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (2, 'FILIAL DOIS')"));
    parametros({{QStringLiteral("NRLOJA"), QStringLiteral("2")}});
    mostraJanela();
    QPointer<TFrmLoginPdv> login = abreLogin();
    EXPECT_EQ(login->DBLookupComboBox1->currentText(), QStringLiteral("FILIAL DOIS"));
    EXPECT_EQ(login->LabelFilial->text(), QStringLiteral("2"));
    EXPECT_EQ(login->LblLocalMD5->text(), Config::programFile(QStringLiteral("arquivos/md5_relacao.txt")));
    const QString caminho = login->Edit1->text();
    tenta(login, TestDb::AdminName, TestDb::AdminPassword);
    EXPECT_TRUE(principal->isEnabled());
    EXPECT_EQ(sessao().EditCoEmpresa, QStringLiteral("2"));
    EXPECT_TRUE(principal->StatusBar1->texto(2).startsWith(QStringLiteral("FILIAL DOIS  CNPJ: ")));
    EXPECT_EQ(IniFile(Config::confpPath()).value(QStringLiteral("CONFIG"), QStringLiteral("NAME")), caminho);
}

// The printer's date against the computer's, as the login compares them.
TEST(DataDaImpressora, TextsAndMoments)
{
    EXPECT_EQ(Pdv::dataDaImpressora(QStringLiteral("150126")), QStringLiteral("15/01/2026"));
    EXPECT_EQ(Pdv::dataDaImpressora(QStringLiteral("000000")), QStringLiteral("00/00/2000"));
    EXPECT_EQ(Pdv::momentoDaImpressora(QStringLiteral("150126"), QStringLiteral("083005")),
              QDateTime(QDate(2026, 1, 15), QTime(8, 30, 5)));
    // A printer that did not answer leaves "000000": no valid moment.
    EXPECT_FALSE(Pdv::momentoDaImpressora(QStringLiteral("000000"), QStringLiteral("000000")).isValid());
    EXPECT_FALSE(Pdv::momentoDaImpressora(QStringLiteral("310226"), QStringLiteral("120000")).isValid());
    EXPECT_FALSE(Pdv::momentoDaImpressora(QStringLiteral("150126"), QStringLiteral("250000")).isValid());
}

// With the emulated Bematech: a printer clock ahead shows the date message
// and sets the computer's clock to the printer's; a refused change is kept
// in the log and not shown; the same date says nothing and leaves the clock.
// Neither keeps the user out.
TEST_F(PdvTest, BematechDateDifferenceIsSaidAndSetsTheComputersClock)
{
    struct Caso {
        const char *nome;
        qint64 deslocamento;
        QString recusa;
    };
    const Caso casos[] = {
        {"same date", 0, QString()},
        {"two days ahead", 2 * 86400 + 3600, QString()},
        {"a day behind, clock refused", -86400, QStringLiteral("sem permissão")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        impressora(Pdv::ImpressoraBematech, [&](Ecf::Falhas &f) { f.deslocamentoSegundos = c.deslocamento; });
        relogio->pedidos.clear();
        relogio->recusa = c.recusa;
        log().clear();
        dialogs->clear();
        criaJanela();
        mostraJanela();
        // The printer's serial registered, so only the date can speak.
        char buffer[21] = {};
        Pdv::bematech()->Bematech_FI_NumeroSerieMFD(buffer);
        parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QString::fromLatin1(buffer)}});
        entra();
        EXPECT_TRUE(principal->isEnabled());
        const QDateTime impressora = Clock::now().addSecs(c.deslocamento);
        if (c.deslocamento == 0) {
            EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join('|').toStdString();
            EXPECT_TRUE(relogio->pedidos.empty());
        } else {
            EXPECT_EQ(dialogs->texts(), QStringList{Pdv::MensagemDataImpressora});
            ASSERT_EQ(relogio->pedidos.size(), 1u);
            EXPECT_EQ(relogio->pedidos[0].date(), impressora.date());
            EXPECT_EQ(relogio->pedidos[0].time(), QTime(impressora.time().hour(), impressora.time().minute(),
                                                        impressora.time().second()));
        }
        EXPECT_EQ(log().join('\n').contains(QStringLiteral("sem permissão")), !c.recusa.isEmpty()) << log().join('\n').toStdString();
        principal.reset();
        Pdv::impressoraCaixa().fecha();
    }
}

// A serial different from the registered one shows its message and the
// session opens anyway; the registered one says nothing.
TEST_F(PdvTest, BematechSerialMismatchIsSaidAndTheSessionOpens)
{
    // The main window's item that records the serial is there.
    Pdv::passosFiscais().gravaSerieBematech = [] {};
    for (const bool difere : {true, false}) {
        SCOPED_TRACE(difere ? "different serial" : "registered serial");
        impressora(Pdv::ImpressoraBematech);
        dialogs->clear();
        criaJanela();
        mostraJanela();
        char buffer[21] = {};
        Pdv::bematech()->Bematech_FI_NumeroSerieMFD(buffer);
        parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"),
                     difere ? QStringLiteral("OUTRA SERIE") : QString::fromLatin1(buffer)}});
        entra();
        EXPECT_TRUE(principal->isEnabled());
        EXPECT_EQ(principal->StatusBar1->texto(1), TestDb::AdminName);
        EXPECT_EQ(dialogs->texts().contains(Pdv::MensagemSerieImpressora), difere) << dialogs->texts().join('|').toStdString();
        principal.reset();
        Pdv::impressoraCaixa().fecha();
    }
}

// Until the till has the step that records the printer's serial, its menu
// item is disabled: the serial message then sends nobody there (a new shop
// has no serial registered, so every login says it).
TEST_F(PdvTest, TheSerialMessageNamesOnlyAMenuItemTheUserCanReach)
{
    for (const bool podeGravar : {false, true}) {
        SCOPED_TRACE(podeGravar ? "the item records the serial" : "no step to record it");
        Pdv::passosFiscais() = Pdv::PassosFiscais();
        if (podeGravar)
            Pdv::passosFiscais().gravaSerieBematech = [] {};
        impressora(Pdv::ImpressoraBematech);
        dialogs->clear();
        criaJanela();
        entra();
        QAction *grava = principal->acao(QStringLiteral("Utilitários > Grava Série da Impressora Bematech"));
        ASSERT_NE(grava, nullptr);
        EXPECT_EQ(grava->isEnabled(), podeGravar);
        const QString esperado = podeGravar ? Pdv::MensagemSerieImpressora : Pdv::MensagemSerieSemCadastro;
        const QString outro = podeGravar ? Pdv::MensagemSerieSemCadastro : Pdv::MensagemSerieImpressora;
        EXPECT_TRUE(dialogs->texts().contains(esperado)) << dialogs->texts().join('|').toStdString();
        EXPECT_FALSE(dialogs->texts().contains(outro));
        EXPECT_EQ(esperado.contains(QStringLiteral("MENU UTILITÁRIO")), podeGravar);
        EXPECT_TRUE(principal->isEnabled());
        principal.reset();
        Pdv::impressoraCaixa().fecha();
    }
}

// A printer that is off at the login: the cashier is told that it does not
// answer (its error, as the status checks give it, and that its date was not
// read), not that the dates differ; the clock is not touched, no serial is
// said to differ, and the session opens.
TEST_F(PdvTest, APrinterThatIsOffAtTheLoginIsSaidToNotAnswer)
{
    impressora(Pdv::ImpressoraBematech);
    criaJanela();
    mostraJanela();
    char buffer[21] = {};
    Pdv::bematech()->Bematech_FI_NumeroSerieMFD(buffer);
    parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QString::fromLatin1(buffer)}});
    // Switched off after the login form showed.
    impressora(Pdv::ImpressoraBematech, [](Ecf::Falhas &f) { f.desligada = true; });
    dialogs->clear();
    relogio->pedidos.clear();
    entra();
    const QStringList textos = dialogs->texts();
    EXPECT_TRUE(textos.contains(QStringLiteral("Impressora Fiscal em Erro, Verifique se a mesma está conectada !!!")))
        << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains(Pdv::MensagemDataNaoLida)) << textos.join('|').toStdString();
    EXPECT_FALSE(textos.contains(Pdv::MensagemDataImpressora));
    EXPECT_FALSE(textos.contains(Pdv::MensagemSerieImpressora));
    EXPECT_FALSE(textos.contains(Pdv::MensagemSerieSemCadastro));
    EXPECT_TRUE(relogio->pedidos.empty());
    EXPECT_TRUE(principal->isEnabled());
}

// A Dataregis printer: the login's close starts the driver on "COM1"; a
// channel that does not start is said and the session opens anyway.
TEST_F(PdvTest, DataregisDriverStartsWhenTheLoginCloses)
{
    for (const bool falha : {false, true}) {
        SCOPED_TRACE(falha ? "channel refused" : "channel starts");
        impressora(Pdv::ImpressoraDataregis, [falha](Ecf::Falhas &f) {
            if (falha)
                f.proximoResultado.insert(QStringLiteral("DLLG2_IniciaDriver"), -1);
        });
        dialogs->clear();
        criaJanela();
        entra();
        EXPECT_TRUE(principal->isEnabled());
        EXPECT_EQ(dialogs->texts().contains(QStringLiteral("Dataregis Erro na inicialização do canal")), falha)
            << dialogs->texts().join('|').toStdString();
        principal.reset();
        Pdv::impressoraCaixa().fecha();
    }
}

// A printer that answers NAK when the login shows: the status check says so
// and the program ends (the login and the main window close); a printer
// that answers ACK lets the login wait for the user.
TEST_F(PdvTest, NakWhenTheLoginShowsEndsTheProgram)
{
    for (const bool nak : {false, true}) {
        SCOPED_TRACE(nak ? "NAK" : "ACK");
        impressora(Pdv::ImpressoraBematech, [nak](Ecf::Falhas &f) { f.nak = nak; });
        dialogs->clear();
        TFrmLogin::zeraTentativas();
        criaJanela();
        mostraJanela();
        QPointer<TFrmLoginPdv> login = abreLogin();
        QApplication::processEvents();
        QApplication::processEvents();
        if (nak) {
            const QString texto = QStringLiteral("A Impressora retornou NAK. O programa será abortado!");
            EXPECT_TRUE(dialogs->texts().contains(texto)) << dialogs->texts().join('|').toStdString();
            EXPECT_TRUE(login.isNull() || !login->isVisible());
            EXPECT_TRUE(principal->encerrado());
            EXPECT_FALSE(principal->isVisible());
        } else {
            EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join('|').toStdString();
            ASSERT_FALSE(login.isNull());
            EXPECT_TRUE(login->isVisible());
            EXPECT_FALSE(principal->encerrado());
            delete login.data();
        }
        principal.reset();
        Pdv::impressoraCaixa().fecha();
    }
}

// The printer keeps its own clock: once the login has set the computer's
// clock from it, the next login finds the same date and says nothing (the
// printer's clock does not run off again with the computer's).
TEST_F(PdvTest, BematechDateIsSetOnceAndTheNextLoginFindsTheSameDate)
{
    impressora(Pdv::ImpressoraBematech, [](Ecf::Falhas &f) { f.deslocamentoSegundos = 2 * 86400; });
    const QDateTime impressora = Clock::now().addDays(2);
    for (int login = 1; login <= 2; ++login) {
        SCOPED_TRACE(login);
        relogio->pedidos.clear();
        dialogs->clear();
        criaJanela();
        mostraJanela();
        char buffer[21] = {};
        Pdv::bematech()->Bematech_FI_NumeroSerieMFD(buffer);
        parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QString::fromLatin1(buffer)}});
        entra();
        if (login == 1) {
            EXPECT_EQ(dialogs->texts(), QStringList{Pdv::MensagemDataImpressora});
            ASSERT_EQ(relogio->pedidos.size(), 1u);
            EXPECT_EQ(relogio->pedidos[0].date(), impressora.date());
            // The system takes the new time.
            Clock::setFixed(relogio->pedidos[0]);
        } else {
            EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join('|').toStdString();
            EXPECT_TRUE(relogio->pedidos.empty());
        }
        principal.reset();
        Pdv::impressoraCaixa().fecha();
    }
}
