// Creating the databases from the command line, as a server install or a
// build machine does: no display, no window.
#include "core/DataModule.h"
#include "core/PasswordHash.h"
#include "support/Programa.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef VENDRAL2_BINARY
namespace {
// The program's environment with no display of any kind.
QProcessEnvironment semTela()
{
    QProcessEnvironment env = ambienteDoPrograma(QString());
    // Taken out after the helper has built the environment, so neither a value it put in nor one
    // inherited from a desktop session can give the child a display.
    for (const char *nome : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"})
        env.remove(QString::fromLatin1(nome));
    // The command line carries only the administrator's name; the password goes by this variable.
    // The check of the stored hash below uses the same literal, so the two change together.
    env.insert(QStringLiteral("VENDRAL_ADMIN_PASSWORD"), QStringLiteral("s3nh@ forte"));
    return env;
}
} // namespace

TEST(CriarBanco, RunsWithoutADisplayAndLeavesBothDatabasesWithTheAdministrator)
{
    auto pasta = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(pasta->isValid());
    const QString banco = QDir(pasta->path()).filePath(QStringLiteral("LOJA.FDB"));

    QProcess vendral;
    vendral.setProcessEnvironment(semTela());
    vendral.start(QStringLiteral(VENDRAL2_BINARY), {QStringLiteral("--pasta"), pasta->path(),
                                                    QStringLiteral("--criar-banco"), QStringLiteral("--admin"),
                                                    QStringLiteral("gerente"), banco});
    ASSERT_TRUE(vendral.waitForStarted(10000));
    // Closes the child's standard input: anything it tried to read there would meet the end of
    // input instead of waiting out the time limit.
    vendral.closeWriteChannel();
    const bool terminou = vendral.waitForFinished(120000);
    // ASSERT_TRUE leaves the test at once, so a child that hangs is killed and waited for before
    // the result is asserted.
    if (!terminou) {
        vendral.kill();
        vendral.waitForFinished(5000);
    }
    ASSERT_TRUE(terminou);
    const QString saida = QString::fromUtf8(vendral.readAllStandardOutput());
    const QString erros = QString::fromUtf8(vendral.readAllStandardError());
    ASSERT_EQ(vendral.exitStatus(), QProcess::NormalExit) << erros.toStdString();
    ASSERT_EQ(vendral.exitCode(), 0) << erros.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Banco de dados criado: ") + banco)) << saida.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(pasta->path()).filePath(QStringLiteral("VDR_PAR.VDR"))));

    // The shop database holds the administrator with the password given.
    const QString conexao = QStringLiteral("criar-banco-confere");
    {
        // The handle and the query live in this block only: removeDatabase() wants no copy of the
        // connection left when it is called.
        QString erro;
        QSqlDatabase db = TDM::openConnection(conexao, banco, &erro);
        ASSERT_TRUE(db.isOpen()) << erro.toStdString();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT NOME, SENHA, TIPO FROM USUARIO")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("GERENTE"));
        EXPECT_TRUE(PasswordHash::verify(QStringLiteral("s3nh@ forte"), q.value(1).toString()));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("A"));
        // A second row would mean that another user was created besides GERENTE.
        EXPECT_FALSE(q.next());
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
    TestDb::guardaAteOFim(std::move(pasta));
}
#endif
