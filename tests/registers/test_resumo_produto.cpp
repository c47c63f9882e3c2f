// The product movement summary: figures of one product, the six reports of
// the period, and the purchases report, on a small shop with notes and sale
// documents in two companies. Every expected figure is summed here from the
// fixture's own rows, not read back from the database.
#include "Fixture.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "inward/screens/ImpressaoCompras.h"
#include "registers/stock/logic/ResumoProduto.h"
#include "registers/stock/screens/TFrmEstoque.h"
#include <QScopeGuard>
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "registers/stock/screens/TFrmResumoProduto.h"
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioSaida.h"
#include "support/InsereLinha.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/ListaPesquisa.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QDialog>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <set>

namespace {

// A product of the small shop. SetUp writes category 0 as NULL, not as a code 0.
struct Produto {
    int codigo;
    const char *barras;
    const char *descricao;
    int categoria; // 0: none
};
// Products 2 and 3 share a bar code, and so do 4 and 5.
const Produto Produtos[] = {
    {1, "7890000000011", "ARROZ", 1},         {2, "7890000000028", "FEIJAO", 1},
    {3, "7890000000028", "FEIJAO PRETO", 2},  {4, "7890000000042", "SAL", 0},
    {5, "7890000000042", "SAL GROSSO", 0},
};

// Stock of a product in one company. Product 1 has a row in both companies, so mixing them shows
// at once; product 3 has none, so its stock has to read as zero.
struct Estoque {
    int produto, empresa;
    double quantidade;
    QDate entrada;
};
const Estoque Estoques[] = {
    {1, 1, 50, QDate(2026, 12, 5)}, {1, 2, 70, QDate(2026, 12, 6)}, {2, 1, 10, QDate(2026, 12, 5)},
    {4, 1, 7, QDate(2026, 10, 1)},  {5, 2, 3, QDate(2026, 10, 2)},
};

// Item line shared by notes and sales. The notes leave custo at 0, because ITENS_ENTRADA is filled
// without a cost.
struct Linha {
    int produto;
    double quantidade, preco, custo;
};

// A purchase note. The header amounts are independent of the lines: note 1 has valorInicial 100
// while its lines add up to 70, so a total taken from the wrong place does not match.
struct Nota {
    int codigo, empresa;
    QDate data;
    const char *status;
    int fornecedor; // 0: none
    double valorInicial, entrada, desconto;
    std::vector<Linha> linhas;
};
// Built on first use and then shared by SetUp and the expected sums, so the rows in the database
// and the figures they are compared with have one source.
const std::vector<Nota> &notas()
{
    static const std::vector<Nota> n = {
        {1, 1, QDate(2026, 12, 5), "ENTRADA", 1, 100, 10, 5, {{1, 10, 4, 0}, {2, 5, 6, 0}}},
        {2, 1, QDate(2026, 12, 6), "ORCAMEN", 1, 12, 0, 0, {{1, 3, 4, 0}}},   // not an entry
        {3, 2, QDate(2026, 12, 6), "ENTRADA", 1, 80, 0, 0, {{1, 20, 4, 0}}},  // other company
        {4, 1, QDate(2026, 11, 20), "ENTRADA", 1, 8, 0, 0, {{1, 2, 4, 0}}},   // before the period
        {5, 1, QDate(2026, 12, 7), "ENTRADA", 0, 50, 0, 0, {}},               // no items, no supplier
    };
    return n;
}

// A sale document. impressao and quitado are separate conditions: the movement of a product asks
// for "NF" only, the ABC and the category report also for quitado "S".
struct Venda {
    int codigo, empresa;
    QDate data;
    const char *impressao;
    const char *quitado;
    double valorInicial, desconto;
    std::vector<Linha> linhas;
};
// Each row beyond the plain ones is there to be left out by some filter. Sale 1 carries the
// discount: its lines are 10 + 5 + 15 = 30, and 3 off that is 10 %.
const std::vector<Venda> &vendas()
{
    static const std::vector<Venda> v = {
        // One product twice in one sale; a discount of 10%.
        {1, 1, QDate(2026, 12, 5), "NF", "S", 30, 3, {{1, 2, 5, 3}, {1, 1, 5, 3}, {2, 2, 7.5, 4}}},
        {2, 1, QDate(2026, 12, 6), "OR", "O", 20, 0, {{1, 4, 5, 3}}},  // quotation
        {3, 2, QDate(2026, 12, 6), "NF", "S", 30, 0, {{1, 6, 5, 3}, {5, 1, 2, 1}}}, // other company
        {4, 1, QDate(2026, 12, 7), "NF", "S", 20, 0, {{3, 4, 5, 2}}},
        {5, 1, QDate(2026, 11, 10), "NF", "S", 45, 0, {{1, 9, 5, 3}}},  // before the period
        {6, 1, QDate(2026, 12, 13), "NF", "O", 5, 0, {{1, 1, 5, 3}}},   // printed, not settled
    };
    return v;
}

// Period used by most tests. Sale 6 falls on its last day, so a report that leaves out the end
// date gives wrong sums.
const QDate Inicio(2026, 12, 1);
const QDate Fim(2026, 12, 13);

// Both ends count as inside.
bool noPeriodo(const QDate &d, const QDate &i = Inicio, const QDate &f = Fim)
{
    return d >= i && d <= f;
}

const Produto &produto(int codigo)
{
    for (const Produto &p : Produtos)
        if (p.codigo == codigo)
            return p;
    // A code missing from the table stops the test instead of giving a wrong expected text.
    throw std::logic_error("no product");
}

// Uses the reports' own formatter, so what is compared is the amount and the mask chosen, not the
// formatting rules themselves. Quantities pass "0.00".
QString dinheiro(double v, const char *mascara = "R$ 0.00")
{
    return Relatorio::formata(v, QString::fromLatin1(mascara));
}

// Generates the whole report anew on each call and returns the texts of one band in order; a
// failed generation is reported with its own error.
QStringList textosDe(const Relatorio::Definicao &d, const QString &banda)
{
    const auto doc = Relatorio::gera(d);
    EXPECT_TRUE(doc->completo) << doc->erro.toStdString();
    return doc->textosDaBanda(banda);
}

// Loads the shop into the database before each test. esperado() works out a product's movement
// from the same tables, and tela() opens the screen with a period typed in.
class ResumoProdutoTest : public RegistrosTest {
protected:
    void SetUp() override
    {
        RegistrosTest::SetUp();
        exec("INSERT INTO CATEG_PRODUTO (CTG_PRO_CODIGO, CTG_PRO_DESCRICAO) VALUES (1, 'ALIMENTOS')");
        exec("INSERT INTO CATEG_PRODUTO (CTG_PRO_CODIGO, CTG_PRO_DESCRICAO) VALUES (2, 'GRAOS')");
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA) VALUES (1, '1', 'DISTRIBUIDORA NORTE')");
        // The document type that the notes and sales below refer to as CODDOCUMENTO 7.
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE) VALUES (7, 'VENDA', 'NF', 'SAIDA')");
        for (const Produto &p : Produtos)
            TestDb::insereLinha("PRODUTOS", {{"CODPRODUTO", p.codigo}, {"CODBARRAS", p.barras},
                                             {"DESCRICAO", p.descricao}, {"UNIDADE", "UN"}, {"IPI", "5"},
                                             {"ICMS", "18"},
                                             {"CODCATEGORIA", p.categoria ? QVariant(p.categoria) : QVariant()}});
        // Gives each stock row a number of its own, since a product can have one row per company.
        int est = 0;
        for (const Estoque &e : Estoques)
            TestDb::insereLinha("ESTOQUE", {{"EST_CODIGO_PRO", e.produto}, {"EST_CODIGO", ++est},
                                            {"EST_CODFILIAL", e.empresa}, {"EST_QUANTIDADE", e.quantidade},
                                            {"EST_DATA_ENTRADA", e.entrada}});
        for (const Nota &n : notas()) {
            TestDb::insereLinha("ENTRADAMERCADORIA",
                                {{"CODENTRADA", n.codigo}, {"DATA", n.data}, {"CODEMPRESA", n.empresa},
                                 {"STATUS", n.status}, {"CODFORNCEC", n.fornecedor ? QVariant(n.fornecedor) : QVariant()},
                                 {"VALORINICIAL", n.valorInicial}, {"ENTRADA", n.entrada}, {"DESCONTO", n.desconto},
                                 {"NUM_DOC", QString::number(100 + n.codigo)}, {"CFOP", "1102"}, {"CODVENDA", 1},
                                 {"VALORFRETE", 0.0}, {"CODDOCUMENTO", 7}});
            // Line keys are the note's number times ten plus the line: note 1 gets 11 and 12. They
            // stay unique as long as a note has fewer than ten lines.
            int id = 0;
            for (const Linha &l : n.linhas) {
                const Produto &p = produto(l.produto);
                TestDb::insereLinha("ITENS_ENTRADA", {{"COD_ITE_EN", n.codigo}, {"COD_ITEM", l.produto},
                                                      {"COD_ID", n.codigo * 10 + ++id}, {"CODBARRAS", p.barras},
                                                      {"DESCRICAO", p.descricao}, {"UNIDADE", "UN"},
                                                      {"QUANTIDADE", l.quantidade}, {"PRECO_UNI", l.preco}});
            }
        }
        for (const Venda &v : vendas()) {
            // Document numbers start at 501 for sales and at 101 for notes, so a report that takes
            // one for the other can be told apart.
            TestDb::insereLinha("ORCAMENTO", {{"CODORCAMENTO", v.codigo}, {"DATA", v.data}, {"CODEMPRESA", v.empresa},
                                              {"IMPRESSAO", v.impressao}, {"QUITADO", v.quitado},
                                              {"VALORINICIAL", v.valorInicial}, {"DESCONTO", v.desconto},
                                              {"CODCLIENTE", 0}, {"CODDOCUMENTO", 7},
                                              {"NUM_DOC", QString::number(500 + v.codigo)}, {"STATUS", "NotaFiscal"}});
            // Same numbering as for the notes, in a table of its own: the three lines of sale 1
            // become 11, 12 and 13, which keeps the product sold twice as two rows.
            int id = 0;
            for (const Linha &l : v.linhas) {
                const Produto &p = produto(l.produto);
                TestDb::insereLinha("ITENS", {{"COD_ITE_OR", v.codigo}, {"COD_ITEM", l.produto},
                                              {"COD_ID", v.codigo * 10 + ++id}, {"CODBARRAS", p.barras},
                                              {"DESCRICAO", p.descricao}, {"UNIDADE", "UN"},
                                              {"QUANTIDADE", l.quantidade}, {"PRECO_UNI", l.preco},
                                              {"CUSTO_UNI", l.custo}});
            }
        }
        // Note 1's payables, and a booklet row of sale 1 (same number,
        // another key space) that the purchases report must not show.
        TestDb::insereLinha("CONTA", {{"CONT_CODIGO", 11}, {"CONT_CODENTRADA", 1}, {"CONT_TIPOCONTA", 1},
                                      {"CONT_DATAVENCIMENTO", QDate(2027, 1, 5)}, {"CONT_VALOR", 45.0}});
        // With the first one, 45 + 40 = 85, what is left of note 1 after entry and discount: 100 -
        // 10 - 5.
        TestDb::insereLinha("CONTA", {{"CONT_CODIGO", 12}, {"CONT_CODENTRADA", 1}, {"CONT_TIPOCONTA", 1},
                                      {"CONT_DATAVENCIMENTO", QDate(2027, 2, 5)}, {"CONT_VALOR", 40.0}});
        // 999 appears nowhere else in the fixture, so finding it in a report means that a booklet
        // row got in.
        TestDb::insereLinha("CARNE", {{"COD_CARNE", 1}, {"NUM_PRES", 1}, {"DATA_VENC", QDate(2027, 1, 9)},
                                      {"VALOR_DEVI", 999.0}});
    }

    // The movement of a product computed from the fixture.
    static ResumoProduto::Movimento esperado(int prod, int empresa, const QDate &i, const QDate &f)
    {
        ResumoProduto::Movimento m;
        // Only notes with status ENTRADA bring goods in, so the 3 units of note 2 do not count.
        for (const Nota &n : notas())
            if (n.empresa == empresa && QLatin1String(n.status) == QLatin1String("ENTRADA") && noPeriodo(n.data, i, f))
                for (const Linha &l : n.linhas)
                    if (l.produto == prod) {
                        m.quantidadeEntrada += l.quantidade;
                        m.valorEntrada += l.quantidade * l.preco;
                    }
        // quitado is not looked at: sale 6, printed but not settled, still took goods out.
        for (const Venda &v : vendas())
            if (v.empresa == empresa && QLatin1String(v.impressao) == QLatin1String("NF") && noPeriodo(v.data, i, f))
                for (const Linha &l : v.linhas)
                    if (l.produto == prod) {
                        m.quantidadeSaida += l.quantidade;
                        m.valorSaida += l.quantidade * l.preco;
                    }
        // Without a stock row for this company the current stock stays at its initial value.
        for (const Estoque &e : Estoques)
            if (e.produto == prod && e.empresa == empresa)
                m.estoqueAtual = e.quantidade;
        // Works back from today's stock by undoing the period. Product 1 in company 1: 50 - 10
        // bought + 4 sold = 44 before it. Product 3 has no stock and 4 sold, which gives 4.
        m.estoqueAnterior = m.estoqueAtual - m.quantidadeEntrada + m.quantidadeSaida;
        return m;
    }

    // The company comes from the session, so a test for another company has to set it before
    // calling this.
    std::unique_ptr<TFrmResumoProduto> tela(const QDate &i = Inicio, const QDate &f = Fim)
    {
        auto t = abre<TFrmResumoProduto>();
        // Digits only; the field's mask supplies the separators.
        Ui::type(t.get(), "MskDatIni", i.toString("ddMMyyyy"));
        Ui::type(t.get(), "MskDatFim", f.toString("ddMMyyyy"));
        return t;
    }
};

