// Closing a goods-inward note: the discount spread into the items, the
// repricing of a repricing entry (cost by regime, tax substitution in and
// out of state, profit 0, saving twice), the ICMS base with and without
// carrier 1, the status, the refusals that write nothing, the closing
// panel with its discount exit and confirmation, "&Imprimir" keeping the
// tax totals, and the note print rendered to PDF.
#include "registers/Fixture.h"

#include "inward/logic/EntradaMercadoria.h"
#include "inward/logic/FechamentoEntrada.h"
#include "inward/screens/ImpressaoEntrada.h"
#include "inward/screens/TFrmEntradaMercadoria.h"

#include "core/Sql.h"
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioPreview.h"
#include "reports/RelatorioSaida.h"
#include "support/InsereLinha.h"
#include "support/Modal.h"
#include "support/Operacao.h"
#include "ui/program/RegistroTelas.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QtTest/QTest>
#include <stdexcept>

namespace {

// The date given to the notes these tests create, fixed so that no result depends on the day they
// run.
const QDate HojeFechamento(2026, 12, 13);

// Tests fill this by position, so the order of the fields matters: {"S", "1", 12, 0, 20} is regime
// S, tax type 1, debit 12, difference 0 and profit 20. A field put in the middle would shift the
// values of those tests without a compile error where the types still fit.
struct ProdutoFechamento {
    QString regime = QStringLiteral("N"); // CLAS_FISCAL
    // Left empty, it is stored as NULL, a product without a tax type.
    QString tributo;                      // CODBARRA (TIPO_TRIBUTO.TT_CODIGO_AUTO)
    double debito = 0;                    // DEBITO_ICMS
    double diferenca = 0;                 // DESCONTO_S_PRECOCOMPRA before
    double lucro = 0;                     // LUCRO_LIQUIDO
    double venda = 50;                    // PRECOVENDA before
};

// The two rates are text and not numbers: empty means that the item has no such rate, which gives
// other results than a rate of 12 in the cost and in the ICMS base.
struct ItemNota {
    double quantidade = 1, preco = 100;
    QString ipi, icms;
};

// Builds a note in the database and closes it, either through FechamentoEntrada directly or
// through the screen. A test first stores products with produto, then a note with nota, adjusts
// columns by SQL where it needs freight, discount or odd values, and then calls grava or
// tentaGravar, or opens the screen with telaEditando. Results are read back from the tables with
// col, precos and the nota overload that takes a column name. Products must exist before the note,
// since the note's items refer to them by code.
class Fechamento : public RegistrosTest {
protected:
    void SetUp() override
    {
        RegistrosTest::SetUp();
        // The company sits in PR. Supplier 1 is in the same state and supplier 2 in SP, so the
        // choice of supplier decides whether a purchase counts as coming from another state.
        exec("UPDATE EMPRESA SET SIGLA_UF = 'PR' WHERE CODEMPRESA = 1");
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, ENDERECO, BAIRRO, ESTADO) VALUES "
             "(1, '1', 'FORNECEDOR SUL', 'RUA DAS FLORES 10', 'CENTRO', 'PR')");
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, ESTADO) VALUES (2, '2', 'FORNECEDOR SP', 'SP')");
        // Carrier 1 adds freight and expenses to the ICMS base and carrier 2 does not, so tests
        // need both.
        exec("INSERT INTO TRANSPORTADORA (CONTROLE, EMPRESA) VALUES (1, 'RAPIDO SUL')");
        exec("INSERT INTO TRANSPORTADORA (CONTROLE, EMPRESA) VALUES (2, 'LENTO NORTE')");
        // Of the three, just 10 reprices products. 11 shares its stock value ENTRADA and 12 shares
        // its note type EF, so each differs from 10 in one of the two columns, and either
        // difference is enough to leave the prices alone.
        transacao(10, "COMPRA COM PRECO", "ENTRADA", "EF");
        transacao(11, "COMPRA SEM PRECO", "ENTRADA", "NF");
        transacao(12, "ORCAMENTO", "ORCAMEN", "EF");
        // Products point to a tax type by TT_CODIGO_AUTO, so "9" in ProdutoFechamento means the FF
        // type with 40 % added to its base, and "1" means TT with nothing added.
        exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO_AUTO, TT_CODIGO, TT_DESCRICAO, TT_PERC_AGREGAD) "
             "VALUES ('9', 'FF', 'SUBSTITUICAO', 40)");
        exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO_AUTO, TT_CODIGO, TT_DESCRICAO, TT_PERC_AGREGAD) "
             "VALUES ('1', 'TT', 'TRIBUTADO', 0)");
    }
    void TearDown() override
    {
        RegistroTelas::remove(QStringLiteral("TFrmDuplicataFornecedor"));
        RegistrosTest::TearDown();
    }
    // The values are bound in column order, TIPO_NOTA before ESTOQUE, while the parameters come
    // the other way round. Keep that in mind when changing either list.
    void transacao(int codigo, const QString &descricao, const QString &estoque, const QString &tipoNota)
    {
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO) "
             "VALUES (?, ?, ?, ?, 'FORNECEDOR', 'COMPRA')",
             {codigo, descricao, tipoNota, estoque});
    }
    // The code is padded to two digits at the end of the barcode, so product 1 gets 7890000000001.
    // nota builds the same text for its items, and the print test expects it, so the three must
    // change together.
    void produto(int codigo, const ProdutoFechamento &p)
    {
        // The old purchase, cost and gross prices are 1, far from what the cases compute, so a
        // price that was left alone cannot pass for a repriced one. The freight of 3 and the
        // margin of 7 serve the same purpose.
        TestDb::insereLinha(QStringLiteral("PRODUTOS"),
                            {{"CODPRODUTO", codigo},
                             {"CODBARRAS", QStringLiteral("78900000000%1").arg(codigo, 2, 10, QLatin1Char('0'))},
                             {"DESCRICAO", QStringLiteral("PRODUTO %1").arg(codigo)},
                             {"UNIDADE", "UN"},
                             {"SERIE", "NAO"},
                             {"CLAS_FISCAL", p.regime},
                             {"CODBARRA", p.tributo.isEmpty() ? QVariant() : QVariant(p.tributo)},
                             {"DEBITO_ICMS", p.debito},
                             {"DESCONTO_S_PRECOCOMPRA", p.diferenca},
                             {"LUCRO_LIQUIDO", p.lucro},
                             {"PIS_CONF_IR_C_SOCIAL", 5.0},
                             {"DESPESAS_INDIRETAS", 10.0},
                             {"CUSTO_FINANCEIRO", 0.0},
                             {"VALOR_PARCELA", 10.0},
                             {"FRETE_EMBALAGENS", 3.0},
                             {"PRECOCOMPRA", 1.0},
                             {"PRECOCUSTO", 1.0},
                             {"PRECO_ANTERIOR", 1.0},
                             {"PRECOVENDA", p.venda},
                             {"PRECOATACADO", p.venda},
                             {"VALOR_PRAZO", p.venda},
                             {"MARLUCRO", 7.0},
                             {"LOCALIZACAO", QStringLiteral("PRATELEIRA %1").arg(codigo)}});
    }
    // A stored note with its items, launched as the screen launches them.
    int nota(int transacao, const std::vector<std::pair<int, ItemNota>> &itens, int fornecedor = 1,
             int transportadora = 1)
    {
        // The note is created and committed first; its number is then used to fill in the header
        // and to attach the items.
        const int cod = emUmaTransacao([](Transaction &tx) { return EntradaMercadoria::NovaNota(tx, HojeFechamento, 1); });
        exec("UPDATE ENTRADAMERCADORIA SET CODDOCUMENTO = ?, NUM_DOC = '4455', CODFORNCEC = ?, CODTRANSPORT = ? "
             "WHERE CODENTRADA = ?",
             {transacao, fornecedor, transportadora, cod});
        // Items are launched in the order of the list, one transaction each. Tests rely on that
        // order when they read COD_ITEM 1 and 2 back.
        for (const auto &[prod, i] : itens) {
            EntradaMercadoria::Item item;
            item.produto = prod;
            item.codBarras = QStringLiteral("78900000000%1").arg(prod, 2, 10, QLatin1Char('0'));
            item.descricao = QStringLiteral("PRODUTO %1").arg(prod);
            item.unidade = QStringLiteral("UN");
            item.quantidade = i.quantidade;
            item.precoUnitario = i.preco;
            // The gross total before discount: 2 x 15 gives 30.
            item.valorTotal = i.quantidade * i.preco;
            item.ipi = i.ipi;
            item.icms = i.icms;
            emUmaTransacao([&](Transaction &tx) { return EntradaMercadoria::LancaItem(tx, cod, item, 1); });
        }
        return cod;
    }
    ::Resultado<FechamentoEntrada::Resultado> tentaGravar(int n)
    {
        // Hands a refusal back as a value, for the tests that expect one. grava is the variant for
        // notes that must be saved.
        return emUmaTransacao([n](Transaction &tx) { return FechamentoEntrada::Grava(tx, n, 1); });
    }
    // Throws on a refusal, because a GoogleTest ASSERT cannot be used in a method that returns a
    // value. The exception ends the test and carries the refusal's message.
    FechamentoEntrada::Resultado grava(int n)
    {
        const auto r = tentaGravar(n);
        if (!r)
            throw std::runtime_error(r.recusa().mensagem.toStdString());
        return *r;
    }
    // A column name cannot be bound as a parameter, so it is placed in the SQL text; the callers
    // pass literals. NULL reads as 0 here.
    double col(const char *coluna, int produto)
    {
        return scalar(QStringLiteral("SELECT %1 FROM PRODUTOS WHERE CODPRODUTO = ?").arg(QLatin1String(coluna)), {produto})
            .toDouble();
    }
    // Shares its name with the method that creates a note; the arguments tell them apart. The
    // QVariant is returned unconverted so that a test can ask isNull, which is how several of them
    // see that a save wrote nothing.
    QVariant nota(const char *coluna, int n)
    {
        return scalar(QStringLiteral("SELECT %1 FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?").arg(QLatin1String(coluna)), {n});
    }
    // What a product holds, every repriced column.
    QStringList precos(int produto)
    {
        // Six decimals as text, so that whole lists can be compared at once. The order matters:
        // OnlyARepricingEntryChangesProducts replaces position 4, DESCONTO_S_PRECOCOMPRA.
        QStringList l;
        for (const char *c : {"PRECOCOMPRA", "CREDITO_ICMS", "IPI_S_PRECOCOMPRA", "FRETE_EMBALAGENS",
                              "DESCONTO_S_PRECOCOMPRA", "PRECOCUSTO", "PRECO_ANTERIOR", "PRECOVENDA", "PRECOATACADO",
                              "VALOR_PRAZO", "MARLUCRO", "CODFORNECEDOR"})
            l << QString::number(col(c, produto), 'f', 6);
        return l;
    }
    static void escolhe(QComboBox *c, int codigo)
    {
        // The items carry their code as text, hence the conversion. Setting the index from code
        // does not emit activated, which Qt keeps for a choice made by the user, so the next line
        // emits it to make the screen react.
        c->setCurrentIndex(c->findData(QString::number(codigo)));
        emit c->activated(c->currentIndex());
    }
    // The screen opened on note `n`.
    static std::unique_ptr<TFrmEntradaMercadoria> tela(int n)
    {
        auto f = std::make_unique<TFrmEntradaMercadoria>();
        // Set before the screen is shown, so that it opens on this note.
        f->setProperty("CodEntradaInicial", n);
        mostra(f.get());
        return f;
    }
    // Kept apart from tela so that a test can show the same object again after closing it, which a
    // new screen would not reproduce.
    static void mostra(TFrmEntradaMercadoria *f)
    {
        f->show();
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
    }
    // The screen on note `n` in edit state, ready for "&Gravar F2".
    std::unique_ptr<TFrmEntradaMercadoria> telaEditando(int n)
    {
        auto f = tela(n);
        clica(f.get(), "BtnEditar");
        f->DBEditFornecedor->setFocus(); // entering the supplier code: the note is being entered
        // Lets the pending focus events arrive before the test presses a button.
        QApplication::processEvents();
        return f;
    }
};

