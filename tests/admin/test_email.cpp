/*
 * Exercises the e-mail feature end to end: the message register and send screen, the client
 * selection screen, and the sending code called directly. Each test fills tables through the Email
 * fixture, drives the widgets by name with the Ui helpers, then checks three places: the dialogs
 * that were shown, the rows in the database and, for sending, what an SMTP server received. That
 * server is a Python child process, and its only way back to the tests is a JSON lines file that
 * is read again on each query. Dialogs block their caller, so a handler for one must be armed with
 * noProximoModal before the click that opens it.
 */
#include "admin/logic/EnvioEmail.h"
#include "admin/screens/TFrmEmail.h"
#include "admin/screens/TFrmSelecionaEmail.h"
#include "core/DataModule.h"
#include "core/EscolhaArquivo.h"
#include "core/Permissoes.h"
#include "support/ImprimeTexto.h"
#include "support/TestDb.h"
#include "support/Ui.h"
#include "ui/search/TFrmPesquisa.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTimer>

namespace {

// A real SMTP server on loopback (Debian's python3-aiosmtpd) that requires a
// login and writes every login attempt and every message it receives, as
// JSON lines, into a file.
const char *ScriptServidor = R"PY(
import base64, json, logging, socket, sys, warnings
from email import message_from_bytes, policy
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

warnings.simplefilter('ignore')
logging.getLogger('mail.log').setLevel(logging.CRITICAL)
usuario, senha, saida = sys.argv[1].encode(), sys.argv[2].encode(), sys.argv[3]

def grava(registro):
    with open(saida, 'a', encoding='utf-8') as f:
        f.write(json.dumps(registro) + '\n')

def autentica(server, session, envelope, mechanism, auth_data):
    login = auth_data.login if isinstance(auth_data, LoginPassword) else b''
    ok = isinstance(auth_data, LoginPassword) and login == usuario and auth_data.password == senha
    grava({'tipo': 'login', 'mecanismo': mechanism, 'usuario': login.decode('utf-8', 'replace'), 'ok': ok})
    return AuthResult(success=ok, handled=False)

class Handler:
    async def handle_DATA(self, server, session, envelope):
        msg = message_from_bytes(envelope.content, policy=policy.default)
        corpo = None
        anexos = []
        for part in msg.walk():
            if part.is_multipart():
                continue
            if part.get_filename():
                anexos.append({'nome': part.get_filename(),
                               'dados': base64.b64encode(part.get_payload(decode=True)).decode()})
            elif part.get_content_type() == 'text/plain' and corpo is None:
                corpo = part.get_content()
        grava({'tipo': 'mensagem', 'de': envelope.mail_from, 'destinatarios': envelope.rcpt_tos,
               'autenticado': bool(session.authenticated),
               'From': str(msg['From'] or ''), 'To': str(msg['To'] or ''), 'Cc': str(msg['Cc'] or ''),
               'Bcc': str(msg['Bcc'] or ''), 'Subject': str(msg['Subject'] or ''),
               'X-Priority': str(msg['X-Priority'] or ''), 'corpo': corpo or '', 'anexos': anexos,
               'bruto': envelope.content.decode('utf-8', 'replace')})
        return '250 OK'

s = socket.socket()
s.bind(('127.0.0.1', 0))
porta = s.getsockname()[1]
s.close()
c = Controller(Handler(), hostname='127.0.0.1', port=porta, authenticator=autentica,
               auth_required=True, auth_require_tls=False)
c.start()
print(porta, flush=True)
sys.stdin.read()
c.stop()
)PY";

// Owns the child process that runs the script above. The server lives exactly as long as this
// object, so a test keeps it in a local variable that outlasts its sends.
class ServidorSmtp {
public:
    // Starts the server and waits until it can take connections. Failures are recorded with
    // ADD_FAILURE because the fatal ASSERT macros cannot be used in a constructor. The object then
    // stays alive with porta at 0, which is why each test checks porta right after creating it.
    ServidorSmtp(const QString &pasta, const QString &usuario, const QString &senha)
        : m_saida(pasta + QStringLiteral("/smtp.jsonl"))
    {
        const QString script = pasta + QStringLiteral("/smtp_server.py");
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly)) {
            ADD_FAILURE() << "cannot write the SMTP server script";
            return;
        }
        f.write(ScriptServidor);
        // Closing flushes the buffered text to disk, so the interpreter started below reads the
        // complete script.
        f.close();
        // Debian's interpreter, where python3-aiosmtpd is installed.
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                    : QStringLiteral("python3");
        // Python's error output goes straight to the test's own, while standard output stays
        // readable here for the line with the port.
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The arguments after the script arrive as sys.argv[1] to sys.argv[3]: user, password and
        // log path, in that order.
        m_processo.start(python, {script, usuario, senha, m_saida});
        // The script prints the port only after its controller has started, so the first output
        // also means that the server is listening. The limits are 10 seconds for the process and
        // 20 for that line.
        if (!m_processo.waitForStarted(10000) || !m_processo.waitForReadyRead(20000)) {
            ADD_FAILURE() << "the SMTP server did not start";
            return;
        }
        // toInt gives 0 for text that is not a number, such as an unexpected message, so the test
        // below catches it along with a missing port.
        porta = m_processo.readLine().trimmed().toInt();
        if (porta <= 0)
            ADD_FAILURE() << "the SMTP server gave no port";
    }
    ~ServidorSmtp()
    {
        if (m_processo.state() != QProcess::NotRunning) {
            // End of input makes sys.stdin.read() return in the script, which then stops its
            // controller and exits by itself. The kill below is for a process that has not ended
            // after 10 seconds.
            m_processo.closeWriteChannel();
            if (!m_processo.waitForFinished(10000)) {
                m_processo.kill();
                m_processo.waitForFinished(5000);
            }
        }
    }
    // Gives host and port in one string, the form that the company's SMTP column and
    // EnvioEmail::Conta take.
    QString endereco() const { return QStringLiteral("127.0.0.1:%1").arg(porta); }

    // Returns the records of one kind, oldest first, so last() is the newest. The script writes a
    // record before it answers the client, so once a send has succeeded its message is already in
    // the file.
    QList<QJsonObject> registros(const QString &tipo) const
    {
        QList<QJsonObject> out;
        QFile f(m_saida);
        // The script creates the file with its first record. Until then the open fails, and an
        // empty list is the right answer.
        if (!f.open(QIODevice::ReadOnly))
            return out;
        while (!f.atEnd()) {
            // One line is one record: json.dumps escapes line breaks inside the values, so a body
            // with several lines still takes a single line here.
            const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
            if (o.value(QStringLiteral("tipo")).toString() == tipo)
                out << o;
        }
        return out;
    }
    QList<QJsonObject> mensagens() const { return registros(QStringLiteral("mensagem")); }
    QList<QJsonObject> logins() const { return registros(QStringLiteral("login")); }

    // Stays 0 until the script has reported a port, so 0 means that the server is not usable.
    int porta = 0;

