#include "core/Config.h"
#include "core/DataModule.h"
#include "core/EscolhaArquivo.h"
#include "core/Permissoes.h"
#include "admin/logic/ServicoFirebird.h"
#include "admin/screens/TFrmBeckup.h"
#include "admin/screens/TFrmBeckupRestore.h"
#include "admin/screens/TFrmLogin.h"
#include "core/DatabaseCreator.h"
#include "support/Programa.h"
#include "support/JanelaDeTeste.h"
#include "support/TestDb.h"
#include "support/Ui.h"
#include "support/ImprimeTexto.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Every row of the tables, as text, in key order.
QStringList conteudo(QSqlDatabase db)
{
    QStringList out;
    const QStringList tabelas{QStringLiteral("EMPRESA"), QStringLiteral("USUARIO"), QStringLiteral("TELA"),
                              QStringLiteral("TELA_BOTOES"), QStringLiteral("USUARIO_TELA"),
                              QStringLiteral("USUARIO_BOTOES"), QStringLiteral("NEXT")};
    for (const QString &t : tabelas) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t))) {
            ADD_FAILURE() << t.toStdString() << ": " << q.lastError().text().toStdString();
            continue;
        }
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i)
                campos << q.value(i).toString();
            out << t + QLatin1Char('|') + campos.join(QLatin1Char('|'));
        }
    }
    return out;
}

QStringList conteudoDe(const QString &path)
{
    QStringList out;
    {
        QString erro;
        QSqlDatabase db = TDM::openConnection(QStringLiteral("restaurado"), path, &erro);
        EXPECT_TRUE(db.isOpen()) << erro.toStdString();
        if (db.isOpen())
            out = conteudo(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("restaurado"));
    return out;
}

QString memo(QWidget *form)
{
    auto *m = Ui::find<QPlainTextEdit>(form, QStringLiteral("MemoServico"));
    return m ? m->toPlainText() : QString();
}

class Backup : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        janela = std::make_unique<JanelaDeTeste>();
    }
    void TearDown() override
    {
        janela.reset();
        EscolhaArquivo::setEscolhedor({});
        DbTest::TearDown();
    }
    // Rows that the template does not bring, so a restore is seen to carry them.
    void semeia()
    {
        exec(QStringLiteral("INSERT INTO EMPRESA (CODEMPRESA, NOME1, NOME2, SMTP, CE_DATA_REMESSA, CE_NUM_REMESSA) "
                            "VALUES (2, 'FILIAL AÇUCENA', 'Rua São João, 10', 'smtp.loja.com.br', ?, 7)"),
             {QDate(2026, 11, 30)});
        exec(QStringLiteral("UPDATE NEXT SET CODORCARMENTO = 4321"));
    }

    std::unique_ptr<JanelaDeTeste> janela;
};

} // namespace

TEST_F(Backup, ScreensBackUpAndRestoreIntoANewDatabaseWithTheSameRows)
{
    loginAdmin();
    semeia();
    QString erro;
    ASSERT_TRUE(DM->gravaParametros({{QStringLiteral("LOCALBEKUP"), QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL")},
                                     {QStringLiteral("LOCALRESTORE"), QStringLiteral("C:\\BACKUP\\Cópia ")}},
                                    &erro))
        << erro.toStdString();
    ASSERT_TRUE(QDir().mkpath(Config::localPath(QStringLiteral("C:\\BACKUP\\"))));
    const QString arquivo = Config::localPath(QStringLiteral("C:\\BACKUP\\Cópia 13122026100000.FDB"));

    // The backup screen proposes today's file and ends the program afterwards.
    {
        TFrmBeckup tela;
        tela.show();
        EXPECT_EQ(tela.windowTitle(), QStringLiteral("Backup ativo"));
        EXPECT_EQ(Ui::text(&tela, QStringLiteral("Edit1")), QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL"));
        EXPECT_EQ(Ui::text(&tela, QStringLiteral("Edit2")), QStringLiteral("C:\\BACKUP\\Cópia 13122026100000.FDB"));
        EXPECT_FALSE(Ui::find<QLineEdit>(&tela, QStringLiteral("Edit4"))->isVisible());
        EXPECT_TRUE(Ui::text(&tela, QStringLiteral("Edit4")).isEmpty());
        Ui::grab(&tela, QStringLiteral("/tmp/vendral-TFrmBeckup.png"));
        Ui::click(&tela, QStringLiteral("Button1"));
        EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Backup realizado com sucesso")});
        EXPECT_EQ(janela->encerramentos, 1);
        EXPECT_FALSE(tela.isVisible());
        EXPECT_TRUE(memo(&tela).contains(QStringLiteral("Backup gravado: ")));
        Ui::grab(&tela, QStringLiteral("/tmp/vendral-TFrmBeckup-feito.png"));
    }
    ASSERT_TRUE(QFileInfo(arquivo).size() > 0);

    // The restore page takes the backup page's names; a new file asks nothing.
    dialogs->clear();
    TFrmBeckupRestore tela;
    tela.carregaParametros();
    tela.show();
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Edit2")), QStringLiteral("C:\\BACKUP\\Cópia "));
    // (QTest types only ASCII keys: the accented name is pasted.)
    Ui::find<QLineEdit>(&tela, QStringLiteral("Edit2"))->setText(QStringLiteral("C:\\BACKUP\\Cópia 13122026100000.FDB"));
    Ui::find<QTabWidget>(&tela, QStringLiteral("PageControl1"))->setCurrentIndex(1);
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Edit3")), QStringLiteral("C:\\BACKUP\\Cópia 13122026100000.FDB"));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Edit4")), QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL"));
    Ui::type(&tela, QStringLiteral("Edit4"), QStringLiteral("C:\\RESTAURADO\\NOVO.SQL"));
    ASSERT_TRUE(QDir().mkpath(Config::localPath(QStringLiteral("C:\\RESTAURADO\\"))));
    Ui::click(&tela, QStringLiteral("BitBtn2"));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Restore realizado com sucesso")});
    EXPECT_TRUE(memo(&tela).contains(QStringLiteral("gbak:finishing, closing, and going home")));
    Ui::grab(&tela, QStringLiteral("/tmp/vendral-TFrmBeckupRestore.png"));

    const QStringList original = conteudo(db());
    const QStringList restaurado = conteudoDe(Config::localPath(QStringLiteral("C:\\RESTAURADO\\NOVO.SQL")));
    EXPECT_EQ(original.filter(QStringLiteral("EMPRESA|2|FILIAL AÇUCENA|Rua São João, 10|")).size(), 1);
    EXPECT_GT(original.size(), 100);
    EXPECT_EQ(restaurado, original);
}

TEST_F(Backup, RestoreOverAnExistingDatabaseAsksFirst)
{
    loginAdmin();
    semeia();
    const QString backup = folder() + QStringLiteral("/loja.gbk");
    ASSERT_TRUE(ServicoFirebird::backup(mainPath(), backup, {}).ok);
    const QString alvo = folder() + QStringLiteral("/outro.fdb");
    ASSERT_TRUE(QFile::copy(TestDb::templateFolder() + QStringLiteral("/VENDRAL.SQL"), alvo));
    const QByteArray antes = fileHash(alvo);

    TFrmBeckupRestore tela;
    tela.show();
    Ui::find<QTabWidget>(&tela, QStringLiteral("PageControl1"))->setCurrentIndex(1);
    Ui::type(&tela, QStringLiteral("Edit3"), backup);
    Ui::type(&tela, QStringLiteral("Edit4"), alvo);

    dialogs->answerNo();
    Ui::click(&tela, QStringLiteral("BitBtn2"));
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Question);
    EXPECT_TRUE(dialogs->last().contains(alvo));
    EXPECT_EQ(fileHash(alvo), antes);
    EXPECT_TRUE(memo(&tela).isEmpty());

    dialogs->clear();
    dialogs->answerYes();
    Ui::click(&tela, QStringLiteral("BitBtn2"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Restore realizado com sucesso"));
    EXPECT_EQ(conteudoDe(alvo), conteudo(db()));

    // Without replace the service itself refuses an existing database.
    const ServicoFirebird::Resultado r = ServicoFirebird::restore(backup, alvo, false);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.bancoExiste);
}

