// The sale's owner: the sums and reads it gives the other features, and
// what its typed writes leave in the database.
#include "core/DataModule.h"
#include "core/Transaction.h"
#include "finance/titles/logic/DuplicatasCliente.h"
#include "sales/booklet/logic/Carne.h"
#include "sales/document/logic/ImpressosVenda.h"
#include "sale/Venda.h"
#include "support/TestDb.h"

#include <functional>

using Venda_ = DbTest;

// The stored sum must follow the lines of document 10 alone: 2 × 10.5 + 3 × 1.1 = 24.3, then zero
// once those lines are gone. Each step checks both the returned total and the VALORINICIAL column,
// so a sum that is computed but not stored, or stored but not returned, shows up.
TEST_F(Venda_, DocumentSubtotalIsSummedAgainAfterEachLineChange)
{
    // Each re-sum is a user action of its own: one transaction, committed.
    auto atualizaOrcamento = [](int codigo) {
        // The write runs inside the transaction it is handed, and the commit comes before the
        // return, so the SELECT that follows each call looks at finished work.
        Transaction tx(DM->IBDatabase1());
        const double total = Venda::AtualizaValorInicial(tx, codigo);
        tx.commit();
        return total;
    };
    // 999 matches neither expected sum, so a re-sum that left the column untouched could not pass.
    exec(QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, VALORINICIAL) VALUES (10, 999)"));
    exec(QStringLiteral("INSERT INTO ITENS (COD_ID, COD_ITE_OR, COD_ITEM, QUANTIDADE, PRECO_UNI) VALUES (1, 10, 1, 2, 10.5)"));
    exec(QStringLiteral("INSERT INTO ITENS (COD_ID, COD_ITE_OR, COD_ITEM, QUANTIDADE, PRECO_UNI) VALUES (2, 10, 2, 3, 1.1)"));
    // A line of another document. If the sum lost its filter by document, the total would be 124.3
    // instead of 24.3.
    exec(QStringLiteral("INSERT INTO ITENS (COD_ID, COD_ITE_OR, COD_ITEM, QUANTIDADE, PRECO_UNI) VALUES (3, 11, 2, 100, 1)"));
    // A tolerance is needed because 1.1 has no exact binary form, so the sum may differ from 24.3
    // in its last bits.
    EXPECT_NEAR(atualizaOrcamento(10), 24.3, 1e-9);
    EXPECT_NEAR(scalar(QStringLiteral("SELECT VALORINICIAL FROM ORCAMENTO WHERE CODORCAMENTO = 10")).toDouble(), 24.3, 1e-9);
    // With no lines left, an SQL SUM gives NULL rather than 0; the re-sum has to turn that into a
    // zero, both returned and stored.
    exec(QStringLiteral("DELETE FROM ITENS WHERE COD_ITE_OR = 10"));
    EXPECT_EQ(atualizaOrcamento(10), 0.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALORINICIAL FROM ORCAMENTO WHERE CODORCAMENTO = 10")).toDouble(), 0.0);
}

TEST_F(Venda_, CreditLeftIsComputedForTheClientAskedFor)
{
    // Each client's credit less the unpaid instalments of that client's own sales: 500 - 120 = 380
    // for client 10 and 800 - 300 = 500 for client 11. An instalment reaches its client through
    // the sale, COD_CARNE matching CODORCAMENTO.
    exec(QStringLiteral("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, CREDITO) VALUES (10, 'ANA', 500)"));
    exec(QStringLiteral("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, CREDITO) VALUES (11, 'BIA', 800)"));
    exec(QStringLiteral("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO) VALUES (90, 'CREDIARIO')"));
    exec(QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, CODCLIENTE, CODVENDA) VALUES (100, 10, 90)"));
    exec(QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, CODCLIENTE, CODVENDA) VALUES (101, 11, 90)"));
    exec(QStringLiteral("INSERT INTO CARNE (COD_CARNE, NUM_PRES, VALOR_DEVI, SITUACAO) VALUES (100, 1, 120, 'Nao Paga')"));
    // Already paid, so it does not reduce the credit; counting it would leave client 10 with 300.
    exec(QStringLiteral("INSERT INTO CARNE (COD_CARNE, NUM_PRES, VALOR_DEVI, SITUACAO) VALUES (100, 2, 80, 'Paga')"));
    exec(QStringLiteral("INSERT INTO CARNE (COD_CARNE, NUM_PRES, VALOR_DEVI, SITUACAO) VALUES (101, 1, 300, 'Nao Paga')"));
    EXPECT_DOUBLE_EQ(Venda::ValorLimite(10), 380);
    EXPECT_DOUBLE_EQ(Venda::ValorLimite(11), 500);
    // No client 12 exists, and the answer is zero credit, not an error.
    EXPECT_DOUBLE_EQ(Venda::ValorLimite(12), 0);
}

// What each feature asks before deleting a register: a document or line
// that uses the code, and nothing else.
TEST_F(Venda_, UseOfACodeIsFoundOnlyWhereTheSaleHoldsIt)
{
    // Every column gets a different code, so a lookup in the wrong column cannot find its match by
    // chance.
    exec(QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, CODDOCUMENTO, CODVENDA, COD_OPERADORA, CODCLIENTE) "
                        "VALUES (10, 71, 72, 73, 74)"));
    exec(QStringLiteral("INSERT INTO ITENS (COD_ID, COD_ITE_OR, COD_ITEM, QUANTIDADE, PRECO_UNI) VALUES (1, 10, 75, 1, 1)"));
    // Each free code is one the sale does hold, but in another role: 72 is the plan, so asking for
    // it as a transaction must give false.
    const struct {
        Venda::Uso uso;
        int usado, livre;
    } casos[] = {
        {Venda::Uso::Transacao, 71, 72}, {Venda::Uso::Plano, 72, 71},   {Venda::Uso::Operadora, 73, 74},
        {Venda::Uso::Cliente, 74, 73},   {Venda::Uso::Produto, 75, 74},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(int(c.uso));
        EXPECT_TRUE(Venda::emUso(db(), c.uso, c.usado));
        EXPECT_FALSE(Venda::emUso(db(), c.uso, c.livre));
    }
}

