// A database server that stops answering, or that is restarted, through a
// relay of the test's own (the shared server is never stopped): a waiting
// action ends after the setting's wait with the program's own message and
// leaves nothing half-written, and the next action connects again by itself.
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/VigiaServidor.h"
#include "support/LojaNoServidor.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

class ServidorInstavel : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("INSERT INTO JANELAS (COD_ID, JANELA) VALUES (1, 'ANTES')"));
        m_loja = std::make_unique<LojaNoServidor>(mainPath(), 1);
        if (!m_loja->pronta())
            GTEST_SKIP() << "no local Firebird server";
        QString erro;
        ASSERT_TRUE(m_loja->conecta(&erro)) << erro.toStdString();
        ASSERT_EQ(VigiaServidor::segundos(), 1);
    }
    void TearDown() override
    {
        VigiaServidor::defineOciosa(2000);
        m_loja.reset();
        DbTest::TearDown();
    }
    QString janelaNoServidor()
    {
        return m_loja->valorDireto(QStringLiteral("SELECT JANELA FROM JANELAS WHERE COD_ID = 1")).toString();
    }
    static void grava(const QString &janela)
    {
        Transaction tx(DM->IBDatabase1());
        Sql::executa(tx, QStringLiteral("UPDATE JANELAS SET JANELA = ? WHERE COD_ID = 1"), {janela});
        tx.commit();
    }
    std::unique_ptr<LojaNoServidor> m_loja;
};

bool temIngles(const QString &texto)
{
    return texto.contains(QLatin1String("Error")) || texto.contains(QLatin1String("connection"));
}

} // namespace

// A transaction's start, a statement and a commit left without an answer:
// each ends after the wait (the setting's second, and as much again for the
// new attach that finds the server silent) with the program's message; the
// statement wrote nothing, the commit is told as one to confirm. The next
// action connects again.
TEST_F(ServidorInstavel, AFrozenServerEndsTheWaitWithTheMessageAndTheNextActionConnectsAgain)
{
    enum Congela { NoInicio, NaInstrucao, NaConclusao };
    const struct {
        const char *caso;
        Congela quando;
        const char *mensagem;
    } casos[] = {
        {"início", NoInicio, "Nada dela foi gravado."},
        {"instrução", NaInstrucao, "Nada dela foi gravado."},
        {"conclusão", NaConclusao, "confira se foi gravada"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QString texto;
        QElapsedTimer relogio;
        const auto congela = [&] {
            m_loja->rele().congela(true);
            relogio.start();
        };
        try {
            if (c.quando == NoInicio)
                congela();
            Transaction tx(DM->IBDatabase1());
            if (c.quando == NaInstrucao)
                congela();
            Sql::executa(tx, QStringLiteral("UPDATE JANELAS SET JANELA = 'NO MEIO' WHERE COD_ID = 1"));
            if (c.quando == NaConclusao)
                congela();
            tx.commit();
        } catch (const DbError &e) {
            texto = e.text();
        }
        const qint64 gasto = relogio.elapsed();
        EXPECT_GE(gasto, 900);
        EXPECT_LE(gasto, 6000);
        EXPECT_TRUE(texto.contains(QStringLiteral("não respondeu em 1 segundos e a operação foi interrompida")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.mensagem))) << texto.toStdString();
        EXPECT_FALSE(temIngles(texto)) << texto.toStdString();
        m_loja->rele().congela(false);
        if (c.quando != NaConclusao) {
            EXPECT_EQ(janelaNoServidor(), QStringLiteral("ANTES"));
        }
        // The server answers again: the next action reconnects and saves.
        ASSERT_NO_THROW(grava(QStringLiteral("DEPOIS"))) << c.caso;
        EXPECT_EQ(janelaNoServidor(), QStringLiteral("DEPOIS"));
        grava(QStringLiteral("ANTES"));
    }
}

// Restarted: every connection dropped. The next action, in a transaction of
// its own or a read, connects again and goes through; none sees the
// library's English.
TEST_F(ServidorInstavel, AfterARestartTheNextActionConnectsAgainByItself)
{
    const struct {
        const char *caso;
        int ociosaMs; // 0: the action comes after a pause
    } casos[] = {{"logo depois", 600000}, {"depois de uma pausa", 0}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        VigiaServidor::defineOciosa(c.ociosaMs);
        ASSERT_EQ(Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT COUNT(*) FROM JANELAS")).toInt(), 1);
        m_loja->rele().reinicia();
        QTest::qWait(100);
        try {
            grava(QString::fromUtf8(c.caso).toUpper());
        } catch (const DbError &e) {
            ADD_FAILURE() << e.text().toStdString();
        }
        EXPECT_EQ(janelaNoServidor(), QString::fromUtf8(c.caso).toUpper());
        m_loja->rele().reinicia();
        QTest::qWait(100);
        try {
            EXPECT_EQ(Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT JANELA FROM JANELAS WHERE COD_ID = 1"))
                          .toString(),
                      QString::fromUtf8(c.caso).toUpper());
        } catch (const DbError &e) {
            // Right after the drop, with nothing failed yet, a plain read meets
            // the loss: said in Portuguese, and the next one reconnects.
            EXPECT_EQ(c.ociosaMs, 600000) << e.text().toStdString();
            EXPECT_FALSE(temIngles(e.text())) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("foi perdida"))) << e.text().toStdString();
            EXPECT_EQ(Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT JANELA FROM JANELAS WHERE COD_ID = 1"))
                          .toString(),
                      QString::fromUtf8(c.caso).toUpper());
        }
    }
}