// The figures the screen shows for each product and company, and an empty
// period, against the fixture's own sums.
TEST_F(ResumoProdutoTest, FigurasDoMovimento)
{
    struct Caso {
        int produto, empresa;
        QDate inicio, fim;
    };
    // The case starting in November also takes in note 4 and sale 5: 12 bought, 13 sold, so the
    // earlier stock is 50 - 12 + 13 = 51. The pair with company 2 checks that nothing of company 1
    // leaks in.
    const Caso casos[] = {
        {1, 1, Inicio, Fim},  {2, 1, Inicio, Fim}, {3, 1, Inicio, Fim}, {4, 1, Inicio, Fim},
        {1, 2, Inicio, Fim},  {1, 1, QDate(2026, 11, 1), Fim},
        {1, 1, QDate(2025, 1, 1), QDate(2025, 1, 31)}, // nothing moved: zeros
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("produto %1 empresa %2 %3").arg(c.produto).arg(c.empresa).arg(c.inicio.toString()).toStdString());
        // Set before the screen opens, since the screen works for the session's company.
        sessao().EditCoEmpresa = QString::number(c.empresa);
        auto t = tela(c.inicio, c.fim);
        // Calculates the figures for the period already typed, so it has to come after tela().
        t->mostraProduto(c.produto);
        const ResumoProduto::Movimento e = esperado(c.produto, c.empresa, c.inicio, c.fim);
        const auto &m = t->movimento();
        // First the values the screen holds, then the texts made from them: a failure in the
        // second group alone points to the labels.
        EXPECT_DOUBLE_EQ(m.quantidadeEntrada, e.quantidadeEntrada);
        EXPECT_DOUBLE_EQ(m.valorEntrada, e.valorEntrada);
        EXPECT_DOUBLE_EQ(m.quantidadeSaida, e.quantidadeSaida);
        EXPECT_DOUBLE_EQ(m.valorSaida, e.valorSaida);
        EXPECT_DOUBLE_EQ(m.estoqueAtual, e.estoqueAtual);
        EXPECT_DOUBLE_EQ(m.estoqueAnterior, e.estoqueAnterior);
        EXPECT_EQ(texto(t.get(), "LblQtdEntrada"), dinheiro(e.quantidadeEntrada, "0.00"));
        EXPECT_EQ(texto(t.get(), "LblQtdSaida"), dinheiro(e.quantidadeSaida, "0.00"));
        EXPECT_EQ(texto(t.get(), "LblEstoqueAtual"), dinheiro(e.estoqueAtual, "0.00"));
        EXPECT_EQ(texto(t.get(), "LblEstoqueAnterior"), dinheiro(e.estoqueAnterior, "0.00"));
        EXPECT_EQ(texto(t.get(), "EditTotalEntradas"), dinheiro(e.valorEntrada, "R$ ###,##0.00"));
        EXPECT_EQ(texto(t.get(), "EditTotalSaidas"), dinheiro(e.valorSaida, "R$ ###,##0.00"));
        EXPECT_TRUE(texto(t.get(), "LblCodigoProduto").contains(QString::fromLatin1(produto(c.produto).barras)));
        // With no movement the earlier and the current stock must be the same, and the four sums
        // exactly zero.
        if (c.inicio.year() == 2025) {
            EXPECT_EQ(m.quantidadeEntrada + m.quantidadeSaida + m.valorEntrada + m.valorSaida, 0.0);
            EXPECT_EQ(m.estoqueAnterior, m.estoqueAtual);
        }
        // One grid row per line: product 1 has two lines in sale 1.
        int saidas = 0, entradas = 0;
        // Counts lines, not documents; the comparison adds 1 for each match. For product 1 in
        // company 1 that is two lines of sale 1 and one of sale 6.
        for (const Venda &v : vendas())
            if (v.empresa == c.empresa && QLatin1String(v.impressao) == QLatin1String("NF") && noPeriodo(v.data, c.inicio, c.fim))
                for (const Linha &l : v.linhas)
                    saidas += l.produto == c.produto;
        for (const Nota &n : notas())
            if (n.empresa == c.empresa && QLatin1String(n.status) == QLatin1String("ENTRADA") && noPeriodo(n.data, c.inicio, c.fim))
                for (const Linha &l : n.linhas)
                    entradas += l.produto == c.produto;
        // DBGrid4 lists the exits and DBGrid1 the entries.
        EXPECT_EQ(Ui::find<QTableWidget>(t.get(), "DBGrid4")->rowCount(), saidas);
        EXPECT_EQ(Ui::find<QTableWidget>(t.get(), "DBGrid1")->rowCount(), entradas);
    }
}