// The client titles read the sale with its client, transaction, plan and
// heading; whatever the sale does not point at reads empty.
TEST_F(Venda_, SaleForTheClientTitlesCarriesTheNamesItPointsAt)
{
    // The blanks around the name tell the two reads apart: leVenda gives it trimmed, nomeDoCliente
    // as stored.
    exec(QStringLiteral("INSERT INTO CLIENTE (COD_CLI, NOME_CLI) VALUES (80, '  ANA SOUZA  ')"));
    exec(QStringLiteral("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA) VALUES (81, 'NOTA', 'NF')"));
    exec(QStringLiteral("INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO) VALUES (83, ' VENDAS ')"));
    exec(QStringLiteral("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, PLANO_DUPLICATA, PLANO_PARCELA, DIA_VENCIMENTO1, "
                        "COD_ESPECIFICACAO) VALUES (82, 'PRAZO', 'S', 3, 30, 83)"));
    exec(QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, CODCLIENTE, CODDOCUMENTO, CODVENDA, DATA, VALORINICIAL, "
                        "ENTRADA, DESCONTO, CODVENDEDOR, CODEMPRESA, NUM_DOC) "
                        "VALUES (20, 80, 81, 82, '2026-12-01', 300, 50, 10, 4, 1, ' 123 ')"));
    // A sale that points at nothing must still be found, so a missing client, transaction or plan
    // may not drop its row.
    exec(QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, CODCLIENTE, CODDOCUMENTO, CODVENDA) "
                        "VALUES (21, '2026-12-02', NULL, NULL, NULL)"));

    const std::optional<DuplicatasCliente::Venda> v = DuplicatasCliente::leVenda(db(), 20);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->codigo, 20);
    EXPECT_EQ(v->cliente, 80);
    EXPECT_EQ(v->nomeCliente, QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(v->data, QDate(2026, 12, 1));
    // 300 less the down payment of 50 and the discount of 10 leaves 240.00, which is 24000 cents.
    EXPECT_EQ(v->financiado(), Dinheiro::deCentavos(24000));
    EXPECT_EQ(v->plano, 82);
    EXPECT_EQ(v->vendedor, 4);
    EXPECT_EQ(v->empresa, 1);
    EXPECT_EQ(v->numDoc, QStringLiteral("123"));
    EXPECT_EQ(v->tipoNota, QStringLiteral("NF"));
    EXPECT_TRUE(v->geraAoAbrir());
    EXPECT_EQ(v->parcelas, 3);
    EXPECT_EQ(v->diaVencimento1, 30);
    EXPECT_EQ(v->especificacao, 83);
    EXPECT_EQ(v->descricaoEspecificacao, QStringLiteral("VENDAS"));

    const std::optional<DuplicatasCliente::Venda> sem = DuplicatasCliente::leVenda(db(), 21);
    ASSERT_TRUE(sem);
    EXPECT_EQ(sem->nomeCliente, QString());
    EXPECT_EQ(sem->tipoNota, QString());
    EXPECT_EQ(sem->parcelas, 0);
    EXPECT_EQ(sem->descricaoEspecificacao, QString());

    // An unknown sale gives an empty optional, unlike sale 21, which exists with empty names.
    EXPECT_FALSE(DuplicatasCliente::leVenda(db(), 22));
    EXPECT_EQ(Venda::nomeDoCliente(db(), 20).toString(), QStringLiteral("  ANA SOUZA  "));
    EXPECT_FALSE(Venda::nomeDoCliente(db(), 21).isValid());
}