TEST_F(Backup, FailuresAreReportedAndNeverAsSuccess)
{
    loginAdmin();
    // A folder that cannot be written: its parent is a plain file.
    const QString bloqueio = folder() + QStringLiteral("/bloqueio");
    {
        QFile f(bloqueio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString impossivel = bloqueio + QStringLiteral("/copia.gbk");

    {
        TFrmBeckupRestore tela;
        tela.show();
        Ui::type(&tela, QStringLiteral("Edit1"), QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL"));
        Ui::type(&tela, QStringLiteral("Edit2"), impossivel);
        Ui::click(&tela, QStringLiteral("BitBtn1"));
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Error);
        EXPECT_TRUE(dialogs->last().contains(QStringLiteral("copia.gbk"))) << dialogs->last().toStdString();
        EXPECT_FALSE(QFileInfo::exists(impossivel));

        // A file that is not a backup, and a missing database.
        struct Caso {
            QString backup, banco;
        };
        const Caso casos[] = {
            {bloqueio, folder() + QStringLiteral("/x.fdb")},
            {folder() + QStringLiteral("/naoexiste.gbk"), folder() + QStringLiteral("/y.fdb")},
        };
        Ui::find<QTabWidget>(&tela, QStringLiteral("PageControl1"))->setCurrentIndex(1);
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.backup.toStdString());
            dialogs->clear();
            Ui::type(&tela, QStringLiteral("Edit3"), c.backup);
            Ui::type(&tela, QStringLiteral("Edit4"), c.banco);
            Ui::click(&tela, QStringLiteral("BitBtn2"));
            ASSERT_EQ(dialogs->shown().size(), 1u);
            EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Error);
            EXPECT_FALSE(QFileInfo::exists(c.banco));
        }

        dialogs->clear();
        Ui::find<QTabWidget>(&tela, QStringLiteral("PageControl1"))->setCurrentIndex(0);
        Ui::type(&tela, QStringLiteral("Edit1"), folder() + QStringLiteral("/naoexiste.fdb"));
        Ui::type(&tela, QStringLiteral("Edit2"), folder() + QStringLiteral("/z.gbk"));
        Ui::click(&tela, QStringLiteral("BitBtn1"));
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Error);
    }

    // The backup screen shows the error and still ends the program.
    dialogs->clear();
    TFrmBeckup tela;
    tela.show();
    Ui::type(&tela, QStringLiteral("Edit1"), QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL"));
    Ui::type(&tela, QStringLiteral("Edit2"), impossivel);
    Ui::click(&tela, QStringLiteral("Button1"));
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(janela->encerramentos, 1);
}

TEST_F(Backup, BackupScreenProposalsFileDialogsAndClosing)
{
    // An empty LOCALRESTORE proposes the date and time digits only.
    EXPECT_EQ(TFrmBeckup::nomeBackupProposto(QString()), QStringLiteral("13122026100000.FDB"));
    EXPECT_EQ(TFrmBeckup::nomeBackupProposto(QStringLiteral("D:\\BK\\VND")),
              QStringLiteral("D:\\BK\\VND13122026100000.FDB"));

    QString filtroPedido;
    QString resposta;
    EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &filtro, const QString &) {
        filtroPedido = filtro;
        return resposta;
    });
    TFrmBeckup tela;
    tela.show();
    const QString proposto = Ui::text(&tela, QStringLiteral("Edit2"));
    EXPECT_EQ(proposto, QStringLiteral("13122026100000.FDB"));

    // Cancelling keeps the names; a chosen file replaces the edit beside it.
    Ui::click(&tela, QStringLiteral("SpeedButton2"));
    EXPECT_EQ(filtroPedido, QStringLiteral("Arquivo Beckup|*.gbk"));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Edit2")), proposto);
    resposta = QStringLiteral("/dados/loja.SQL");
    Ui::click(&tela, QStringLiteral("SpeedButton1"));
    EXPECT_EQ(filtroPedido, QStringLiteral("Arquivo SQL|*.SQL|Arquivo GDB|*.gdb"));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Edit1")), resposta);
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Edit2")), proposto);

    // Closing without "Iniciar" still ends the program.
    EXPECT_EQ(janela->encerramentos, 0);
    tela.close();
    EXPECT_EQ(janela->encerramentos, 1);
    EXPECT_TRUE(dialogs->texts().isEmpty());

    // The restore screen's "..." buttons fill the first edit of their page.
    TFrmBeckupRestore restore;
    EXPECT_EQ(tagOf(&restore), 26);
    restore.show();
    resposta = QStringLiteral("/dados/loja.fdb");
    Ui::click(&restore, QStringLiteral("Button2"));
    EXPECT_EQ(filtroPedido, QStringLiteral("Interbase (*.gdb), Firebird (*.fdb)|*.gdb;*.fdb|Backup (*.gbk)|*.gbk"));
    EXPECT_EQ(Ui::text(&restore, QStringLiteral("Edit1")), resposta);
    Ui::find<QTabWidget>(&restore, QStringLiteral("PageControl1"))->setCurrentIndex(1);
    resposta = QStringLiteral("/dados/loja.gbk");
    Ui::click(&restore, QStringLiteral("Button1"));
    EXPECT_EQ(Ui::text(&restore, QStringLiteral("Edit3")), resposta);
    EXPECT_EQ(Ui::text(&restore, QStringLiteral("Edit4")), QStringLiteral("/dados/loja.fdb"));
}