private:
    QString m_saida;
    QProcess m_processo;
};

// Turns a JSON array of strings into a list that can be compared in one step. A missing or
// different value counts as an empty array and gives an empty list.
QStringList textos(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << x.toString();
    return out;
}

// Mail lines travel with CR LF, while the tests write their expected bodies with plain line feeds.
// The text is taken by value because replace changes it in place.
QString semCr(QString texto)
{
    return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A port on loopback where nothing listens.
int portaLivre()
{
    QTcpServer s;
    // Port 0 lets the system choose a free port. The listener is closed again before the number is
    // used, so a connection to it finds nobody.
    s.listen(QHostAddress::LocalHost, 0);
    const int porta = s.serverPort();
    s.close();
    return porta;
}

// Runs `acao` on the next modal dialog of type T once it is open, and closes
// it afterwards if `acao` left it open.
template <class T>
void noProximoModal(std::function<void(T *)> acao)
{
    // Call this before the action that opens the dialog. The action blocks inside the dialog's own
    // event loop, and it is that loop which fires this timer and so runs `acao`. The timer has no
    // parent and deletes itself on both ways out.
    auto *timer = new QTimer;
    // The counter is shared through a pointer because the lambda is not mutable and could not
    // change a plain captured int.
    auto tentativas = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tentativas, acao] {
        auto *dialogo = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialogo) {
            // With a tick every 10 ms, 500 fruitless tries are about 5 seconds. The next one
            // reports the failure and ends the polling.
            if (++*tentativas > 500) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "the dialog did not open";
            }
            return;
        }
        // Stopped before `acao` runs: its clicks may process events, and a timer still ticking
        // could then find the same dialog and run `acao` a second time.
        timer->stop();
        timer->deleteLater();
        acao(dialogo);
        // Without this the dialog's event loop would go on and the click that opened it would not
        // return.
        if (dialogo->isVisible())
            dialogo->reject();
    });
    timer->start(10);
}