// Without a product the run and the single-product reports refuse; a bad
// date is named; the product lookup narrows by the name typed.
TEST_F(ResumoProdutoTest, SemProdutoEDataInvalida)
{
    auto t = tela();
    clica(t.get(), "BitBtn1");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Escolha um produto para pesquisa!!"));
    // These two reports are about a single product; without one no report is returned and the same
    // message as for the run appears.
    for (const char *rb : {"RB2", "RBENTRADA"}) {
        dialogs->clear();
        Ui::find<QRadioButton>(t.get(), rb)->setChecked(true);
        EXPECT_FALSE(t->relatorio());
        EXPECT_EQ(dialogs->last(), QStringLiteral("Escolha um produto para pesquisa!!"));
    }
    dialogs->clear();
    // Month 13 fits the mask but is no date, so it is found only when the period is read.
    Ui::type(t.get(), "MskDatFim", "31132026");
    t->mostraProduto(1);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("NÃO é data válida."))) << dialogs->last().toStdString();

    dialogs->clear();
    // The end date is still invalid here, yet the last message is about the product.
    t->mostraProduto(999);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Produto não encontrado!"));

    // Lower case on purpose: the search must ignore case. The "p" is needed too, since "feijao"
    // alone fits both product 2 and product 3.
    Ui::type(t.get(), "DBLookupComboBox1", "feijao p");
    // Sent to whatever widget has the focus after the typing, not to the combo box by name.
    Ui::key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(t->produto(), std::optional<int>(3));
}