// ---- the save's computations -----------------------------------------------------

TEST_F(Fechamento, DiscountIsSpreadIntoEachItemsCommission)
{
    produto(1, {});
    produto(2, {});
    struct Caso {
        double desconto;
        double comissao1, comissao2;
    };
    // Items 2 x 15 and 7 x 10: products 100.
    for (const Caso &c : {Caso{10, 3, 7}, Caso{0, 0, 0}}) {
        // Each item takes its share of the discount by its total: 30 of 100 gives 10 x 30 / 100 =
        // 3 and 70 of 100 gives 7.
        SCOPED_TRACE(c.desconto);
        const int n = nota(11, {{1, {2, 15, "", ""}}, {2, {7, 10, "", ""}}});
        exec("UPDATE ENTRADAMERCADORIA SET DESCONTO = ? WHERE CODENTRADA = ?", {c.desconto, n});
        // 99 is put there first, so the case without a discount shows that the save writes 0 and
        // does not merely leave the column alone.
        exec("UPDATE ITENS_ENTRADA SET COMISSAO = 99 WHERE COD_ITE_EN = ?", {n});
        grava(n);
        EXPECT_DOUBLE_EQ(scalar("SELECT COMISSAO FROM ITENS_ENTRADA WHERE COD_ITE_EN = ? AND COD_ITEM = 1", {n}).toDouble(),
                         c.comissao1);
        EXPECT_DOUBLE_EQ(scalar("SELECT COMISSAO FROM ITENS_ENTRADA WHERE COD_ITE_EN = ? AND COD_ITEM = 2", {n}).toDouble(),
                         c.comissao2);
        // The item keeps its gross total.
        EXPECT_DOUBLE_EQ(scalar("SELECT VALOR_TOTAL FROM ITENS_ENTRADA WHERE COD_ITE_EN = ? AND COD_ITEM = 1", {n}).toDouble(),
                         30.0);
        // The products total stays gross: the discount of 10 is not taken from it.
        EXPECT_DOUBLE_EQ(nota("VALORINICIAL", n).toDouble(), 100.0);
    }
}

