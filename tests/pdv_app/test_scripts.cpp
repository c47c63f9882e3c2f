// The steps of the scripts (scripts/pdv-passos.sh for run-pos.sh,
// scripts/test-passos.sh for test.sh), run by bash on a temporary folder as
// the scripts run them.
#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <pwd.h>
#include <grp.h>
#include <unistd.h>

namespace {

// The starting -1 stands for a run with no usable exit code: bash did not start, ran past the time
// limit or was killed by a signal. Callers therefore never mistake such a run for success.
struct Saida {
    int codigo = -1;
    QString erro;
};

// Sources `arquivo` of scripts/ and runs `comando` with `args` in bash, as
// the scripts do (errexit, nounset, pipefail).
Saida roda(const char *arquivo, const QString &comando, const QStringList &args = {})
{
    QProcess bash;
    // With `bash -c`, the first argument after the command text becomes $0 and the following ones
    // $1 onwards. The script's path thus travels as $0, and `args` reach the function through "$@"
    // with their spaces intact. For example, `aponta_confp` with a folder and a name runs as
    // `aponta_confp "$1" "$2"`. `comando` itself is pasted in as shell text, so it must be valid
    // bash.
    QStringList a{QStringLiteral("-c"),
                  QStringLiteral("set -euo pipefail; source \"$0\"; ") + comando + QStringLiteral(" \"$@\""),
                  QStringLiteral(VENDRAL_SCRIPTS "/") + QLatin1String(arquivo)};
    a << args;
    bash.start(QStringLiteral("bash"), a);
    Saida s;
    // False both when 30 s pass and when bash could not start; the result then keeps -1 and an
    // empty `erro`.
    if (!bash.waitForFinished(30000))
        return s;
    // exitCode() has a meaning only after a normal exit, hence the check of exitStatus() first.
    s.codigo = bash.exitStatus() == QProcess::NormalExit ? bash.exitCode() : -1;
    s.erro = QString::fromUtf8(bash.readAllStandardError());
    return s;
}

// A file that cannot be opened reads as empty, so a comparison with non-empty expected bytes fails
// instead of stopping the test.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool grava(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    // Opened without QIODevice::Text, so CR LF and LF reach the disk as given. The folder must
    // already exist, since opening a file does not create it.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

// run-pos.sh points "Confp.ini" at the server at every start: the NAME key of
// CONFIG is written once, whatever the file's line ends, and the rest of the
// file stays byte for byte; run again, nothing changes.
TEST(ScriptRunPos, ConfpNameIsWrittenOnceAndTheRestOfTheFileKept)
{
    const QByteArray nome = "localhost:/srv/C/VENDRAL2/VENDRAL.SQL";
    struct Caso {
        const char *descricao;
        // A null array means that no file exists before the step, which is not the same as an
        // empty file.
        QByteArray antes;
        QByteArray depois;
    };
    // Besides the value, the cases fix the layout: a new file gets CR LF, while an LF file keeps
    // LF even in the lines added. A missing key goes after the section's last key and before the
    // blank line that follows. Of repeated keys the first stays, and `name = ` with another case
    // and spacing counts as a repeat.
    const Caso casos[] = {
        {"no file", QByteArray(), "[CONFIG]\r\nNAME=" + nome + "\r\n"},
        {"the program's own file (CR LF), another path",
         "; Vendral\r\n[CONFIG]\r\nNAME=C:\\VENDRAL2\\VENDRAL.SQL\r\nQTD_LINHA_ORCAMENTO=66\r\n\r\n[TEF]\r\n"
         "HIPER_REQ=C:\\HIPER\\REQ\\\r\n",
         "; Vendral\r\n[CONFIG]\r\nNAME=" + nome + "\r\nQTD_LINHA_ORCAMENTO=66\r\n\r\n[TEF]\r\nHIPER_REQ=C:\\HIPER\\REQ\\\r\n"},
        {"CR LF, section without the key, another section after it",
         "[config]\r\nQTD_LINHA_ORCAMENTO=66\r\n\r\n[TEF]\r\nTEF_DIAL_REQ=C:\\\r\n",
         "[config]\r\nQTD_LINHA_ORCAMENTO=66\r\nNAME=" + nome + "\r\n\r\n[TEF]\r\nTEF_DIAL_REQ=C:\\\r\n"},
        {"LF, no CONFIG section, no end on the last line", "[TEF]\nHIPER_REQ=C:\\", "[TEF]\nHIPER_REQ=C:\\\n[CONFIG]\nNAME=" + nome + "\n"},
        {"the key repeated by an earlier version of the script",
         "[CONFIG]\r\nNAME=" + nome + "\r\nname = " + nome + "\r\nNAME=" + nome + "\r\nX=1\r\n",
         "[CONFIG]\r\nNAME=" + nome + "\r\nX=1\r\n"},
        {"already right", "[CONFIG]\r\nNAME=" + nome + "\r\n", "[CONFIG]\r\nNAME=" + nome + "\r\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        QTemporaryDir pasta;
        const QString ini = pasta.filePath(QStringLiteral("Confp.ini"));
        // isNull(), not isEmpty(), keeps the "no file" case from creating an empty Confp.ini.
        if (!c.antes.isNull()) {
            ASSERT_TRUE(grava(ini, c.antes));
        }
        // The second pass starts from what the first one wrote and is held to the same `depois`,
        // so a step that added NAME again would fail with `vez` at 2.
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez);
            const Saida s = roda("pdv-passos.sh", QStringLiteral("aponta_confp"), {pasta.path(), QString::fromUtf8(nome)});
            ASSERT_EQ(s.codigo, 0) << s.erro.toStdString();
            EXPECT_EQ(le(ini), c.depois);
            // Reads the value back through IniFile as well, so right bytes that the reader does
            // not understand would still fail. The `[config]` case also needs a lookup that
            // ignores case.
            EXPECT_EQ(IniFile(ini).value(QStringLiteral("CONFIG"), QStringLiteral("NAME")), QString::fromUtf8(nome));
        }
        // Nothing left beside it.
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("Confp.ini")});
    }
}

