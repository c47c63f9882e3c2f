#pragma once
// The environment a test gives the real program it starts as a child.
#include <QProcessEnvironment>
#include <QString>

// This process's environment on the given Qt platform. Under the sanitizers
// the child's leak check at exit stops every thread with a ptrace tracer,
// which some containers kill, failing the exit the test is about; the leaks
// are checked in the test programs' own processes.
inline QProcessEnvironment ambienteDoPrograma(const QString &plataforma)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), plataforma);
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               asan.isEmpty() ? QStringLiteral("detect_leaks=0") : asan + QStringLiteral(":detect_leaks=0"));
    return env;
}

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// This test program run again as a child on one test of its own
// (`teste`, "Suite.Test"), with `variaveis` added to its environment
// (offscreen, outside the caller's shards), and killed (kill -9) once it
// writes "pronto" on its standard output, where it waits to be killed. A
// failure stops the caller: call it through ASSERT_NO_FATAL_FAILURE.
// `morto` (optional) tells whether the child ended by the kill (a crash
// exit), not by itself between its "pronto" and the kill.
inline void mataFilhoQuandoPronto(const QString &teste, const std::vector<std::pair<QString, QString>> &variaveis,
                                  bool *morto = nullptr)
{
    QProcessEnvironment env = ambienteDoPrograma(QStringLiteral("offscreen"));
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    for (const auto &[nome, valor] : variaveis)
        env.insert(nome, valor);
    QProcess filho;
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::SeparateChannels);
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + teste});
    ASSERT_TRUE(filho.waitForStarted(30000));
    QByteArray saida;
    while (!saida.contains("pronto") && filho.state() == QProcess::Running) {
        filho.waitForReadyRead(1000);
        saida += filho.readAllStandardOutput();
    }
    ASSERT_TRUE(saida.contains("pronto")) << saida.constData() << filho.readAllStandardError().constData();
    ASSERT_EQ(::kill(pid_t(filho.processId()), SIGKILL), 0);
    ASSERT_TRUE(filho.waitForFinished(30000));
    if (morto)
        *morto = filho.exitStatus() == QProcess::CrashExit;
}