TEST_F(Fechamento, RepricingByRegimeAndTaxSubstitution)
{
    // custo, diferenca and bruto are the expected PRECOCUSTO, DESCONTO_S_PRECOCOMPRA and
    // PRECO_ANTERIOR after the save. With profit 0 the gross price equals the cost, and the two
    // differ in no case here.
    struct Caso {
        const char *nome;
        ProdutoFechamento produto;
        ItemNota item;
        int fornecedor;
        double frete; // note's freight (NULL when negative)
        double custo, diferenca, bruto;
    };
    // Simples adds everything: 100 + 10 IPI + 5 freight + 2 difference = 117. The normal regime,
    // outside substitution, gives 100 + 5 = 105, although the difference of 2 is still stored.
    // Substitution from another state gives 100 + 10 + 14.18 = 124.18. In the last case the old
    // difference of 7 has to fall to 0, and 113 is 100 + 10 + 3, the freight percentage the
    // product already had.
    const Caso casos[] = {
        // Freight 5 on 100 = 5 %, IPI 10 %, ICMS difference 14 - 12 = 2.
        {"simples", {"S", "1", 14}, {1, 100, "10", "12"}, 1, 5, 117, 2, 117},
        {"normal", {"N", "1", 14}, {1, 100, "10", "12"}, 1, 5, 105, 2, 105},
        {"regime unknown keeps the cost", {"X", "1", 14}, {1, 100, "10", "12"}, 1, 5, 1, 2, 1},
        // Tax substitution: base 110 + 40 % = 154, 17 % = 26.18, less own 12.
        {"FF from another state", {"N", "9", 18}, {1, 100, "10", "12"}, 2, -1, 124.18, 14.18, 124.18},
        {"FF in the same state", {"N", "9", 18}, {1, 100, "10", "12"}, 1, -1, 100, 0, 100},
        {"FF without ICMS credit", {"S", "9", 18, 7}, {1, 100, "10", ""}, 2, -1, 113, 0, 113},
    };
    int prod = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new product for each case, so no case starts from prices that an earlier one stored.
        produto(++prod, c.produto);
        const int n = nota(10, {{prod, c.item}}, c.fornecedor);
        exec("UPDATE ENTRADAMERCADORIA SET VALORFRETE = ? WHERE CODENTRADA = ?",
             {c.frete < 0 ? QVariant() : QVariant(c.frete), n});
        // The product counts as repriced even for the unknown regime, where the cost stays at 1:
        // the purchase price, IPI, freight and supplier below are still written.
        EXPECT_EQ(grava(n).produtosReprecificados, 1);
        // The substitution cases pass through 154 x 0.17, which a double does not hold exactly,
        // hence the tolerance.
        EXPECT_NEAR(col("PRECOCUSTO", prod), c.custo, 1e-9);
        EXPECT_NEAR(col("DESCONTO_S_PRECOCOMPRA", prod), c.diferenca, 1e-9);
        EXPECT_NEAR(col("PRECO_ANTERIOR", prod), c.bruto, 1e-9);
        EXPECT_DOUBLE_EQ(col("PRECOCOMPRA", prod), 100.0);
        EXPECT_DOUBLE_EQ(col("IPI_S_PRECOCOMPRA", prod), 10.0);
        EXPECT_EQ(col("CODFORNECEDOR", prod), c.fornecedor);
        EXPECT_DOUBLE_EQ(col("FRETE_EMBALAGENS", prod), c.frete < 0 ? 3.0 : 5.0); // no freight: kept
        // Profit 0: only the gross price follows the cost.
        EXPECT_DOUBLE_EQ(col("PRECOVENDA", prod), 50.0);
        EXPECT_DOUBLE_EQ(col("PRECOATACADO", prod), 50.0);
        EXPECT_DOUBLE_EQ(col("MARLUCRO", prod), 7.0);
    }
}

TEST_F(Fechamento, ProfitGivesSaleIndexTermPricesAndMargin)
{
    // Debit and credit are both 12, so the ICMS difference is 0 and adds nothing to the cost under
    // regime S. The last value is the profit of 20.
    produto(1, {"S", "1", 12, 0, 20});
    const int n = nota(10, {{1, {2, 100, "", "12"}}}); // no IPI, freight 0: cost 100
    exec("UPDATE ENTRADAMERCADORIA SET VALORFRETE = 0 WHERE CODENTRADA = ?", {n});
    grava(n);
    EXPECT_DOUBLE_EQ(col("PRECOCUSTO", 1), 100.0);
    // 100 plus the profit of 20 %.
    EXPECT_DOUBLE_EQ(col("PRECO_ANTERIOR", 1), 120.0);
    // Both percentages are taken on 120 and added, 120 x 1.15 = 138. Applied one after the other
    // they would give 138.6.
    EXPECT_DOUBLE_EQ(col("PRECOVENDA", 1), 138.0);             // 120 + 5 % + 10 %
    EXPECT_NEAR(col("PRECOATACADO", 1), 151.8, 1e-9);          // + 10 %
    EXPECT_NEAR(col("VALOR_PRAZO", 1), 151.8, 1e-9);
    // The margin of the sale price over the cost: 138 on 100 is 38 %.
    EXPECT_DOUBLE_EQ(col("MARLUCRO", 1), 38.0);
}

TEST_F(Fechamento, SavingTwiceGivesTheSamePrices)
{
    // Normal regime outside substitution, debit 18, credit 12, difference 0 before.
    produto(1, {"N", "1", 18, 0, 30});
    produto(2, {"N", "9", 18, 0, 30});
    // The supplier is in SP, so product 1 takes the path without substitution and product 2 the
    // path with substitution from another state.
    const int n = nota(10, {{1, {3, 40, "5", "12"}}, {2, {1, 80, "10", "12"}}}, 2);
    exec("UPDATE ENTRADAMERCADORIA SET VALORFRETE = 12, DESPESAS = 4 WHERE CODENTRADA = ?", {n});
    grava(n);
    // The second save starts from products that already hold the results of the first. If it built
    // on the stored difference of 18 - 12 = 6 instead of computing it afresh, it would drift to 12
    // and the lists would differ.
    const QStringList primeira1 = precos(1), primeira2 = precos(2);
    EXPECT_DOUBLE_EQ(col("DESCONTO_S_PRECOCOMPRA", 1), 6.0);
    grava(n);
    EXPECT_EQ(precos(1), primeira1);
    EXPECT_EQ(precos(2), primeira2);
}

