// A row that another workstation changed and has not committed is waited for
// no longer than the lock wait of "vendral.ini"; then the action runs again
// or says that another workstation is busy. Nothing of it is written.
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/EsperaBloqueio.h"
#include "core/IniFile.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "support/OutraEstacao.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

class EsperaBloqueioTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("INSERT INTO JANELAS (COD_ID, JANELA) VALUES (1, 'LIVRE')"));
    }
    void TearDown() override
    {
        EsperaBloqueio::define(EsperaBloqueio::PadraoSegundos);
        DbTest::TearDown();
    }
    // Writes the setting and reconnects, as a workstation does at its login.
    void limite(const QString &segundos)
    {
        IniFile ini(Config::settingsPath());
        ini.setValue(QStringLiteral("BANCO"), QStringLiteral("TEMPO_BLOQUEIO"), segundos);
        ASSERT_TRUE(ini.save());
        QString erro;
        ASSERT_TRUE(DM->conectaPrincipal(Config::databaseName(), &erro)) << erro.toStdString();
    }
    QString janela() { return scalar(QStringLiteral("SELECT JANELA FROM JANELAS WHERE COD_ID = 1")).toString(); }
};

TEST_F(EsperaBloqueioTest, TheSettingComesFromVendralIniWithItsDefault)
{
    EXPECT_EQ(Config::lockWaitSeconds(), 5); // db/defaults.ini
    EXPECT_EQ(EsperaBloqueio::segundos(), 5);
    const struct {
        const char *valor;
        int segundos;
    } casos[] = {{"2", 2}, {"0", 1}, {"-4", 1}, {"dois", 5}, {"", 5}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        limite(QString::fromLatin1(c.valor));
        EXPECT_EQ(Config::lockWaitSeconds(), c.segundos);
        EXPECT_EQ(EsperaBloqueio::segundos(), c.segundos);
    }
}

// The guard's transaction, the action run again, and a statement the driver
// runs in a transaction of its own: each gives up on the held row instead of
// waiting for it, and the other workstation's change is not overwritten.
TEST_F(EsperaBloqueioTest, AHeldRowIsWaitedForNoLongerThanTheLimit)
{
    limite(QStringLiteral("1"));
    OutraEstacao outra(mainPath());
    ASSERT_EQ(outra.executa([](Transaction &tx) {
        Sql::executa(tx, QStringLiteral("UPDATE JANELAS SET JANELA = 'OUTRA' WHERE COD_ID = 1"));
    }),
              QString());
    const QString atualiza = QStringLiteral("UPDATE JANELAS SET JANELA = 'AQUI' WHERE COD_ID = 1");

    QElapsedTimer tempo;
    tempo.start();
    {
        Transaction tx(db());
        EXPECT_THROW(Sql::executa(tx, atualiza), ConflitoConcorrente);
    }
    EXPECT_LT(tempo.elapsed(), 10000);

    tempo.restart();
    int vezes = 0;
    try {
        emTransacao(db(), [&](Transaction &tx) {
            ++vezes;
            Sql::executa(tx, atualiza);
        });
        ADD_FAILURE() << "the held row was written";
    } catch (const RegistroOcupado &e) {
        EXPECT_EQ(e.text(), EsperaBloqueio::mensagemOcupado());
        EXPECT_EQ(e.text(), QStringLiteral("Outra estação está trabalhando neste registro; tente novamente em instantes."));
    }
    EXPECT_GE(vezes, 1);
    EXPECT_LT(tempo.elapsed(), 10000);

    tempo.restart();
    {
        QSqlQuery q(db());
        EXPECT_FALSE(q.exec(atualiza));
    }
    EXPECT_LT(tempo.elapsed(), 10000);
    EXPECT_EQ(janela(), QStringLiteral("LIVRE"));

    // Once the other workstation lets go, the same action goes through.
    outra.desfaz();
    emTransacao(db(), [&](Transaction &tx) { Sql::executa(tx, atualiza); });
    EXPECT_EQ(janela(), QStringLiteral("AQUI"));
}

// The other workstation commits while this one waits: the wait ends at once
// with the conflict, and the action, run again, sees the committed row.
TEST_F(EsperaBloqueioTest, ACommitOfTheOtherSideEndsTheWaitAndTheActionRunsAgain)
{
    limite(QStringLiteral("60")); // the other side's commit, not the limit, ends the wait
    OutraEstacao outra(mainPath());
    ASSERT_EQ(outra.executa([](Transaction &tx) {
        Sql::executa(tx, QStringLiteral("UPDATE JANELAS SET JANELA = 'OUTRA' WHERE COD_ID = 1"));
    }),
              QString());
    outra.confirmaQuandoEsperando(QStringLiteral("JANELA || '+'"));
    QStringList vistas;
    emTransacao(db(), [&](Transaction &tx) {
        vistas << Sql::valor(tx, QStringLiteral("SELECT JANELA FROM JANELAS WHERE COD_ID = 1")).toString();
        Sql::executa(tx, QStringLiteral("UPDATE JANELAS SET JANELA = JANELA || '+' WHERE COD_ID = 1"));
    });
    outra.aguarda();
    EXPECT_TRUE(outra.viuEspera());
    EXPECT_EQ(vistas, (QStringList{"LIVRE", "OUTRA"}));
    EXPECT_EQ(janela(), QStringLiteral("OUTRA+"));
}