TEST(ServicoFirebirdDestino, LocalFilesUseTheEmbeddedManagerAndServerPathsTheirHost)
{
    struct Caso {
        const char *nome;
        const char *gerenciador;
        const char *caminho;
        bool remoto;
    };
    const Caso casos[] = {
        {"servidor:C:\\VENDRAL2\\VENDRAL.SQL", "servidor:service_mgr", "C:\\VENDRAL2\\VENDRAL.SQL", true},
        {"192.168.0.10:/srv/vendral.fdb", "192.168.0.10:service_mgr", "/srv/vendral.fdb", true},
        {"srv/3051:/srv/v.fdb", "srv/3051:service_mgr", "/srv/v.fdb", true},
        {"/dados/vendral.fdb", "service_mgr", "/dados/vendral.fdb", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto d = ServicoFirebird::destino(QString::fromUtf8(c.nome));
        EXPECT_EQ(d.gerenciador, QString::fromUtf8(c.gerenciador));
        EXPECT_EQ(d.caminho, QString::fromUtf8(c.caminho));
        EXPECT_EQ(d.remoto, c.remoto);
    }
    // A Windows path of this workstation goes under the drive's base folder.
    const auto local = ServicoFirebird::destino(QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL"));
    EXPECT_FALSE(local.remoto);
    EXPECT_EQ(local.gerenciador, QStringLiteral("service_mgr"));
    EXPECT_EQ(local.caminho, Config::localPath(QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL")));
    // The backup file is this workstation's, also for a database on a server.
    EXPECT_EQ(ServicoFirebird::caminhoArquivo(QStringLiteral("C:\\BK\\x.gbk")),
              Config::localPath(QStringLiteral("C:\\BK\\x.gbk")));
}

// Two names reach the same database when they reach the same file, however
// they spell it; a server elsewhere is never taken for a local file.
TEST(ServicoFirebirdMesmoBanco, SameFileUnderAnyNameOfThisMachine)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString loja = pasta.path() + QStringLiteral("/LOJA.FDB");
    const QString outra = pasta.path() + QStringLiteral("/OUTRA.FDB");
    for (const QString &f : {loja, outra}) {
        QFile arquivo(f);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(pasta.path(), pasta.path() + QStringLiteral("/atalho")));
    const QString dura = pasta.path() + QStringLiteral("/dura.fdb");
    ASSERT_EQ(::link(QFile::encodeName(loja).constData(), QFile::encodeName(dura).constData()), 0);
    struct Caso {
        QString a, b;
        bool mesmo;
    };
    const Caso casos[] = {
        {loja, loja, true},
        {loja, pasta.path() + QStringLiteral("/atalho/LOJA.FDB"), true},
        {loja, pasta.path() + QStringLiteral("/./atalho/../LOJA.FDB"), true},
        {loja, dura, true},
        {loja, QStringLiteral("localhost:") + loja, true},
        {QStringLiteral("127.0.0.1:") + loja,
         QStringLiteral("localhost:") + pasta.path() + QStringLiteral("/atalho/LOJA.FDB"), true},
        {loja, outra, false},
        {QStringLiteral("localhost:") + loja, QStringLiteral("localhost:") + outra, false},
        {loja, QStringLiteral("servidor-da-loja:") + loja, false},
        {QStringLiteral("servidor:/dados/loja.fdb"), QStringLiteral("SERVIDOR:/dados/loja.fdb"), true},
        {QStringLiteral("servidor:/dados/loja.fdb"), QStringLiteral("outro:/dados/loja.fdb"), false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE((c.a + QStringLiteral(" | ") + c.b).toStdString());
        EXPECT_EQ(ServicoFirebird::mesmoBanco(c.a, c.b), c.mesmo);
        EXPECT_EQ(ServicoFirebird::mesmoBanco(c.b, c.a), c.mesmo);
    }
}

// On a server ("host:path") the screens talk to that server's service
// manager; it alone sees whether the target database exists. Needs the local
// server that scripts/test.sh starts.
TEST_F(Backup, OnAServerTheServiceManagerOfThatServerDoesTheWork)
{
    const QString password = qEnvironmentVariable("VENDRAL_TEST_SERVER_PASSWORD");
    if (password.isEmpty())
        GTEST_SKIP() << "no local Firebird server";
    // The server runs as its own user: give it a folder it can reach.
    QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/vendral-srv-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    const auto todos = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                       | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QFile::setPermissions(shared.path(), todos);
    const QString loja = shared.path() + QStringLiteral("/LOJA.FDB");
    ASSERT_TRUE(QFile::copy(mainPath(), loja));
    QFile::setPermissions(loja, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                    | QFileDevice::WriteOther);
    {
        QFile settings(Config::settingsPath());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[BANCO]\nSENHA=" + password.toUtf8() + "\n");
    }
    const QString backup = shared.path() + QStringLiteral("/loja.gbk");
    const QString nova = QStringLiteral("localhost:") + shared.path() + QStringLiteral("/NOVA.FDB");

    TFrmBeckupRestore tela;
    tela.show();
    Ui::type(&tela, QStringLiteral("Edit1"), QStringLiteral("localhost:") + loja);
    Ui::type(&tela, QStringLiteral("Edit2"), backup);
    Ui::click(&tela, QStringLiteral("BitBtn1"));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Backup realizado com sucesso")});
    EXPECT_GT(QFileInfo(backup).size(), 0);

    Ui::find<QTabWidget>(&tela, QStringLiteral("PageControl1"))->setCurrentIndex(1);
    Ui::type(&tela, QStringLiteral("Edit4"), nova);
    dialogs->clear();
    Ui::click(&tela, QStringLiteral("BitBtn2"));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Restore realizado com sucesso")});

    // Over the database it just made: asked once the server says it exists.
    dialogs->clear();
    dialogs->answerNo();
    Ui::click(&tela, QStringLiteral("BitBtn2"));
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Question);
    dialogs->clear();
    dialogs->answerYes();
    Ui::click(&tela, QStringLiteral("BitBtn2"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Restore realizado com sucesso"));

    EXPECT_EQ(conteudoDe(nova), conteudo(db()));
}

namespace {

QStringList sobras(const QString &pasta)
{
    return QDir(pasta).entryList({QStringLiteral("*.restaurando-*"), QStringLiteral("*.parcial-*"),
                                  QStringLiteral("*.anterior-*")},
                                 QDir::Files | QDir::Hidden);
}

void grava(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

int modo(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A small disk for the backup: a tmpfs of `bytes` when this test may mount
// one (root), else a file-size limit on this process while it lives.
class DiscoPequeno {
public:
    DiscoPequeno(const QString &pasta, qint64 bytes) : m_pasta(pasta)
    {
        const QByteArray opcoes = "size=" + QByteArray::number(bytes);
        if (::geteuid() == 0
            && ::mount("tmpfs", QFile::encodeName(pasta).constData(), "tmpfs", 0, opcoes.constData()) == 0) {
            m_montado = true;
            return;
        }
        ::getrlimit(RLIMIT_FSIZE, &m_antes);
        struct rlimit limite = m_antes;
        limite.rlim_cur = rlim_t(bytes);
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~DiscoPequeno()
    {
        if (m_montado) {
            ::umount(QFile::encodeName(m_pasta).constData());
        } else {
            ::setrlimit(RLIMIT_FSIZE, &m_antes);
            std::signal(SIGXFSZ, m_sinal);
        }
    }
    bool montado() const { return m_montado; }

private:
    QString m_pasta;
    bool m_montado = false;
    struct rlimit m_antes {};
    void (*m_sinal)(int) = SIG_DFL;
};

} // namespace

// A cut-off backup (killed half way, a copy cut short) never restores: the
// failure is said, with the engine's message, and the target is untouched.
TEST_F(Backup, TruncatedBackupFailsAndLeavesTheTargetUntouched)
{
    loginAdmin();
    semeia();
    const QString inteiro = folder() + QStringLiteral("/loja.gbk");
    const ServicoFirebird::Resultado feito = ServicoFirebird::backup(mainPath(), inteiro, {});
    ASSERT_TRUE(feito.ok) << feito.erro.toStdString();
    QFile completo(inteiro);
    ASSERT_TRUE(completo.open(QIODevice::ReadOnly));
    const QByteArray bytes = completo.readAll();
    ASSERT_GT(bytes.size(), 20000);
    const QString cortado = folder() + QStringLiteral("/cortado.gbk");
    grava(cortado, bytes.left(bytes.size() / 2));

    const QString pasta = folder() + QStringLiteral("/alvo");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString alvo = pasta + QStringLiteral("/loja.fdb");
    ASSERT_TRUE(QFile::copy(TestDb::templateFolder() + QStringLiteral("/VENDRAL.SQL"), alvo));
    const QByteArray antes = fileHash(alvo);

    QElapsedTimer tempo;
    tempo.start();
    const ServicoFirebird::Resultado r = ServicoFirebird::restore(cortado, alvo, true);
    EXPECT_FALSE(r.ok);
    EXPECT_LT(tempo.elapsed(), 60000);
    EXPECT_TRUE(r.erro.startsWith(QStringLiteral("Não foi possível restaurar o backup"))) << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains(QStringLiteral("não foi alterado"))) << r.erro.toStdString();
    EXPECT_EQ(fileHash(alvo), antes);
    EXPECT_EQ(sobras(pasta), QStringList{});

    // The screen says the same, never "sucesso"; a new target is not left behind.
    TFrmBeckupRestore tela;
    tela.show();
    Ui::find<QTabWidget>(&tela, QStringLiteral("PageControl1"))->setCurrentIndex(1);
    Ui::type(&tela, QStringLiteral("Edit3"), cortado);
    Ui::type(&tela, QStringLiteral("Edit4"), pasta + QStringLiteral("/nova.fdb"));
    dialogs->clear();
    Ui::click(&tela, QStringLiteral("BitBtn2"));
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Error);
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("/nova.fdb")));
    EXPECT_EQ(sobras(pasta), QStringList{});
}

// A file that is not a backup never costs the shop its database.
TEST_F(Backup, GarbageFileLeavesTheTargetUntouched)
{
    const QString pasta = folder() + QStringLiteral("/alvo");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString alvo = pasta + QStringLiteral("/loja.fdb");
    ASSERT_TRUE(QFile::copy(TestDb::templateFolder() + QStringLiteral("/VENDRAL.SQL"), alvo));
    const QByteArray antes = fileHash(alvo);
    QByteArray lixo;
    for (int i = 0; i < 100000; ++i)
        lixo.append(char((i * 7919 + 13) & 0xff));
    const QString falso = folder() + QStringLiteral("/falso.gbk");
    grava(falso, lixo);
    for (const QString &arquivo : {falso, TestDb::templateFolder() + QStringLiteral("/VENDRAL.SQL")}) {
        SCOPED_TRACE(arquivo.toStdString());
        const ServicoFirebird::Resultado r = ServicoFirebird::restore(arquivo, alvo, true);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.erro.contains(QStringLiteral("não foi alterado"))) << r.erro.toStdString();
        EXPECT_EQ(fileHash(alvo), antes);
        EXPECT_EQ(sobras(pasta), QStringList{});
    }
    QString erro;
    QSqlDatabase db = TDM::openConnection(QStringLiteral("conferencia"), alvo, &erro);
    EXPECT_TRUE(db.isOpen()) << erro.toStdString();
    db.close();
    db = {};
    QSqlDatabase::removeDatabase(QStringLiteral("conferencia"));
}

// A backup that fails (full disk) leaves the previous backup of that name as
// it was; a backup that succeeds replaces it only after asking, and is
// readable by its owner only.
TEST_F(Backup, FullDiskKeepsTheOldBackupAndExistingFilesAreReplacedOnlyWhenAsked)
{
    loginAdmin();
    const QString medida = folder() + QStringLiteral("/medida.gbk");
    const ServicoFirebird::Resultado feito = ServicoFirebird::backup(mainPath(), medida, {});
    ASSERT_TRUE(feito.ok) << feito.erro.toStdString();
    EXPECT_EQ(modo(medida), 0600);
    const qint64 tamanho = QFileInfo(medida).size();
    ASSERT_GT(tamanho, 64 * 1024);

    const QString pasta = folder() + QStringLiteral("/pendrive");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString arquivo = pasta + QStringLiteral("/loja.gbk");
    const QByteArray velho(16 * 1024, 'v');
    {
        DiscoPequeno disco(pasta, (tamanho / 2 / 4096) * 4096);
        SCOPED_TRACE(disco.montado() ? "tmpfs" : "RLIMIT_FSIZE");
        grava(arquivo, velho);
        const ServicoFirebird::Resultado r = ServicoFirebird::backup(mainPath(), arquivo, {false, false, true});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.erro.contains(QStringLiteral("ficou como estava"))) << r.erro.toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), velho);
        EXPECT_EQ(sobras(pasta), QStringList{});
    }

    // Without leave to replace, an existing file is not touched.
    const QString existente = folder() + QStringLiteral("/existente.gbk");
    grava(existente, velho);
    ServicoFirebird::Resultado r = ServicoFirebird::backup(mainPath(), existente, {});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.arquivoExiste);
    TFrmBeckupRestore tela;
    tela.show();
    Ui::type(&tela, QStringLiteral("Edit1"), QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL"));
    Ui::type(&tela, QStringLiteral("Edit2"), existente);
    dialogs->answerNo();
    Ui::click(&tela, QStringLiteral("BitBtn1"));
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Question);
    EXPECT_TRUE(dialogs->last().contains(existente));
    QFile f(existente);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), velho);
    f.close();
    ::chmod(QFile::encodeName(existente).constData(), 0644);
    dialogs->clear();
    dialogs->answerYes();
    Ui::click(&tela, QStringLiteral("BitBtn1"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Backup realizado com sucesso"));
    EXPECT_EQ(QFileInfo(existente).size(), tamanho);
    EXPECT_EQ(modo(existente), 0600);
    EXPECT_EQ(sobras(folder()), QStringList{});
}

// Restoring over the database that the program has open: it lets go of it,
// restores, checks, and connects again.
TEST_F(Backup, RestoreOverTheOpenDatabaseReconnects)
{
    loginAdmin();
    semeia();
    const QString backup = folder() + QStringLiteral("/loja.gbk");
    ASSERT_TRUE(ServicoFirebird::backup(mainPath(), backup, {}).ok);
    const QStringList noBackup = conteudo(db());
    exec(QStringLiteral("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (3, 'DEPOIS DO BACKUP')"));
    ASSERT_NE(conteudo(db()), noBackup);

    TFrmBeckupRestore tela;
    tela.carregaParametros();
    tela.show();
    Ui::find<QTabWidget>(&tela, QStringLiteral("PageControl1"))->setCurrentIndex(1);
    Ui::type(&tela, QStringLiteral("Edit3"), backup);
    Ui::type(&tela, QStringLiteral("Edit4"), QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL"));

    // Declining leaves everything as it was.
    dialogs->answerNo();
    Ui::click(&tela, QStringLiteral("BitBtn2"));
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Question);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("o sistema está usando"))) << dialogs->last().toStdString();
    EXPECT_TRUE(DM->principalConectado());
    EXPECT_NE(conteudo(db()), noBackup);

    dialogs->clear();
    dialogs->answerYes();
    Ui::click(&tela, QStringLiteral("BitBtn2"));
    ASSERT_EQ(dialogs->shown().size(), 2u);
    EXPECT_EQ(dialogs->shown()[1].kind, Dialogs::Kind::Info);
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Restore realizado com sucesso"))) << dialogs->last().toStdString();
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("reconectado")));
    EXPECT_TRUE(DM->principalConectado());
    EXPECT_EQ(DM->caminhoPrincipal(), mainPath());
    EXPECT_EQ(conteudo(db()), noBackup);
    EXPECT_EQ(sobras(QFileInfo(mainPath()).path()), QStringList{});

    // A cut-off backup over the open database: refused, and the program is
    // connected again to the database as it was.
    QFile f(backup);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString cortado = folder() + QStringLiteral("/cortado.gbk");
    grava(cortado, f.readAll().left(int(f.size() / 3)));
    exec(QStringLiteral("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (4, 'FICA')"));
    const QStringList atual = conteudo(db());
    Ui::type(&tela, QStringLiteral("Edit3"), cortado);
    dialogs->clear();
    dialogs->answerYes();
    Ui::click(&tela, QStringLiteral("BitBtn2"));
    EXPECT_EQ(dialogs->shown().back().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("reconectado"))) << dialogs->last().toStdString();
    EXPECT_TRUE(DM->principalConectado());
    EXPECT_EQ(conteudo(db()), atual);
}