// Exits of one product grouped by sale, entries grouped by note: group
// footers and summaries equal the fixture's sums.
TEST_F(ResumoProdutoTest, RelatoriosDeUmProduto)
{
    auto t = tela();
    t->mostraProduto(1);
    // 4 units sold for 20 and 10 bought for 40, the figures that both summaries below must show.
    const ResumoProduto::Movimento e = esperado(1, 1, Inicio, Fim);

    Ui::find<QRadioButton>(t.get(), "RB2")->setChecked(true);
    auto d = t->relatorio();
    ASSERT_TRUE(d);
    EXPECT_EQ(textosDe(*d, "Resumo"), (QStringList{"Valor Total:", dinheiro(e.valorSaida), "Quantidade Saida:",
                                                   dinheiro(e.quantidadeSaida, "0.00")}));
    // Sale 1 holds the product twice: two lines under one group; sale 6 one.
    EXPECT_EQ(textosDe(*d, "RodapeGrupo1"),
              (QStringList{"Valor Total Agrupada :", dinheiro(15), "Valor Total Agrupada :", dinheiro(5)}));
    EXPECT_EQ(textosDe(*d, "CabecalhoGrupo1").filter("Código:"), (QStringList{"Código: 1", "Código: 6"}));
    // The 5th is the date of note 1. Note 2, which is not an entry, and the rows of company 2 are
    // dated the 6th and must not be taken for the last purchase.
    EXPECT_EQ(textosDe(*d, "Cabecalho").last(), "Período de 01/12/2026 a 13/12/2026 [ ultima compra dia :05/12/2026 ]");

    Ui::find<QRadioButton>(t.get(), "RBENTRADA")->setChecked(true);
    d = t->relatorio();
    ASSERT_TRUE(d);
    EXPECT_EQ(textosDe(*d, "Resumo"), (QStringList{"Valor Total:", dinheiro(e.valorEntrada), "Quantidade de Entrada:",
                                                   dinheiro(e.quantidadeEntrada, "0.00")}));
    // A single group: of the notes with this product, only note 1 is an entry of the company
    // inside the period.
    EXPECT_EQ(textosDe(*d, "CabecalhoGrupo1").filter("Emitente:"), QStringList{"Emitente: DISTRIBUIDORA NORTE"});
}