TEST_F(Fechamento, OnlyARepricingEntryChangesProducts)
{
    produto(1, {"N", "1", 18});
    const QStringList antes = precos(1);
    for (int transacao : {11, 12}) {
        SCOPED_TRACE(transacao);
        // The note carries IPI, ICMS and a price of 100 against a stored 1, so a repricing could
        // not go unnoticed.
        const int n = nota(transacao, {{1, {1, 100, "10", "12"}}});
        EXPECT_EQ(grava(n).produtosReprecificados, 0);
        QStringList depois = precos(1);
        // Launching the item keeps the ICMS difference as it always did.
        depois[4] = antes[4];
        EXPECT_EQ(depois, antes);
        // The status is the ESTOQUE value of the note's transaction, written even when no product
        // is repriced.
        EXPECT_EQ(nota("STATUS", n).toString(), transacao == 11 ? QStringLiteral("ENTRADA") : QStringLiteral("ORCAMEN"));
    }
}

TEST_F(Fechamento, TotalsAndTheIcmsBaseWithAndWithoutCarrierOne)
{
    produto(1, {});
    struct Caso {
        int transportadora;
        QString icms;
        double base;
    };
    // Products are 2 x 50 = 100. With carrier 1 the base is 100 + 10 freight + 5 expenses = 115;
    // with carrier 2 it is the products, 100. An item without an ICMS rate leaves the base at 0,
    // even with carrier 1.
    for (const Caso &c : {Caso{1, "12", 115}, Caso{2, "12", 100}, Caso{1, "", 0}}) {
        SCOPED_TRACE(c.transportadora);
        const int n = nota(11, {{1, {2, 50, "10", c.icms}}}, 1, c.transportadora);
        exec("UPDATE ENTRADAMERCADORIA SET VALORFRETE = 10, DESPESAS = 5 WHERE CODENTRADA = ?", {n});
        const auto r = grava(n);
        EXPECT_DOUBLE_EQ(nota("VAL_PAGO", n).toDouble(), c.base);
        // 12 % is taken on the products of 100 and not on the base: with carrier 1 it would
        // otherwise be 13.8.
        EXPECT_DOUBLE_EQ(nota("TOTAL_ICMS", n).toDouble(), c.icms.isEmpty() ? 0.0 : 12.0);
        EXPECT_DOUBLE_EQ(nota("TOTAL_IPI", n).toDouble(), 10.0);
        // Products plus IPI, 100 + 10. Freight and expenses are not part of this total.
        EXPECT_DOUBLE_EQ(nota("VALORENTRADA", n).toDouble(), 110.0);
        EXPECT_DOUBLE_EQ(nota("PORCEN_FRETE", n).toDouble(), 10.0);
        // The panel returned by the save has to agree with the base just read from the table,
        // since the screen may show one while the note holds the other.
        EXPECT_DOUBLE_EQ(r.painel.baseIcms, c.base);
    }
}

TEST_F(Fechamento, RefusalsWriteNothing)
{
    produto(1, {"N", "9", 18});
    struct Caso {
        const char *nome;
        ItemNota item;
        QString ipiGravado; // the item's IPI as stored, when it differs from what was launched
        QString mensagem;
    };
    // The first case has a price of 0 and so nothing to spread or divide by. The second leaves its
    // message empty, meaning that the refusal is checked and its wording is not.
    for (const Caso &c : {Caso{"products total 0", {1, 0, "10", "12"}, {}, FechamentoEntrada::mensagemTotalZero()},
                          Caso{"tax rate not a number", {1, 10, "10", "12"}, "1x", {}}}) {
        SCOPED_TRACE(c.nome);
        const int n = nota(10, {{1, c.item}}, 2);
        // Written straight to the table after the item was launched with a valid rate, so that it
        // is the save that meets the bad text.
        if (!c.ipiGravado.isEmpty())
            exec("UPDATE ITENS_ENTRADA SET IPI = ? WHERE COD_ITE_EN = ?", {c.ipiGravado, n});
        // Taken after the launch and just before the save, so that changes made by launching the
        // item are not blamed on the save.
        const QStringList antes = precos(1);
        // A known value that the discount spread would overwrite; finding 5 afterwards shows that
        // the items were left alone as well.
        exec("UPDATE ITENS_ENTRADA SET COMISSAO = 5 WHERE COD_ITE_EN = ?", {n});
        if (const auto r = tentaGravar(n); r) {
            ADD_FAILURE() << "saved";
        } else if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(r.recusa().mensagem, c.mensagem);
        }
        EXPECT_EQ(precos(1), antes);
        EXPECT_DOUBLE_EQ(scalar("SELECT COMISSAO FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?", {n}).toDouble(), 5.0);
        EXPECT_TRUE(nota("TOTAL_ICMS", n).isNull());
    }
}

// The ICMS of the save is the items' rate on the products (12 on 100): the
// discount exit puts that rate on the new base, whichever the carrier.
TEST_F(Fechamento, DiscountExitKeepsTheEffectiveRateOnTheNewBase)
{
    struct Caso {
        int transportadora;
        double base, icms;          // after a discount of 20
        double outraBase, outroIcms; // the discount then changed to 10
    };
    // Products 100, freight 10, expenses 5, ICMS 12.
    for (const Caso &c : {Caso{1, 95, 11.4, 105, 12.6}, Caso{2, 80, 9.6, 90, 10.8}}) {
        SCOPED_TRACE(c.transportadora);
        // The panel is filled by hand and no database takes part: AplicaDesconto changes the
        // object it is given, so the steps below build on one another.
        FechamentoEntrada::Painel p;
        p.valorInicial = 100;
        p.valorFrete = 10;
        p.despesas = 5;
        p.transportadora = c.transportadora;
        p.totalIcms = 12;
        // The base before any discount, as the save would leave it, which AplicaDesconto then
        // lowers.
        p.baseIcms = FechamentoEntrada::BaseIcms(100, 10, 5, c.transportadora);
        p.desconto = 20;
        FechamentoEntrada::AplicaDesconto(p);
        EXPECT_DOUBLE_EQ(p.baseIcms, c.base);
        EXPECT_NEAR(p.totalIcms, c.icms, 1e-9);
        // Leaving the discount again changes nothing.
        const FechamentoEntrada::Painel antes = p;
        // Leaving the field runs the same computation again. If the ICMS of 11.4 were taken as a
        // fresh amount on 100, it would shrink to 10.83 on the base of 95.
        FechamentoEntrada::AplicaDesconto(p);
        EXPECT_DOUBLE_EQ(p.totalIcms, antes.totalIcms);
        EXPECT_DOUBLE_EQ(p.baseIcms, antes.baseIcms);
        // Another discount: the same rate, not applied twice.
        p.desconto = 10;
        // Going from 20 down to 10 makes base and ICMS rise again, so both have to come from the
        // original values and not from the discounted ones.
        FechamentoEntrada::AplicaDesconto(p);
        EXPECT_DOUBLE_EQ(p.baseIcms, c.outraBase);
        EXPECT_NEAR(p.totalIcms, c.outroIcms, 1e-9);
    }
}