// The engine's own tool reads the program's backups and the program restores
// the tool's.
TEST_F(Backup, BackupsAreInterchangeableWithTheEnginesGbak)
{
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (gbak.isEmpty())
        GTEST_SKIP() << "gbak not installed (Debian package firebird3.0-utils)";
    loginAdmin();
    semeia();
    const QString nosso = folder() + QStringLiteral("/nosso.gbk");
    ASSERT_TRUE(ServicoFirebird::backup(mainPath(), nosso, {}).ok);
    const QString peloGbak = folder() + QStringLiteral("/pelo-gbak.fdb");
    QProcess p;
    p.start(gbak, {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), nosso, peloGbak});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << p.readAllStandardOutput().toStdString();
    const QStringList original = conteudo(db());
    EXPECT_EQ(conteudoDe(peloGbak), original);

    // gbak's own backup (of a file not open here: embedded files are exclusive).
    const QString doGbak = folder() + QStringLiteral("/do-gbak.gbk");
    p.start(gbak, {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), peloGbak, doGbak});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString pelaTela = folder() + QStringLiteral("/pela-tela.fdb");
    const ServicoFirebird::Resultado r = ServicoFirebird::restore(doGbak, pelaTela, false);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(conteudoDe(pelaTela), original);
}

namespace {

// The local Firebird server that scripts/test.sh starts, with a folder that
// the server (its own user) and this program can both reach, holding a copy
// of the test's shop database.
class NoServidor {
public:
    explicit NoServidor(const QString &origem)
        : m_pasta(QDir::tempPath() + QStringLiteral("/vendral-srv-XXXXXX"))
    {
        m_senha = qEnvironmentVariable("VENDRAL_TEST_SERVER_PASSWORD");
        if (m_senha.isEmpty() || !m_pasta.isValid())
            return;
        QFile::setPermissions(m_pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                  | QFileDevice::WriteOther | QFileDevice::ExeOther);
        if (!QFile::copy(origem, loja()))
            return;
        QFile::setPermissions(loja(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                          | QFileDevice::WriteOther);
        QFile settings(Config::settingsPath());
        if (!settings.open(QIODevice::WriteOnly))
            return;
        settings.write("[BANCO]\nSENHA=" + m_senha.toUtf8() + "\n");
        m_pronto = true;
    }
    bool pronto() const { return m_pronto; }
    QString senha() const { return m_senha; }
    QString pasta() const { return m_pasta.path(); }
    QString loja() const { return pasta() + QStringLiteral("/LOJA.FDB"); }
    QString lojaNoServidor() const { return QStringLiteral("localhost:") + loja(); }

private:
    QTemporaryDir m_pasta;
    QString m_senha;
    bool m_pronto = false;
};

// Another workstation: the engine's own isql in a process of its own,
// attached through the server until it is told to leave.
class OutraEstacao {
public:
    OutraEstacao(const QString &banco, const QString &senha)
    {
        const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
        const QString stdbuf = QStandardPaths::findExecutable(QStringLiteral("stdbuf"));
        if (isql.isEmpty() || stdbuf.isEmpty())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
        env.insert(QStringLiteral("ISC_PASSWORD"), senha);
        m_isql.setProcessEnvironment(env);
        m_isql.setProcessChannelMode(QProcess::MergedChannels);
        // Line-buffered, so that each answer is seen as soon as it is printed.
        m_isql.start(stdbuf, {QStringLiteral("-oL"), isql, QStringLiteral("-q"), banco});
        m_existe = m_isql.waitForStarted();
    }
    ~OutraEstacao() { sai(); }
    bool existe() const { return m_existe; }