// All products by note (every document of the company, whatever its kind)
// and the products never sold (both products of a shared bar code listed).
TEST_F(ResumoProdutoTest, TodosOsProdutosENuncaVendidos)
{
    auto t = tela();
    double total = 0;
    std::map<int, double> porProduto;
    std::set<int> vendidos;
    // No test on impressao: the quotation counts too. That gives 40 for product 1, 15 for product
    // 2 and 20 for product 3, 75 in all.
    for (const Venda &v : vendas())
        if (v.empresa == 1 && noPeriodo(v.data))
            for (const Linha &l : v.linhas) {
                total += l.quantidade * l.preco;
                porProduto[l.produto] += l.quantidade * l.preco;
                vendidos.insert(l.produto);
            }
    Ui::find<QRadioButton>(t.get(), "RB1")->setChecked(true);
    auto d = t->relatorio();
    ASSERT_TRUE(d);
    EXPECT_EQ(textosDe(*d, "Resumo"), (QStringList{"Valor Total:", dinheiro(total)}));
    QStringList rodapes;
    for (const auto &[p, v] : porProduto) // products 1, 2, 3: bar code order is product order here
        rodapes << "Valor Total Produto :" << dinheiro(v);
    EXPECT_EQ(textosDe(*d, "RodapeGrupo1"), rodapes);

    Ui::find<QRadioButton>(t.get(), "RB3")->setChecked(true);
    d = t->relatorio();
    ASSERT_TRUE(d);
    QStringList detalhe;
    int estoque = 0;
    // Leaves products 4 and 5. Product 5 was sold by company 2 only, so for company 1 it belongs
    // on this list.
    for (const Produto &p : Produtos)
        if (!vendidos.count(p.codigo)) {
            int q = 0;
            QString data;
            // Product 5 has stock in company 2 only, so it appears here with 0 and without a date;
            // the total is the 7 units of product 4.
            for (const Estoque &e : Estoques)
                if (e.produto == p.codigo && e.empresa == 1) {
                    q = int(e.quantidade);
                    data = e.entrada.toString("dd/MM/yyyy");
                }
            estoque += q;
            detalhe << p.barras << p.descricao << QString::number(q);
            if (!data.isEmpty())
                detalhe << data;
        }
    // The filter drops empty texts, because a product without a date has no entry in the expected
    // list.
    EXPECT_EQ(textosDe(*d, "Detalhe").filter(QRegularExpression(".")), detalhe);
    EXPECT_EQ(textosDe(*d, "Resumo"), (QStringList{"Quantidade Total Estoque", QString::number(estoque)}));
    const auto nunca = ResumoProduto::nuncaVendidos(db(), 1, Inicio, Fim);
    // Fatal, because the next line reads both elements.
    ASSERT_EQ(nunca.size(), 2u);
    // The two share one bar code, so a query that groups by bar code would return a single row
    // here.
    EXPECT_EQ(nunca[0].codigoBarras, nunca[1].codigoBarras);
}

// The ABC: one row per product (a shared bar code listed twice), the
// company's settled invoices only, shares adding up to 100, the four orders.
TEST_F(ResumoProdutoTest, CurvaAbc)
{
    // Hides the fixture's function of the same name, since these sums follow other rules: only
    // settled invoices count, which leaves sales 1 and 4.
    std::map<int, ResumoProduto::LinhaAbc> esperado;
    double total = 0;
    for (const Venda &v : vendas())
        if (v.empresa == 1 && noPeriodo(v.data) && QLatin1String(v.impressao) == QLatin1String("NF")
            && QLatin1String(v.quitado) == QLatin1String("S"))
            for (const Linha &l : v.linhas) {
                auto &e = esperado[l.produto];
                e.quantidade += l.quantidade;
                // Counts item lines, not sales: product 1 gets 2 from sale 1 alone.
                e.linhas += 1;
                e.valor += l.quantidade * l.preco;
                e.custo += l.quantidade * l.custo;
                total += l.quantidade * l.preco;
            }
    const auto abc = ResumoProduto::curvaAbc(db(), 1, Inicio, Fim);
    // With equal sizes, the at() below, which throws for a product not expected, covers the rest
    // of the comparison unless a product is repeated.
    ASSERT_EQ(abc.size(), esperado.size());
    double soma = 0;
    for (const auto &l : abc) {
        const auto &e = esperado.at(l.produto);
        EXPECT_DOUBLE_EQ(l.quantidade, e.quantidade);
        EXPECT_EQ(l.linhas, e.linhas);
        EXPECT_DOUBLE_EQ(l.valor, e.valor);
        EXPECT_DOUBLE_EQ(l.custo, e.custo);
        EXPECT_DOUBLE_EQ(l.diferenca, e.valor - e.custo);
        // Share of the total of 50: products 1 and 2 have 15 each, 30 %, and product 3 has 20, 40
        // %.
        EXPECT_NEAR(l.percentual, e.valor / total * 100, 1e-9);
        soma += l.percentual;
    }
    EXPECT_NEAR(soma, 100.0, 1e-9);

    struct Caso {
        const char *radio;
        ResumoProduto::OrdemAbc ordem;
        std::vector<int> produtos;
        const char *titulo;
    };
    // By value, product 3 leads with 20, while 1 and 2 tie at 15 and must come out in code order.
    // By turnover the quantities 4, 3 and 2 decide, which gives the same order. The trailing
    // spaces in two of the titles are part of the expected text.
    const Caso casos[] = {
        {"RB10", ResumoProduto::OrdemAbc::Totais, {3, 1, 2}, "Relatório de Produtos MAIS Vendidos em Ordem de Vendas"},
        {"RB11", ResumoProduto::OrdemAbc::Codigo, {1, 2, 3}, "Relatório de Produtos MAIS Vendidos em Ordem de Código"},
        {"RB12", ResumoProduto::OrdemAbc::Descricao, {1, 2, 3}, "Relatório de Produtos MAIS Vendidos em Ordem de Descrição "},
        {"RB13", ResumoProduto::OrdemAbc::Rotatividade, {3, 1, 2},
         "Relatório de Produtos MAIS Vendidos em Ordem de Rotatividade "},
    };
    auto t = tela();
    // RB_04 selects the ABC report; RB10 to RB13 then only choose its order.
    Ui::find<QRadioButton>(t.get(), "RB_04")->setChecked(true);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.radio);
        // The order is checked twice, in the query's result and in the printed rows, so a radio
        // button tied to the wrong order shows up.
        const auto linhas = ResumoProduto::curvaAbc(db(), 1, Inicio, Fim, c.ordem);
        std::vector<int> ordem;
        for (const auto &l : linhas)
            ordem.push_back(l.produto);
        EXPECT_EQ(ordem, c.produtos);

        Ui::find<QRadioButton>(t.get(), c.radio)->setChecked(true);
        const auto d = t->relatorio();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->titulo, QString::fromUtf8(c.titulo));
        QStringList nomes = textosDe(*d, "Detalhe");
        QStringList esperados;
        for (int p : c.produtos)
            esperados << QString::fromLatin1(produto(p).descricao);
        // Only the descriptions consist entirely of capitals and spaces; amounts and bar codes
        // fall out of the filter.
        EXPECT_EQ(nomes.filter(QRegularExpression("^[A-Z ]+$")), esperados);
    }
    double qtd = 0, valor = 0, custo = 0;
    int linhas = 0;
    for (const auto &[p, e] : esperado) {
        qtd += e.quantidade;
        linhas += e.linhas;
        valor += e.valor;
        custo += e.custo;
    }
    // 9 units in 4 lines, sold for 50 at a cost of 25, leaving 25.
    EXPECT_EQ(textosDe(*t->relatorio(), "Resumo"),
              (QStringList{dinheiro(qtd, "0.00"), QString::number(linhas), dinheiro(valor), dinheiro(custo),
                           dinheiro(valor - custo)}));

    // A period without sales.
    dialogs->clear();
    Ui::type(t.get(), "MskDatIni", "01012025");
    Ui::type(t.get(), "MskDatFim", "31012025");
    // The report choice is still the ABC from the loop; an empty result gives no report, only the
    // message.
    EXPECT_FALSE(t->relatorio());
    EXPECT_EQ(dialogs->last(), QStringLiteral("Consulta vazia..."));
    EXPECT_TRUE(ResumoProduto::curvaAbc(db(), 1, QDate(2025, 1, 1), QDate(2025, 1, 31)).empty());
}

