// The back office's end on a database server, after its screens were opened
// and closed: windows first, then the connections, then (after a signal) the
// engine. The real program is also ended by SIGTERM and SIGINT while it runs
// on a server (the embedded case is in test_login.cpp), and both databases
// are checked afterwards.
//
// Needs the local Firebird server that scripts/test.sh starts
// (VENDRAL_TEST_SERVER_PASSWORD); skipped without it.
#include "apps/PrincipalTest.h"
#include "apps/TelaRemota.h"
#include "Encerramento.h"
#include "Telas.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/IniFile.h"
#include "support/Programa.h"
#include "core/Sql.h"
#include "support/Conexoes.h"
#include "support/InsereLinha.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <sys/types.h>

namespace {

QString senhaServidor()
{
    return qEnvironmentVariable("VENDRAL_TEST_SERVER_PASSWORD");
}

// Runs gfix's full validation of `banco`; empty when it found nothing wrong.
QString valida(const QString &banco, bool noServidor)
{
    QProcess gfix;
    QStringList args{QStringLiteral("-v"), QStringLiteral("-full")};
    if (noServidor)
        args << QStringLiteral("-user") << Config::dbUser() << QStringLiteral("-password") << senhaServidor();
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"), args << banco);
    if (!gfix.waitForFinished(120000))
        return QStringLiteral("gfix did not end");
    const QString saida = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    if (gfix.exitStatus() != QProcess::NormalExit || gfix.exitCode() != 0 || !saida.isEmpty())
        return QStringLiteral("gfix %1: %2").arg(gfix.exitCode()).arg(saida);
    return {};
}

} // namespace

class EncerramentoServidor : public PrincipalTest {
protected:
    void SetUp() override
    {
        PrincipalTest::SetUp();
        if (senhaServidor().isEmpty())
            GTEST_SKIP() << "no local Firebird server";
        // The server runs as its own user: the shop database goes to a
        // folder it can reach; "Confp.ini" names it on the server.
        m_compartilhada = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vendral-srv-XXXXXX"));
        ASSERT_TRUE(m_compartilhada->isValid());
        QFile::setPermissions(m_compartilhada->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                           | QFileDevice::WriteOther | QFileDevice::ExeOther);
        m_arquivo = m_compartilhada->path() + QStringLiteral("/LOJA.FDB");
        DM->desconectaPrincipal();
        ASSERT_TRUE(QFile::copy(mainPath(), m_arquivo));
        QFile::setPermissions(m_arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                             | QFileDevice::WriteOther);
        IniFile ini(Config::settingsPath());
        ini.setValue(QStringLiteral("BANCO"), QStringLiteral("SENHA"), senhaServidor());
        ASSERT_TRUE(ini.save());
        ASSERT_TRUE(Config::setDatabaseName(banco()));
        QString erro;
        ASSERT_TRUE(DM->conectaPrincipal(Config::databaseName(), &erro)) << erro.toStdString();
    }
    void TearDown() override
    {
        PrincipalTest::TearDown();
        m_compartilhada.reset();
    }
    QString banco() const { return QStringLiteral("localhost:") + m_arquivo; }

    std::unique_ptr<QTemporaryDir> m_compartilhada;
    QString m_arquivo;
};

// Every screen of the back office opened from its menu item and closed, the
// ones that keep their instance (and their queries) included; then the
// program's own end: nothing of the program is left attached to either
// database.
TEST_F(EncerramentoServidor, TheEndFreesTheScreensBeforeTheirConnections)
{
    entra();
    registraTelasRetaguarda();
    // Today's till is open, so the settlement opens too.
    TestDb::insereLinha(QStringLiteral("CAIXA"), {{"CODCAIXA", 1},
                                                  {"DATA", QDate(2026, 12, 13)},
                                                  {"CODEMPRESA", 1},
                                                  {"PROCESSO", 1},
                                                  {"ABERTURA_FECH", "A"}});
    QString erro;
    ASSERT_TRUE(DM->gravaParametro(QStringLiteral("INDICE"), 1, &erro)) << erro.toStdString();
    const char *itens[] = {
        "Caixa > Gerenciador do Caixa",
        "Financeiro > Retorno Boleto Bancário",
        "Caixa > Quitação Financeiro",
        "Listagens > Movimentação do Fluxo de Caixa",
        "Listagens > Relatório Financeiro",
        "Financeiro > Contas a Receber > DUPLICATAS A RECEBER",
        "Financeiro > Cadastro: Especificação de Contas",
        "Financeiro > Cadastro: Espécie da Conta",
        "Financeiro > Cadastro: Bancos/Portadores",
        "Cadastros > Cadastro de Operadora de Cartões",
        "Cadastros > Transações: Tipo de Documento",
        "Cadastros > Planos_: Tipos de Vendas",
        "Cadastros > Cadastro de Produtos > Cadastro",
        "Cadastros > Cadastro de Produtos > Marca",
        "Cadastros > Cadastro de Clientes > Cadastro",
        "Cadastros > Cadastro Fornecedores",
        "Cadastros > Controle de Estoque",
        "Cadastros > Parâmetros do Sistema",
        "Cadastros > Cadastro de Usuários > Cadastro",
        "Vendas/Compras > Entrada de Mercadorias > Lançamento de Mercadorias",
        "Listagens > Movimento por produto",
    };
    for (const char *item : itens) {
        SCOPED_TRACE(item);
        QAction *acao = principal->acao(QString::fromUtf8(item));
        ASSERT_TRUE(acao);
        ASSERT_TRUE(acao->isEnabled());
        // Screens that open a connection of their own on a server keep the
        // event loop busy while they connect: wait for the window by time.
        QString aberta;
        QTimer olha;
        QElapsedTimer relogio;
        relogio.start();
        QObject::connect(&olha, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (w && w->isVisible()) {
                olha.stop();
                aberta = QString::fromLatin1(w->metaObject()->className());
                w->close();
            } else if (relogio.elapsed() > 60000) {
                olha.stop();
            }
        });
        olha.start(10);
        acao->trigger();
        olha.stop();
        EXPECT_FALSE(aberta.isEmpty());
    }
    const QString parametros = Config::parameterDatabasePath();
    const qint64 eu = QCoreApplication::applicationPid();
    ASSERT_GT(conexoesDe(banco(), eu), 0);

    // Qt says so when a connection goes while queries on it still live.
    static QStringList avisos;
    avisos.clear();
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        avisos << m;
    });
    encerraRetaguarda(std::move(principal));
    qInstallMessageHandler(anterior);
    EXPECT_EQ(avisos.filter(QStringLiteral("still in use")), QStringList());
    EXPECT_EQ(DM, nullptr);
    EXPECT_EQ(conexoesDe(banco(), eu), 0);
    // The embedded engine is this process: every attachment to the
    // parameters database but the observer's is the program's.
    EXPECT_EQ(conexoesDe(parametros, 0), 0);
    EXPECT_EQ(valida(banco(), true), QString());
    EXPECT_EQ(valida(parametros, false), QString());
}

