// The product rules without the window: two workstations adding products
// at once never share a code, the zero fill, the searches.
#include "registers/ProdutosFixture.h"

#include "registers/products/logic/Produtos.h"

#include "core/Config.h"
#include "core/Sql.h"
#include "support/Operacao.h"

namespace {

class ProdutosLogicaTest : public ProdutosTest {
protected:
    // Another workstation's connection to the shop database.
    QSqlDatabase outraEstacao()
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("outra"));
        c.setDatabaseName(mainPath());
        c.setUserName(Config::dbUser());
        c.setPassword(Config::dbPassword());
        c.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        EXPECT_TRUE(c.open()) << c.lastError().text().toStdString();
        return c;
    }
    void TearDown() override
    {
        if (QSqlDatabase::contains(QStringLiteral("outra"))) {
            QSqlDatabase::database(QStringLiteral("outra"), false).close();
            QSqlDatabase::removeDatabase(QStringLiteral("outra"));
        }
        ProdutosTest::TearDown();
    }
};

// Our transaction read the largest code before the other workstation
// stored the next one: the code after it is taken.
TEST_F(ProdutosLogicaTest, TwoWorkstationsNeverShareACode)
{
    produto(1, "7890000000017");
    {
        QSqlDatabase outra = outraEstacao();
        Transaction tx(DM->IBDatabase1());
        EXPECT_EQ(Sql::valor(tx, "SELECT MAX(CODPRODUTO) FROM PRODUTOS").toInt(), 1); // our snapshot
        {
            Transaction deles(outra);
            Sql::executa(deles, "INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS) VALUES (2, '7890000000024')");
            deles.commit();
        }
        EXPECT_EQ(Produtos::novoProduto(tx, 1, QDate(2026, 12, 13)), 3);
        tx.commit();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 3);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT CODPRODUTO) FROM PRODUTOS").toInt(), 3);
    EXPECT_EQ(scalar("SELECT EST_CODIGO_PRO FROM ESTOQUE WHERE EST_CODFILIAL = 1").toInt(), 3);
    // The same code can never be stored twice, whatever the bar codes.
    EXPECT_THROW(emUmaTransacao([](Transaction &tx) {
                     Sql::executa(tx, "INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS) VALUES (3, '123')");
                 }),
                 DbError);
}

TEST_F(ProdutosLogicaTest, ZeroFillAndSearches)
{
    struct Caso {
        QString texto;
        bool preenche;
        QString fica;
    } casos[] = {{"123", true, "0000000000123"},   {"123", false, "123"},
                 {"9999999999", true, "0009999999999"}, {"12A", true, "12A"},
                 {"7891000100103", true, "7891000100103"}, {"78910001001031", true, "78910001001031"}};
    for (const Caso &c : casos)
        EXPECT_EQ(Produtos::preencheCodigo(c.texto, c.preenche), c.fica) << c.texto.toStdString();

    produto(1, "7890000000017", "CANETA AZUL");
    produto(2, "7890000000024", "CANETA PRETA");
    produto(3, "7890000000031", "LAPIS");
    const auto canetas = Produtos::porNome(db(), "can");
    ASSERT_EQ(canetas.size(), 2);
    EXPECT_EQ(canetas.at(0).descricao, QStringLiteral("CANETA AZUL"));
    EXPECT_EQ(Produtos::porNome(db(), "%").size(), 0); // typed text is a value, never a pattern
    const auto lapis = Produtos::porCodigoBarras(db(), "7890000000031");
    ASSERT_EQ(lapis.size(), 1);
    EXPECT_EQ(lapis.at(0).codigo, 3);
    EXPECT_TRUE(Produtos::codigoDeOutroProduto(db(), "7890000000031", 1));
    EXPECT_FALSE(Produtos::codigoDeOutroProduto(db(), "7890000000031", 3));
}

} // namespace