// The discount spread of one line, and the category report's totals.
TEST_F(ResumoProdutoTest, VendasPorCategoria)
{
    // The header amounts and the line that go in, then the gross, discount and net expected for
    // that line.
    struct Caso {
        double valorInicial, desconto, quantidade, preco;
        double total, descontoLinha, liquido;
    };
    // The header's discount is applied to each line in proportion: 3 of 30 is 10 %, so a line of 2
    // x 5 loses 1. A discount that is negative or equal to the whole sale is ignored, and an
    // initial value of 0, by which nothing can be divided, gives zeros throughout.
    const Caso casos[] = {
        {30, 3, 2, 5, 10, 1, 9},   // 10% off
        {30, 0, 2, 5, 10, 0, 10},  // no discount
        {30, 30, 2, 5, 10, 0, 10}, // a discount of the whole sale takes nothing off
        {30, -1, 2, 5, 10, 0, 10},
        {0, 3, 2, 5, 0, 0, 0},     // nothing computed
    };
    for (const Caso &c : casos) {
        const auto d = ResumoProduto::espalhaDesconto(c.valorInicial, c.desconto, c.quantidade, c.preco);
        EXPECT_NEAR(d.total, c.total, 1e-9);
        EXPECT_NEAR(d.desconto, c.descontoLinha, 1e-9);
        EXPECT_NEAR(d.liquido, c.liquido, 1e-9);
    }

    std::map<int, ResumoProduto::Desconto> porCategoria;
    ResumoProduto::Desconto geral;
    for (const Venda &v : vendas())
        if (v.empresa == 1 && noPeriodo(v.data) && QLatin1String(v.impressao) == QLatin1String("NF")
            && QLatin1String(v.quitado) == QLatin1String("S"))
            for (const Linha &l : v.linhas) {
                const double bruto = l.quantidade * l.preco;
                // The plain proportion is enough here, because no settled sale in the period has
                // an initial value of 0 or a discount of its full amount. Sale 1 goes from 30 to
                // 27, sale 4 stays at 20.
                const double liquido = bruto * (1 - v.desconto / v.valorInicial);
                auto &c = porCategoria[produto(l.produto).categoria];
                c.total += bruto;
                c.liquido += liquido;
                c.desconto += bruto - liquido;
                geral.total += bruto;
                geral.liquido += liquido;
                geral.desconto += bruto - liquido;
            }
    auto t = tela();
    Ui::find<QRadioButton>(t.get(), "RBCategoria")->setChecked(true);
    const auto d = t->relatorio();
    ASSERT_TRUE(d);
    const QString m = "R$ ,###.00";
    QStringList rodapes;
    // The map runs in category order, 1 and then 2, which is also the order expected of the
    // printed groups.
    for (const auto &[cat, v] : porCategoria)
        rodapes << "Totais por Categoria :" << Relatorio::formata(v.total, m) << Relatorio::formata(v.desconto, m)
                << Relatorio::formata(v.liquido, m);
    EXPECT_EQ(textosDe(*d, "RodapeGrupo1"), rodapes);
    // 50 gross, 3 discount and 47 net.
    EXPECT_EQ(textosDe(*d, "Resumo"), (QStringList{"Total Geral :", Relatorio::formata(geral.total, m),
                                                   Relatorio::formata(geral.desconto, m),
                                                   Relatorio::formata(geral.liquido, m)}));
    EXPECT_EQ(textosDe(*d, "CabecalhoGrupo1").filter("Categoria:"),
              (QStringList{"Categoria: 1 - ALIMENTOS", "Categoria: 2 - GRAOS"}));
    // This report prints only its group and summary bands; the individual lines must not appear.
    EXPECT_TRUE(textosDe(*d, "Detalhe").isEmpty());
}

