/*
 * Drives the back office's login window and checks what it leaves behind in the form, the main
 * window, the session and Confp.ini. Tests within this process open the window with abreLogin(); a
 * login goes through tenta() or through keys and clicks on the form, and its outcome is read from
 * the panel message and the state of the main window. The count of refusals outlives each window,
 * which matters wherever one test logs in several times. The signal test starts the real program
 * instead, and this process must release the databases first.
 */
#include "apps/PrincipalTest.h"

#include "core/Config.h"
#include "core/EscolhaArquivo.h"
#include "core/DataModule.h"
#include "core/IniFile.h"
#include "support/Programa.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QProcessEnvironment>
#include <QProcess>
#include <QThread>
#include <QToolButton>
#include <csignal>
#include <sys/types.h>

using Login = PrincipalTest;

namespace {
// Compared with the panel's whole text, so accents and dots count. In the table of cases further
// down, an empty text in their place means the login is accepted.
const QString Desconhecido = QStringLiteral("Login Recusado, Usuário Desconhecido...");
const QString SenhaInvalida = QStringLiteral("Login Recusado, Senha Inválida...");
} // namespace

// The refusals add up over two windows: unknown name (1) and wrong password (2) at the start,
// then, after a good login, wrong password (3) and unknown name (4) at the change of user.
TEST_F(Login, RefusalsShowTheirPanelMessageAndTheFourthAcrossAChangeOfUserEndsTheProgram)
{
    EXPECT_FALSE(principal->isEnabled());
    QPointer<TFrmLogin> login = abreLogin();
    EXPECT_EQ(login->windowTitle(), TFrmPrincipal::Titulo);
    // The path box is locked because the configured database is connected; the test of an
    // unreachable database finds it open.
    EXPECT_FALSE(login->Edit1->isEnabled());

    tenta(login, QStringLiteral("NINGUEM"), QStringLiteral("x"));
    EXPECT_EQ(Ui::text(login, QStringLiteral("pnlMensagem")), Desconhecido);
    // In an editable combo box the focus may be reported by the box or by its inner line edit, so
    // either will do. The refused name stays selected, so that typing replaces it.
    EXPECT_TRUE(login->EditNome->hasFocus() || login->EditNome->lineEdit()->hasFocus());
    EXPECT_EQ(login->EditNome->lineEdit()->selectedText(), QStringLiteral("NINGUEM"));

    tenta(login, TestDb::AdminName, QStringLiteral("errada"));
    EXPECT_EQ(Ui::text(login, QStringLiteral("pnlMensagem")), SenhaInvalida);
    EXPECT_TRUE(login->EditSenha->hasFocus());
    EXPECT_EQ(TFrmLogin::tentativasRecusadas(), 2);
    EXPECT_FALSE(principal->isEnabled());
    EXPECT_TRUE(login->isVisible());

    tenta(login, TestDb::AdminName, TestDb::AdminPassword);
    // The window may be deleted or just hidden once the login is accepted; the null test comes
    // first so that a deleted one is not touched.
    EXPECT_TRUE(login.isNull() || !login->isVisible());
    EXPECT_TRUE(principal->isEnabled());
    ASSERT_FALSE(principal->encerrado());

    // The counter is never reset: two more refusals at a change of user end
    // the program.
    QStringList paineis;
    // Set up before F11 is sent: the login of a change of user is modal, so the lines after
    // atalho() run only when it has closed. The panel is read after the third refusal alone,
    // because the fourth ends the program.
    quandoModal([&paineis](QWidget *w) {
        auto *troca = qobject_cast<TFrmLogin *>(w);
        ASSERT_TRUE(troca);
        tenta(troca, TestDb::AdminName, QStringLiteral("outra"));
        paineis << troca->pnlMensagem->text();
        tenta(troca, QStringLiteral("FULANO"), QStringLiteral("x"));
    });
    atalho(Qt::Key_F11);
    EXPECT_EQ(paineis, QStringList{SenhaInvalida});
    EXPECT_EQ(TFrmLogin::tentativasRecusadas(), 4);
    EXPECT_TRUE(principal->encerrado());
    EXPECT_FALSE(principal->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The session of the last good login stays as it was.
    EXPECT_EQ(sessao().EditNomeUSU, TestDb::AdminName);
}

// Uses two companies to tell the proposed one from the chosen one: the box starts on company 1,
// the keyboard moves it to 2, and the status bar, the main window's fields and the session must
// then all show 2.
TEST_F(Login, GoodLoginFillsSessionStatusBarLogoAndWritesThePathBack)
{
    exec(QStringLiteral("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (2, 'FILIAL DOIS')"));
    exec(QStringLiteral("UPDATE EMPRESA SET NOME1 = 'MATRIZ' WHERE CODEMPRESA = 1"));
    QString erro;
    // NRLOJA is 2 while the box is still expected to propose company 1, so the proposal does not
    // follow this parameter. CGC and IE come back in the status bar text.
    ASSERT_TRUE(DM->gravaParametros({{QStringLiteral("CGC"), QStringLiteral("12345678000199")},
                                     {QStringLiteral("IE"), QStringLiteral("ISENTO")},
                                     {QStringLiteral("NRLOJA"), QStringLiteral("2")}},
                                    &erro))
        << erro.toStdString();
    // The logo has to be in the program's folder before the login opens; the main window's Image1
    // is checked for a picture at the end.
    QImage logo(64, 32, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    ASSERT_TRUE(logo.save(Config::programFile(QStringLiteral("LogoMarca.jpg"))));
    criaUsuario(7, QStringLiteral("CAIXA1"), QStringLiteral("abc123"));

    QPointer<TFrmLogin> login = abreLogin();
    // The user list comes from USUARIO; the company box proposes the first row.
    login->EditNome->setFocus();
    // Lets whatever hangs on the focus change run before the list is counted. The two entries are
    // the administrator and CAIXA1, which is why CAIXA1 has index 1.
    QApplication::processEvents();
    EXPECT_EQ(login->EditNome->count(), 2);
    EXPECT_EQ(login->EditNome->itemText(1), QStringLiteral("CAIXA1"));
    EXPECT_EQ(Ui::text(login, QStringLiteral("DBLookupComboBox1")), QStringLiteral("MATRIZ"));
    EXPECT_EQ(Ui::text(login, QStringLiteral("LabelFilial")), QStringLiteral("1"));
    EXPECT_FALSE(Ui::text(login, QStringLiteral("Label6")).isEmpty());
    // The picture is saved only when VENDRAL_GRAB_DIR names a folder; no check depends on it.
    const QString pasta = QProcessEnvironment::systemEnvironment().value(QStringLiteral("VENDRAL_GRAB_DIR"));
    if (!pasta.isEmpty())
        Ui::grab(login, pasta + QStringLiteral("/login.png"));

    // Typed letters become upper case; Enter walks name, password, company, Ok.
    Ui::type(login, QStringLiteral("EditNome"), QStringLiteral("caixa1"));
    EXPECT_EQ(login->EditNome->currentText(), QStringLiteral("CAIXA1"));
    Ui::key(login->EditNome->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(login->EditSenha->hasFocus());
    QTest::keyClicks(login->EditSenha, QStringLiteral("abc123"));
    Ui::key(login->EditSenha, Qt::Key_Return);
    EXPECT_TRUE(login->DBLookupComboBox1->hasFocus());
    // One step down goes from MATRIZ to FILIAL DOIS, and the label with the company's code follows
    // from 1 to 2 before anything is confirmed.
    Ui::key(login->DBLookupComboBox1, Qt::Key_Down);
    EXPECT_EQ(Ui::text(login, QStringLiteral("LabelFilial")), QStringLiteral("2"));
    Ui::key(login->DBLookupComboBox1, Qt::Key_Return);
    EXPECT_TRUE(login.isNull() || !login->isVisible());

    EXPECT_TRUE(principal->isEnabled());
    EXPECT_EQ(principal->StatusBar1->texto(0), QStringLiteral("USUÁRIO_:"));
    EXPECT_EQ(principal->StatusBar1->texto(1), QStringLiteral("CAIXA1"));
    // Joins three sources: NOME1 of the chosen company and the CGC and IE parameters, the number
    // shown as stored, without punctuation.
    EXPECT_EQ(principal->StatusBar1->texto(2),
              QStringLiteral("FILIAL DOIS  CNPJ: 12345678000199   Inscrição Estadual: ISENTO"));
    EXPECT_EQ(principal->StatusBar2->texto(0), QStringLiteral("SISTEMA_:"));
    EXPECT_EQ(Ui::text(principal.get(), QStringLiteral("EditCodUSU")), QStringLiteral("7"));
    EXPECT_EQ(Ui::text(principal.get(), QStringLiteral("EditNomeUSU")), QStringLiteral("CAIXA1"));
    EXPECT_EQ(Ui::text(principal.get(), QStringLiteral("EditCoEmpresa")), QStringLiteral("2"));
    // The user and the company are kept twice, in the main window's fields and in the session, and
    // the two must agree.
    EXPECT_EQ(sessao().EditCodUSU, QStringLiteral("7"));
    EXPECT_EQ(sessao().EditNomeUSU, QStringLiteral("CAIXA1"));
    EXPECT_EQ(sessao().EditCoEmpresa, QStringLiteral("2"));
    EXPECT_FALSE(principal->Image1->pixmap().isNull());

    // The path is written back verbatim, Windows form included.
    EXPECT_EQ(IniFile(Config::confpPath()).value(QStringLiteral("CONFIG"), QStringLiteral("NAME")),
              Config::DefaultDatabaseName);
    EXPECT_TRUE(DM->principalConectado());
}

// Names and passwords are compared exactly, and only through the hash.
TEST_F(Login, NamesAndPasswordsMatchExactlyAndOnlyThroughTheHash)
{
    criaUsuario(2, QStringLiteral("Maria"), QStringLiteral("Segredo"));
    criaUsuario(3, QStringLiteral("SEMSENHA"), QString());
    // Inserted by plain SQL so that SENHA holds the clear text 123, as the cases for ANTIGO need.
    exec(QStringLiteral("INSERT INTO USUARIO (CODUSUARIO, NOME, SENHA) VALUES (4, 'ANTIGO', '123')"));
    exec(QStringLiteral("INSERT INTO USUARIO (CODUSUARIO, NOME, SENHA) VALUES (5, 'VAZIO', '')"));
    // The stored hash is itself tried as a password below and must be refused: knowing the
    // column's content is not enough to log in.
    const QString hashAdmin = scalar(QStringLiteral("SELECT SENHA FROM USUARIO WHERE CODUSUARIO = 1")).toString();

    // The cases run in order on one database, and ANTIGO depends on it: 12 and 1234 are refused
    // against the clear 123, the first 123 is accepted and leaves a hash, and the second 123 and
    // the last 12 are judged against that hash.
    struct Caso {
        QString nome;
        // Typed letters become upper case, so "Maria" can only be entered from the list, where it
        // has index 1; typed as "maria" it turns into MARIA, which is unknown.
        int indiceLista; // >= 0: picked from the list instead of typed
        QString senha;
        QString painel;  // empty: accepted
    } casos[] = {
        {TestDb::AdminName, -1, TestDb::AdminPassword, {}},
        {QStringLiteral("admin"), -1, TestDb::AdminPassword, {}},
        {TestDb::AdminName, -1, TestDb::AdminPassword.toUpper(), SenhaInvalida},
        {TestDb::AdminName + QLatin1Char(' '), -1, TestDb::AdminPassword, Desconhecido},
        {TestDb::AdminName, -1, hashAdmin, SenhaInvalida},
        {QStringLiteral("maria"), -1, QStringLiteral("Segredo"), Desconhecido},
        {QString(), 1, QStringLiteral("Segredo"), {}},
        {QString(), 1, QStringLiteral("segredo"), SenhaInvalida},
        {QStringLiteral("SEMSENHA"), -1, QString(), {}},
        {QStringLiteral("SEMSENHA"), -1, QStringLiteral(" "), SenhaInvalida},
        // Passwords an older installation kept in clear: compared exactly,
        // accepted once and replaced by their hash (below).
        {QStringLiteral("ANTIGO"), -1, QStringLiteral("12"), SenhaInvalida},
        {QStringLiteral("ANTIGO"), -1, QStringLiteral("1234"), SenhaInvalida},
        {QStringLiteral("ANTIGO"), -1, QStringLiteral("123"), {}},
        {QStringLiteral("ANTIGO"), -1, QStringLiteral("123"), {}},
        {QStringLiteral("ANTIGO"), -1, QStringLiteral("12"), SenhaInvalida},
        {QStringLiteral("VAZIO"), -1, QStringLiteral("x"), SenhaInvalida},
        {QStringLiteral("VAZIO"), -1, QString(), {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome.toStdString() + "/" + std::to_string(c.indiceLista) + "/" + c.senha.toStdString());
        // The table holds ten refusals and the fourth in a row of windows would end the program,
        // so each case starts from zero.
        TFrmLogin::zeraTentativas();
        QPointer<TFrmLogin> login = abreLogin();
        if (c.indiceLista >= 0) {
            login->EditNome->setFocus();
            QApplication::processEvents();
            login->EditNome->setCurrentIndex(c.indiceLista);
            Ui::type(login, QStringLiteral("EditSenha"), c.senha);
            Ui::click(login, QStringLiteral("BtnOk"));
        } else {
            tenta(login, c.nome, c.senha);
        }
        if (c.painel.isEmpty()) {
            // The panel is read only if the check fails, and that takes a window that still
            // exists; a null pointer makes the check pass and is never followed.
            EXPECT_TRUE(login.isNull() || !login->isVisible()) << login->pnlMensagem->text().toStdString();
        } else {
            ASSERT_FALSE(login.isNull());
            EXPECT_EQ(login->pnlMensagem->text(), c.painel);
            // A refused login stays open, so its window is removed before the next case opens
            // another.
            delete login;
        }
    }
    EXPECT_FALSE(principal->encerrado());

    // Nothing stored can be read back as a password.
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT NOME, SENHA FROM USUARIO WHERE CODUSUARIO IN (1, 2, 3, 4, 5)")));
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        const QString senha = q.value(1).toString();
        EXPECT_TRUE(PasswordHash::looksHashed(senha)) << q.value(0).toString().toStdString();
        EXPECT_FALSE(senha.contains(TestDb::AdminPassword) || senha.contains(QStringLiteral("Segredo")));
    }
    // Without the count, a query that found fewer users would let the loop above pass with nothing
    // checked.
    EXPECT_EQ(linhas, 5);
    // The replacement must keep the password as well as hide it: the new hash of ANTIGO still
    // answers to 123.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("123"),
                                     scalar(QStringLiteral("SELECT SENHA FROM USUARIO WHERE CODUSUARIO = 4")).toString()));
    EXPECT_TRUE(PasswordHash::verify(QString(),
                                     scalar(QStringLiteral("SELECT SENHA FROM USUARIO WHERE CODUSUARIO = 5")).toString()));
    // Refusals speak through the panel alone; none of the cases may open a dialog.
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
}

TEST_F(Login, UnreachableDatabaseLeavesThePickerUsableAndCancelEndsTheProgram)
{
    // Written before the login opens, since that is when the path is read and the connection
    // tried.
    IniFile ini(Config::confpPath());
    ini.setValue(QStringLiteral("CONFIG"), QStringLiteral("NAME"), QStringLiteral("C:\\OUTRA\\NAOEXISTE.SQL"));
    ASSERT_TRUE(ini.save());

    QPointer<TFrmLogin> login = abreLogin();
    ASSERT_FALSE(dialogs->texts().isEmpty());
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Banco de dados não encontrado"))) << dialogs->last().toStdString();
    EXPECT_TRUE(login->Edit1->isEnabled());
    EXPECT_TRUE(login->SpdFind->isEnabled());
    EXPECT_EQ(login->Edit1->text(), QStringLiteral("C:\\OUTRA\\NAOEXISTE.SQL"));

    // The picker connects to the chosen file.
    const QString escolhido = mainPath();
    // Answers in place of the file dialog, which would wait for a user. The path is captured by
    // value, and the chooser is cleared right after the click so that it answers nothing else.
    EscolhaArquivo::setEscolhedor([escolhido](QWidget *, const QString &, const QString &) { return escolhido; });
    Ui::click(login, QStringLiteral("SpdFind"));
    EscolhaArquivo::setEscolhedor({});
    EXPECT_TRUE(DM->principalConectado());
    // Connecting locks the path box again and fills the list of users, here the administrator
    // alone.
    EXPECT_FALSE(login->Edit1->isEnabled());
    EXPECT_EQ(login->EditNome->count(), 1);

    // Once connected the path cannot be re-pointed; clicking the message
    // panel makes the picker usable again.
    QTest::mouseClick(login->pnlMensagem, Qt::LeftButton);
    EXPECT_TRUE(login->SpdFind->isEnabled());

    Ui::click(login, QStringLiteral("BtnCancelar"));
    EXPECT_TRUE(principal->encerrado());
    EXPECT_FALSE(principal->isVisible());
    // Closing in any way writes the path of the form back.
    EXPECT_EQ(IniFile(Config::confpPath()).value(QStringLiteral("CONFIG"), QStringLiteral("NAME")), escolhido);
}

// Three places may differ for a while: the connection stays on the old file, the form shows the
// new one, and the settings take the new one when the login closes.
TEST_F(Login, ChangingTheFileOnAnOpenConnectionIsRefusedAndKeptForNextTime)
{
    QPointer<TFrmLogin> login = abreLogin();
    ASSERT_TRUE(DM->principalConectado());
    QTest::mouseClick(login->pnlMensagem, Qt::LeftButton);
    // No file is created at this path; the message expected is the one about the open connection,
    // not the one about a missing database.
    const QString outro = folder() + QStringLiteral("/outro.sql");
    EscolhaArquivo::setEscolhedor([outro](QWidget *, const QString &, const QString &) { return outro; });
    Ui::click(login, QStringLiteral("SpdFind"));
    EscolhaArquivo::setEscolhedor({});
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Já existe uma conexão aberta"))) << dialogs->last().toStdString();
    EXPECT_EQ(DM->caminhoPrincipal(), mainPath());
    EXPECT_EQ(login->Edit1->text(), outro);
    tenta(login, TestDb::AdminName, TestDb::AdminPassword);
    EXPECT_TRUE(principal->isEnabled());
    EXPECT_EQ(Config::databaseName(), outro);
}

// "Confp.ini" that cannot be read is said to be so, the default database is
// used, and the file is left byte for byte; a good CR LF file comes back as it was.
TEST_F(Login, ConfpThatCannotBeReadIsReportedAndKeptAndCrLfFilesComeBackAsTheyWere)
{
    // Noise that is the same on every run: it starts 7, 60, 113, and as 53 is odd the first 256
    // bytes take every value once, zero and non-ASCII ones included.
    QByteArray lixo;
    for (int i = 0; i < 700; ++i)
        lixo.append(char((i * 53 + 7) & 0xff));
    {
        QFile f(Config::confpPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lixo);
    }
    QPointer<TFrmLogin> login = abreLogin();
    // Asserted, not just expected, because the next lines read the first dialog.
    ASSERT_FALSE(dialogs->shown().empty());
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Warning);
    EXPECT_TRUE(dialogs->shown()[0].text.contains(QStringLiteral("Confp.ini")));
    EXPECT_TRUE(dialogs->shown()[0].text.contains(QStringLiteral("não pôde ser lido")));
    EXPECT_TRUE(DM->principalConectado());
    tenta(login, TestDb::AdminName, TestDb::AdminPassword);
    EXPECT_TRUE(principal->isEnabled());
    // Reads raw bytes, without any conversion of line ends. A file that cannot be opened gives an
    // empty array, which equals neither content expected here.
    auto bytes = [] {
        QFile f(Config::confpPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The login has closed by now, which normally writes the path back; with an unreadable file
    // that write must not happen.
    EXPECT_EQ(bytes(), lixo);

    // NAME is written back with the value it already has, so the file must come out identical:
    // line ends, the other key, the second section and the value that ends in a backslash.
    const QByteArray crlf = "[CONFIG]\r\nNAME=C:\\VENDRAL2\\VENDRAL.SQL\r\nQTD_LINHA_ORCAMENTO=66\r\n[TEF]\r\n"
                            "TEF_DIAL_REQ=C:\\TEF_DIAL\\REQ\\\r\n";
    {
        QFile f(Config::confpPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(crlf);
    }
    // Drops the warning of the first half, so that the next check sees only what the second login
    // shows.
    dialogs->clear();
    login = abreLogin();
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();
    tenta(login, TestDb::AdminName, TestDb::AdminPassword);
    EXPECT_TRUE(principal->isEnabled());
    EXPECT_EQ(bytes(), crlf);
}

#ifdef VENDRAL2_BINARY
namespace {
// Whether process `pid` holds `path` open.
bool temAberto(qint64 pid, const QString &path)
{
    // The links under /proc lead to the real path, so symbolic links in `path` are resolved before
    // the two are compared.
    const QString alvo = QFileInfo(path).canonicalFilePath();
    // Works because the embedded engine runs inside the process, which makes the database one of
    // its own descriptors. For a process that has ended the folder is gone, the list is empty and
    // the answer is false.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == alvo)
            return true;
    return false;
}
} // namespace

// SIGTERM (logout, shutdown) and SIGINT end the real back office as "Sair"
// does: at once, cleanly, with its database closed.
TEST_F(Login, TerminationSignalsEndTheProgramCleanly)
{
    // The child opens the same embedded files, which one process at a time may hold.
    DM->desconectaPrincipal();
    DM->IBDatabaseParametro().close();
    for (int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal == SIGTERM ? "SIGTERM" : "SIGINT");
        QProcess vendral;
        vendral.setProcessEnvironment(ambienteDoPrograma(QStringLiteral("offscreen")));
        // The child's output goes straight to the test's own, where a failure can be read.
        vendral.setProcessChannelMode(QProcess::ForwardedChannels);
        vendral.start(QStringLiteral(VENDRAL2_BINARY), {QStringLiteral("--pasta"), folder()});
        ASSERT_TRUE(vendral.waitForStarted(10000));
        // Connected once the login holds the shop database open (seen once:
        // the start-up may close and open it again in between).
        QElapsedTimer espera;
        espera.start();
        bool conectou = false;
        // Assigns and tests in one go: looks every 50 ms until the file is seen open or 30 s have
        // passed.
        while (!(conectou = temAberto(vendral.processId(), mainPath())) && espera.elapsed() < 30000)
            QThread::msleep(50);
        ASSERT_TRUE(conectou) << "the login never connected";
        QThread::msleep(300);
        // Zero says only that the signal was sent; how the program took it is checked below.
        ASSERT_EQ(::kill(pid_t(vendral.processId()), sinal), 0);
        // Generous: a loaded machine is slow to end a program, and a program
        // that ignores the signal never ends at all.
        const bool terminou = vendral.waitForFinished(30000);
        // Comes before the assertion, which would leave the test with the child still running and
        // holding the files.
        if (!terminou) {
            vendral.kill();
            vendral.waitForFinished(5000);
        }
        ASSERT_TRUE(terminou) << "still running 30 s after the signal";
        // A program that left the signal to its default action would count as crashed here, so a
        // normal exit with code 0 shows that it handled the signal and went through its own end.
        EXPECT_EQ(vendral.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(vendral.exitCode(), 0);
    }
    // Both databases were closed and can be opened again.
    QString erro;
    // Also gives the test's own process back the connections it closed at the start.
    EXPECT_TRUE(DM->conectaParametro(&erro)) << erro.toStdString();
    EXPECT_TRUE(DM->conectaPrincipal(Config::databaseName(), &erro)) << erro.toStdString();
}
#endif

// Both the start-up login and the one of a change of user stand in the
// middle of the screen, whatever the main window's size at that moment.
TEST_F(Login, TheLoginIsCentredOnTheScreen)
{
    // Puts the main window's centre near (150, 100), far from the middle of a usual screen, so a
    // login centred on its parent would fail.
    principal->move(0, 0);
    principal->resize(300, 200); // not maximised yet, as at start-up
    QPointer<TFrmLogin> login = abreLogin();
    const QRect tela = login->screen()->availableGeometry();
    const QPoint centro = login->frameGeometry().center();
    // Two pixels of slack, because centres are whole numbers and an even and an odd size round
    // differently.
    EXPECT_LE(std::abs(centro.x() - tela.center().x()), 2) << centro.x() << " " << tela.center().x();
    EXPECT_LE(std::abs(centro.y() - tela.center().y()), 2) << centro.y() << " " << tela.center().y();
    const QString pasta = QProcessEnvironment::systemEnvironment().value(QStringLiteral("VENDRAL_GRAB_DIR"));
    if (!pasta.isEmpty()) {
        // Composes a picture of the screen for a person to look at: the main window first, then
        // the login over it, each at its own position.
        QPixmap tela1024(1024, 768);
        tela1024.fill(Qt::darkGray);
        QPainter p(&tela1024);
        p.drawPixmap(principal->geometry().topLeft(), principal->grab());
        p.drawPixmap(login->geometry().topLeft(), login->grab());
        // The painter has to let go of the pixmap before it is saved.
        p.end();
        tela1024.save(pasta + QStringLiteral("/login-centro.png"));
    }
    // Nobody logged in here, so the window is still open and is removed by hand.
    delete login;
}