    // Runs `sql` and waits for its end (a marker printed after it).
    bool roda(const QString &sql, const QString &marca)
    {
        m_isql.write((sql + QStringLiteral("\nSELECT '%1' FROM RDB$DATABASE;\n").arg(marca)).toUtf8());
        while (!m_saida.contains(marca.toUtf8())) {
            if (m_isql.state() != QProcess::Running || !m_isql.waitForReadyRead(120000))
                return false;
            m_saida += m_isql.readAll();
        }
        return true;
    }
    QString saida() const { return QString::fromUtf8(m_saida); }

    void sai()
    {
        if (m_isql.state() == QProcess::NotRunning)
            return;
        m_isql.closeWriteChannel();
        m_isql.waitForFinished(120000);
        m_saida += m_isql.readAll();
    }

private:
    QProcess m_isql;
    QByteArray m_saida;
    bool m_existe = false;
};

QString valor(const QString &banco, const QString &sql)
{
    QString resultado;
    {
        QString erro;
        QSqlDatabase db = TDM::openConnection(QStringLiteral("consulta"), banco, &erro);
        EXPECT_TRUE(db.isOpen()) << erro.toStdString();
        QSqlQuery q(db);
        if (db.isOpen() && q.exec(sql) && q.next())
            resultado = q.value(0).toString().trimmed();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("consulta"));
    return resultado;
}

// Runs `sql` on `banco` through a connection of its own (another
// workstation) and commits it. Call it through ASSERT_NO_FATAL_FAILURE.
void executaEm(const QString &banco, const QString &sql)
{
    {
        QString erro;
        QSqlDatabase outra = TDM::openConnection(QStringLiteral("outra"), banco, &erro);
        ASSERT_TRUE(outra.isOpen()) << erro.toStdString();
        QSqlQuery q(outra);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        q.finish();
        outra.commit();
        outra.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outra"));
}

bool algumSucesso(const ScriptedDialogs &dialogs)
{
    for (const auto &s : dialogs.shown())
        if (s.text.contains(QStringLiteral("sucesso")))
            return true;
    return false;
}

} // namespace

// A restore never puts a file in the place of a database that another
// workstation has open through the server, whatever name reaches that file:
// the server's name, the plain path on the server's machine, or that path
// through a linked folder. The other workstation's later save stays.
TEST_F(Backup, RestoreIsRefusedWhileAnotherWorkstationHasTheServersDatabaseOpen)
{
    NoServidor servidor(mainPath());
    if (!servidor.pronto())
        GTEST_SKIP() << "no local Firebird server";
    loginAdmin();
    const QString backup = servidor.pasta() + QStringLiteral("/loja.gbk");
    const ServicoFirebird::Resultado feito = ServicoFirebird::backup(servidor.lojaNoServidor(), backup, {});
    ASSERT_TRUE(feito.ok) << feito.erro.toStdString();
    const QString atalho = folder() + QStringLiteral("/atalho");
    ASSERT_TRUE(QFile::link(servidor.pasta(), atalho));

    // The program works on the server's database, and so does another workstation.
    QString erro;
    ASSERT_TRUE(DM->conectaPrincipal(servidor.lojaNoServidor(), &erro)) << erro.toStdString();
    OutraEstacao estacao(servidor.lojaNoServidor(), servidor.senha());
    if (!estacao.existe())
        GTEST_SKIP() << "isql-fb not installed (Debian package firebird3.0-utils)";
    ASSERT_TRUE(estacao.roda(QString(), QStringLiteral("CONECTADA"))) << estacao.saida().toStdString();

    TFrmBeckupRestore tela;
    tela.show();
    Ui::find<QTabWidget>(&tela, QStringLiteral("PageControl1"))->setCurrentIndex(1);
    Ui::type(&tela, QStringLiteral("Edit3"), backup);
    const QString nomes[] = {servidor.loja(), atalho + QStringLiteral("/LOJA.FDB"), servidor.lojaNoServidor()};
    for (const QString &nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        dialogs->clear();
        if (!dialogs->pendingAnswers())
            dialogs->answerYes(); // whatever the screen asks, the user says yes
        Ui::type(&tela, QStringLiteral("Edit4"), nome);
        Ui::click(&tela, QStringLiteral("BitBtn2"));
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_FALSE(algumSucesso(*dialogs)) << dialogs->texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_NE(dialogs->shown().back().kind, Dialogs::Kind::Info);
        EXPECT_TRUE(dialogs->last().contains(QStringLiteral("sendo usado"))) << dialogs->last().toStdString();
        EXPECT_TRUE(DM->principalConectado());
    }
    // The service itself refuses too, also for whoever calls it without the screen.
    for (const QString &nome : {servidor.loja(), servidor.lojaNoServidor()}) {
        SCOPED_TRACE(nome.toStdString());
        const ServicoFirebird::Resultado r = ServicoFirebird::restore(backup, nome, true);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.erro.contains(QStringLiteral("sendo usado"))) << r.erro.toStdString();
        EXPECT_TRUE(r.erro.contains(QStringLiteral("não foi alterado"))) << r.erro.toStdString();
    }