// F10 opens the stock screen as picker; the preview opens on the report.
// F8's search button refuses a price or a supplier code that is not a
// number, as information, and keeps the list.
TEST_F(ResumoProdutoTest, PesquisaF8RecusaNumerosInvalidos)
{
    auto t = tela();
    // Has to be set up before F8 is pressed, as that key opens the modal search and returns only
    // when it closes.
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = qobject_cast<TFrmPesquisaProduto *>(w);
            ASSERT_TRUE(d);
            for (const auto &[chave, texto, mensagem] :
                 {std::tuple{2, "doze", "Preço inválido: doze"}, std::tuple{3, "sete", "Código do fornecedor inválido: sete"}}) {
                SCOPED_TRACE(texto);
                // Index 2 searches by price and 3 by supplier code, the two keys that need a
                // number.
                d->CboChave->setCurrentIndex(chave);
                {
                    // Blocks the field's change signal while the text is set, so only the click on
                    // the button below can cause a message.
                    const QSignalBlocker semDigitar(d->EdtNome);
                    d->EdtNome->setText(QString::fromUtf8(texto));
                }
                dialogs->clear();
                Ui::click(d, "BotPesquisa");
                // Exactly one dialog; the ASSERT also protects the two reads of the first entry
                // that follow.
                ASSERT_EQ(dialogs->shown().size(), 1u);
                EXPECT_EQ(dialogs->shown()[0].text, QString::fromUtf8(mensagem));
                EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Info);
            }
            // Leaves the search without choosing, so the summary must still be without a product
            // afterwards.
            Ui::key(d, Qt::Key_Escape);
        },
        "TFrmPesquisaProduto");
    Ui::key(t.get(), Qt::Key_F8);
    EXPECT_FALSE(t->produto());
}

TEST_F(ResumoProdutoTest, EscolhaPeloEstoqueEPreview)
{
    auto t = tela();
    // F10: the stock screen as picker, through the screen registry; the
    // summary takes the row it closes on.
    RegistroTelas::registra<TFrmEstoque>();
    // Takes the registration back even if an ASSERT leaves the test early, so later tests do not
    // find the screen registered.
    const auto semEstoque = qScopeGuard([] { RegistroTelas::remove(QStringLiteral("TFrmEstoque")); });
    Ui::quandoModal(
        [](QWidget *w) {
            auto *f = qobject_cast<TFrmEstoque *>(w);
            ASSERT_TRUE(f);
            ListaPesquisa *l = f->IBQyEstoque();
            // Looks the row up by product code, so the test does not depend on the order of the
            // list.
            const int linha = l->procura(QStringLiteral("CODPRODUTO"), 2);
            ASSERT_GE(linha, 0);
            l->setLinha(linha);
            // Closing is what hands the current row to the summary, so the row has to be set
            // before this click.
            Ui::click(f, "BtnFechar");
        },
        "TFrmEstoque");
    Ui::key(t.get(), Qt::Key_F10);
    EXPECT_EQ(t->produto(), std::optional<int>(2));

    Ui::find<QRadioButton>(t.get(), "RB2")->setChecked(true);
    // Set inside the callback and checked after the click; without it, a preview that never opened
    // would go unnoticed.
    bool aberto = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *preview = qobject_cast<RelatorioPreview *>(w);
            ASSERT_TRUE(preview);
            // The pages must be finished before their texts are read.
            EXPECT_TRUE(preview->terminaPaginacao());
            QStringList textos;
            for (const auto &x : preview->documento()->textos(1))
                textos << x.texto;
            EXPECT_TRUE(textos.contains("RESUMO DE SAIDAS POR PRODUTO"));
            aberto = true;
            preview->close();
        },
        "RelatorioPreview");
    clica(t.get(), "BtnVisualizar");
    EXPECT_TRUE(aberto);

    // The product register and the stock screen open it by name on a product.
    RegistroTelas::registra<TFrmResumoProduto>();
    // A sum of quantities sold is not negative in this fixture, so -1 left over means that the
    // last callback did not run.
    double saidas = -1;
    // Closes the screen as soon as it is shown; its figures are read by the second callback below.
    Ui::quandoModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); }, "TFrmResumoProduto");
    // The caller knows the screen only by name: the first callback passes the product through the
    // meta-object system, so mostraProduto must stay invokable with an int, and the second reads
    // the result.
    EXPECT_TRUE(RegistroTelas::abre(
        "TFrmResumoProduto", t.get(), true,
        [](QWidget *w) { QMetaObject::invokeMethod(w, "mostraProduto", Q_ARG(int, 1)); },
        [&](QWidget *w) { saidas = qobject_cast<TFrmResumoProduto *>(w)->movimento().quantidadeSaida; }));
    RegistroTelas::remove("TFrmResumoProduto");
    // No dates were typed this time, so the screen works on the current day alone.
    EXPECT_DOUBLE_EQ(saidas, esperado(1, 1, Clock::today(), Clock::today()).quantidadeSaida);

    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    // Writes pictures for looking at, only when the variable names a folder; nothing is checked
    // here.
    if (!pasta.isEmpty()) {
        t->mostraProduto(1);
        t->resize(1024, 768);
        Ui::grab(t.get(), pasta + QStringLiteral("/resumo-produto.png"));
        Ui::find<QRadioButton>(t.get(), "RB_04")->setChecked(true);
        Relatorio::imagemDaPagina(*Relatorio::gera(*t->relatorio()), 0, 110).save(pasta + "/resumo-abc.png");
        Ui::find<QRadioButton>(t.get(), "RB2")->setChecked(true);
        Relatorio::imagemDaPagina(*Relatorio::gera(*t->relatorio()), 0, 110).save(pasta + "/resumo-saidas.png");
        ResumoProduto::SelecaoCompras s;
        // Only the company is filtered, not the period, so these pictures include note 4 from
        // November.
        s.filtro = " AND EN.CODEMPRESA = ?";
        s.valores = {1};
        for (auto [layout, nome] : {std::pair{ImpressaoCompras::Layout::Compras, "compras"},
                                    std::pair{ImpressaoCompras::Layout::ComprasEItens, "compras-itens"}})
            Relatorio::imagemDaPagina(*Relatorio::gera(ImpressaoCompras::definicao(db(), layout, s, "Relatório de Compra")),
                                      0, 110)
                .save(pasta + "/" + nome + ".png");
    }
}