#ifdef VENDRAL2_BINARY
namespace {
// Pixels of the yellow of the cash screen's totals.
int amarelos(const QImage &tela)
{
    int n = 0;
    for (int y = 0; y < tela.height(); ++y) {
        const QRgb *linha = reinterpret_cast<const QRgb *>(tela.constScanLine(y));
        for (int x = 0; x < tela.width(); ++x)
            n += (linha[x] & 0xffffff) == 0xffff00;
    }
    return n;
}

quint16 portaLivre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}
} // namespace

// The real back office on a server database: logged in at the keyboard, the
// cash screen opened (Ctrl+G) and closed (Esc), then SIGTERM or SIGINT. It
// ends at once with exit code 0 and both databases pass gfix's validation.
TEST_F(EncerramentoServidor, TheRealProgramEndsCleanlyOnSignalsAfterTheCashScreen)
{
    const QString vnc = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqvnc.so");
    if (!QFile::exists(vnc))
        GTEST_SKIP() << "no VNC platform plugin of Qt to type into the program";
    // The child opens the parameters file with its own embedded engine,
    // which one process at a time may hold.
    DM->desconectaPrincipal();
    DM->IBDatabaseParametro().close();
    for (int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal == SIGTERM ? "SIGTERM" : "SIGINT");
        const quint16 porta = portaLivre();
        QProcess vendral;
        vendral.setProcessEnvironment(ambienteDoPrograma(QStringLiteral("vnc:size=1024x768:port=%1").arg(porta)));
        vendral.setProcessChannelMode(QProcess::ForwardedChannels);
        vendral.start(QStringLiteral(VENDRAL2_BINARY), {QStringLiteral("--pasta"), folder()});
        ASSERT_TRUE(vendral.waitForStarted(10000));
        auto fim = qScopeGuard([&vendral] {
            if (vendral.state() != QProcess::NotRunning) {
                vendral.kill();
                vendral.waitForFinished(5000);
            }
        });
        // The login connected the shop database: its window is up.
        QElapsedTimer espera;
        espera.start();
        // Seen once is enough: the login may reconnect between two looks.
        bool conectou = false;
        while (!(conectou = conexoesDe(banco(), vendral.processId()) > 0) && espera.elapsed() < 30000)
            QThread::msleep(100);
        ASSERT_TRUE(conectou) << "the login never connected";

        TelaRemota tela;
        ASSERT_TRUE(tela.conecta(porta, 20000)) << tela.erro().toStdString();
        tela.digita(TestDb::AdminName);
        tela.tecla({TelaRemota::Enter});
        tela.digita(TestDb::AdminPassword);
        tela.tecla({TelaRemota::Enter});
        tela.tecla({TelaRemota::Enter});
        // Ctrl+G until the cash screen shows (the main window may still be
        // taking over from the login).
        espera.restart();
        int vistos = 0;
        while (vistos < 1000 && espera.elapsed() < 30000) {
            tela.tecla({TelaRemota::Ctrl, 'g'});
            QThread::msleep(300);
            vistos = amarelos(tela.tela());
        }
        ASSERT_GE(vistos, 1000) << "the cash screen never showed " << tela.erro().toStdString();
        espera.restart();
        while (vistos > 0 && espera.elapsed() < 20000) {
            tela.tecla({TelaRemota::Esc});
            QThread::msleep(300);
            vistos = amarelos(tela.tela());
        }
        ASSERT_EQ(vistos, 0) << "the cash screen never closed";

        ASSERT_EQ(::kill(pid_t(vendral.processId()), sinal), 0);
        // Generous: a loaded machine is slow to end a program, and a program
        // that ignores the signal never ends at all.
        const bool terminou = vendral.waitForFinished(30000);
        ASSERT_TRUE(terminou) << "still running 30 s after the signal";
        EXPECT_EQ(vendral.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(vendral.exitCode(), 0);
    }
    EXPECT_EQ(valida(banco(), true), QString());
    EXPECT_EQ(valida(Config::parameterDatabasePath(), false), QString());
}
#endif
