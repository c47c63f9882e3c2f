// The product rules without the window: two workstations adding products
// at once never share a code, the zero fill, the searches.
#include "registers/ProdutosFixture.h"

#include "registers/products/logic/KitProduto.h"
#include "registers/products/logic/Produtos.h"

#include "core/Config.h"
#include "core/Sql.h"
#include "support/Operacao.h"

#include <functional>

namespace {

// Runs the product, kit and application functions straight on a database connection or a
// Transaction, with no form open. The tests seed rows through the inherited fixture, call the
// logic, and compare what it returns and what the tables then hold. Refusal tests put each call
// and its expected message in a list of CasoRecusa that confereRecusas works through, and count
// rows afterwards to show that nothing changed. One test also opens a second named connection to
// play another workstation; TearDown drops it before the base fixture cleans up.
class ProdutosLogicaTest : public ProdutosTest {
protected:
    // Another workstation's connection to the shop database.
    QSqlDatabase outraEstacao()
    {
        // The connection needs a name of its own: addDatabase without one would replace the
        // application's default connection.
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("outra"));
        c.setDatabaseName(mainPath());
        c.setUserName(Config::dbUser());
        c.setPassword(Config::dbPassword());
        c.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void.
        EXPECT_TRUE(c.open()) << c.lastError().text().toStdString();
        return c;
    }
    void TearDown() override
    {
        // Only the test that calls outraEstacao has this connection, hence the check.
        if (QSqlDatabase::contains(QStringLiteral("outra"))) {
            // The false keeps database() from opening the connection again. The handle is a
            // temporary, gone by the end of the statement, because removeDatabase complains while
            // a copy is still in use.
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
        // The inner block ends the connection handle and our transaction before the final counts
        // and before TearDown removes the connection.
        QSqlDatabase outra = outraEstacao();
        Transaction tx(DM->IBDatabase1());
        EXPECT_EQ(Sql::valor(tx, "SELECT MAX(CODPRODUTO) FROM PRODUTOS").toInt(), 1); // our snapshot
        {
            // The other workstation must commit before novoProduto runs, so that code 2 is truly
            // taken by then.
            Transaction deles(outra);
            Sql::executa(deles, "INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS) VALUES (2, '7890000000024')");
            deles.commit();
        }
        // One more than the maximum read above would be 1 + 1 = 2, the code the other connection
        // has just committed. Getting 3 shows that the new code does not rest on that read alone.
        EXPECT_EQ(Produtos::novoProduto(tx, 1, QDate(2026, 12, 13)), 3);
        tx.commit();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 3);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT CODPRODUTO) FROM PRODUTOS").toInt(), 3);
    // The 1 passed to novoProduto is the company: the new product also gets its stock row there.
    EXPECT_EQ(scalar("SELECT EST_CODIGO_PRO FROM ESTOQUE WHERE EST_CODFILIAL = 1").toInt(), 3);
    // The same code can never be stored twice, whatever the bar codes.
    EXPECT_THROW(emUmaTransacao([](Transaction &tx) {
                     // Code 3 is the one novoProduto gave out, while no insert above used the bar
                     // code '123', so the clash is on the code.
                     Sql::executa(tx, "INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS) VALUES (3, '123')");
                 }),
                 DbError);
}

TEST_F(ProdutosLogicaTest, ZeroFillAndSearches)
{
    // The fill brings digits up to 13 places: "123" gains ten zeros. A text with a letter and one
    // of 14 digits come back as they were, neither padded nor cut, and with the flag false even
    // "123" is left alone.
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
    // Lower-case text finds upper-case names: "can" matches both CANETA rows and leaves LAPIS out.
    const auto canetas = Produtos::porNome(db(), "can");
    ASSERT_EQ(canetas.size(), 2);
    EXPECT_EQ(canetas.at(0).descricao, QStringLiteral("CANETA AZUL"));
    EXPECT_EQ(Produtos::porNome(db(), "%").size(), 0); // typed text is a value, never a pattern
    const auto lapis = Produtos::porCodigoBarras(db(), "7890000000031");
    ASSERT_EQ(lapis.size(), 1);
    EXPECT_EQ(lapis.at(0).codigo, 3);
    // The last argument is the product being asked about. The bar code belongs to product 3, so it
    // is another's for product 1 but not for product 3 itself, which may keep its own code.
    EXPECT_TRUE(Produtos::codigoDeOutroProduto(db(), "7890000000031", 1));
    EXPECT_FALSE(Produtos::codigoDeOutroProduto(db(), "7890000000031", 3));
}