// ---------------------------------------------------------------- purchases

class RelatorioComprasTest : public ResumoProdutoTest {
protected:
    // The condition is appended to the report's query. Its three placeholders take the values in
    // order: company, first day, last day.
    static ResumoProduto::SelecaoCompras empresa1()
    {
        ResumoProduto::SelecaoCompras s;
        s.filtro = QStringLiteral(" AND EN.CODEMPRESA = ? AND EN.DATA BETWEEN ? AND ?");
        s.valores = {1, Inicio, Fim};
        return s;
    }
    // The status is not tested: the purchases report also lists note 2, which is not an entry. The
    // result is notes 1, 2 and 5.
    static std::vector<Nota> notasDaEmpresa1()
    {
        std::vector<Nota> r;
        for (const Nota &n : notas())
            if (n.empresa == 1 && noPeriodo(n.data))
                r.push_back(n);
        return r;
    }
};

// "Compras ": each note with its payables (never a booklet of the same
// number), totals equal to the notes' own sums.
TEST_F(RelatorioComprasTest, ComprasComParcelas)
{
    double vi = 0, en = 0, de = 0;
    // Taken from the note headers: 162 initial value, 10 entry and 5 discount.
    for (const Nota &n : notasDaEmpresa1()) {
        vi += n.valorInicial;
        en += n.entrada;
        de += n.desconto;
    }
    const auto totais = ResumoProduto::totaisCompras(db(), empresa1());
    EXPECT_DOUBLE_EQ(totais.valorInicial, vi);
    EXPECT_DOUBLE_EQ(totais.entrada, en);
    EXPECT_DOUBLE_EQ(totais.desconto, de);

    const auto d = ImpressaoCompras::definicao(db(), ImpressaoCompras::Layout::Compras, empresa1(),
                                               "Relatório de Compra  01/12/2026 a 13/12/2026");
    // The net is the initial value less entry and discount: 162 - 10 - 5 = 147.
    EXPECT_EQ(textosDe(d, "Resumo"), (QStringList{"Total Liquido: " + dinheiro(vi - en - de, "$,###.00"),
                                                  "Total Desconto : " + dinheiro(de, "$,###.00")}));
    // Both rows belong to note 1. Notes 2 and 5 have no payables and add nothing to the band,
    // though their blocks are printed, as the next check shows.
    EXPECT_EQ(textosDe(d, "Detalhe"), (QStringList{"05/01/2027", "45,00", "05/02/2027", "40,00"}));
    const QStringList notasImpressas = textosDe(d, "CabecalhoGrupo1").filter("Controle ");
    EXPECT_EQ(notasImpressas, (QStringList{"Controle 1", "Controle 2", "Controle 5"}));
    const auto doc = Relatorio::gera(d);
    QStringList t;
    for (const auto &x : doc->textos(1))
        t << x.texto;
    // The booklet row has number 1 like the note, so a join on the number alone would bring its
    // 999 in.
    EXPECT_TRUE(t.filter("999").isEmpty()) << "a booklet row shown";
    for (const char *s : {"Emitente", "Data Vencimento", "Valor parcela", "Total da Nota", "Sistema Vendral",
                          "Relatório de Compra  01/12/2026 a 13/12/2026"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
}

// "Compras e Itens": a note without items prints its block and no line;
// the order by supplier keeps each note's items together.
TEST_F(RelatorioComprasTest, ComprasEItens)
{
    auto s = empresa1();
    // Note 5 has no supplier, so it also shows whether ordering by supplier drops such notes.
    s.ordem = ResumoProduto::SelecaoCompras::Ordem::Fornecedor;
    const auto d = ImpressaoCompras::definicao(db(), ImpressaoCompras::Layout::ComprasEItens, s,
                                               "Relatório de Compra 01/12/2026 a 13/12/2026");
    double liquido = 0;
    QStringList codigos;
    for (const Nota &n : notasDaEmpresa1()) {
        liquido += n.valorInicial - n.entrada - n.desconto;
        // Bar codes in note order: two from note 1, one from note 2 and none from note 5.
        for (const Linha &l : n.linhas)
            codigos << QString::fromLatin1(produto(l.produto).barras);
    }
    EXPECT_EQ(textosDe(d, "Resumo"), QStringList{"Valor total: " + dinheiro(liquido, "$,###.00")});
    const QStringList detalhe = textosDe(d, "Detalhe");
    // Each fixture bar code starts with 789, which picks the code column out of the band's texts.
    EXPECT_EQ(detalhe.filter(QRegularExpression("^789")), codigos);
    // Three blocks for three notes, including note 5, which has no items.
    EXPECT_EQ(textosDe(d, "CabecalhoGrupo1").filter("Controle: ").size(), 3);
    EXPECT_TRUE(textosDe(d, "Cabecalho").contains("RESUMO DE COMPRAS"));

    // Values are bound: a filter with a literal is refused.
    ResumoProduto::SelecaoCompras mal;
    // The filter text becomes part of the SQL, so a quoted value in it must raise an error even
    // when the statement itself would be valid.
    mal.filtro = QStringLiteral(" AND EN.NUM_DOC = '101'");
    EXPECT_THROW(ResumoProduto::totaisCompras(db(), mal), DbError);
    mal.filtro = QStringLiteral(" AND EN.NUM_DOC = ?");
    // One placeholder and an empty list of values: the mismatch must raise an error and not run
    // with an unbound parameter.
    EXPECT_THROW(ResumoProduto::totaisCompras(db(), mal), DbError); // value missing
}

} // namespace