// The freight percentage keeps two decimals, half away from zero, on the
// value the shop means: 20,10 on 2.000,00 is 1,005 %, which a double holds
// as 1,00499…
TEST_F(Fechamento, FreightPercentageRoundsTheHalfAwayFromZero)
{
    struct Caso {
        double frete, produtos, porcento;
    };
    // The first case is the half described above, 1.005 going to 1.01. 10 on 300 is 3.333 and
    // rounds down, 20 on 300 is 6.667 and rounds up. With products 0 the result is 0, with no
    // division.
    for (const Caso &c : {Caso{20.1, 2000, 1.01}, Caso{10, 300, 3.33}, Caso{20, 300, 6.67}, Caso{5, 100, 5},
                          Caso{7, 0, 0}})
        EXPECT_DOUBLE_EQ(FechamentoEntrada::PorcentagemFrete(c.frete, c.produtos), c.porcento) << c.frete;
}

// Values the screen no longer lets through, stored by other means: the save
// refuses them naming the item and the field, and writes nothing.
TEST_F(Fechamento, TheSaveRefusesImpossibleStoredValues)
{
    produto(1, {"N", "1", 18});
    struct Caso {
        const char *sql;
        QVariant valor;
        QString mensagem;
    };
    // In each statement the bad value is bound first and the note number second, so the loop can
    // run them alike. The values cover the sign, the upper limit and text that is no number, on
    // items and on the header.
    const Caso casos[] = {
        {"UPDATE ITENS_ENTRADA SET PRECO_UNI = ? WHERE COD_ITE_EN = ?", -10.0,
         "Item 1, Preço Compra: \"-10\" não pode ser negativo."},
        {"UPDATE ITENS_ENTRADA SET QUANTIDADE = ? WHERE COD_ITE_EN = ?", 1e300,
         "Item 1, Quant.: \"1E+300\" passa do limite de 90.000.000.000.000."},
        {"UPDATE ITENS_ENTRADA SET ICMS = ? WHERE COD_ITE_EN = ?", "-1", "Item 1, ICMS: \"-1\" não pode ser negativo."},
        {"UPDATE ITENS_ENTRADA SET IPI = ? WHERE COD_ITE_EN = ?", "nan", "Item 1, I.P.I.: \"nan\" não é um número válido."},
        {"UPDATE ENTRADAMERCADORIA SET DESCONTO = ? WHERE CODENTRADA = ?", -5.0, "Desconto: \"-5\" não pode ser negativo."},
        {"UPDATE ENTRADAMERCADORIA SET VALORFRETE = ? WHERE CODENTRADA = ?", 1e200,
         "Valor Frete: \"1E+200\" passa do limite de 90.000.000.000.000."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        // A new note for each case, so that one bad value is present at a time and the message can
        // name just that field.
        const int n = nota(10, {{1, {2, 50, "10", "12"}}});
        exec(c.sql, {c.valor, n});
        const QStringList antes = precos(1);
        if (const auto r = tentaGravar(n); r)
            ADD_FAILURE() << "saved";
        else
            EXPECT_EQ(r.recusa().mensagem, c.mensagem);
        EXPECT_EQ(precos(1), antes);
        EXPECT_TRUE(nota("TOTAL_ICMS", n).isNull());
        // COMISSAO was empty after the launch and has to stay so: the spread of the discount must
        // not have started before the refusal.
        EXPECT_TRUE(scalar("SELECT COMISSAO FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?", {n}).isNull());
    }
}

// The closing panel: each value typed, then "Con&firmar Dados ": refused
// with the field named, nothing stored, no print offered; then a good one.
TEST_F(Fechamento, ThePanelRefusesImpossibleValues)
{
    produto(1, {"N", "1", 18, 0, 20});
    const int n = nota(10, {{1, {2, 50, "10", "12"}}});
    auto f = telaEditando(n);
    // This save succeeds and commits, so the note already holds computed totals before anything is
    // typed into the panel.
    clica(f.get(), "BtnGravar");
    ASSERT_TRUE(f->Panel1->isVisible());
    const QStringList colunas{"VALORINICIAL", "TOTAL_IPI", "VAL_PAGO", "TOTAL_ICMS", "VALORFRETE",
                              "PORCEN_FRETE", "DESCONTO", "VALORPARCELAS", "VAL_TROCO"};
    // The columns as text, with NULL as an empty string, so that one comparison shows whether a
    // refused confirmation stored any of them.
    auto armazenado = [&] {
        QStringList l;
        for (const QString &c : colunas)
            l << nota(c.toLatin1().constData(), n).toString();
        return l;
    };
    const QStringList antes = armazenado();
    const QString limite = QStringLiteral("90.000.000.000.000");
    struct Caso {
        const char *campo;
        QString digitado, mensagem;
    };
    // The last case sets IPI to 89.999.999.999.999, which is within the limit, but with the
    // products of 100 the sum is 90.000.000.000.099 and passes it. The message then names the sum
    // and not the field.
    const Caso casos[] = {
        {"DBEdit24", "nan", "Desconto: \"nan\" não é um número válido."},
        {"DBEdit24", "-10", "Desconto: \"-10\" não pode ser negativo."},
        {"DBEdit29", "inf", "Valor ICMS Subst.: \"inf\" não é um número válido."},
        {"DBEdit8", "1e308", "Valor do Frete: \"1e308\" passa do limite de " + limite + "."},
        {"DBEdit7", "-0,5", "% Frete: \"-0,5\" não pode ser negativo."},
        {"DBEdit1", "100.000.000.000.000,00", "Total dos Produtos: \"100.000.000.000.000,00\" passa do limite de " + limite + "."},
        {"DBEdit28", "abc", "Base ICMS Subst.: \"abc\" não é um número válido."},
        // Each value fits, their sum does not.
        {"DBEdit5", "89.999.999.999.999", "Produtos + IPI: \"90.000.000.000.099\" passa do limite de " + limite + "."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.digitado.toStdString());
        auto *campo = Ui::find<QLineEdit>(f.get(), QString::fromLatin1(c.campo));
        // Put back at the end of the round. Otherwise the bad value would stay in the panel and
        // the next case could be refused for the wrong field.
        const QString mostrado = campo->text();
        Ui::type(f.get(), QString::fromLatin1(c.campo), c.digitado);
        dialogs->clear();
        clica(f.get(), "BitBtn4");
        // At least one message is needed, but their number is left open; what is fixed is that
        // each of them names the value just typed.
        ASSERT_FALSE(dialogs->texts().isEmpty());
        for (const QString &t : dialogs->texts())
            EXPECT_EQ(t, c.mensagem);
        EXPECT_TRUE(f->Panel1->isVisible());
        EXPECT_EQ(armazenado(), antes);
        campo->setText(mostrado);
    }
    Ui::type(f.get(), "DBEdit29", "7,5");
    dialogs->clear();
    // The answer is queued before the click, because the question about the print is asked while
    // the click is still being handled.
    dialogs->answerNo();
    clica(f.get(), "BitBtn4");
    EXPECT_EQ(dialogs->texts().value(0), QStringLiteral("Deseja Visualizar Documento?"));
    // The decimal comma is read as such: "7,5" typed in DBEdit29 is stored as 7.5 in VAL_TROCO.
    EXPECT_DOUBLE_EQ(nota("VAL_TROCO", n).toDouble(), 7.5);
}

// ---- the screen --------------------------------------------------------------------

TEST_F(Fechamento, SaveShowsThePanelAndConfirmStoresItThenOffersThePrint)
{
    produto(1, {"N", "1", 18, 0, 20});
    const int n = nota(10, {{1, {2, 50, "10", "12"}}});
    // Carrier 1 is the default of nota, so this freight and these expenses go into the ICMS base
    // shown by the panel.
    exec("UPDATE ENTRADAMERCADORIA SET VALORFRETE = 10, DESPESAS = 5, OBS = 'ENTREGA PARCIAL' WHERE CODENTRADA = ?",
         {n});
    auto f = telaEditando(n);
    ASSERT_TRUE(f->editando());
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    // The save asks and reports nothing when it succeeds; the panel is its visible answer.
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    ASSERT_TRUE(f->Panel1->isVisible());
    EXPECT_EQ(f->Panel1->title(), QStringLiteral("DADOS DO FECHAMENTO"));
    // Products 2 x 50 = 100, IPI 10, and 110 for both together. The ICMS base is 100 + 10 + 5 =
    // 115, the ICMS is 12 % of the products, and the freight is 10 % of them.
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("100,00"));
    EXPECT_EQ(texto(f.get(), "DBEdit5"), QStringLiteral("10,00"));
    EXPECT_EQ(texto(f.get(), "DBEdit14"), QStringLiteral("110,00"));
    EXPECT_EQ(texto(f.get(), "DBEdit13"), QStringLiteral("115,00"));
    EXPECT_EQ(texto(f.get(), "DBEdit4"), QStringLiteral("12,00"));
    EXPECT_EQ(texto(f.get(), "DBEdit7"), QStringLiteral("10,00"));
    EXPECT_EQ(texto(f.get(), "DBEdit16"), QStringLiteral("125,00")); // 100 + 10 IPI + 5 + 10 freight (carrier 1)
    EXPECT_EQ(f->DBComboBox1->currentText(), QStringLiteral("ENTRADA"));
    // Opening the panel ends the edit state; BitBtn9, further down, brings it back.
    EXPECT_FALSE(f->editando());
    EXPECT_GT(col("PRECOVENDA", 1), 50.0); // repriced

    // The discount typed in the panel: base 115 - 20 = 95, ICMS at the
    // items' rate on the products (12 on 100).
    Ui::type(f.get(), "DBEdit24", "20");
    // Leaving the field is what applies the discount. It is stored at that moment, before the
    // panel is confirmed, as the next three checks show.
    tab();
    EXPECT_DOUBLE_EQ(nota("DESCONTO", n).toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(nota("VAL_PAGO", n).toDouble(), 95.0);
    EXPECT_NEAR(nota("TOTAL_ICMS", n).toDouble(), 11.4, 1e-9);
    EXPECT_EQ(texto(f.get(), "DBEdit13"), QStringLiteral("95,00"));
    EXPECT_EQ(texto(f.get(), "DBEdit4"), QStringLiteral("11,40"));
    // The total of 125 falls by the full discount of 20.
    EXPECT_EQ(texto(f.get(), "DBEdit16"), QStringLiteral("105,00"));

    // A corrected total, then "Con&firmar Dados ": stored; the print offered
    // and previewed; then the payables (not available here).
    Ui::type(f.get(), "DBEdit29", "7,5");
    tab();
    dialogs->clear();
    dialogs->answerYes();
    // Shared ownership keeps the document alive after the preview is closed, so its texts can be
    // examined below.
    std::shared_ptr<const Relatorio::Documento> impresso;
    // Has to be registered before the click that opens the preview: the click does not return
    // until the modal window is closed, and this function is what closes it.
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *preview = qobject_cast<RelatorioPreview *>(w);
            ASSERT_TRUE(preview);
            // Pagination is brought to its end before the document is taken, so that the texts
            // checked later are complete.
            EXPECT_TRUE(preview->terminaPaginacao());
            impresso = preview->documento();
            preview->close();
        },
        "RelatorioPreview");
    clica(f.get(), "BitBtn4");
    // One or more, since the payables step after the print may add a message of its own.
    ASSERT_GE(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown().front().text, QStringLiteral("Deseja Visualizar Documento?"));
    EXPECT_EQ(dialogs->shown().front().title, QStringLiteral("Impressão..."));
    EXPECT_DOUBLE_EQ(nota("VAL_TROCO", n).toDouble(), 7.5);
    EXPECT_FALSE(f->Panel1->isVisible());
    ASSERT_TRUE(impresso);
    QStringList t;
    for (const auto &x : impresso->textos())
        t << x.texto;
    for (const char *s : {"============== Entrada de Mercadorias =============", "FORNECEDOR SUL", "4455"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;

    // "&Imprimir" on the saved note: the panel again, the tax totals of the
    // save kept, the freight percentage on the products.
    exec("UPDATE ENTRADAMERCADORIA SET PORCEN_FRETE = 0 WHERE CODENTRADA = ?", {n});
    const double icms = nota("TOTAL_ICMS", n).toDouble();
    clica(f.get(), "BtnImprimir");
    EXPECT_TRUE(f->Panel1->isVisible());
    EXPECT_DOUBLE_EQ(nota("TOTAL_ICMS", n).toDouble(), icms);
    EXPECT_DOUBLE_EQ(nota("TOTAL_IPI", n).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(nota("PORCEN_FRETE", n).toDouble(), 10.0);
    // Compared with the stored amount written in Brazilian style, two decimals after a comma,
    // which for 11.4 is "11,40".
    EXPECT_EQ(texto(f.get(), "DBEdit4"), QLocale(QLocale::Portuguese, QLocale::Brazil).toString(icms, 'f', 2));

    // "&Retorna para Editar Nota": back to editing with the grid.
    clica(f.get(), "BitBtn9");
    EXPECT_FALSE(f->Panel1->isVisible());
    EXPECT_TRUE(f->editando());
}

// The save refuses only a screen closed and opened again on which no new
// note was started and no supplier code entered: the first save after the
// screen opens goes through.
TEST_F(Fechamento, OnlyAScreenOpenedAgainWithNothingEnteredRefusesTheSave)
{
    produto(1, {});
    const int n = nota(11, {{1, {1, 100, "", "12"}}});
    const QString recusa = QStringLiteral("Movimento Ainda não Gravado e  nem lançamento,\n"
                                          "Impossível gravar, se deseja lançar Click <F2>\n"
                                          "ou utilize  a  Opçâo (botão) <Fechar F9>, para\n"
                                          "abandonar este Lançamento de Entrada !!!");
    struct Caso {
        const char *nome;
        bool reaberta, fornecedor, grava;
    };
    // One screen object serves all three cases, because what is tested is what it remembers from
    // one opening to the next. The last case closes it too, so it starts from the refusing state
    // and the supplier code is what lifts it.
    auto f = tela(n);
    for (const Caso &c : {Caso{"first opening", false, false, true}, Caso{"opened again", true, false, false},
                          Caso{"opened again, supplier code entered", true, true, true}}) {
        SCOPED_TRACE(c.nome);
        if (c.reaberta) {
            f->close();
            mostra(f.get());
        }
        // Emptied before each attempt, so a value found afterwards can only come from the save
        // under test.
        exec("UPDATE ENTRADAMERCADORIA SET TOTAL_ICMS = NULL WHERE CODENTRADA = ?", {n});
        clica(f.get(), "BtnEditar");
        if (c.fornecedor) {
            f->DBEditFornecedor->setFocus();
            QApplication::processEvents();
        }
        dialogs->clear();
        Ui::key(f.get(), Qt::Key_F2);
        EXPECT_EQ(dialogs->texts(), c.grava ? QStringList{} : QStringList{recusa});
        EXPECT_EQ(f->Panel1->isVisible(), c.grava);
        EXPECT_EQ(nota("TOTAL_ICMS", n).isNull(), !c.grava);
    }
}

// Closing a changed note ("&Fechar [F9]  " or Esc) with Yes to "Gravar
// alterações da nota?" runs the save as "&Gravar F2" runs it: the closing
// panel with the totals of what was typed, whose confirmation closes the
// screen. No closes it without saving.
TEST_F(Fechamento, ClosingWithYesRunsTheSaveAndItsConfirmationClosesTheScreen)
{
    produto(1, {});
    struct Caso {
        Qt::Key tecla;
        bool sim;
    };
    for (const Caso &c : {Caso{Qt::Key_F9, true}, Caso{Qt::Key_Escape, true}, Caso{Qt::Key_F9, false}}) {
        SCOPED_TRACE(testing::Message() << c.tecla << (c.sim ? " Yes" : " No"));
        // Stored with carrier 2, so the base is 100 before the change and 115 once carrier 1 is
        // saved. That difference tells in the checks below whether the save ran with the changed
        // header.
        const int n = nota(11, {{1, {1, 100, "", "12"}}}, 1, 2);
        exec("UPDATE ENTRADAMERCADORIA SET VALORFRETE = 10, DESPESAS = 5 WHERE CODENTRADA = ?", {n});
        grava(n); // carrier 2: the ICMS base is the products
        ASSERT_DOUBLE_EQ(nota("VAL_PAGO", n).toDouble(), 100.0);
        auto f = telaEditando(n);
        // The change that makes the screen ask its question on closing.
        escolhe(f->DBLookupTransPortadora, 1);
        dialogs->clear();
        c.sim ? dialogs->answerYes() : dialogs->answerNo(); // "Gravar alterações da nota?"
        Ui::key(f.get(), c.tecla);
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_EQ(dialogs->shown().front().text, QStringLiteral("Gravar alterações da nota?"));
        EXPECT_EQ(dialogs->shown().front().title, QStringLiteral("Dados Alterados"));
        // Exactly one question: with Yes the save then opens the panel without asking more, and
        // with No the screen closes at once.
        EXPECT_EQ(dialogs->shown().size(), 1u) << dialogs->texts().join("|").toStdString();
        EXPECT_EQ(nota("CODTRANSPORT", n).toInt(), c.sim ? 1 : 2);
        EXPECT_DOUBLE_EQ(nota("VAL_PAGO", n).toDouble(), c.sim ? 115.0 : 100.0);
        // 12 in both cases, because the ICMS is taken on the products, which the carrier does not
        // change.
        EXPECT_DOUBLE_EQ(nota("TOTAL_ICMS", n).toDouble(), 12.0);
        EXPECT_EQ(f->isVisible(), c.sim);
        if (!c.sim)
            continue;
        ASSERT_TRUE(f->Panel1->isVisible());
        EXPECT_EQ(texto(f.get(), "DBEdit13"), QStringLiteral("115,00"));
        // The panel starts on the discount field, ready for typing.
        EXPECT_EQ(QApplication::focusWidget(), f->DBEdit24);
        dialogs->answerNo(); // "Deseja Visualizar Documento?"
        clica(f.get(), "BitBtn4");
        // Here the confirmation also closes the screen, since the save was started by a request to
        // close. After a plain save the confirmation hides the panel.
        EXPECT_FALSE(f->isVisible());
    }
}

// A value the panel cannot take is refused where it was typed, one message
// at a time, Enter and Tab alike and however often: the focus stays in the
// field with the text selected, so what is typed next replaces it; a value
// that stands goes on to the next field with either key.
TEST_F(Fechamento, ThePanelKeepsTheFocusOnARefusedValue)
{
    produto(1, {});
    const int n = nota(11, {{1, {1, 100, "", "12"}}});
    auto f = telaEditando(n);
    clica(f.get(), "BtnGravar");
    ASSERT_TRUE(f->Panel1->isVisible());
    const QString limite = QStringLiteral("90.000.000.000.000");
    struct Caso {
        const char *campo, *seguinte;
        QString digitado, mensagem, valido;
    };
    // seguinte is the field that must have the focus once valido is accepted. The last case is a
    // number with too many decimals: "1,234" is refused where "1,23" passes.
    const Caso casos[] = {
        {"DBEdit24", "DBEdit28", "abc", "Desconto: \"abc\" não é um número válido.", "20"},
        {"DBEdit24", "DBEdit28", "1e308", "Desconto: \"1e308\" passa do limite de " + limite + ".", "20"},
        {"DBEdit8", "DBEdit7", "-5", "Valor do Frete: \"-5\" não pode ser negativo.", "10"},
        {"DBEdit28", "DBEdit29", "1,234", "Base ICMS Subst.: \"1,234\" tem mais de 2 casas decimais.", "1,23"},
    };
    for (const Caso &c : casos) {
        for (const Qt::Key tecla : {Qt::Key_Tab, Qt::Key_Return}) {
            SCOPED_TRACE(testing::Message() << c.campo << " " << c.digitado.toStdString() << " " << tecla);
            auto *campo = Ui::find<QLineEdit>(f.get(), QString::fromLatin1(c.campo));
            Ui::type(f.get(), QString::fromLatin1(c.campo), c.digitado);
            // Repeated to make sure that a refusal does not wear off: a field that checked a
            // changed value once and then let it go would pass the first round and fail the
            // second.
            for (int vez = 0; vez < 3; ++vez) {
                dialogs->clear();
                // Sent to whichever widget has the focus and not to the field itself, so that a
                // focus that had moved away would show in the next round.
                Ui::key(QApplication::focusWidget(), tecla);
                EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
                ASSERT_EQ(QApplication::focusWidget(), campo);
                EXPECT_EQ(campo->selectedText(), c.digitado);
            }
            // Typed without clearing the field first. It works because the refused text is still
            // selected, and the check below would find both texts joined if it were not.
            QTest::keyClicks(campo, c.valido);
            EXPECT_EQ(campo->text(), c.valido);
            dialogs->clear();
            Ui::key(campo, tecla);
            EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join("|").toStdString();
            EXPECT_EQ(QApplication::focusWidget(), Ui::find<QLineEdit>(f.get(), QString::fromLatin1(c.seguinte)));
        }
    }
    EXPECT_DOUBLE_EQ(nota("DESCONTO", n).toDouble(), 20.0);
    // The products are 100, and with a discount of 20 the base is 80: 12 % of it is 9.6. The
    // freight of 10 accepted later in the panel leaves this amount as it is.
    EXPECT_NEAR(nota("TOTAL_ICMS", n).toDouble(), 9.6, 1e-9);
}

TEST_F(Fechamento, ASaveRefusedByTheClosingStoresNeitherHeaderNorPrices)
{
    produto(1, {"N", "1", 18, 0, 20});
    const int n = nota(10, {{1, {3, 0, "10", "12"}}});
    const QStringList antes = precos(1);
    auto f = telaEditando(n);
    // The note number, changed from 4455 to 777 on the screen. It must not reach the table, since
    // header and closing are stored together or not at all.
    Ui::type(f.get(), "DBEdit11", "777");
    tab();
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->last(), FechamentoEntrada::mensagemTotalZero());
    EXPECT_FALSE(f->Panel1->isVisible());
    EXPECT_EQ(nota("NUM_DOC", n).toString(), QStringLiteral("4455"));
    EXPECT_EQ(precos(1), antes);
}

TEST_F(Fechamento, NotePrintShowsHeaderItemsAndTotalsInThePdf)
{
    produto(1, {});
    produto(2, {});
    const int n = nota(11, {{1, {2, 15, "", "12"}}, {2, {7, 10, "", ""}}});
    exec("UPDATE ENTRADAMERCADORIA SET VALORFRETE = 8, DESCONTO = 10, CFOP = '1102', OBS = 'CONFERIDO', "
         "DATA = '2026-12-10' WHERE CODENTRADA = ?",
         {n});
    grava(n);
    // The definition describes the print; gera lays it out into pages without a window, so the
    // test can read the texts directly.
    const auto doc = Relatorio::gera(ImpressaoEntrada::definicao(db(), n).valor());
    ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
    ASSERT_EQ(doc->numeroPaginas(), 1);
    QStringList t;
    for (const auto &x : doc->textos(1))
        t << x.texto;
    // The grand total expected here is 100 products - 10 discount + 8 freight = 98.
    for (const QString &s :
         {QStringLiteral("EMPRESA"), ImpressaoEntrada::Titulo, QStringLiteral("Controle_:"), QString::number(n),
          QStringLiteral("FORNECEDOR SUL"), QStringLiteral("ENDEREÇO:"), QStringLiteral("RUA DAS FLORES 10"),
          QStringLiteral("BAIRRO:"), QStringLiteral("CENTRO"), QStringLiteral("DATA:"), QStringLiteral("10/12/2026"),
          QStringLiteral("DOCUMENTO:"), QStringLiteral("4455"), QStringLiteral("CFOP:"), QStringLiteral("1102"),
          QStringLiteral("TRANSPORTADORA"), QStringLiteral("RAPIDO SUL"), QStringLiteral("FRETE:"), QStringLiteral("8,00"),
          QStringLiteral("Sub Total"), QStringLiteral("100,00"), QStringLiteral("Desconto"), QStringLiteral("10,00"),
          QStringLiteral("Valor Frete %"), QStringLiteral("Total Frete"), QStringLiteral("Total"),
          QStringLiteral("98,00"), QStringLiteral("Obs_:"), QStringLiteral("CONFERIDO"),
          QStringLiteral("Assinatura do Cliente")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString();
    // The detail band as one flat list, seven texts per item in the order they are printed. The
    // quantity has three decimals and the amounts two, and the shelf comes from the product.
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("Detalhe")),
              (QStringList{"7890000000001", "PRODUTO 1", "UN", "2,000", "15,00", "30,00", "PRATELEIRA 1",
                           "7890000000002", "PRODUTO 2", "UN", "7,000", "10,00", "70,00", "PRATELEIRA 2"}));

    // To PDF, and as plain text: the same texts.
    const QString pdf = folder() + QStringLiteral("/entrada.pdf");
    QString erro;
    ASSERT_TRUE(Relatorio::exportaPdf(*doc, pdf, &erro)) << erro.toStdString();
    QFile arquivo(pdf);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // The first four bytes are the signature that opens a PDF file. The words are checked on the
    // plain text form instead, since a PDF usually keeps its text compressed.
    EXPECT_TRUE(arquivo.read(4) == "%PDF");
    const QString conteudo = Relatorio::textoSimples(*doc);
    for (const char *s : {"Entrada de Mercadorias", "FORNECEDOR SUL", "PRODUTO 2", "PRATELEIRA 1", "98,00"})
        EXPECT_TRUE(conteudo.contains(QString::fromUtf8(s))) << s;
}

TEST_F(Fechamento, PanelScreenshot)
{
    // The variable names the folder for the picture. Without it the test is skipped and not
    // failed, so an ordinary run needs no such folder.
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    produto(1, {"N", "1", 18, 0, 20});
    const int n = nota(10, {{1, {2, 50, "10", "12"}}});
    auto f = telaEditando(n);
    f->resize(1024, 768);
    clica(f.get(), "BtnGravar");
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), pasta + QStringLiteral("/entrada-fechamento.png")));
}