// Gives an empty array both for an empty file and for one that cannot be opened, so compare it
// with content known not to be empty.
QByteArray conteudoArquivo(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixture for all the tests here: the database fixture with the administrator logged in, plus
// helpers that write rows straight into the tables without going through the screens.
class Email : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
    }
    void TearDown() override
    {
        // The chooser is static and outlives a test, while the one installed below refers to a
        // local list of that test. Removing it here keeps a later test from calling into a
        // variable that is gone.
        EscolhaArquivo::setEscolhedor({});
        DbTest::TearDown();
    }
    // Sets the sending account of company 1; the row has to exist already, since an UPDATE inserts
    // nothing. Address and user name are fixed, and only server and password vary, because those
    // decide whether a send succeeds.
    void contaDaEmpresa(const QString &smtp, const QString &senha)
    {
        exec(QStringLiteral("UPDATE EMPRESA SET SMTP = ?, EMAIL = ?, NOME = ?, SENHA = ? WHERE CODEMPRESA = 1"),
             {smtp, QStringLiteral("vendas@loja.com.br"), QStringLiteral("vendas"), senha});
    }
    // Stores a message as if it had been saved earlier. The sender name is fixed and has accented
    // letters, so the From header is also checked for its encoding. Leave `anexo` out for a
    // message without attachment.
    void mensagem(int codigo, const QString &para, const QString &copias, const QString &assunto,
                  const QString &texto, const QVariant &anexo = QVariant())
    {
        exec(QStringLiteral("INSERT INTO EMAIL (CODIGO_EMAIL, PARA, COPIAS_PARA, DE, ASSUNTO, TEXTO, ANEXO) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {codigo, para, copias, QStringLiteral("Loja Açaí"), assunto, texto, anexo});
    }
    // The street carries the client's code, for example "RUA DAS FLORES, 103", so a text built
    // from several clients shows which one each address came from. CPF comes before identity in
    // the arguments.
    void cliente(int codigo, const QString &nome, const QString &cpf, const QString &rg)
    {
        exec(QStringLiteral("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, CPF, IDENTIDADE, RUA, BAIRRO, CIDADE, UF) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {codigo, nome, cpf, rg, QStringLiteral("RUA DAS FLORES, %1").arg(codigo), QStringLiteral("CENTRO"),
              QStringLiteral("SÃO PAULO"), QStringLiteral("SP")});
    }
    // Creates a file in the test's folder and returns its full path. The local QFile closes and
    // flushes when the method returns, so the caller can read the file at once.
    QString arquivo(const QString &nome, const QByteArray &bytes)
    {
        const QString path = folder() + QLatin1Char('/') + nome;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Chooses the company in the account list as the user does (keyboard).
    void escolheConta(QWidget *tela)
    {
        auto *combo = Ui::find<QComboBox>(tela, QStringLiteral("DBLookupComboBox1"));
        combo->setFocus();
        // A key press makes the combo emit activated as well as currentIndexChanged;
        // setCurrentIndex would emit only the second.
        Ui::key(combo, Qt::Key_Down);
    }
};

} // namespace

// Follows one message through the screen to the server and compares both ends: the envelope, the
// headers, the body and the bytes of each attachment.
TEST_F(Email, ScreenSendsRecipientsSubjectBodyPriorityAndEachAttachmentOnceAfterLogin)
{
    ServidorSmtp servidor(folder(), QStringLiteral("vendas"), QStringLiteral("s3cr3t!"));
    ASSERT_GT(servidor.porta, 0);
    contaDaEmpresa(servidor.endereco(), QStringLiteral("s3cr3t!"));
    // Two recipients parted by a semicolon, one of them with a display name, so the checks below
    // can tell envelope addresses from header text.
    mensagem(1, QStringLiteral("cliente@exemplo.com; Outro Cliente <outro@exemplo.com>"),
             QStringLiteral("gerente@loja.com.br"), QStringLiteral("Promoção de dezembro"),
             QStringLiteral("Olá!\nOfertas até sábado.\n\n-- Loja"));
    QByteArray binario;
    // 7 and 256 share no factor, so i * 7 runs through all 256 byte values, zero, CR, LF and the
    // high ones included, and repeats more than eleven times in 3000 bytes. Any conversion to text
    // on the way would change the content.
    for (int i = 0; i < 3000; ++i)
        binario.append(char(i * 7));
    const QString planilha = arquivo(QStringLiteral("tabela.csv"), "codigo;preco\n1;9,90\n");
    const QString foto = arquivo(QStringLiteral("foto.png"), binario);
    QStringList escolhas{planilha, foto};
    // Stands in for the file dialog: each click on "cmdanexar" takes the next path. Two paths
    // allow exactly two clicks, as takeFirst must not be called on an empty list.
    EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &, const QString &) { return escolhas.takeFirst(); });

    TFrmEmail tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("E n v i o   d e   e - m a i l  "));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("DBText1")), QStringLiteral("1"));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Comboprioridade")), QStringLiteral("Normal"));
    escolheConta(&tela);
    // Choosing the account has to fill address, server and user from the company's row; the
    // password field must hide what it holds.
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Editemail")), QStringLiteral("vendas@loja.com.br"));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Editprovedor")), servidor.endereco());
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Editusername")), QStringLiteral("vendas"));
    EXPECT_EQ(Ui::find<QLineEdit>(&tela, QStringLiteral("Editsenha"))->echoMode(), QLineEdit::Password);
    // One step up goes from "Normal" to "Alta", so this also fixes the order of the entries.
    Ui::key(Ui::find<QComboBox>(&tela, QStringLiteral("Comboprioridade")), Qt::Key_Up);
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Comboprioridade")), QStringLiteral("Alta"));

    // There is nothing to clear before the first attachment, so the button starts disabled; it
    // must be enabled after the files are added.
    EXPECT_FALSE(Ui::find<QWidget>(&tela, QStringLiteral("cmdapagar"))->isEnabled());
    Ui::click(&tela, QStringLiteral("cmdanexar"));
    Ui::click(&tela, QStringLiteral("cmdanexar"));
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    EXPECT_TRUE(Ui::find<QWidget>(&tela, QStringLiteral("cmdapagar"))->isEnabled());
    EXPECT_EQ(Ui::find<QListWidget>(&tela, QStringLiteral("ListBoxanexos"))->count(), 2);
    // The message keeps the last file attached, and nothing else changed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ANEXO FROM EMAIL WHERE CODIGO_EMAIL = 1")).toString(), foto);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ASSUNTO FROM EMAIL WHERE CODIGO_EMAIL = 1")).toString(),
              QStringLiteral("Promoção de dezembro"));
    // Saves a picture of the screen to look at; no check depends on it.
    Ui::grab(&tela, QStringLiteral("/tmp/vendral-TFrmEmail.png"));

    // Sent twice from the same screen: each message carries each file once.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        // Emptied in each round, so that the count below covers this send alone.
        dialogs->clear();
        Ui::click(&tela, QStringLiteral("cmdenviar"));
        // Fatal on purpose: the lines below index the first dialog, which must exist.
        ASSERT_EQ(dialogs->shown().size(), 1u) << dialogs->last().toStdString();
        EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Info);
        EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Confirmação"));
        EXPECT_EQ(dialogs->last(), QStringLiteral("Email enviado com sucesso!"));

        const QList<QJsonObject> mensagens = servidor.mensagens();
        // The log keeps growing, so round 1 finds one message and round 2 finds two; last() is the
        // one just sent.
        ASSERT_EQ(mensagens.size(), vez);
        const QJsonObject m = mensagens.last();
        EXPECT_TRUE(m.value(QStringLiteral("autenticado")).toBool());
        EXPECT_EQ(m.value(QStringLiteral("de")).toString(), QStringLiteral("vendas@loja.com.br"));
        // The envelope holds bare addresses, the To recipients first and the copies after them.
        // The display name of the second one must not get in here.
        EXPECT_EQ(textos(m.value(QStringLiteral("destinatarios"))),
                  (QStringList{QStringLiteral("cliente@exemplo.com"), QStringLiteral("outro@exemplo.com"),
                               QStringLiteral("gerente@loja.com.br")}));
        // In the header the semicolon has become a comma, and the display name is kept.
        EXPECT_EQ(m.value(QStringLiteral("To")).toString(),
                  QStringLiteral("cliente@exemplo.com, Outro Cliente <outro@exemplo.com>"));
        EXPECT_EQ(m.value(QStringLiteral("Cc")).toString(), QStringLiteral("gerente@loja.com.br"));
        // The name comes from the message and the address from the company's account.
        EXPECT_EQ(m.value(QStringLiteral("From")).toString(), QStringLiteral("Loja Açaí <vendas@loja.com.br>"));
        EXPECT_EQ(m.value(QStringLiteral("Subject")).toString(), QStringLiteral("Promoção de dezembro"));
        // "Alta" is sent as 2. Only the first character is compared, so a text after the number is
        // allowed.
        EXPECT_TRUE(m.value(QStringLiteral("X-Priority")).toString().startsWith(QLatin1Char('2')));
        // Trimming drops the line break that mail puts after the last line, while the blank line
        // inside the body still has to match.
        EXPECT_EQ(semCr(m.value(QStringLiteral("corpo")).toString()).trimmed(),
                  QStringLiteral("Olá!\nOfertas até sábado.\n\n-- Loja"));
        const QJsonArray anexos = m.value(QStringLiteral("anexos")).toArray();
        ASSERT_EQ(anexos.size(), 2);
        EXPECT_EQ(anexos[0].toObject().value(QStringLiteral("nome")).toString(), QStringLiteral("tabela.csv"));
        // The server logs attachments in base64, so decoding gives back the exact bytes to
        // compare.
        EXPECT_EQ(QByteArray::fromBase64(anexos[0].toObject().value(QStringLiteral("dados")).toString().toLatin1()),
                  conteudoArquivo(planilha));
        EXPECT_EQ(anexos[1].toObject().value(QStringLiteral("nome")).toString(), QStringLiteral("foto.png"));
        EXPECT_EQ(QByteArray::fromBase64(anexos[1].toObject().value(QStringLiteral("dados")).toString().toLatin1()),
                  binario);
    }
    // One login per message, with the company's account.
    const QList<QJsonObject> logins = servidor.logins();
    // Two sends, two logins: clicking once may not log in twice, nor may the second message go out
    // without a login.
    ASSERT_EQ(logins.size(), 2);
    for (const QJsonObject &l : logins) {
        EXPECT_EQ(l.value(QStringLiteral("usuario")).toString(), QStringLiteral("vendas"));
        EXPECT_TRUE(l.value(QStringLiteral("ok")).toBool());
    }
    // Sending changes nothing in the stored message.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EMAIL")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ANEXO FROM EMAIL WHERE CODIGO_EMAIL = 1")).toString(), foto);

    // Clearing the list sends no attachment; the stored one stays.
    Ui::click(&tela, QStringLiteral("cmdapagar"));
    dialogs->clear();
    Ui::click(&tela, QStringLiteral("cmdenviar"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Email enviado com sucesso!"));
    // Two messages from the loop plus this one.
    ASSERT_EQ(servidor.mensagens().size(), 3);
    EXPECT_TRUE(servidor.mensagens().last().value(QStringLiteral("anexos")).toArray().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT ANEXO FROM EMAIL WHERE CODIGO_EMAIL = 1")).toString(), foto);
}

// Both failures must end in one error dialog and leave the screen usable. The server accepts only
// "certa" while the account holds "errada-xyz", so the first case reaches the login and is turned
// down, and the second finds no server at all.
TEST_F(Email, RefusedLoginAndUnreachableServerShowAnErrorNotSuccess)
{
    ServidorSmtp servidor(folder(), QStringLiteral("vendas"), QStringLiteral("certa"));
    ASSERT_GT(servidor.porta, 0);
    mensagem(1, QStringLiteral("cliente@exemplo.com"), QString(), QStringLiteral("Aviso"), QStringLiteral("Texto"));

    struct Caso {
        const char *nome;
        QString servidor;
    };
    const Caso casos[] = {
        {"login recusado", servidor.endereco()},
        {"servidor inalcançável", QStringLiteral("127.0.0.1:%1").arg(portaLivre())},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The account is changed before the screen is built, and each case gets a new screen, so
        // nothing read for the previous case is left over.
        contaDaEmpresa(c.servidor, QStringLiteral("errada-xyz"));
        TFrmEmail tela;
        tela.show();
        escolheConta(&tela);
        dialogs->clear();
        Ui::click(&tela, QStringLiteral("cmdenviar"));
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Error);
        EXPECT_NE(dialogs->last(), QStringLiteral("Email enviado com sucesso!"));
        // The account's password never shows in a message.
        EXPECT_FALSE(dialogs->last().contains(QStringLiteral("errada-xyz")));
        // Catches a screen that stays disabled after a failed send.
        EXPECT_TRUE(tela.isEnabled());
    }
    // One record for two cases: only the refused login talked to this server, and it was tried
    // once.
    EXPECT_EQ(servidor.logins().size(), 1);
    // value(0) gives an empty object if the list is empty, so a failed check above does not turn
    // into an access out of range here.
    EXPECT_FALSE(servidor.logins().value(0).value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(servidor.mensagens().isEmpty());
}

// Calls the sending code without a screen, which allows input that the widgets might not let
// through.
TEST_F(Email, SendingChecksItsInputAndKeepsHeadersWhole)
{
    ServidorSmtp servidor(folder(), QStringLiteral("vendas"), QStringLiteral("pw"));
    ASSERT_GT(servidor.porta, 0);
    const EnvioEmail::Conta conta{servidor.endereco(), QStringLiteral("vendas"), QStringLiteral("pw")};
    // A message that can be sent as it stands. Each bad case copies it and spoils one thing, so a
    // refusal can come only from that change.
    EnvioEmail::Mensagem base;
    base.remetente = QStringLiteral("vendas@loja.com.br");
    base.para = QStringLiteral("cliente@exemplo.com");
    base.assunto = QStringLiteral("Aviso");
    base.corpo = {QStringLiteral("Linha 1"), QStringLiteral("Linha 2")};

    // Bad input: a clear message and nothing goes out.
    struct Caso {
        const char *nome;
        std::function<void(EnvioEmail::Conta &, EnvioEmail::Mensagem &)> muda;
    };
    const Caso ruins[] = {
        {"sem provedor", [](auto &c, auto &) { c.servidor.clear(); }},
        {"sem destinatario", [](auto &, auto &m) { m.para = QStringLiteral(" ; "); }},
        {"destinatario invalido", [](auto &, auto &m) { m.para = QStringLiteral("a@b.com, nao e email"); }},
        {"copia com quebra", [](auto &, auto &m) { m.copias = QStringLiteral("x@y.com\r\nRCPT TO:<z@w.com>"); }},
        {"remetente vazio", [](auto &, auto &m) { m.remetente.clear(); }},
        {"anexo inexistente", [this](auto &, auto &m) { m.anexos = {folder() + QStringLiteral("/nao-existe.pdf")}; }},
    };
    for (const Caso &c : ruins) {
        SCOPED_TRACE(c.nome);
        EnvioEmail::Conta ct = conta;
        EnvioEmail::Mensagem m = base;
        c.muda(ct, m);
        const EnvioEmail::Resultado r = EnvioEmail::envia(ct, m);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.erro.isEmpty());
    }
    // The account is valid in the cases that change only the message, so an empty log shows that
    // these were stopped before delivery and not by a refused login.
    EXPECT_TRUE(servidor.mensagens().isEmpty());

    // No copies: a To list only. A line break in the subject cannot add a header.
    EnvioEmail::Mensagem m = base;
    m.assunto = QStringLiteral("Oferta\r\nBcc: espiao@fora.com");
    m.prioridade = EnvioEmail::Prioridade::Baixa;
    const EnvioEmail::Resultado r = EnvioEmail::envia(conta, m);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    ASSERT_EQ(servidor.mensagens().size(), 1);
    const QJsonObject recebida = servidor.mensagens().first();
    // The address from the subject must not have become a recipient; the Bcc check below covers
    // the header in the same way.
    EXPECT_EQ(textos(recebida.value(QStringLiteral("destinatarios"))), QStringList{QStringLiteral("cliente@exemplo.com")});
    EXPECT_TRUE(recebida.value(QStringLiteral("Cc")).toString().isEmpty());
    EXPECT_TRUE(recebida.value(QStringLiteral("Bcc")).toString().isEmpty());
    // CR and LF leave two spaces behind, so "Oferta\r\nBcc" arrives as "Oferta  Bcc" on one header
    // line and the rest is plain subject text.
    EXPECT_EQ(recebida.value(QStringLiteral("Subject")).toString(), QStringLiteral("Oferta  Bcc: espiao@fora.com"));
    // "Baixa" is sent as 4, against 2 for "Alta" in the screen test.
    EXPECT_TRUE(recebida.value(QStringLiteral("X-Priority")).toString().startsWith(QLatin1Char('4')));
    // The body is a list with one entry per line; two entries arrive as two lines.
    EXPECT_EQ(semCr(recebida.value(QStringLiteral("corpo")).toString()).trimmed(), QStringLiteral("Linha 1\nLinha 2"));

    // Text in plain ASCII needs no header encoding and comes back unchanged.
    EXPECT_EQ(EnvioEmail::cabecalho(QStringLiteral("Plain")), QStringLiteral("Plain"));
    QString host;
    int porta = 0;
    // A server without ":port" keeps the whole text as host and gets 25, the standard SMTP port.
    EnvioEmail::servidorPorta(QStringLiteral("smtp.loja.com.br"), &host, &porta);
    EXPECT_EQ(porta, 25);
    EXPECT_EQ(host, QStringLiteral("smtp.loja.com.br"));
}

// Walks through the register's life on one open screen, so each step starts from the row and state
// that the step before left.
TEST_F(Email, RegisterAddsSavesEditsNavigatesAndDeletesMessages)
{
    mensagem(1, QStringLiteral("a@x.com"), QString(), QStringLiteral("PRIMEIRA"), QStringLiteral("um"),
             QStringLiteral("/tmp/primeira.pdf"));
    // Codes 1 and 5 leave a gap, so the next code of 6 can only come from the largest one plus
    // one; counting rows would give 3.
    mensagem(5, QStringLiteral("b@x.com"), QString(), QStringLiteral("SEGUNDA"), QStringLiteral("dois"));

    TFrmEmail tela;
    tela.show();
    // The same number is used as CODTELA in the permission row changed at the end of this test.
    EXPECT_EQ(tagOf(&tela), 47);
    // Enter moves to the next field.
    Ui::find<QWidget>(&tela, QStringLiteral("Editdestino"))->setFocus();
    Ui::key(Ui::find<QWidget>(&tela, QStringLiteral("Editdestino")), Qt::Key_Return);
    EXPECT_EQ(tela.focusWidget(), Ui::find<QWidget>(&tela, QStringLiteral("Editcopias")));

    // Novo takes the largest code plus one; Gravar stores and locks the fields.
    Ui::click(&tela, QStringLiteral("BtnNovo"));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("DBText1")), QStringLiteral("6"));
    EXPECT_TRUE(Ui::text(&tela, QStringLiteral("Editdestino")).isEmpty());
    Ui::type(&tela, QStringLiteral("Editdestino"), QStringLiteral("novo@cliente.com"));
    Ui::type(&tela, QStringLiteral("Editassunto"), QStringLiteral("Boas festas"));
    Ui::type(&tela, QStringLiteral("memomensagem"), QStringLiteral("Feliz Natal"));
    // The fields take no more than their columns hold.
    Ui::type(&tela, QStringLiteral("Editde"), QString(60, QLatin1Char('x')));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Editde")).size(), 40);
    Ui::click(&tela, QStringLiteral("BtnGravar"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Registro Atualizado com Sucesso!"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT PARA || '|' || ASSUNTO || '|' || CAST(TEXTO AS VARCHAR(100)) FROM EMAIL "
                                    "WHERE CODIGO_EMAIL = 6"))
                  .toString(),
              QStringLiteral("novo@cliente.com|Boas festas|Feliz Natal"));
    EXPECT_FALSE(Ui::find<QWidget>(&tela, QStringLiteral("Editdestino"))->isEnabled());
    EXPECT_FALSE(Ui::find<QWidget>(&tela, QStringLiteral("memomensagem"))->isEnabled());
    EXPECT_EQ(tela.estado(), TFrmEmail::Estado::Navegando);

    // While a message is being edited the register does not move.
    Ui::click(&tela, QStringLiteral("BtnEditar"));
    Ui::type(&tela, QStringLiteral("Editassunto"), QStringLiteral("Boas festas 2027"));
    dialogs->clear();
    Ui::click(&tela, QStringLiteral("BtnPrimeiro"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("\"Cancele\" ou \"Grave\" as alterações antes de Navegar!!"));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("DBText1")), QStringLiteral("6"));
    Ui::click(&tela, QStringLiteral("BtnGravar"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ASSUNTO FROM EMAIL WHERE CODIGO_EMAIL = 6")).toString(),
              QStringLiteral("Boas festas 2027"));

    // Navigation shows each message with its stored attachment.
    Ui::click(&tela, QStringLiteral("BtnPrimeiro"));
    // Arriving on the first row with "BtnPrimeiro" disables that button at once, unlike arriving
    // there with "BtnAnterior" below.
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Editassunto")), QStringLiteral("PRIMEIRA"));
    auto *anexos = Ui::find<QListWidget>(&tela, QStringLiteral("ListBoxanexos"));
    ASSERT_EQ(anexos->count(), 1);
    EXPECT_EQ(anexos->item(0)->text(), QStringLiteral("/tmp/primeira.pdf"));
    EXPECT_FALSE(Ui::find<QWidget>(&tela, QStringLiteral("BtnPrimeiro"))->isEnabled());
    Ui::click(&tela, QStringLiteral("BtnProximo"));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Editassunto")), QStringLiteral("SEGUNDA"));
    // Message 5 has no attachment, so the list has to be emptied on the move; otherwise the file
    // of message 1 would appear to belong to it.
    EXPECT_EQ(anexos->count(), 0);
    Ui::click(&tela, QStringLiteral("BtnAnterior"));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Editassunto")), QStringLiteral("PRIMEIRA"));
    // Stepping back onto the first row leaves the button enabled. Only the next click, which finds
    // no earlier row, disables both backward buttons.
    EXPECT_TRUE(Ui::find<QWidget>(&tela, QStringLiteral("BtnAnterior"))->isEnabled());
    Ui::click(&tela, QStringLiteral("BtnAnterior"));
    EXPECT_FALSE(Ui::find<QWidget>(&tela, QStringLiteral("BtnPrimeiro"))->isEnabled());
    EXPECT_FALSE(Ui::find<QWidget>(&tela, QStringLiteral("BtnAnterior"))->isEnabled());
    Ui::click(&tela, QStringLiteral("BtnUltimo"));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("DBText1")), QStringLiteral("6"));
    EXPECT_FALSE(Ui::find<QWidget>(&tela, QStringLiteral("BtnUltimo"))->isEnabled());
    EXPECT_EQ(Ui::find<QWidget>(&tela, QStringLiteral("BtnProximo"))->toolTip(), QStringLiteral("Próximo"));

    // Localizar: the "Nome" key searches the subject; the typed text is a value.
    noProximoModal<TFrmPesquisa>([](TFrmPesquisa *d) {
        EXPECT_EQ(Ui::text(d, QStringLiteral("CboChave")), QStringLiteral("Nome"));
        Ui::type(d, QStringLiteral("EdtNome"), QStringLiteral("GUND'A"));
        Ui::click(d, QStringLiteral("BotPesquisa"));
        EXPECT_EQ(Ui::find<QTableView>(d, QStringLiteral("GrdPesquisa"))->model()->rowCount(), 0);
        Ui::type(d, QStringLiteral("EdtNome"), QStringLiteral("gunda"));
        EXPECT_EQ(Ui::text(d, QStringLiteral("EdtNome")), QStringLiteral("GUNDA"));
        Ui::click(d, QStringLiteral("BotPesquisa"));
        EXPECT_EQ(Ui::find<QTableView>(d, QStringLiteral("GrdPesquisa"))->model()->rowCount(), 1);
        Ui::grab(d, QStringLiteral("/tmp/vendral-TFrmPesquisa.png"));
        Ui::click(d, QStringLiteral("BotOk"));
    });
    dialogs->clear();
    Ui::click(&tela, QStringLiteral("BtnLocalizar"));
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    // Confirming the search moved the register to the row that was found, and this is the row the
    // deletion below acts on.
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("DBText1")), QStringLiteral("5"));

    // Excluir asks; No keeps the message, Yes deletes it.
    dialogs->answerNo();
    Ui::click(&tela, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(dialogs->shown().back().title, QStringLiteral("Deleção de Registros"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Deseja Deletar este Registro?"));
    // Still messages 1, 5 and 6.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EMAIL")).toInt(), 3);
    dialogs->answerYes();
    Ui::click(&tela, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Registro eliminado com Sucesso!"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EMAIL WHERE CODIGO_EMAIL = 5")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EMAIL")).toInt(), 2);

    // A refused button does nothing but say so.
    exec(QStringLiteral("UPDATE USUARIO_BOTOES SET DISPONIVEL = 'NAO' WHERE CODTELA = 47 AND TAG_BOTAO = 2"));
    dialogs->clear();
    Ui::click(&tela, QStringLiteral("BtnNovo"));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Usuário: ADMIN sem permissão !")});
    // The refusal must come before the register enters insert mode and before a row is made.
    EXPECT_EQ(tela.estado(), TFrmEmail::Estado::Navegando);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EMAIL")).toInt(), 2);
}

// Covers the register with no rows, then a code that gets taken between "BtnNovo" and "BtnGravar".
TEST_F(Email, SaveOnAnEmptyRegisterSaysThereIsNoRowAndATakenCodeIsNotReportedAsSaved)
{
    TFrmEmail tela;
    tela.show();
    EXPECT_TRUE(Ui::text(&tela, QStringLiteral("DBText1")).isEmpty());
    Ui::click(&tela, QStringLiteral("BtnGravar"));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Tabela Não possui Registro!")});
    dialogs->clear();
    Ui::click(&tela, QStringLiteral("BtnExcluir"));
    // With no row there is nothing to delete, so not even the question may appear.
    EXPECT_TRUE(dialogs->texts().isEmpty());

    // Another workstation saves code 1 while this one is typing its message.
    Ui::click(&tela, QStringLiteral("BtnNovo"));
    // The largest code plus one is 1 on an empty table.
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("DBText1")), QStringLiteral("1"));
    // Written straight to the table, so the open screen knows nothing of it and still holds code 1
    // for its own message.
    mensagem(1, QStringLiteral("outra@estacao.com"), QString(), QStringLiteral("OUTRA"), QStringLiteral("x"));
    Ui::type(&tela, QStringLiteral("Editdestino"), QStringLiteral("minha@loja.com"));
    Ui::click(&tela, QStringLiteral("BtnGravar"));
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Chave Primária Inválida !"));
    // The screen stays in insert mode with the typed text, so a refused save loses no input, and
    // the row of the other workstation is not overwritten.
    EXPECT_EQ(tela.estado(), TFrmEmail::Estado::Inserindo);
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Editdestino")), QStringLiteral("minha@loja.com"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT PARA FROM EMAIL WHERE CODIGO_EMAIL = 1")).toString(),
              QStringLiteral("outra@estacao.com"));
}

