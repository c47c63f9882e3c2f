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