// A note another workstation deleted while its closing was open: every
// closing operation refuses it instead of failing as the database would.
TEST_F(Fechamento, ANoteGoneIsRefused)
{
    const QString semNota = QStringLiteral("Entrada de mercadoria 9999 não encontrada.");
    // Three of the operations return a value, which semValor drops so that the cases share one
    // type. GravaPainel has none to drop and is returned as it is.
    const std::vector<CasoRecusa> casos{
        {"the save", [](Transaction &tx) { return semValor(FechamentoEntrada::Grava(tx, 9999, 1)); }, semNota},
        {"the panel read", [](Transaction &tx) { return semValor(FechamentoEntrada::LePainel(tx, 9999)); }, semNota},
        {"the panel stored",
         [](Transaction &tx) { return FechamentoEntrada::GravaPainel(tx, 9999, FechamentoEntrada::Painel{}); }, semNota},
        {"the print", [](Transaction &tx) { return semValor(FechamentoEntrada::PreparaImpressao(tx, 9999)); }, semNota},
    };
    confereRecusas(DM->IBDatabase1(), casos, Dialogs::Kind::Warning);
    // Storing the panel for a missing note must not create one.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ENTRADAMERCADORIA").toInt(), 0);
    // Its printout is refused too (shown as the error it always was).
    const Resultado<Relatorio::Definicao> impressao = ImpressaoEntrada::definicao(db(), 9999);
    ASSERT_FALSE(impressao.ok());
    EXPECT_EQ(impressao.recusa().mensagem, semNota);
    EXPECT_EQ(impressao.recusa().tipo, Dialogs::Kind::Error);
}

} // namespace