    // The other workstation saves, is told it saved, and leaves.
    ASSERT_TRUE(estacao.roda(QStringLiteral("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (9, 'ESTACAO 2');\n"
                                            "COMMIT;"),
                             QStringLiteral("GRAVADO")))
        << estacao.saida().toStdString();
    estacao.sai();
    DM->desconectaPrincipal();
    EXPECT_EQ(valor(servidor.lojaNoServidor(), QStringLiteral("SELECT NOME1 FROM EMPRESA WHERE CODEMPRESA = 9")),
              QStringLiteral("ESTACAO 2"));
    EXPECT_EQ(sobras(servidor.pasta()), QStringList{});
}

// On the program's own machine (embedded) a linked folder reaches the open
// database under another name: while any other connection has it open the
// restore is refused and nothing is lost; alone, the program lets go of it,
// restores and connects again.
TEST_F(Backup, RestoreThroughALinkedFolderIsTheOpenDatabase)
{
    loginAdmin();
    semeia();
    const QString backup = folder() + QStringLiteral("/loja.gbk");
    ASSERT_TRUE(ServicoFirebird::backup(mainPath(), backup, {}).ok);
    const QStringList noBackup = conteudo(db());
    exec(QStringLiteral("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (3, 'DEPOIS DO BACKUP')"));
    const QString atalho = folder() + QStringLiteral("/atalho");
    ASSERT_TRUE(QFile::link(QFileInfo(mainPath()).path(), atalho));
    const QString pelaLigacao = atalho + QStringLiteral("/VENDRAL.SQL");

    TFrmBeckupRestore tela;
    tela.show();
    Ui::find<QTabWidget>(&tela, QStringLiteral("PageControl1"))->setCurrentIndex(1);
    Ui::type(&tela, QStringLiteral("Edit3"), backup);
    Ui::type(&tela, QStringLiteral("Edit4"), pelaLigacao);
    {
        QString erro;
        QSqlDatabase segunda = TDM::openConnection(QStringLiteral("segunda"), pelaLigacao, &erro);
        ASSERT_TRUE(segunda.isOpen()) << erro.toStdString();
        dialogs->answerYes();
        Ui::click(&tela, QStringLiteral("BitBtn2"));
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_FALSE(algumSucesso(*dialogs)) << dialogs->texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(dialogs->texts().join(QLatin1Char('\n')).contains(QStringLiteral("sendo usado")))
            << dialogs->texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(DM->principalConectado());
        QSqlQuery q(segunda);
        EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (5, 'SEGUNDA CONEXAO')")))
            << q.lastError().text().toStdString();
        q.finish();
        segunda.commit();
        segunda.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("segunda"));
    EXPECT_EQ(conteudoDe(pelaLigacao).filter(QRegularExpression(QStringLiteral("^EMPRESA\\|[35]\\|"))).size(), 2);
    EXPECT_EQ(conteudo(db()).filter(QRegularExpression(QStringLiteral("^EMPRESA\\|[35]\\|"))).size(), 2);

    // Alone on it, the program lets go, restores and connects again.
    dialogs->clear();
    dialogs->answerYes();
    Ui::click(&tela, QStringLiteral("BitBtn2"));
    ASSERT_FALSE(dialogs->shown().empty());
    EXPECT_EQ(dialogs->shown().back().kind, Dialogs::Kind::Info) << dialogs->last().toStdString();
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("reconectado"))) << dialogs->last().toStdString();
    EXPECT_TRUE(DM->principalConectado());
    EXPECT_EQ(conteudo(db()), noBackup);
    EXPECT_EQ(conteudoDe(mainPath()), noBackup);
    EXPECT_EQ(sobras(QFileInfo(mainPath()).path()), QStringList{});
}

// A restore on a server that fails removes the temporary database it made
// there, whatever step failed, and leaves the target as it was.
TEST_F(Backup, AFailedRestoreOnAServerLeavesNoTemporaryDatabase)
{
    NoServidor servidor(mainPath());
    if (!servidor.pronto())
        GTEST_SKIP() << "no local Firebird server";
    loginAdmin();
    const QString alvo = servidor.lojaNoServidor();
    const QString backup = servidor.pasta() + QStringLiteral("/loja.gbk");
    const ServicoFirebird::Resultado feito = ServicoFirebird::backup(alvo, backup, {});
    ASSERT_TRUE(feito.ok) << feito.erro.toStdString();
    QFile inteiro(backup);
    ASSERT_TRUE(inteiro.open(QIODevice::ReadOnly));
    const QString cortado = servidor.pasta() + QStringLiteral("/cortado.gbk");
    grava(cortado, inteiro.readAll().left(int(inteiro.size() / 2)));
    const QStringList antes = conteudoDe(alvo);
    ASSERT_GT(antes.size(), 100);

    struct Caso {
        const char *nome;
        QString arquivo;
        bool entraDurante; // a workstation attaches while the restore runs
    };
    const Caso casos[] = {
        {"a cut-off backup", cortado, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList linhas;
        bool entrou = false;
        QString erroIntrusa;
        const ServicoFirebird::Resultado r =
            ServicoFirebird::restore(c.arquivo, alvo, true, [&](const QString &linha) {
                linhas << linha;
                if (c.entraDurante && !entrou && linha.contains(QStringLiteral("conferido")))
                    entrou = TDM::openConnection(QStringLiteral("intrusa"), alvo, &erroIntrusa).isOpen();
            });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(entrou, c.entraDurante) << erroIntrusa.toStdString();
        if (QSqlDatabase::contains(QStringLiteral("intrusa"))) {
            QSqlDatabase::database(QStringLiteral("intrusa"), false).close();
            QSqlDatabase::removeDatabase(QStringLiteral("intrusa"));
        }
        EXPECT_TRUE(r.erro.contains(QStringLiteral("não foi alterado"))) << r.erro.toStdString();
        EXPECT_EQ(sobras(servidor.pasta()), QStringList{}) << r.erro.toStdString();
        EXPECT_EQ(conteudoDe(alvo), antes);
    }
}

// A backup that meets a full disk says so, naming the folder, and leaves the
// previous backup of that name as it was.
TEST_F(Backup, AFullDiskIsSaidWithItsFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small disk needs root";
    loginAdmin();
    const QString medida = folder() + QStringLiteral("/medida.gbk");
    ASSERT_TRUE(ServicoFirebird::backup(mainPath(), medida, {}).ok);
    const qint64 tamanho = QFileInfo(medida).size();

    const QString pasta = folder() + QStringLiteral("/pendrive");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString arquivo = pasta + QStringLiteral("/loja.gbk");
    const QByteArray velho(16 * 1024, 'v');
    DiscoPequeno disco(pasta, (tamanho / 2 / 4096) * 4096);
    if (!disco.montado())
        GTEST_SKIP() << "a tmpfs could not be mounted here";
    grava(arquivo, velho);

    TFrmBeckup tela;
    tela.show();
    Ui::type(&tela, QStringLiteral("Edit1"), QStringLiteral("C:\\VENDRAL2\\VENDRAL.SQL"));
    Ui::type(&tela, QStringLiteral("Edit2"), arquivo);
    dialogs->answerYes(); // replace the old backup
    Ui::click(&tela, QStringLiteral("Button1"));
    ASSERT_FALSE(dialogs->shown().empty());
    const QString mensagem = dialogs->last();
    EXPECT_EQ(dialogs->shown().back().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(mensagem.contains(QStringLiteral("disco")) && mensagem.contains(QStringLiteral("cheio")))
        << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(pasta)) << mensagem.toStdString();
    EXPECT_FALSE(mensagem.contains(QStringLiteral("desconhecido"), Qt::CaseInsensitive)
                 || mensagem.contains(QStringLiteral("Unknown error"), Qt::CaseInsensitive))
        << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("ficou como estava"))) << mensagem.toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), velho);
    EXPECT_EQ(sobras(pasta), QStringList{});
}