// The shop database belongs to the database server's user and group, and
// no other local user may read or write it.
TEST(ScriptRunPos, TheShopDatabaseIsTheServersOnly)
{
    // Both pointers lead to storage owned by the C library: they are not freed here, and another
    // getpwnam or getgrnam call could overwrite what the checks below read.
    const passwd *firebird = ::getpwnam("firebird");
    const group *grupo = ::getgrnam("firebird");
    if (!firebird || !grupo)
        GTEST_SKIP() << "no user firebird";
    // Giving a file to another user needs root. As root the sudo probe is not run; otherwise `-n`
    // makes sudo fail rather than wait for a password.
    if (::geteuid() != 0 && QProcess::execute(QStringLiteral("sudo"), {QStringLiteral("-n"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "neither root nor sudo without a password";
    QTemporaryDir pasta;
    const QString banco = pasta.filePath(QStringLiteral("C/VENDRAL2/VENDRAL.SQL"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(banco).path()));
    ASSERT_TRUE(grava(banco, "banco"));
    // Starts open to everybody, so that the 0660 expected below must come from the step and not
    // from the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(banco).constData(), 0666), 0);
    const Saida s = roda("pdv-passos.sh", QStringLiteral("entrega_banco"), {banco});
    ASSERT_EQ(s.codigo, 0) << s.erro.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(banco).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, firebird->pw_uid);
    EXPECT_EQ(st.st_gid, grupo->gr_gid);
    // The mask drops the file type bits and leaves the nine permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0660u) << std::oct << (st.st_mode & 0777);
    // The server reaches it through its folders.
    for (QString d = QFileInfo(banco).path(); d != QLatin1String("/"); d = QFileInfo(d).path()) {
        struct stat sd {};
        ASSERT_EQ(::stat(QFile::encodeName(d).constData(), &sd), 0);
        // Search permission for others is what lets a different user pass through a folder.
        // QTemporaryDir creates its folder for the owner alone, so the step has to open it.
        EXPECT_TRUE(sd.st_mode & S_IXOTH) << d.toStdString();
    }
    // Given back, so the temporary folder can go.
    if (::chown(QFile::encodeName(banco).constData(), ::geteuid(), ::getegid()) != 0)
        ADD_FAILURE() << "could not take the file back";
}

// The sanitizer run retries a failed test program only when the leak
// checker's tracer died as it exited, after every test passed; any other
// failure, also beside such a death, fails the run.
TEST(ScriptTeste, OnlyTheLeakTracersDeathIsRetried)
{
    // The passed summary comes before the tracer's messages: the tests had finished and the
    // failure belongs to the exit.
    const QByteArray morte = "[  PASSED  ] 12 tests.\n==123==LeakSanitizer has encountered a fatal error.\n"
                             "==123==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)\n"
                             "Tracer caught signal 11: addr=0x0 pc=0x1 sp=0x2\n";
    const QByteArray teste = "[  FAILED  ] Caixa.Abre\n 1 FAILED TEST\n";
    const QByteArray vazamento = "==9==ERROR: LeakSanitizer: detected memory leaks\n";
    const QByteArray ub = "src/x.cpp:10:5: runtime error: signed integer overflow\n";
    struct Programa {
        QByteArray nome;
        QByteArray saida;
        bool falhou;
    };
    struct Caso {
        const char *descricao;
        std::vector<Programa> programas;
        int esperado; // 0: run again
    };
    // One failure of another kind outweighs any number of tracer deaths, within one program or
    // across two. With no failure there is nothing to retry, so that case expects 1 too.
    const Caso casos[] = {
        {"the tracer died", {{"tests_core/0", morte, true}, {"tests_ui/1", "[  PASSED  ] 3 tests.\n", false}}, 0},
        {"two programs, both the tracer", {{"tests_core/0", morte, true}, {"tests_pos/2", morte, true}}, 0},
        {"a failed test", {{"tests_core/0", teste, true}}, 1},
        {"a failed test and the tracer's death", {{"tests_core/0", teste + morte, true}}, 1},
        {"the tracer in one, a leak in another", {{"tests_core/0", morte, true}, {"tests_ui/1", vazamento, true}}, 1},
        {"undefined behaviour", {{"tests_sales/0", ub, true}}, 1},
        {"a time-out", {{"tests_sales/0", "[ RUN      ] X.Y\n", true}}, 1},
        {"nothing failed", {{"tests_core/0", "[  PASSED  ] 1 test.\n", false}}, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        QTemporaryDir build;
        const QString temp = build.filePath(QStringLiteral("Testing/Temporary"));
        ASSERT_TRUE(QDir().mkpath(temp));
        // The logs as CTest leaves them.
        QByteArray log = "Start testing: Dec 15 06:00 UTC\n----------------------------------------------------------\n";
        QByteArray falhas;
        int i = 0;
        for (const Programa &p : c.programas) {
            ++i;
            // Position and total, such as "1/2" for the first of two programs.
            const QByteArray n = QByteArray::number(i) + "/" + QByteArray::number(int(c.programas.size()));
            log += n + " Testing: " + p.nome + "\n" + n + " Test: " + p.nome + "\nCommand: \"/b/" + p.nome
                   + "\"\nDirectory: /b\n\"" + p.nome + "\" start time: Dec 15 06:00 UTC\nOutput:\n"
                   + "----------------------------------------------------------\n" + p.saida + "<end of output>\n"
                   + "Test time =   1.00 sec\n----------------------------------------------------------\n"
                   + (p.falhou ? "Test Failed.\n" : "Test Passed.\n") + "\"" + p.nome + "\" end time: Dec 15 06:01 UTC\n"
                   + "\"" + p.nome + "\" time elapsed: 00:00:01\n----------------------------------------------------------\n\n";
            // The failed list uses the same 1-based number as the log, for example
            // "1:tests_core/0".
            if (p.falhou)
                falhas += QByteArray::number(i) + ":" + p.nome + "\n";
        }
        ASSERT_TRUE(grava(temp + QStringLiteral("/LastTest.log"), log));
        // Without a failure the list is not written at all, so the step meets a folder holding
        // just LastTest.log.
        if (!falhas.isEmpty()) {
            ASSERT_TRUE(grava(temp + QStringLiteral("/LastTestsFailed.log"), falhas));
        }
        const Saida s = roda("test-passos.sh", QStringLiteral("falhas_so_do_rastreador"), {build.path()});
        // Any code but 0 is folded into 1, as the cases tell apart only "run again" and "do not".
        EXPECT_EQ(s.codigo == 0 ? 0 : 1, c.esperado) << s.erro.toStdString();
    }
}
