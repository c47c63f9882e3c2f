// The look-up connection keeps one transaction open for its whole life: it
// must still see what others commit, never wait for what they have not
// committed, write nothing, and hold back no clean-up of old row versions.
#include "core/DataModule.h"
#include "core/LeituraContinua.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QSqlQuery>

class LeituraContinuaTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("INSERT INTO JANELAS (COD_ID, JANELA) VALUES (1, 'ANTES')"));
    }
    static QString janela(QSqlDatabase db)
    {
        return Sql::valor(db, QStringLiteral("SELECT JANELA FROM JANELAS WHERE COD_ID = 1")).toString();
    }
    static void muda(const QString &valor)
    {
        Transaction tx(DM->IBDatabase1());
        Sql::executa(tx, QStringLiteral("UPDATE JANELAS SET JANELA = ? WHERE COD_ID = 1"), {valor});
        tx.commit();
    }
};

TEST_F(LeituraContinuaTest, SeesWhatOthersCommitAndNeverWaitsForTheRest)
{
    LeituraContinua leitura(DM->IBDatabase1());
    QSqlDatabase db = leitura.banco();
    ASSERT_TRUE(leitura.continua());
    EXPECT_NE(db.connectionName(), DM->IBDatabase1().connectionName());
    EXPECT_EQ(janela(db), QStringLiteral("ANTES"));
    const QVariant transacao = Sql::valor(db, QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"));

    muda(QStringLiteral("DEPOIS"));
    EXPECT_EQ(janela(leitura.banco()), QStringLiteral("DEPOIS"));

    // A change not yet committed: the last committed value, at once.
    {
        Transaction tx(DM->IBDatabase1());
        Sql::executa(tx, QStringLiteral("UPDATE JANELAS SET JANELA = 'PENDENTE' WHERE COD_ID = 1"));
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(janela(leitura.banco()), QStringLiteral("DEPOIS"));
        EXPECT_LT(t.elapsed(), 1000);
    }
    // Still the one transaction, and it writes nothing.
    EXPECT_EQ(Sql::valor(leitura.banco(), QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")), transacao);
    EXPECT_THROW(Sql::consulta(leitura.banco(), QStringLiteral("UPDATE JANELAS SET JANELA = 'X' WHERE COD_ID = 1")),
                 DbError);
    EXPECT_EQ(janela(DM->IBDatabase1()), QStringLiteral("DEPOIS"));

    // The main connection's transactions are the usual read-write ones.
    muda(QStringLiteral("POR FIM"));
    EXPECT_EQ(janela(DM->IBDatabase1()), QStringLiteral("POR FIM"));

    // Old versions can still be cleaned up: the oldest snapshot the engine
    // keeps moves past the look-up's transaction.
    for (int i = 0; i < 3; ++i)
        muda(QStringLiteral("V%1").arg(i));
    const qint64 maisAntiga =
        Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT MON$OLDEST_SNAPSHOT FROM MON$DATABASE")).toLongLong();
    EXPECT_GT(maisAntiga, transacao.toLongLong());
}

TEST_F(LeituraContinuaTest, WithoutAnOpenMainConnectionItIsTheMainOne)
{
    QSqlDatabase fechada = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("leitura-fechada"));
    {
        LeituraContinua leitura(fechada);
        EXPECT_EQ(leitura.banco().connectionName(), QStringLiteral("leitura-fechada"));
        EXPECT_FALSE(leitura.continua());
    }
    fechada = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("leitura-fechada"));
}