// Covers the way from client search to send screen: found clients are gathered by CPF, moved to
// the right-hand list and written into the body of a message that is not saved.
TEST_F(Email, SelectionListsClientsByCpfAndLancarFillsOnlyTheMessageBeingSent)
{
    contaDaEmpresa(QStringLiteral("smtp.loja.com.br"), QStringLiteral("pw"));
    mensagem(3, QStringLiteral("credito@parceiro.com"), QString(), QStringLiteral("Clientes"),
             QStringLiteral("Modelo guardado"), QStringLiteral("/tmp/contrato.pdf"));
    // Each client stands for one case: 101 has an apostrophe in the name, 102 has no CPF, 103 is
    // ordinary, and 104 shares its CPF with 101.
    cliente(101, QStringLiteral("MARIA D'AVILA"), QStringLiteral("12345678901"), QStringLiteral("MG123"));
    cliente(102, QStringLiteral("JOSE SEM CPF"), QString(), QStringLiteral("SP1"));
    cliente(103, QStringLiteral("ANA PAULA"), QStringLiteral("00987654321"), QStringLiteral("RJ9"));
    cliente(104, QStringLiteral("MARIA OUTRA"), QStringLiteral("12345678901"), QStringLiteral("MG124"));

    TFrmSelecionaEmail tela;
    tela.show();
    EXPECT_EQ(tagOf(&tela), 44);
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("S e l e ç ã o   de   E m a i l "));
    // Runs one search: it arms the handler, then clicks the button that opens the dialog. `linhas`
    // is the number of rows the search must find, which can differ from what is added to the list,
    // as for a client without CPF.
    auto busca = [&](const QString &chave, const QString &texto, int linhas) {
        noProximoModal<TFrmPesquisa>([=](TFrmPesquisa *d) {
            auto *chaves = Ui::find<QComboBox>(d, QStringLiteral("CboChave"));
            EXPECT_EQ(chaves->currentText(), QStringLiteral("Nome"));
            // The key is chosen by its label, so `chave` has to be spelled exactly as in the
            // combo.
            chaves->setCurrentIndex(chaves->findText(chave));
            Ui::type(d, QStringLiteral("EdtNome"), texto);
            // Enter goes from the text to "search", a second Enter runs it.
            Ui::key(Ui::find<QWidget>(d, QStringLiteral("EdtNome")), Qt::Key_Return);
            Ui::key(Ui::find<QWidget>(d, QStringLiteral("BotPesquisa")), Qt::Key_Return);
            EXPECT_EQ(Ui::find<QTableView>(d, QStringLiteral("GrdPesquisa"))->model()->rowCount(), linhas);
            Ui::click(d, QStringLiteral("BotOk"));
        });
        Ui::click(&tela, QStringLiteral("BitBtn1"));
    };
    // Reads a list in the order shown, so comparing its result checks the order as well as the
    // entries.
    auto itens = [&](const QString &lista) {
        QStringList out;
        auto *l = Ui::find<QListWidget>(&tela, lista);
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    };

    busca(QStringLiteral("Nome"), QStringLiteral("MARIA D'A"), 1);
    EXPECT_EQ(itens(QStringLiteral("SrcList")), QStringList{QStringLiteral("12345678901")});
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("ComboBox1")), QStringLiteral("12345678901"));
    busca(QStringLiteral("Código"), QStringLiteral("102"), 1);  // empty CPF: not listed
    busca(QStringLiteral("Identidade"), QStringLiteral("MG124"), 1); // same CPF: listed once
    busca(QStringLiteral("CPF"), QStringLiteral("00987654321"), 1);
    // Taken as a value this is no client's code, so it finds nothing; run as a condition it would
    // find every client.
    busca(QStringLiteral("Código"), QStringLiteral("1 OR 1=1"), 0);
    // Five searches leave two entries: one client had no CPF, one repeated a CPF and one search
    // found nobody. 00987654321 was added last but comes first, so the source list is sorted.
    EXPECT_EQ(itens(QStringLiteral("SrcList")),
              (QStringList{QStringLiteral("00987654321"), QStringLiteral("12345678901")}));
    EXPECT_EQ(Ui::find<QComboBox>(&tela, QStringLiteral("ComboBox1"))->count(), 2);
    EXPECT_FALSE(Ui::find<QWidget>(&tela, QStringLiteral("ExcludeBtn"))->isEnabled());

    // Moving entries between the lists.
    auto *src = Ui::find<QListWidget>(&tela, QStringLiteral("SrcList"));
    // Item 1 is 12345678901, the second in sorted order. After it has moved, the remaining entry
    // must be selected so that the next click has something to act on.
    src->item(1)->setSelected(true);
    Ui::click(&tela, QStringLiteral("IncludeBtn"));
    EXPECT_EQ(itens(QStringLiteral("DstList")), QStringList{QStringLiteral("12345678901")});
    EXPECT_TRUE(src->item(0)->isSelected());
    Ui::click(&tela, QStringLiteral("IncAllBtn"));
    // The right-hand list keeps the order of arrival: the entry moved first stays in front.
    EXPECT_EQ(itens(QStringLiteral("DstList")),
              (QStringList{QStringLiteral("12345678901"), QStringLiteral("00987654321")}));
    EXPECT_FALSE(Ui::find<QWidget>(&tela, QStringLiteral("IncludeBtn"))->isEnabled());
    EXPECT_TRUE(Ui::find<QWidget>(&tela, QStringLiteral("ExAllBtn"))->isEnabled());
    Ui::click(&tela, QStringLiteral("ExAllBtn"));
    EXPECT_TRUE(itens(QStringLiteral("DstList")).isEmpty());
    // Sending everything back sorts the entries again in the source list, so this time they arrive
    // in ascending order. The body expected below depends on it.
    Ui::click(&tela, QStringLiteral("IncAllBtn"));
    EXPECT_EQ(itens(QStringLiteral("DstList")),
              (QStringList{QStringLiteral("00987654321"), QStringLiteral("12345678901")}));

    // Without an account and a message "Lançar" refuses.
    dialogs->clear();
    // Clients are already chosen here, so the refusal is due to the two combos that are still
    // unset.
    Ui::click(&tela, QStringLiteral("BitBtn2"));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Selecione clientes, email de Origem e ou Destino.")});

    Ui::find<QComboBox>(&tela, QStringLiteral("DBLookupComboBox1"))->setCurrentIndex(0);
    auto *mensagens = Ui::find<QComboBox>(&tela, QStringLiteral("DBLookupComboBox2"));
    EXPECT_EQ(mensagens->itemText(0), QStringLiteral("credito@parceiro.com"));
    mensagens->setCurrentIndex(0);
    Ui::grab(&tela, QStringLiteral("/tmp/vendral-TFrmSelecionaEmail.png"));

    // Nine lines for each client, a blank one and a line of dashes included, in the order of the
    // right-hand list. CPF 12345678901 belongs to two clients, and the text must name the first,
    // "MARIA D'AVILA", and appear once.
    const QStringList esperado{
        QStringLiteral("Nome : ANA PAULA"), QStringLiteral("Endereço : RUA DAS FLORES, 103"),
        QStringLiteral("Bairro : CENTRO"), QStringLiteral("Cidade : SÃO PAULO"), QStringLiteral("UF : SP"),
        QStringLiteral("CPF/ CNPJ : 00987654321"), QStringLiteral("RG / Insc. Est. : RJ9"), QString(),
        QStringLiteral("-------------------------------"),
        QStringLiteral("Nome : MARIA D'AVILA"), QStringLiteral("Endereço : RUA DAS FLORES, 101"),
        QStringLiteral("Bairro : CENTRO"), QStringLiteral("Cidade : SÃO PAULO"), QStringLiteral("UF : SP"),
        QStringLiteral("CPF/ CNPJ : 12345678901"), QStringLiteral("RG / Insc. Est. : MG123"), QString(),
        QStringLiteral("-------------------------------")};
    // The checks inside the handler do not run if the send screen fails to open; this flag makes
    // that case fail too.
    bool abriu = false;
    // Capturing by reference works because the click on "BitBtn2" below does not return until the
    // dialog has closed, so the locals are still there.
    noProximoModal<TFrmEmail>([&](TFrmEmail *envio) {
        abriu = true;
        EXPECT_EQ(Ui::text(envio, QStringLiteral("DBText1")), QStringLiteral("3"));
        // The list of clients replaces the stored text "Modelo guardado" on the screen, while
        // code, recipient and attachment still come from message 3.
        EXPECT_EQ(Ui::text(envio, QStringLiteral("memomensagem")), esperado.join(QLatin1Char('\n')));
        EXPECT_EQ(Ui::text(envio, QStringLiteral("Editdestino")), QStringLiteral("credito@parceiro.com"));
        EXPECT_EQ(Ui::text(envio, QStringLiteral("Editemail")), QStringLiteral("vendas@loja.com.br"));
        EXPECT_EQ(Ui::text(envio, QStringLiteral("Editprovedor")), QStringLiteral("smtp.loja.com.br"));
        EXPECT_EQ(Ui::text(envio, QStringLiteral("Editusername")), QStringLiteral("vendas"));
        EXPECT_EQ(Ui::text(envio, QStringLiteral("Editsenha")), QStringLiteral("pw"));
        auto *anexos = Ui::find<QListWidget>(envio, QStringLiteral("ListBoxanexos"));
        EXPECT_EQ(anexos->count(), 1);
        // What would be sent must agree with what is shown: one list entry per line, blank lines
        // kept.
        EXPECT_EQ(envio->mensagem().corpo, esperado);
        // Filling in the body must not count as editing, or the generated text could be saved over
        // the stored message.
        EXPECT_EQ(envio->estado(), TFrmEmail::Estado::Navegando);
        Ui::click(envio, QStringLiteral("BitBtn5"));
    });
    dialogs->clear();
    Ui::click(&tela, QStringLiteral("BitBtn2"));
    EXPECT_TRUE(abriu);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    // The stored message is untouched.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(TEXTO AS VARCHAR(200)) FROM EMAIL WHERE CODIGO_EMAIL = 3")).toString(),
              QStringLiteral("Modelo guardado"));

    Ui::click(&tela, QStringLiteral("HelpBtn"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Primeiro clique no botão busca cliente \n"
                                              "Após Lançar para o lado direito clique no botão lançar.."));
    // Called directly on the screen instead of through a widget; it has to empty the source list,
    // which still needs entries for the check to mean something.
    tela.ApagarSelecaoClick();
    EXPECT_TRUE(itens(QStringLiteral("SrcList")).isEmpty());
}
