// SIGTERM ends the real programs cleanly from any box, the first ones
// included: the box that says the workstation's parameters database
// ("VDR_PAR.VDR") cannot be opened comes right after the database client
// library's first attachment, which puts handlers of its own in place.
#include "support/Programa.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

TEST(SinaisPrograma, SigtermEndsTheProgramWhileTheParametersDatabaseErrorIsShown)
{
    const struct {
        const char *nome;
        const char *binario;
    } programas[] = {{"VENDRAL1", VENDRAL1_BINARY}, {"VENDRAL2", VENDRAL2_BINARY}};
    for (const auto &p : programas) {
        SCOPED_TRACE(p.nome);
        QTemporaryDir pasta;
        // Not a database; the shop database on a server, so that nothing is
        // asked about it before the parameters database is opened.
        QFile vdr(pasta.filePath(QStringLiteral("VDR_PAR.VDR")));
        ASSERT_TRUE(vdr.open(QIODevice::WriteOnly));
        vdr.write("isto nao e um banco de dados\n");
        vdr.close();
        QFile confp(pasta.filePath(QStringLiteral("Confp.ini")));
        ASSERT_TRUE(confp.open(QIODevice::WriteOnly));
        confp.write("[CONFIG]\r\nNAME=localhost:/nao/existe/VENDRAL.SQL\r\n");
        confp.close();

        QProcess programa;
        programa.setProcessEnvironment(ambienteDoPrograma(QStringLiteral("offscreen")));
        programa.setWorkingDirectory(pasta.path());
        programa.start(QString::fromUtf8(p.binario), {QStringLiteral("--pasta"), pasta.path()});
        ASSERT_TRUE(programa.waitForStarted(10000));
        // The error goes to the log as its box shows (a program that does
        // not log it has shown its box well before the time given here).
        QByteArray log;
        QElapsedTimer espera;
        espera.start();
        while (!log.contains("VDR_PAR.VDR") && programa.state() == QProcess::Running && espera.elapsed() < 60000) {
            programa.waitForReadyRead(100);
            log += programa.readAllStandardError();
        }
        ASSERT_EQ(programa.state(), QProcess::Running) << "ended without a signal: " << log.toStdString();
        // The box is up (offscreen) and waits for an answer.
        QThread::msleep(300);
        ASSERT_EQ(::kill(pid_t(programa.processId()), SIGTERM), 0);
        // Generous: a loaded machine is slow to end a program, and a program
        // that ignores the signal never ends at all.
        const bool terminou = programa.waitForFinished(30000);
        if (!terminou) {
            programa.kill();
            programa.waitForFinished(5000);
        }
        ASSERT_TRUE(terminou) << "still running 30 s after SIGTERM";
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programa.exitCode(), 0);
    }
}