// A restore on a server shuts the database to the other workstations before
// it starts: one that tries to come in meanwhile is told so and cannot save
// anything the backup would then overwrite. Every way out brings the
// database back online, also when someone connected as the restore's last
// step ended (which leaves it shut to all but that one), and the message
// says what became of the database.
TEST_F(Backup, ARestoreOnAServerShutsTheDatabaseToTheWorkstationsAndOpensItOnEveryPath)
{
    NoServidor servidor(mainPath());
    if (!servidor.pronto())
        GTEST_SKIP() << "no local Firebird server";
    const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    if (gfix.isEmpty())
        GTEST_SKIP() << "gfix not installed (Debian package firebird3.0-utils)";
    loginAdmin();
    const QString backup = servidor.pasta() + QStringLiteral("/loja.gbk");
    const ServicoFirebird::Resultado feito = ServicoFirebird::backup(servidor.lojaNoServidor(), backup, {});
    ASSERT_TRUE(feito.ok) << feito.erro.toStdString();
    // The shop's database as a server keeps it: a file the server made.
    const QString alvo = QStringLiteral("localhost:") + servidor.pasta() + QStringLiteral("/ALVO.FDB");
    const ServicoFirebird::Resultado criado = ServicoFirebird::restore(backup, alvo, false);
    ASSERT_TRUE(criado.ok) << criado.erro.toStdString();
    const QStringList doBackup = conteudoDe(alvo);
    QFile inteiro(backup);
    ASSERT_TRUE(inteiro.open(QIODevice::ReadOnly));
    const QString cortado = servidor.pasta() + QStringLiteral("/cortado.gbk");
    grava(cortado, inteiro.readAll().left(int(inteiro.size() / 2)));
    auto situacao = [&] { return valor(alvo, QStringLiteral("SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE")); };
    // What the restore's last step leaves when a workstation connects at
    // that moment: the database shut to all but one connection.
    // (The service may hold the database for a moment after its last line.)
    QString saidaGfix;
    auto fechaAUmaConexao = [&] {
        for (int tentativa = 0; tentativa < 40; ++tentativa) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
            env.insert(QStringLiteral("ISC_PASSWORD"), servidor.senha());
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(gfix, {QStringLiteral("-shut"), QStringLiteral("single"), QStringLiteral("-attach"),
                           QStringLiteral("0"), alvo});
            const bool feito = p.waitForFinished(60000) && p.exitCode() == 0;
            saidaGfix = QString::fromLocal8Bit(p.readAll());
            if (feito)
                return true;
            QThread::msleep(250);
        }
        return false;
    };

    struct Caso {
        const char *nome;
        QString arquivo;
        bool ok;
        const char *diz;
    };
    const Caso casos[] = {
        {"a restore that ends well", backup, true, nullptr},
        {"a cut-off backup", cortado, false, "não foi alterado"},
    };
    int empresa = 70;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A change after the backup: a restore puts the backup's rows back,
        // a failed one leaves the database as it was.
        ASSERT_NO_FATAL_FAILURE(executaEm(
            alvo, QStringLiteral("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (%1, 'DEPOIS')").arg(++empresa)));
        const QStringList antes = conteudoDe(alvo);
        QStringList recusas;
        int fins = 0;
        bool fechouNoFim = false;
        const ServicoFirebird::Resultado r = ServicoFirebird::restore(c.arquivo, alvo, true, [&](const QString &linha) {
            if (linha.isEmpty())
                return;
            // Another workstation tries to come in while the work runs.
            if (recusas.size() < 2) {
                QString erro;
                const bool entrou = TDM::openConnection(QStringLiteral("intrusa"), alvo, &erro).isOpen();
                QSqlDatabase::database(QStringLiteral("intrusa"), false).close();
                QSqlDatabase::removeDatabase(QStringLiteral("intrusa"));
                recusas << (entrou ? QStringLiteral("entrou") : erro);
            }
            // The second phase's last line: someone connects as it ends.
            if (c.ok && linha.contains(QStringLiteral("going home")) && ++fins == 2) {
                fechouNoFim = fechaAUmaConexao();
                QString erro;
                if (DM->conectaPrincipal(alvo, &erro)) {
                    ADD_FAILURE() << "a workstation stayed on a database shut to all but one connection";
                    DM->desconectaPrincipal();
                }
                EXPECT_EQ(erro, TDM::mensagemBancoFechado(Config::resolveDatabasePath(alvo)));
            }
        });
        // The stand-in workstation's shutdown can meet the server's own last
        // step of the restore (gfix then finds the database still shut to
        // all and says the target mode is invalid, and the server's restore
        // stops there). That restore must say what it left: the backup's
        // content, checked, open to the workstations again.
        const bool encontrouOUltimoPasso = c.ok && !fechouNoFim && saidaGfix.contains(QStringLiteral("invalid"));
        if (encontrouOUltimoPasso) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.erro.contains(QStringLiteral("já foi substituído pelo conteúdo do backup, que passou na "
                                                       "conferência")))
                << r.erro.toStdString();
            EXPECT_TRUE(r.erro.contains(QStringLiteral("voltou a aceitar conexões"))) << r.erro.toStdString();
        } else {
            EXPECT_EQ(r.ok, c.ok) << r.erro.toStdString();
        }
        ASSERT_EQ(recusas.size(), 2);
        for (const QString &recusa : recusas)
            EXPECT_TRUE(recusa.contains(QStringLiteral("fechado para a restauração"))) << recusa.toStdString();
        if (c.ok) {
            if (!encontrouOUltimoPasso) {
                EXPECT_TRUE(fechouNoFim) << saidaGfix.toStdString();
            }
        } else {
            EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.diz))) << r.erro.toStdString();
            EXPECT_TRUE(r.erro.contains(QStringLiteral("voltou a aceitar conexões"))) << r.erro.toStdString();
        }
        // Online again, holding the backup's rows or its own.
        EXPECT_EQ(situacao(), QStringLiteral("0"));
        EXPECT_EQ(conteudoDe(alvo), c.ok ? doBackup : antes);
        EXPECT_EQ(sobras(servidor.pasta()), QStringList{}) << r.erro.toStdString();
    }
}