// What the register shows beside the row, read without the window: the
// stock dates of the session company's row only, and the record counter.
TEST_F(ProdutosLogicaTest, StockDatesAndRecordCounter)
{
    // The codes have gaps so that a product's position in the register cannot be mistaken for its
    // code.
    produto(1, "7890000000017");
    produto(5, "7890000000024");
    produto(9, "7890000000031");
    exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_DATA_ALTERACAO, EST_DATA_VENDA, "
         "EST_DATA_ENTRADA, EST_DATA_DEVOLUCAO) VALUES (5, 1, 1, '2026-12-01', '2026-12-02', '2026-12-03', NULL)");
    // The second company's row has a different date, so reading the wrong company would show.
    exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_DATA_ALTERACAO) "
         "VALUES (5, 2, 2, '2025-01-01')");
    const Produtos::DatasEstoque d = Produtos::datasEstoque(db(), 5, 1);
    EXPECT_EQ(d.alteracao, QDate(2026, 12, 1));
    EXPECT_EQ(d.venda, QDate(2026, 12, 2));
    EXPECT_EQ(d.compra, QDate(2026, 12, 3));
    EXPECT_TRUE(d.devolucao.isNull());
    EXPECT_EQ(Produtos::datasEstoque(db(), 5, 2).alteracao, QDate(2025, 1, 1));
    // Three ways of having no stock row: product 1 has none at all, product 5 has none in company
    // 3, and product 7 does not exist. Each gives four null dates rather than an error.
    for (const auto &[produto, empresa] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{7, 1}}) {
        const Produtos::DatasEstoque nenhuma = Produtos::datasEstoque(db(), produto, empresa);
        EXPECT_TRUE(nenhuma.alteracao.isNull() && nenhuma.venda.isNull() && nenhuma.compra.isNull()
                    && nenhuma.devolucao.isNull())
            << produto << "/" << empresa;
    }

    // The position is the number of products whose code is not above the one given: 5 counts codes
    // 1 and 5. A code that is not stored still gets an answer, so 4 counts only code 1, and 0
    // counts none.
    struct Caso {
        int produto;
        int posicao;
    } casos[] = {{1, 1}, {5, 2}, {9, 3}, {4, 1}, {0, 0}};
    for (const Caso &c : casos)
        EXPECT_EQ(Produtos::posicaoNoCadastro(db(), c.produto), c.posicao) << c.produto;
    EXPECT_EQ(Produtos::totalDeProdutos(db()), 3);
}


// A product in use is refused its deletion, as information, and keeps its
// stock rows; the refusal is the screen's message.
TEST_F(ProdutosLogicaTest, DeletionRefusalsAreReturned)
{
    produto(7, "7890000000017");
    produto(8, "7890000000024");
    exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (7, 1, 1, 3)");
    exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (8, 2, 1, 4)");
    // Each product has a single reason to be refused, product 7 a goods-inward line and product 8
    // a serial number, so each message can only come from its own check.
    exec("INSERT INTO ITENS_ENTRADA (COD_ITE_EN, COD_ITEM, COD_ID) VALUES (1, 7, 1)");
    exec("INSERT INTO SERIE (SE_CODSERIE, SE_CODPRODUTO) VALUES (1, 8)");
    const std::vector<CasoRecusa> casos{
        {"a product on a goods-inward line", [](Transaction &tx) { return Produtos::exclui(tx, 7); },
         QStringLiteral("Este produto não pode ser excluído: há entradas de mercadoria com este produto.")},
        {"a product with serial numbers", [](Transaction &tx) { return Produtos::exclui(tx, 8); },
         QStringLiteral("Este produto não pode ser excluído: há números de série deste produto.")},
    };
    confereRecusas(DM->IBDatabase1(), casos, Dialogs::Kind::Info);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTOS").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ESTOQUE").toInt(), 2);
}

} // namespace

// The kit's and the applications' refusals are returned, as information,
// and nothing is written.
TEST_F(ProdutosLogicaTest, KitAndApplicationRefusalsAreReturned)
{
    produto(1, "7890000000017");
    produto(2, "7890000000024");
    // The component goes in before the refusals are tried, since the duplicate case needs it
    // there.
    valorDe(emUmaTransacao([](Transaction &tx) { return KitProduto::inclui(tx, 1, 2, 1); }));
    // The order of the checks matters here. 0.004 becomes 0.00 at two decimals and is refused for
    // its quantity although product 2 is already in the kit. The emptied description is refused as
    // such although no application 1 exists. A description of blanks counts as empty.
    const std::vector<CasoRecusa> casos{
        {"a quantity of nothing once rounded", [&](Transaction &tx) { return semValor(KitProduto::inclui(tx, 1, 2, 0.004)); },
         KitProduto::QuantidadeInvalida},
        {"a product already in the kit", [&](Transaction &tx) { return semValor(KitProduto::inclui(tx, 1, 2, 3)); },
         KitProduto::JaCadastrado},
        {"a product that is not there", [&](Transaction &tx) { return semValor(KitProduto::inclui(tx, 1, 99, 1)); },
         QStringLiteral("Produto 99 não encontrado.")},
        {"an application without description",
         [&](Transaction &tx) { return semValor(AplicacoesProduto::inclui(tx, 1, QStringLiteral("  "))); },
         AplicacoesProduto::DescricaoVazia},
        {"an application's description emptied",
         [&](Transaction &tx) { return AplicacoesProduto::altera(tx, 1, QString()); }, AplicacoesProduto::DescricaoVazia},
    };
    confereRecusas(DM->IBDatabase1(), casos, Dialogs::Kind::Info);
    // The one row is the component included at the start.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUTO_KIT").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TIPO_APLICACAO").toInt(), 0);
}
