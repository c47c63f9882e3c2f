// The sale's owner: the sums and reads it gives the other features, and
// what its typed writes leave in the database.
#include "core/DataModule.h"
#include "core/Transaction.h"
#include "sales/sale/logic/Venda.h"
#include "support/TestDb.h"

using Venda_ = DbTest;

TEST_F(Venda_, DocumentSubtotalIsSummedAgainAfterEachLineChange)
{
    // Each re-sum is a user action of its own: one transaction, committed.
    auto atualizaOrcamento = [](int codigo) {
        Transaction tx(DM->IBDatabase1());
        const double total = Venda::AtualizaValorInicial(tx, codigo);
        tx.commit();
        return total;
    };
    exec(QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, VALORINICIAL) VALUES (10, 999)"));
    exec(QStringLiteral("INSERT INTO ITENS (COD_ID, COD_ITE_OR, COD_ITEM, QUANTIDADE, PRECO_UNI) VALUES (1, 10, 1, 2, 10.5)"));
    exec(QStringLiteral("INSERT INTO ITENS (COD_ID, COD_ITE_OR, COD_ITEM, QUANTIDADE, PRECO_UNI) VALUES (2, 10, 2, 3, 1.1)"));
    exec(QStringLiteral("INSERT INTO ITENS (COD_ID, COD_ITE_OR, COD_ITEM, QUANTIDADE, PRECO_UNI) VALUES (3, 11, 2, 100, 1)"));
    EXPECT_NEAR(atualizaOrcamento(10), 24.3, 1e-9);
    EXPECT_NEAR(scalar(QStringLiteral("SELECT VALORINICIAL FROM ORCAMENTO WHERE CODORCAMENTO = 10")).toDouble(), 24.3, 1e-9);
    exec(QStringLiteral("DELETE FROM ITENS WHERE COD_ITE_OR = 10"));
    EXPECT_EQ(atualizaOrcamento(10), 0.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALORINICIAL FROM ORCAMENTO WHERE CODORCAMENTO = 10")).toDouble(), 0.0);
}

TEST_F(Venda_, CreditLeftIsComputedForTheClientAskedFor)
{
    exec(QStringLiteral("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, CREDITO) VALUES (10, 'ANA', 500)"));
    exec(QStringLiteral("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, CREDITO) VALUES (11, 'BIA', 800)"));
    exec(QStringLiteral("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO) VALUES (90, 'CREDIARIO')"));
    exec(QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, CODCLIENTE, CODVENDA) VALUES (100, 10, 90)"));
    exec(QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, CODCLIENTE, CODVENDA) VALUES (101, 11, 90)"));
    exec(QStringLiteral("INSERT INTO CARNE (COD_CARNE, NUM_PRES, VALOR_DEVI, SITUACAO) VALUES (100, 1, 120, 'Nao Paga')"));
    exec(QStringLiteral("INSERT INTO CARNE (COD_CARNE, NUM_PRES, VALOR_DEVI, SITUACAO) VALUES (100, 2, 80, 'Paga')"));
    exec(QStringLiteral("INSERT INTO CARNE (COD_CARNE, NUM_PRES, VALOR_DEVI, SITUACAO) VALUES (101, 1, 300, 'Nao Paga')"));
    EXPECT_DOUBLE_EQ(Venda::ValorLimite(10), 380);
    EXPECT_DOUBLE_EQ(Venda::ValorLimite(11), 500);
    EXPECT_DOUBLE_EQ(Venda::ValorLimite(12), 0);
}