// The collector's commission screen: the payment's cash row and the
// collector of its sale, when the sale has one.
TEST_F(Venda_, BookletPaymentShowsTheCollectorOfItsSale)
{
    exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, ENDERECO, BAIRRO, CIDADE, UF) "
                        "VALUES (90, 'JOAO COBRADOR', 'RUA A', 'CENTRO', 'PATOS', 'PB')"));
    exec(QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, COD_COBRADOR) VALUES (30, 90)"));
    exec(QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO) VALUES (31)"));
    // Only the cash row's code and its document vary; the fixed amounts let the loop expect the
    // same figures in every case.
    const QString caixa = QStringLiteral("INSERT INTO CAIXA (CODCAIXA, CODDOCUMENTO, CODPARCELA, VALOR, DATA, CCREDITO, "
                                         "PORCENT_COBRADOR, COMISSAO_COBRADOR) VALUES (?, ?, 2, 55.5, '2026-12-10', 50, "
                                         "10, 5)");
    exec(caixa, {1, 30});
    exec(caixa, {2, 31});
    exec(caixa, {3, 99}); // a document that is no sale

    const struct {
        int caixa;
        QString documento, nome, cidade;
    } casos[] = {
        {1, QStringLiteral("30"), QStringLiteral("JOAO COBRADOR"), QStringLiteral("PATOS")},
        {2, QStringLiteral("31"), QString(), QString()},
        {3, QStringLiteral("99"), QString(), QString()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caixa);
        const std::optional<Carne::PagamentoCobrado> p = Carne::lePagamentoCobrado(db(), c.caixa);
        // Stops the test here when nothing was read, since the checks below dereference the
        // optional.
        ASSERT_TRUE(p);
        EXPECT_EQ(p->documento, c.documento);
        EXPECT_EQ(p->parcela, QStringLiteral("2"));
        EXPECT_EQ(p->valor, Dinheiro::deCentavos(5550));
        EXPECT_EQ(p->data, QDate(2026, 12, 10));
        EXPECT_EQ(p->credito, Dinheiro::deCentavos(5000));
        EXPECT_DOUBLE_EQ(p->percentual, 10);
        EXPECT_EQ(p->comissao, Dinheiro::deCentavos(500));
        EXPECT_EQ(p->nome, c.nome);
        EXPECT_EQ(p->cidade, c.cidade);
    }
    EXPECT_FALSE(Carne::lePagamentoCobrado(db(), 4));
}

// A stored quantity, price or rate that gives no amount of money is an
// error the user hears, never an amount of zero that prints or posts.
TEST(ValoresVenda, AStoredValueBeyondTheMoneyRangeIsAnErrorNotZero)
{
    // The calculations are held as functions so that each throws inside the loop's try block. The
    // line total, 1e308 × 2, overflows a double to infinity, while the item's 3e300 is still
    // finite but far beyond any money amount.
    const struct {
        const char *oQue;
        std::function<Dinheiro()> calcula;
    } casos[] = {
        {"O total da linha", [] { return Venda::totalLinha(1e308, 2.0); }},
        {"O total do item",
         [] {
             ImpressosVenda::Item i;
             i.quantidade = 3.0;
             i.precoUni = 1e300;
             return i.total();
         }},
        {"A comissão do cobrador", [] { return Carne::comissaoCobrador(Dinheiro::deCentavos(100000), 1e308); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.oQue);
        try {
            c.calcula();
            ADD_FAILURE() << "no error";
        } catch (const DbError &e) {
            // The message must begin with the name of the amount that failed; fromUtf8 keeps the
            // accented letters of "comissão" intact for the comparison.
            EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(c.oQue))) << e.text().toStdString();
        }
    }
    // An ordinary product still passes: 2.5 × 4 = 10.00, or 1000 cents.
    EXPECT_EQ(Venda::totalLinha(2.5, 4.0), Dinheiro::deCentavos(1000));
}
