// Both real programs on one shop database through the local Firebird
// server, as scripts/run-pos.sh starts them: the back office from its
// folder, the till from its own (its own parameters database and emulated
// printer), both "Confp.ini" naming "localhost:<the database>" and the
// server's password given in the environment. Each one's login holds its
// own attachment at the same time; both end cleanly on SIGTERM.
//
// Needs the local Firebird server (VENDRAL_TEST_SERVER_PASSWORD); skipped
// without it.
#include "PdvTest.h"

#include "core/Config.h"
#include "core/IniFile.h"
#include "core/Sql.h"
#include "support/Conexoes.h"
#include "support/Programa.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

namespace {

QString senhaServidor()
{
    return qEnvironmentVariable("VENDRAL_TEST_SERVER_PASSWORD");
}


void aponta(const QString &pasta, const QString &banco)
{
    IniFile ini(QDir(pasta).filePath(QStringLiteral("Confp.ini")));
    ini.setValue(QStringLiteral("CONFIG"), QStringLiteral("NAME"), banco);
    ASSERT_TRUE(ini.save());
}

} // namespace

TEST_F(PdvTest, BothProgramsRunSideBySideOnOneServerDatabase)
{
    if (senhaServidor().isEmpty())
        GTEST_SKIP() << "no local Firebird server";
    // The server runs as its own user: the shop database goes to a folder
    // it can reach.
    QTemporaryDir compartilhada(QDir::tempPath() + QStringLiteral("/vendral-pdv-XXXXXX"));
    ASSERT_TRUE(compartilhada.isValid());
    QFile::setPermissions(compartilhada.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                    | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                    | QFileDevice::ExeOther);
    const QString arquivo = compartilhada.path() + QStringLiteral("/LOJA.FDB");
    DM->desconectaPrincipal();
    DM->IBDatabaseParametro().close();
    ASSERT_TRUE(QFile::copy(mainPath(), arquivo));
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                       | QFileDevice::WriteOther);
    const QString banco = QStringLiteral("localhost:") + arquivo;

    // The till's folder: its own parameters database (each program opens
    // its own embedded) and its printer.
    QTemporaryDir pdv;
    ASSERT_TRUE(pdv.isValid());
    ASSERT_TRUE(QFile::copy(Config::parameterDatabasePath(), pdv.filePath(QStringLiteral("VDR_PAR.VDR"))));
    aponta(folder(), banco);
    aponta(pdv.path(), banco);
    // The till's printer, as ecfctl makes it.
    {
        Ecf::EmuladorEcf ecf(pdv.filePath(QStringLiteral("ECF")));
        ASSERT_TRUE(ecf.cria(Ecf::Fabricante::Bematech));
    }
    // The observer's own connection reads the password from the fixture's settings.
    {
        IniFile ini(Config::settingsPath());
        ini.setValue(QStringLiteral("BANCO"), QStringLiteral("SENHA"), senhaServidor());
        ASSERT_TRUE(ini.save());
    }

    QProcessEnvironment env = ambienteDoPrograma(QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), senhaServidor());
    QProcess retaguarda;
    QProcess caixa;
    for (QProcess *p : {&retaguarda, &caixa}) {
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
    }
    auto fim = qScopeGuard([&] {
        for (QProcess *p : {&retaguarda, &caixa})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    });
    retaguarda.setWorkingDirectory(folder());
    retaguarda.start(QStringLiteral(VENDRAL2_BINARY), {QStringLiteral("--pasta"), folder()});
    caixa.setWorkingDirectory(pdv.path());
    caixa.start(QStringLiteral(VENDRAL1_BINARY), {QStringLiteral("--pasta"), pdv.path()});
    ASSERT_TRUE(retaguarda.waitForStarted(10000));
    ASSERT_TRUE(caixa.waitForStarted(10000));

    // Both logins connect the same database at once.
    QElapsedTimer espera;
    espera.start();
    while ((conexoesDe(banco, retaguarda.processId()) <= 0 || conexoesDe(banco, caixa.processId()) <= 0)
           && espera.elapsed() < 30000)
        QThread::msleep(100);
    EXPECT_GT(conexoesDe(banco, retaguarda.processId()), 0) << "the back office never connected";
    EXPECT_GT(conexoesDe(banco, caixa.processId()), 0) << "the till never connected";
    // The till took its own emulated printer.
    EXPECT_TRUE(QFile::exists(pdv.filePath(QStringLiteral("ECF/ecf.lock"))));

    for (QProcess *p : {&retaguarda, &caixa}) {
        ASSERT_EQ(::kill(pid_t(p->processId()), SIGTERM), 0);
        EXPECT_TRUE(p->waitForFinished(10000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    QString erro;
    EXPECT_TRUE(DM->conectaParametro(&erro)) << erro.toStdString();
}