namespace {

// The start of either program (the login connects the shop database of
// "Confp.ini"): the login shown on `banco`, what it said, and whether it
// got in.
bool entraNoBanco(JanelaDeTeste &janela, const QString &banco)
{
    DM->desconectaPrincipal();
    QString erro;
    EXPECT_TRUE(Config::setDatabaseName(banco, &erro)) << erro.toStdString();
    TFrmLogin login(&janela);
    login.show();
    QApplication::processEvents();
    const bool entrou = DM->principalConectado();
    login.hide();
    return entrou;
}

QStringList notasDeRestauracao(const QString &pasta)
{
    return QDir(pasta).entryList({QStringLiteral("restauracao-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

// The kill test's child: restores the backup of VENDRAL_RESTAURA_BACKUP over
// VENDRAL_RESTAURA_BANCO from the program folder VENDRAL_RESTAURA_PASTA and
// waits to be killed at the progress line that holds VENDRAL_RESTAURA_PONTO
// for the VENDRAL_RESTAURA_VEZ-th time. Run only by that test.
TEST(RestauracaoFilho, RestoresAndWaitsToBeKilled)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_RESTAURA_PASTA");
    if (pasta.isEmpty())
        GTEST_SKIP() << "started by the restore kill test only";
    Config::setProgramFolder(pasta);
    const QString ponto = qEnvironmentVariable("VENDRAL_RESTAURA_PONTO");
    const int vez = qEnvironmentVariable("VENDRAL_RESTAURA_VEZ").toInt();
    int vistas = 0;
    const ServicoFirebird::Resultado r = ServicoFirebird::restore(
        qEnvironmentVariable("VENDRAL_RESTAURA_BACKUP"), qEnvironmentVariable("VENDRAL_RESTAURA_BANCO"), true,
        [&](const QString &linha) {
            if (!linha.contains(ponto) || ++vistas != vez)
                return;
            std::fputs("pronto\n", stdout);
            std::fflush(stdout);
            for (;;)
                ::pause();
        });
    ADD_FAILURE() << "the restore ended before its stop: " << r.erro.toStdString() << "\n"
                  << r.linhas.join(QLatin1Char('\n')).toStdString();
}

// A restore on a server stopped at any step (the program killed) never
// leaves the shop shut or destroyed: the next start finishes it from the
// checked copy or brings the old database back, says which, and leaves the
// file's mode and no temporary database behind.
TEST_F(Backup, ARestoreOnAServerStoppedAtAnyStepIsFinishedOrUndoneByTheNextStart)
{
    NoServidor servidor(mainPath());
    if (!servidor.pronto())
        GTEST_SKIP() << "no local Firebird server";
    const QString alvo = servidor.lojaNoServidor();
    const QString backup = servidor.pasta() + QStringLiteral("/loja.gbk");
    const ServicoFirebird::Resultado feito = ServicoFirebird::backup(alvo, backup, {});
    ASSERT_TRUE(feito.ok) << feito.erro.toStdString();
    const QStringList doBackup = conteudoDe(alvo);
    // The shop's file belongs to the server's account, readable by it only
    // (where the test may give it so).
    const struct passwd *contaServidor = ::getpwnam("firebird");
    if (::geteuid() == 0 && contaServidor) {
        ASSERT_EQ(::chown(QFile::encodeName(servidor.loja()).constData(), contaServidor->pw_uid,
                          contaServidor->pw_gid),
                  0);
        ASSERT_TRUE(QFile::setPermissions(servidor.loja(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    const int modoAntes = modo(servidor.loja());

    struct Parada {
        const char *ponto; // the progress line the program is killed at
        int vez;           // its occurrence
        bool concluida;    // the next start finishes it (else it undoes it)
    };
    const Parada paradas[] = {
        {"fechado às outras estações", 1, false}, // shut, before the work
        {"created database", 1, false},           // the temporary database begun
        {"created database", 2, true},            // checked, the target being replaced
        {"substituído e conferido", 1, true},     // replaced, still shut
    };
    for (const Parada &p : paradas) {
        SCOPED_TRACE(p.ponto);
        // A change after the backup: what an undone restore keeps.
        ASSERT_NO_FATAL_FAILURE(
            executaEm(alvo, QStringLiteral("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (77, 'DEPOIS')")));
        const QStringList antes = conteudoDe(alvo);
        ASSERT_NE(antes, doBackup);

        DM->desconectaPrincipal();
        ASSERT_NO_FATAL_FAILURE(mataFilhoQuandoPronto(
            QStringLiteral("RestauracaoFilho.RestoresAndWaitsToBeKilled"),
            {{QStringLiteral("VENDRAL_RESTAURA_PASTA"), folder()},
             {QStringLiteral("VENDRAL_RESTAURA_BACKUP"), backup},
             {QStringLiteral("VENDRAL_RESTAURA_BANCO"), alvo},
             {QStringLiteral("VENDRAL_RESTAURA_PONTO"), QString::fromUtf8(p.ponto)},
             {QStringLiteral("VENDRAL_RESTAURA_VEZ"), QString::number(p.vez)}}));

        // The next start of either program.
        dialogs->clear();
        EXPECT_TRUE(entraNoBanco(*janela, alvo)) << dialogs->texts().join(QLatin1Char('\n')).toStdString();
        const QString ditos = dialogs->texts().join(QLatin1Char('\n'));
        EXPECT_TRUE(ditos.contains(QStringLiteral("interrompida"))) << ditos.toStdString();
        EXPECT_TRUE(ditos.contains(p.concluida ? QStringLiteral("foi concluída") : QStringLiteral("ficou como estava")))
            << ditos.toStdString();
        EXPECT_FALSE(ditos.contains(QStringLiteral("atualizado"))) << ditos.toStdString();
        DM->desconectaPrincipal();
        EXPECT_EQ(conteudoDe(alvo), p.concluida ? doBackup : antes);
        EXPECT_EQ(valor(alvo, QStringLiteral("SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE")), QStringLiteral("0"));
        // (The server makes the file anew with its own mode; only an
        // account that may change it can give the old one back.)
        if (::geteuid() == 0) {
            EXPECT_EQ(modo(servidor.loja()), modoAntes);
        }
        EXPECT_EQ(sobras(servidor.pasta()), QStringList{});
        EXPECT_EQ(notasDeRestauracao(folder()), QStringList{});
        // Undone: the change after the backup is there to be replaced again.
        if (!p.concluida) {
            ASSERT_NO_FATAL_FAILURE(executaEm(alvo, QStringLiteral("DELETE FROM EMPRESA WHERE CODEMPRESA = 77")));
        }
    }
}

// The same for a local file (embedded): the database stays whole, and the
// next start removes what the stopped restore left beside it.
TEST_F(Backup, ALocalRestoreStoppedHalfWayLeavesNothingAfterTheNextStart)
{
    const QString loja = folder() + QStringLiteral("/LOJA.FDB");
    ASSERT_TRUE(QFile::copy(mainPath(), loja));
    const QString backup = folder() + QStringLiteral("/loja.gbk");
    ASSERT_TRUE(ServicoFirebird::backup(loja, backup, {}).ok);
    const QStringList antes = conteudoDe(loja);

    DM->desconectaPrincipal();
    ASSERT_NO_FATAL_FAILURE(mataFilhoQuandoPronto(QStringLiteral("RestauracaoFilho.RestoresAndWaitsToBeKilled"),
                                                  {{QStringLiteral("VENDRAL_RESTAURA_PASTA"), folder()},
                                                   {QStringLiteral("VENDRAL_RESTAURA_BACKUP"), backup},
                                                   {QStringLiteral("VENDRAL_RESTAURA_BANCO"), loja},
                                                   {QStringLiteral("VENDRAL_RESTAURA_PONTO"), QStringLiteral("created database")},
                                                   {QStringLiteral("VENDRAL_RESTAURA_VEZ"), QStringLiteral("1")}}));
    EXPECT_EQ(sobras(folder()).size(), 1u);

    dialogs->clear();
    EXPECT_TRUE(entraNoBanco(*janela, loja)) << dialogs->texts().join(QLatin1Char('\n')).toStdString();
    const QString ditos = dialogs->texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(ditos.contains(QStringLiteral("interrompida")) && ditos.contains(QStringLiteral("ficou como estava")))
        << ditos.toStdString();
    EXPECT_EQ(sobras(folder()), QStringList{});
    EXPECT_EQ(notasDeRestauracao(folder()), QStringList{});
    DM->desconectaPrincipal();
    EXPECT_EQ(conteudoDe(loja), antes);
}

// A database without the shop's tables (another system's, or an empty one)
// is refused at the start with its name, and nothing is created in it.
TEST_F(Backup, ADatabaseWithoutTheShopsTablesIsRefusedAtTheStart)
{
    const QString esquema = folder() + QStringLiteral("/outro-sistema");
    ASSERT_TRUE(QDir().mkpath(esquema + QStringLiteral("/outro")));
    grava(esquema + QStringLiteral("/outro/001.sql"), "CREATE TABLE PEDIDOS (NUMERO INTEGER);\n");
    const QByteArray antes = qgetenv("VENDRAL_DB_DIR");
    qputenv("VENDRAL_DB_DIR", esquema.toLocal8Bit());
    const QString outro = folder() + QStringLiteral("/OUTRO.FDB");
    QString erro;
    const bool criado = DatabaseCreator::create(outro, QStringLiteral("outro"), &erro);
    qputenv("VENDRAL_DB_DIR", antes);
    if (antes.isEmpty())
        qunsetenv("VENDRAL_DB_DIR");
    ASSERT_TRUE(criado) << erro.toStdString();

    EXPECT_FALSE(entraNoBanco(*janela, outro));
    ASSERT_FALSE(dialogs->shown().empty());
    EXPECT_EQ(dialogs->shown().back().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(dialogs->last().contains(outro)) << dialogs->last().toStdString();
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("não tem as tabelas da loja"))) << dialogs->last().toStdString();
    EXPECT_EQ(valor(outro, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")),
              QStringLiteral("1"));
}
