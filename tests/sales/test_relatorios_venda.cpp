// The sales-report screen: the filters a user ticks and the documents they
// select (quotes and "%" taken literally), each report kind's lines, groups
// and totals against sums worked out here, the commission and profit
// arithmetic, the yearly charts and the deleted-orders printout the client
// register asks for.
#include "sales/RegistrosVendaFixture.h"

#include "core/DataModule.h"
#include "core/EscolhaArquivo.h"
#include "core/Sql.h"
#include "finance/common/screens/PainelGrafico.h"
#include "finance/reports/screens/TFrmRelContaPagarReceber.h"
#include "finance/titles/screens/CamposTitulo.h"
#include "registers/clients/screens/TFrmCadCliente.h"
#include "reports/RelatorioSaida.h"
#include "sales/reports/logic/RelatorioVendas.h"
#include "sales/reports/screens/TFrmDataResumoVenda.h"
#include "support/ExportacaoLida.h"
#include "support/InsereLinha.h"
#include "support/Modal.h"
#include "ui/program/RegistroTelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QTimer>

namespace {

using RelatorioVendas::Tipo;

QString reaisRelatorio(double v) { return Relatorio::formata(v, QStringLiteral("R$ ,###.00")); }

// One sale document of the fixture and its lines (product, quantity, price, cost).
struct Linha {
    int produto;
    double quantidade, preco, custo;
};
struct Venda {
    int codigo;
    QDate data;
    double valor, desconto, entrada;
    int cliente;
    QVariant vendedor;
    int transacao, plano;
    QVariant operadora;
    QString impressao, quitado, status, documento;
    std::vector<Linha> linhas;
};

class RelatoriosVendaTest : public RegistrosVendaTest {
protected:
    std::vector<Venda> vendas;

    void SetUp() override
    {
        RegistrosVendaTest::SetUp();
        cliente({10, "ANA D'AVILA", "ANA", "", "", "RUA A", "CENTRO", "", "LAGES", "SC", ""});
        cliente({11, "BRUNO 50%", "BRU", "", "", "", "", "", "", "", ""});
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO) VALUES (1, 'VENDA')");
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO) VALUES (2, 'ATACADO')");
        exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO) VALUES (2, 'PRAZO')");
        exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME, COMISSAO) VALUES (20, 'CARLOS', 5)");
        exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME, COMISSAO) VALUES (21, 'DORA', 10)");
        exec("INSERT INTO CATEG_PRODUTO (CTG_PRO_CODIGO, CTG_PRO_DESCRICAO, COMISSAO) VALUES (1, 'PAPELARIA', 3)");
        exec("INSERT INTO CATEG_PRODUTO (CTG_PRO_CODIGO, CTG_PRO_DESCRICAO, COMISSAO) VALUES (2, 'CADERNOS', 8)");
        exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE, CODCATEGORIA, LOCALIZACAO, LARGURA, "
             "MARLUCRO, PRECOVENDA) VALUES (100, '100', 'CANETA', 'UN', 1, 'A1', 'BIC', 10, 30)");
        exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE, CODCATEGORIA, LOCALIZACAO, LARGURA, "
             "MARLUCRO, PRECOVENDA) VALUES (101, '101', 'CADERNO', 'UN', 2, 'B2', 'TILIBRA', 15, 40)");
        exec("INSERT INTO OPERADORA_CARTAO (OC_CODIGO, OC_DESCRICAO) VALUES (7, 'VISA')");
        const QVariant sem;
        vendas = {
            {1, {2026, 3, 5}, 100, 10, 0, 10, 20, 1, 1, sem, "NF", "S", "NotaFiscal", "N'1", {{100, 2, 30, 20}, {101, 1, 40, 25}}},
            {2, {2026, 3, 10}, 50, 0, 10, 11, 21, 2, 2, 7, "NF", "S", "NotaFiscal", "50%", {{101, 5, 10, 6}}},
            {3, {2026, 3, 12}, 80, 0, 0, 10, 20, 1, 2, sem, "OR", "N", "Orcamento", "X3", {{100, 4, 20, 15}}},
            {4, {2026, 3, 15}, 0, 0, 0, 11, 20, 1, 1, sem, "NF", "S", "NotaFiscal", "X4", {{100, 1, 0, 0}}},
            {5, {2026, 3, 20}, 70, 0, 0, 10, sem, 2, 1, sem, "NF", "N", "Pendente", "X5", {{100, 1, 70, 50}}},
            {6, {2025, 7, 1}, 200, 0, 0, 10, 21, 1, 1, sem, "NF", "S", "NotaFiscal", "X6", {{101, 10, 20, 12}}},
        };
        for (const Venda &v : vendas) {
            exec("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, VALORINICIAL, DESCONTO, ENTRADA, JUROS, CODCLIENTE, "
                 "CODVENDEDOR, CODDOCUMENTO, CODVENDA, COD_OPERADORA, COD_USUARIO, CODEMPRESA, IMPRESSAO, QUITADO, "
                 "STATUS, NUM_DOC, DTPRIPARCELA) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 1, 1, ?, ?, ?, ?, ?)",
                 {v.codigo, v.data, v.valor, v.desconto, v.entrada, v.cliente,
                  v.vendedor.isValid() ? v.vendedor : QVariant(QMetaType(QMetaType::Int)), v.transacao, v.plano,
                  v.operadora.isValid() ? v.operadora : QVariant(QMetaType(QMetaType::Int)), v.impressao, v.quitado,
                  v.status, v.documento, v.data.addDays(30)});
            int id = 0;
            for (const Linha &l : v.linhas)
                exec("INSERT INTO ITENS (COD_ITE_OR, COD_ITEM, COD_ID, DESCRICAO, UNIDADE, QUANTIDADE, PRECO_UNI, "
                     "CUSTO_UNI) VALUES (?, ?, ?, ?, 'UN', ?, ?, ?)",
                     {v.codigo, l.produto, ++id, l.produto == 100 ? "CANETA" : "CADERNO", l.quantidade, l.preco, l.custo});
        }
    }

    std::unique_ptr<TFrmDataResumoVenda> tela() { return abre<TFrmDataResumoVenda>(); }

    static void marca(QCheckBox *c, bool sim = true)
    {
        if (c->isChecked() != sim)
            c->click();
    }

    // The documents the screen's filter selects for the listing by
    // transaction (the kind shown first), by code.
    QStringList selecionados(TFrmDataResumoVenda *f)
    {
        QStringList r;
        const auto q = RelatorioVendas::consulta(Tipo::PorTransacao, f->filtro().valor(), RelatorioVendas::Ordem::Codigo);
        QSqlQuery s = Sql::consulta(db(), q.sql, q.valores);
        while (s.next())
            r << s.value(0).toString();
        r.sort();
        return r;
    }

    // Chooses the kind as the user does and presses "&Visualizar": the
    // previewed document (null when none opened).
    static std::shared_ptr<const Relatorio::Documento> visualiza(TFrmDataResumoVenda *f, const char *radio)
    {
        Ui::click(f, QString::fromLatin1(radio));
        EXPECT_TRUE(Ui::find<QRadioButton>(f, QString::fromLatin1(radio))->isChecked());
        std::shared_ptr<const Relatorio::Documento> doc;
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *p = qobject_cast<RelatorioPreview *>(w);
                if (!p) {
                    w->close();
                    return;
                }
                EXPECT_TRUE(p->terminaPaginacao());
                doc = p->documento();
                p->close();
            },
            nullptr);
        Ui::click(f, QStringLiteral("BitBtn1"));
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        return doc;
    }

    // The period 01/03/2026 to 31/03/2026 typed and ticked.
    static void marco(TFrmDataResumoVenda *f)
    {
        f->Data1->setText(QStringLiteral("01/03/2026"));
        f->Data2->setText(QStringLiteral("31/03/2026"));
        marca(f->ChDataVenda);
    }

    // The text of the printed document, as pdftotext reads the PDF.
    QString impresso(const Relatorio::Documento &doc, const QString &nome)
    {
        const QString pdf = folder() + QLatin1Char('/') + nome + QStringLiteral(".pdf");
        QString erro;
        EXPECT_TRUE(Relatorio::exportaPdf(doc, pdf, &erro)) << erro.toStdString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
};

// The filters as the user ticks them, each with the documents it leaves in
// the listing by transaction (which joins the seller: document 5 has none).
TEST_F(RelatoriosVendaTest, TickedFiltersSelectTheirDocuments)
{
    struct Caso {
        const char *nome;
        std::function<void(TFrmDataResumoVenda *)> marca;
        QStringList esperados;
    };
    auto tipo = [](const char *t) {
        return [t](TFrmDataResumoVenda *f) { f->ComboBoxTipoNota->setCurrentText(QString::fromLatin1(t)); };
    };
    auto todos = tipo("TODOS");
    const std::vector<Caso> casos = {
        {"opening: closed documents only", [](TFrmDataResumoVenda *) {}, {"1", "2", "4", "6"}},
        {"ORCAMEN", tipo("ORCAMEN"), {"3"}},
        {"TODOS", todos, {"1", "2", "3", "4", "6"}},
        {"document with a quote", [&](TFrmDataResumoVenda *f) { marca(f->ChDocumento); Ui::type(f, "EditDocumento", "N'1"); }, {"1"}},
        {"document with %", [&](TFrmDataResumoVenda *f) { marca(f->ChDocumento); Ui::type(f, "EditDocumento", "50%"); }, {"2"}},
        {"a bare %", [&](TFrmDataResumoVenda *f) { marca(f->ChDocumento); Ui::type(f, "EditDocumento", "%"); }, {}},
        {"sale date", [&](TFrmDataResumoVenda *f) {
             todos(f);
             f->Data1->setText("01/03/2026");
             f->Data2->setText("11/03/2026");
             marca(f->ChDataVenda);
         }, {"1", "2"}},
        {"seller", [&](TFrmDataResumoVenda *f) {
             marca(f->ChVendedor);
             f->DBLookupVendedor->setCurrentIndex(f->DBLookupVendedor->findText("DORA"));
         }, {"2", "6"}},
        {"client", [&](TFrmDataResumoVenda *f) {
             marca(f->ChCliente);
             // As the F8 search leaves it.
             CamposTitulo::escolhe(f->DBLookupCliente, 11, QStringLiteral("SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = ?"));
         }, {"2", "4"}},
        {"plan", [&](TFrmDataResumoVenda *f) {
             todos(f);
             marca(f->ChTipoPagamento);
             f->DBLookupTipoPagamento->setCurrentIndex(f->DBLookupTipoPagamento->findText("PRAZO"));
         }, {"2", "3"}},
        {"card operator", [&](TFrmDataResumoVenda *f) {
             marca(f->ChOperadoraCartao);
             f->DBLookupOperadoraCartao->setCurrentIndex(f->DBLookupOperadoraCartao->findText("VISA"));
         }, {"2"}},
        {"transaction", [&](TFrmDataResumoVenda *f) {
             marca(f->ChTipoTransacao);
             f->DBLookupTipoTransacao->setCurrentIndex(f->DBLookupTipoTransacao->findText("ATACADO"));
         }, {"2"}},
        {"status ticked, none chosen", [&](TFrmDataResumoVenda *f) { todos(f); marca(f->ChStatus); }, {"1", "2", "4", "6"}},
        {"status Orcamento", [&](TFrmDataResumoVenda *f) {
             todos(f);
             marca(f->ChStatus);
             f->CBOStatus->setCurrentText("Orcamento");
         }, {"3"}},
        {"sale code", [&](TFrmDataResumoVenda *f) { marca(f->ChVenda); Ui::type(f, "EditCodigoVenda", "4"); }, {"4"}},
        {"first due date", [&](TFrmDataResumoVenda *f) {
             f->Data3->setText("01/04/2026");
             f->Data4->setText("10/04/2026");
             marca(f->ChDataVencimento);
         }, {"1", "2"}},
        {"transaction kind unticked", [&](TFrmDataResumoVenda *f) { marca(f->ChTipoNota, false); }, {"1", "2", "3", "4", "6"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = tela();
        EXPECT_TRUE(f->ChTipoNota->isChecked());
        EXPECT_TRUE(f->RB_Transacao->isChecked());
        c.marca(f.get());
        EXPECT_EQ(selecionados(f.get()), c.esperados);
    }

    // A sale code that is not a number: said, no report.
    auto f = tela();
    marca(f->ChVenda);
    Ui::type(f.get(), "EditCodigoVenda", "1 OR 1=1");
    Ui::click(f.get(), QStringLiteral("BitBtn1"));
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("Código de venda inválido")));
}

// The commission arithmetic: 100,00 less 10,00 over lines of 60 and 40 at
// 5 %; a sale of 0 gives nothing.
TEST_F(RelatoriosVendaTest, CommissionSpreadsTheDiscountOverTheLines)
{
    struct Caso {
        double valor, desconto, quantidade, preco, percentual;
        qint64 bruto, desconto_, liquido, comissao;
    };
    const Caso casos[] = {
        {100, 10, 1, 60, 5, 6000, 600, 5400, 270},
        {100, 10, 1, 40, 5, 4000, 400, 3600, 180},
        {50, 0, 5, 10, 10, 5000, 0, 5000, 500},
        {0, 0, 1, 0, 5, 0, 0, 0, 0},
        {0, 0, 2, 15, 5, 0, 0, 0, 0},
    };
    for (const Caso &c : casos) {
        const auto l = RelatorioVendas::linhaVendida(c.valor, c.desconto, c.quantidade, c.preco);
        EXPECT_EQ(l.bruto.centavos(), c.bruto);
        EXPECT_EQ(l.desconto.centavos(), c.desconto_);
        EXPECT_EQ(l.liquido.centavos(), c.liquido);
        EXPECT_EQ(RelatorioVendas::comissao(l, c.percentual).centavos(), c.comissao);
    }
}

// The synthetic commission per seller, by the seller's percentage ("N")
// and by the category's ("S"): only settled sales, the lines' totals.
TEST_F(RelatoriosVendaTest, SyntheticCommissionBySellerOrCategory)
{
    struct Caso {
        const char *base;
        QStringList totais; // per seller: gross, discount, net, commission
    };
    // CARLOS: sale 1 (60 + 40, discount 10) and sale 4 (0); DORA: sale 2.
    const Caso casos[] = {
        {"N", {reaisRelatorio(100), reaisRelatorio(10), reaisRelatorio(90), reaisRelatorio(4.50), reaisRelatorio(50), reaisRelatorio(0), reaisRelatorio(50), reaisRelatorio(5)}},
        {"S", {reaisRelatorio(100), reaisRelatorio(10), reaisRelatorio(90), reaisRelatorio(1.62 + 2.88), reaisRelatorio(50), reaisRelatorio(0), reaisRelatorio(50), reaisRelatorio(4)}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.base);
        exec("UPDATE EMPRESA SET NFENUMERO = ? WHERE CODEMPRESA = 1", {QString::fromLatin1(c.base)});
        auto f = tela();
        marco(f.get());
        const auto doc = visualiza(f.get(), "RB9");
        ASSERT_TRUE(doc);
        QStringList v;
        for (const QString &t : doc->textosDaBanda(QStringLiteral("Total")))
            if (t.startsWith(QLatin1String("R$")))
                v << t;
        EXPECT_EQ(v, c.totais);
        const QString pdf = impresso(*doc, QStringLiteral("comissao"));
        EXPECT_TRUE(pdf.contains(QStringLiteral("Por Categoria S/N ?: ") + QLatin1String(c.base)));
        EXPECT_TRUE(pdf.contains(QStringLiteral("Funcionário: 20 - CARLOS")));
    }
}

// A discount that does not split evenly (0,10 over three lines of 1,00),
// sold by a seller of a long name (printed whole in both reports):
// the synthetic commission sums the lines exactly and rounds each total
// once, so it agrees with the sale (2,90 after discount) and with the
// analytic commission (10 % of 2,90), where rounding each line gave 0,09
// of discount, 2,91 and 0,30.
TEST_F(RelatoriosVendaTest, SyntheticCommissionRoundsOncePerTotal)
{
    const QString elis = QStringLiteral("ELISABETE DE SOUZA ALBUQUERQUE CAVALCANTI PEREIRA DA SILVA");
    exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME, COMISSAO) VALUES (22, ?, 10)", {elis});
    exec("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, VALORINICIAL, DESCONTO, ENTRADA, JUROS, CODCLIENTE, CODVENDEDOR, "
         "CODDOCUMENTO, CODVENDA, COD_USUARIO, CODEMPRESA, IMPRESSAO, QUITADO, STATUS, NUM_DOC, DTPRIPARCELA) "
         "VALUES (7, '2026-03-25', 3, 0.1, 0, 0, 10, 22, 1, 1, 1, 1, 'NF', 'S', 'NotaFiscal', 'X7', '2026-04-25')");
    for (int id = 1; id <= 3; ++id)
        exec("INSERT INTO ITENS (COD_ITE_OR, COD_ITEM, COD_ID, DESCRICAO, UNIDADE, QUANTIDADE, PRECO_UNI, CUSTO_UNI) "
             "VALUES (7, 100, ?, 'CANETA', 'UN', 1, 1, 0.5)",
             {id});
    exec("UPDATE EMPRESA SET NFENUMERO = 'N' WHERE CODEMPRESA = 1");
    auto f = tela();
    marco(f.get());
    marca(f->ChVendedor);
    f->DBLookupVendedor->setCurrentIndex(f->DBLookupVendedor->findText(elis));
    const auto sintetica = visualiza(f.get(), "RB9");
    ASSERT_TRUE(sintetica);
    QStringList v;
    for (const QString &t : sintetica->textosDaBanda(QStringLiteral("TotalGeral")))
        if (t.startsWith(QLatin1String("R$")))
            v << t;
    EXPECT_EQ(v, (QStringList{reaisRelatorio(3), reaisRelatorio(0.10), reaisRelatorio(2.90), reaisRelatorio(0.29)}));
    const auto analitica = visualiza(f.get(), "RB_VENDEDOR_ANALITICO");
    ASSERT_TRUE(analitica);
    const QStringList a = analitica->textosDaBanda(QStringLiteral("TotalGeral"));
    EXPECT_TRUE(a.contains(QStringLiteral("Total: ") + reaisRelatorio(2.90))) << a.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("Comissão: ") + reaisRelatorio(0.29))) << a.join(QLatin1Char('|')).toStdString();
    // The seller's whole name in both.
    EXPECT_TRUE(impresso(*sintetica, QStringLiteral("sintetica")).contains(QStringLiteral("22 - ") + elis));
    EXPECT_TRUE(impresso(*analitica, QStringLiteral("analitica")).contains(QStringLiteral("22 - ") + elis));
    if (const QString dir = qEnvironmentVariable("VENDRAL_PNG_DIR"); !dir.isEmpty()) {
        Relatorio::exportaPdf(*sintetica, dir + QStringLiteral("/comissao-sintetica.pdf"));
        Relatorio::exportaPdf(*analitica, dir + QStringLiteral("/comissao-analitica.pdf"));
    }
}

// Both commission reports total each seller once: the seller's net sales
// times the rate, rounded to the cent (halves away from zero), and the
// grand total adds the sellers'. FRANCISCO's three sales of 0,30 at 5 %
// make 0,045 each (0,02 each when rounded one by one, 0,06 in all), 0,05
// for the seller; the same from the lines in the synthetic report.
TEST_F(RelatoriosVendaTest, BothCommissionReportsGiveTheSameTotals)
{
    exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME, COMISSAO) VALUES (23, 'FRANCISCO', 5)");
    for (int codigo = 8; codigo <= 10; ++codigo) {
        exec("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, VALORINICIAL, DESCONTO, ENTRADA, JUROS, CODCLIENTE, "
             "CODVENDEDOR, CODDOCUMENTO, CODVENDA, COD_USUARIO, CODEMPRESA, IMPRESSAO, QUITADO, STATUS, NUM_DOC, "
             "DTPRIPARCELA) VALUES (?, '2026-03-26', 0.3, 0, 0, 0, 10, 23, 1, 1, 1, 1, 'NF', 'S', 'NotaFiscal', 'F', "
             "'2026-04-26')",
             {codigo});
        exec("INSERT INTO ITENS (COD_ITE_OR, COD_ITEM, COD_ID, DESCRICAO, UNIDADE, QUANTIDADE, PRECO_UNI, CUSTO_UNI) "
             "VALUES (?, 100, 1, 'CANETA', 'UN', 1, 0.3, 0.1)",
             {codigo});
    }
    exec("UPDATE EMPRESA SET NFENUMERO = 'N' WHERE CODEMPRESA = 1");
    // CARLOS 5 % of 90,00, DORA 10 % of 50,00, FRANCISCO 5 % of 0,90.
    const QStringList porVendedor{reaisRelatorio(4.50), reaisRelatorio(5.00), reaisRelatorio(0.05)};
    const QString geral = reaisRelatorio(9.55);
    auto f = tela();
    marco(f.get());

    const auto sintetica = visualiza(f.get(), "RB9");
    ASSERT_TRUE(sintetica);
    QStringList s;
    for (const QString &t : sintetica->textosDaBanda(QStringLiteral("Total")))
        if (t.startsWith(QLatin1String("R$")))
            s << t;
    QStringList comissoes;
    for (qsizetype i = 3; i < s.size(); i += 4)
        comissoes << s.at(i);
    EXPECT_EQ(comissoes, porVendedor);
    EXPECT_EQ(sintetica->textosDaBanda(QStringLiteral("TotalGeral")).last(), geral);

    const auto analitica = visualiza(f.get(), "RB_VENDEDOR_ANALITICO");
    ASSERT_TRUE(analitica);
    const QString rotulo = QStringLiteral("Comissão: ");
    comissoes.clear();
    for (const QString &t : analitica->textosDaBanda(QStringLiteral("Total")))
        if (t.startsWith(rotulo))
            comissoes << t.mid(rotulo.size());
    EXPECT_EQ(comissoes, porVendedor);
    EXPECT_TRUE(analitica->textosDaBanda(QStringLiteral("TotalGeral")).contains(rotulo + geral));
}

// Sales with items: the profit of each line is what it sold for, less its
// share of the discount, less its stored cost; a later price or margin
// change leaves the report as it was.
TEST_F(RelatoriosVendaTest, SalesWithItemsProfitDoesNotMoveWithPrices)
{
    auto imprime = [this] {
        auto f = tela();
        marco(f.get());
        const auto doc = visualiza(f.get(), "RB2");
        EXPECT_TRUE(doc);
        return doc ? doc->textosDaBanda(QStringLiteral("Total")) : QStringList();
    };
    // Sale 1: (60 - 6 - 40) + (40 - 4 - 25) = 25; sale 2: 50 - 30 = 20; sale 4: 0.
    const QStringList esperado = {QStringLiteral("Lucro da Nota : R$ 25.00"), QStringLiteral("Lucro Total: R$ 25.00"),
                                  QStringLiteral("Lucro da Nota : R$ 20.00"), QStringLiteral("Lucro Total: R$ 45.00"),
                                  QStringLiteral("Lucro da Nota : R$ 0.00"), QStringLiteral("Lucro Total: R$ 45.00")};
    QStringList antes = imprime();
    for (QString &t : antes)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    EXPECT_EQ(antes, esperado);
    exec("UPDATE PRODUTOS SET PRECOVENDA = 99, MARLUCRO = 80");
    QStringList depois = imprime();
    for (QString &t : depois)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    EXPECT_EQ(depois, antes);
}

// A stored line whose quantity x price is no amount of money stops the
// report with a message naming it: it is never printed or summed as 0,00.
TEST_F(RelatoriosVendaTest, ALineThatIsNoAmountStopsTheReport)
{
    exec("UPDATE ITENS SET QUANTIDADE = 1e15 WHERE COD_ITE_OR = 1 AND COD_ID = 1");
    const QString esperado = QStringLiteral("Quantidade 1e+15 x preço 30: os valores gravados não dão um valor em "
                                            "dinheiro (passam do limite de 90.000.000.000.000,00 ou não são números).");
    try {
        RelatorioVendas::linhaVendida(100, 10, 1e15, 30);
        ADD_FAILURE() << "worked out";
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), esperado);
    }
    auto f = tela();
    marco(f.get());
    Ui::click(f.get(), QStringLiteral("RB2"));
    dialogs->clear();
    QString erro;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *p = qobject_cast<RelatorioPreview *>(w);
            ASSERT_TRUE(p);
            EXPECT_FALSE(p->terminaPaginacao());
            QApplication::processEvents();
            erro = p->documento()->erro;
            p->close();
        },
        "RelatorioPreview");
    Ui::click(f.get(), QStringLiteral("BitBtn1"));
    EXPECT_EQ(erro, esperado);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("O relatório ficou incompleto: ") + esperado});
}

// The heading of the sales with items names the period typed, and no period
// when the date filter is off (every date is then listed).
TEST_F(RelatoriosVendaTest, SalesWithItemsHeadingNamesThePeriodOnlyWhenFiltered)
{
    auto cabecalho = [this](bool comData) {
        auto f = tela();
        marco(f.get());
        Ui::click(f.get(), QStringLiteral("RB2"));
        marca(f->ChDataVenda, comData);
        std::shared_ptr<const Relatorio::Documento> doc;
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *p = qobject_cast<RelatorioPreview *>(w);
                if (p)
                    doc = p->documento();
                w->close();
            },
            nullptr);
        Ui::click(f.get(), QStringLiteral("BitBtn1"));
        QStringList r;
        const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
        if (doc && !pasta.isEmpty()) {
            EXPECT_TRUE(Relatorio::exportaPdf(*doc, QDir(pasta).filePath(comData ? QStringLiteral("vendas_itens.pdf")
                                                                                  : QStringLiteral("vendas_itens_todas.pdf"))));
        }
        if (doc)
            for (const auto &t : doc->textos())
                if (t.texto.startsWith(QStringLiteral("Vendas de")))
                    r << t.texto;
        r.removeDuplicates();
        return r;
    };
    EXPECT_EQ(cabecalho(true), QStringList{QStringLiteral("Vendas de: 01/03/2026 a 31/03/2026")});
    EXPECT_EQ(cabecalho(false), QStringList{QStringLiteral("Vendas de: todas as datas")});
}

// The listings by plan and by transaction and the synthetic totals: the
// group sums and grand totals against the test's own sums; an empty result
// says "Consulta vazia...".
TEST_F(RelatoriosVendaTest, ListingsAndSyntheticTotals)
{
    auto f = tela();
    marco(f.get());
    // By plan (no seller joined, so document 5 counts): A VISTA (1, 4, 5),
    // PRAZO (2): totals VALORINICIAL - DESCONTO, entries, discounts.
    auto doc = visualiza(f.get(), "RB7");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("Total")),
              (QStringList{"Total : " + reaisRelatorio(160), "Total Entrada_: " + reaisRelatorio(0), "Total Desconto_: " + reaisRelatorio(10),
                           "Total : " + reaisRelatorio(50), "Total Entrada_: " + reaisRelatorio(10), "Total Desconto_: " + reaisRelatorio(0)}));
    EXPECT_TRUE(doc->textosDaBanda(QStringLiteral("TotalGeral")).contains("Total : " + reaisRelatorio(210)));

    // Totals per plan: one line each, and the grand totals.
    doc = visualiza(f.get(), "RB_RESUMO_PLANO");
    ASSERT_TRUE(doc);
    const QString texto = impresso(*doc, QStringLiteral("resumo-plano"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total Geral : ") + reaisRelatorio(210))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Tot.Qtde.Vendas : 4")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Período : 01/03/2026 A 31/03/2026")));

    // Movement per product: settled sales of the period, by product.
    doc = visualiza(f.get(), "RB_Mov_Produto");
    ASSERT_TRUE(doc);
    const QString mov = impresso(*doc, QStringLiteral("movimento"));
    EXPECT_TRUE(mov.contains(QStringLiteral("Volumes: 9,00"))) << mov.toStdString(); // 2 + 1 + 5 + 1
    EXPECT_TRUE(mov.contains(QStringLiteral("Total Vendas ") + reaisRelatorio(150)));

    // Nothing in the period: said, no report.
    f->Data1->setText(QStringLiteral("01/01/2020"));
    f->Data2->setText(QStringLiteral("31/01/2020"));
    Ui::click(f.get(), QStringLiteral("RB7"));
    Ui::click(f.get(), QStringLiteral("BitBtn1"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Consulta vazia..."));
}

// Entering a kind presets the filters; entering the transaction kind ticks it.
TEST_F(RelatoriosVendaTest, KindsPresetTheFilters)
{
    auto f = tela();
    marca(f->ChDataVenda, false);
    Ui::click(f.get(), QStringLiteral("RB3"));
    EXPECT_TRUE(f->ChDataVenda->isChecked());
    EXPECT_FALSE(f->ChTipoNota->isChecked());
    marca(f->ChDataVenda, false);
    f->RB12->setChecked(true);
    Ui::click(f.get(), QStringLiteral("RB_VENDEDOR_ANALITICO"));
    EXPECT_TRUE(f->ChDataVenda->isChecked());
    EXPECT_TRUE(f->ChTipoNota->isChecked());
    EXPECT_TRUE(f->RB10->isChecked());
}

// The purchases kinds list the notes through the purchases report; an
// emptied supplier filter lists the notes without a supplier.
TEST_F(RelatoriosVendaTest, PurchasesListTheSelectedNotes)
{
    exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, FANTASIA) VALUES (5, '5', 'ACME LTDA', 'ACME')");
    exec("INSERT INTO ENTRADAMERCADORIA (CODENTRADA, DATA, VALORINICIAL, DESCONTO, ENTRADA, CODFORNCEC, STATUS, "
         "CODEMPRESA) VALUES (1, '2026-03-02', 300, 0, 0, 5, 'ENTRADA', 1)");
    exec("INSERT INTO ENTRADAMERCADORIA (CODENTRADA, DATA, VALORINICIAL, DESCONTO, ENTRADA, CODFORNCEC, STATUS, "
         "CODEMPRESA) VALUES (2, '2026-03-03', 120, 20, 0, NULL, 'ENTRADA', 1)");
    auto f = tela();
    marco(f.get());
    auto doc = visualiza(f.get(), "RB3");
    ASSERT_TRUE(doc);
    QString t = impresso(*doc, QStringLiteral("compras"));
    EXPECT_TRUE(t.contains(QStringLiteral("Relatório de Compra 01/03/2026 a 31/03/2026"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("ACME LTDA")));
    EXPECT_TRUE(t.contains(QStringLiteral("400,00"))) << t.toStdString();

    marca(f->ChFornecedor);
    f->DBLookupFornecedor->setCurrentIndex(0); // nothing chosen
    doc = visualiza(f.get(), "RB3");
    ASSERT_TRUE(doc);
    t = impresso(*doc, QStringLiteral("compras-sem"));
    EXPECT_FALSE(t.contains(QStringLiteral("ACME LTDA")));
    EXPECT_TRUE(t.contains(QStringLiteral("100,00"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("400,00")));
}

// The charts: twelve monthly sums of the base date's year (settled closed
// sales; notes with STATUS "ENTRADA"), zeros for a year without any.
TEST_F(RelatoriosVendaTest, YearlyChartsOfTheBaseDatesYear)
{
    exec("INSERT INTO ENTRADAMERCADORIA (CODENTRADA, DATA, VALORINICIAL, STATUS) VALUES (1, '2026-02-02', 300, 'ENTRADA')");
    exec("INSERT INTO ENTRADAMERCADORIA (CODENTRADA, DATA, VALORINICIAL, STATUS) VALUES (2, '2026-02-20', 45.5, 'ENTRADA')");
    exec("INSERT INTO ENTRADAMERCADORIA (CODENTRADA, DATA, VALORINICIAL, STATUS) VALUES (3, '2026-05-02', 99, 'ORCAMEN')");
    // The test's own rule over the fixture.
    auto vendasDoAno = [this](int ano) {
        QVector<qint64> m(12, 0);
        for (const Venda &v : vendas)
            if (v.data.year() == ano && v.quitado == QLatin1String("S") && v.impressao == QLatin1String("NF"))
                m[v.data.month() - 1] += qint64(v.valor * 100);
        return m;
    };
    struct Caso {
        const char *botao;
        QString base;
        QVector<qint64> esperado;
    };
    QVector<qint64> entradas(12, 0);
    entradas[1] = 34550;
    const std::vector<Caso> casos = {
        {"BitBtn5", QStringLiteral("13/12/2026"), vendasDoAno(2026)},
        {"BitBtn5", QStringLiteral("13/12/2025"), vendasDoAno(2025)},
        {"BitBtn5", QStringLiteral("13/12/2020"), QVector<qint64>(12, 0)},
        {"BitBtn6", QStringLiteral("13/12/2026"), entradas},
    };
    auto f = tela();
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.botao) + " " + c.base.toStdString());
        f->data_Grafico->setText(c.base);
        Ui::click(f.get(), QString::fromLatin1(c.botao));
        PainelGrafico *p = f->painelGrafico();
        ASSERT_TRUE(p && p->isVisible());
        EXPECT_EQ(p->serie().centavos, c.esperado);
        EXPECT_EQ(p->serie().titulo, QLatin1String(c.botao) == QLatin1String("BitBtn5")
                                         ? QStringLiteral("VENDAS DE MERCADORIAS - Gráfico de Vendas Anual")
                                         : QStringLiteral("COMPRAS DE MERCADORIAS - Gráfico de Entradas Anual"));
        EXPECT_FALSE(f->BitBtn5->isVisible());
        Ui::click(p, QStringLiteral("Button4"));
        EXPECT_TRUE(f->BitBtn5->isVisible());
    }
    // Nothing was written to the work table.
    EXPECT_EQ(scalar("SELECT SUM(GC_MES_C) FROM GRAFICO_CAIXA").toDouble(), 0.0);
}

// The client register's "Impressão de Registros": the client's deleted
// orders with their lines and totals; the signature footer goes with an
// establishment of kind "F".
TEST_F(RelatoriosVendaTest, DeletedOrdersPrintoutFromTheClientRegister)
{
    cliente({12, "ZECA", "", "123.456.789-09", "", "RUA Z", "", "", "", "", ""});
    exec("INSERT INTO ORCAMENTO_DELETADO (CODORCAMENTO, CODCLIENTE, CODDOCUMENTO, DATA, VALORINICIAL, DESCONTO, "
         "ENTRADA, JUROS, NUM_DOC) VALUES ('41', 12, 1, '2026-03-01', 100, 5, 10, 2, 'D41')");
    exec("INSERT INTO ITENS_DELETADO (COD_ITE_OR, COD_ITEM, COD_ID, CODBARRAS, DESCRICAO, UNIDADE, QUANTIDADE, "
         "PRECO_UNI) VALUES ('41', '100', '1', '789', 'CANETA', 'UN', 4, 25)");
    exec("INSERT INTO ORCAMENTO_DELETADO (CODORCAMENTO, CODCLIENTE, CODDOCUMENTO, VALORINICIAL) VALUES ('42', 10, 1, 7)");
    RegistroTelas::registra<TFrmDataResumoVenda>();
    struct Caso {
        const char *tipo;
        bool assinatura;
    };
    for (const Caso c : {Caso{"F", false}, Caso{"J", true}}) {
        SCOPED_TRACE(c.tipo);
        QString erro;
        ASSERT_TRUE(DM->gravaParametros({{"TIPO_ESTABELECIMENTO", QString::fromLatin1(c.tipo)},
                                         {"EXIBE_LOGOMARCA", QStringLiteral("NAO")}},
                                        &erro))
            << erro.toStdString();
        auto cad = abre<TFrmCadCliente>();
        cad->PageControl1->setCurrentWidget(cad->TabSheet11);
        ASSERT_TRUE(cad->BtnImpressaoRegistros->isEnabled());
        std::shared_ptr<const Relatorio::Documento> doc;
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *p = qobject_cast<RelatorioPreview *>(w);
                ASSERT_TRUE(p);
                EXPECT_TRUE(p->terminaPaginacao());
                doc = p->documento();
                p->close();
            },
            "RelatorioPreview");
        clica(cad.get(), "BtnImpressaoRegistros");
        ASSERT_TRUE(doc);
        const QString t = impresso(*doc, QStringLiteral("excluidos"));
        EXPECT_TRUE(t.contains(QStringLiteral("CLIENTE: ZECA"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("SEQUENCIA: 41")));
        EXPECT_TRUE(t.contains(QStringLiteral("CANETA")));
        EXPECT_TRUE(t.contains(QStringLiteral("Total 87,00"))); // 100 - 10 - 5 + 2
        EXPECT_FALSE(t.contains(QStringLiteral("SEQUENCIA: 42")));
        EXPECT_EQ(t.contains(QStringLiteral("Assinatura do Cliente")), c.assinatura);
    }
    RegistroTelas::remove(QStringLiteral("TFrmDataResumoVenda"));
}

// The screen at 1024x768 and reachable by keys: Enter moves on, F9 closes.
TEST_F(RelatoriosVendaTest, ScreenKeysAndPicture)
{
    auto f = tela();
    f->resize(1024, 768);
    f->ChFilial->setFocus();
    Ui::key(f->ChFilial, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), f->ChFilial);
    if (const QString dir = qEnvironmentVariable("VENDRAL_PNG_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(Ui::grab(f.get(), dir + QStringLiteral("/resumo-venda.png")));
    }
    Ui::key(f.get(), Qt::Key_F9);
    EXPECT_FALSE(f->isVisible());
}

// What the user typed and cannot be read is refused before any report or
// chart: the message (an error box, as this screen has always shown it), the
// focus on the field to mend, no preview or chart opened.
TEST_F(RelatoriosVendaTest, TypedValuesThatAreNotDatesOrCodesAreRefused)
{
    struct Caso {
        const char *nome;
        std::function<void(TFrmDataResumoVenda *)> prepara;
        const char *botao, *campo, *mensagem;
    };
    const std::vector<Caso> casos = {
        {"data da venda",
         [](TFrmDataResumoVenda *f) {
             marca(f->ChDataVenda);
             f->Data1->setText(QStringLiteral("31/02/2026"));
         },
         "BitBtn1", "Data1", "Data inválida: \"31/02/2026\"."},
        {"vencimento",
         [](TFrmDataResumoVenda *f) {
             marca(f->ChDataVencimento);
             f->Data4->setText(QStringLiteral("01/13/2026"));
         },
         "BitBtn1", "Data4", "Data inválida: \"01/13/2026\"."},
        {"código da venda",
         [](TFrmDataResumoVenda *f) {
             marca(f->ChVenda);
             Ui::type(f, "EditCodigoVenda", "12a");
         },
         "BitBtn1", "EditCodigoVenda", "Código de venda inválido: \"12a\"."},
        {"movimento sem a data marcada",
         [](TFrmDataResumoVenda *f) {
             Ui::click(f, QStringLiteral("RB_Mov_Produto"));
             f->Data2->setText(QStringLiteral("32/03/2026"));
         },
         "BitBtn1", "Data2", "Data inválida: \"32/03/2026\"."},
        {"gráfico",
         [](TFrmDataResumoVenda *f) { f->data_Grafico->setText(QStringLiteral("00/00/2026")); },
         "BitBtn5", "data_Grafico", "Data inválida: \"00/00/2026\"."},
        // A ticked look-up left without a choice names its filter.
        {"cliente sem escolha", [](TFrmDataResumoVenda *f) { marca(f->ChCliente); }, "BitBtn1", "DBLookupCliente",
         "Escolha um item em \"Consulta Cliente\" ou desmarque esse filtro."},
        {"usuário sem escolha", [](TFrmDataResumoVenda *f) { marca(f->ChUsuario); }, "BitBtn1", "DBLookupUsuario",
         "Escolha um item em \"Usuário\" ou desmarque esse filtro."},
        {"o primeiro campo recusado",
         [](TFrmDataResumoVenda *f) {
             marca(f->ChFilial);
             marca(f->ChVenda);
             Ui::type(f, "EditCodigoVenda", "12a");
         },
         "BitBtn1", "DBLookupFilial", "Escolha um item em \"Filial\" ou desmarque esse filtro."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = tela();
        c.prepara(f.get());
        dialogs->clear();
        // A preview would open modal: it is noted and closed.
        const std::shared_ptr<bool> aberta = Ui::fechaModalQueAbrir(f.get());
        Ui::click(f.get(), QString::fromLatin1(c.botao));
        QApplication::processEvents();
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Error);
        EXPECT_EQ(dialogs->shown()[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(QApplication::focusWidget(), Ui::find<QWidget>(f.get(), QString::fromLatin1(c.campo)));
        EXPECT_FALSE(*aberta);
        EXPECT_FALSE(f->painelGrafico() && f->painelGrafico()->isVisible());
    }
}

// Presses `botao` and, in the preview it opens, "Exportar" to `base`.xlsx,
// .rtf and .xml as the user names them: the previewed document.
std::shared_ptr<const Relatorio::Documento> exportaPelaPrevia(QWidget *tela, const char *botao, const QString &base)
{
    std::shared_ptr<const Relatorio::Documento> doc;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *p = qobject_cast<RelatorioPreview *>(w);
            if (!p) {
                w->close();
                return;
            }
            EXPECT_TRUE(p->terminaPaginacao());
            for (const char *ext : {".xlsx", ".rtf", ".xml"}) {
                const QString arquivo = base + QLatin1String(ext);
                EscolhaArquivo::setEscolhedor([arquivo](QWidget *, const QString &, const QString &) { return arquivo; });
                Ui::click(p, QStringLiteral("BtnExportar"));
                EXPECT_TRUE(QFile::exists(arquivo)) << arquivo.toStdString();
            }
            EscolhaArquivo::setEscolhedor({});
            doc = p->documento();
            p->close();
        },
        nullptr);
    Ui::click(tela, QString::fromLatin1(botao));
    QApplication::setActiveWindow(tela);
    QApplication::processEvents();
    return doc;
}

// What the page prints right after `rotulo` on its line, where it first
// stands (the rest of the text when the label is printed with its value).
QString impressoApos(const Relatorio::Documento &doc, const QString &rotulo)
{
    const auto textos = doc.textos();
    for (const auto &t : textos) {
        if (t.texto.trimmed() != rotulo.trimmed()) {
            if (t.texto.startsWith(rotulo))
                return t.texto.mid(rotulo.size()).trimmed();
            continue;
        }
        const Relatorio::TextoColocado *seguinte = nullptr;
        for (const auto &u : textos) {
            if (u.pagina == t.pagina && std::fabs(u.area.top() - t.area.top()) < 0.5
                && u.area.left() > t.area.left() + 0.1 && (!seguinte || u.area.left() < seguinte->area.left()))
                seguinte = &u;
        }
        return seguinte ? seguinte->texto.trimmed() : QString();
    }
    return {};
}

// A value read back (openpyxl's type 'n', 'd' or 's'; the XML's numero,
// data, dataHora or texto) is the one printed as `impresso`.
bool mesmoValor(const QString &tipo, const QString &lido, double numero, const QString &impresso)
{
    if (tipo == QLatin1String("n") || tipo == QLatin1String("numero")) {
        QString t = impresso;
        t.remove(QStringLiteral("R$")).remove(QLatin1Char(' ')).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = t.toDouble(&ok);
        return ok && std::fabs(v - (tipo == QLatin1String("n") ? numero : lido.toDouble())) < 0.005;
    }
    if (tipo == QLatin1String("d") || tipo == QLatin1String("data") || tipo == QLatin1String("dataHora"))
        return lido.startsWith(QDate::fromString(impresso, QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate));
    return lido.trimmed() == impresso;
}

// Reports whose bands print labels beside their values, exported from the
// preview as the user does it and read back by openpyxl, xmllint and
// pandoc: each label with the value the page prints beside it, the column
// captions a frozen row, nothing past the captioned columns, the XML valid
// and naming only the columns it declares, and the rich text without
// doubled labels and inside the page's width.
TEST_F(RelatoriosVendaTest, ExportsKeepEachLabelWithItsValue)
{
    QString erro;
    ASSERT_TRUE(DM->gravaParametros({{"JURO", 3.0}, {"MULTA", 2.0}}, &erro)) << erro.toStdString();
    exec("UPDATE CLIENTE SET TELEFONE1 = '(49) 3222-1000' WHERE COD_CLI = 10");
    // Client 10: an open title 10 days late and one paid late with its
    // charges; client 11: one not due yet.
    struct Titulo {
        int codigo, cliente;
        double valor;
        QDate vencimento;
        const char *situacao;
    };
    for (const Titulo &t : {Titulo{1, 10, 100, {2026, 12, 3}, "Nao Paga"}, Titulo{2, 10, 40, {2026, 12, 1}, "Paga"},
                            Titulo{3, 11, 200, {2026, 12, 21}, "Nao Paga"}})
        TestDb::insereLinha(QStringLiteral("CONTA"),
                            {{"CONT_CODIGO", t.codigo}, {"CONT_CODFORNECEDOR", 0}, {"CONT_TRANSPORTRA", 0},
                             {"CONT_CODFUNCIONARIO", 0}, {"CONT_CODCLIENTE", t.cliente}, {"CONT_CODVENDA", 0},
                             {"CONT_CODBANCO", 0}, {"CONT_ESPECIFICACAO", 0}, {"CONT_ESPECIECONTA", 4},
                             {"CONT_TIPOCONTA", 2}, {"CONT_SITUACAO", t.situacao}, {"CONT_CODEMPRESA", 1},
                             {"CONT_VALOR", t.valor}, {"CONT_DATAEMISSAO", QDate(2026, 11, 1)},
                             {"CONT_DATAVENCIMENTO", t.vencimento}, {"NOSSO_NUMERO", QStringLiteral("24000000001234567-8")}});
    exec("UPDATE CONTA SET CONT_DATAPAGA = '2026-12-06', CONT_JUROS = 3, CONT_VALORJUROS = 43 WHERE CONT_CODIGO = 2");

    struct Caso {
        const char *nome;
        std::function<std::shared_ptr<const Relatorio::Documento>(const QString &base)> exporta;
        QStringList rotulos; // labels the page prints with a value beside them
        QStringList colunas; // the captions of the frozen row
    };
    const auto financeiro = [this](const char *radio) {
        return [this, radio](const QString &base) {
            auto f = abre<TFrmRelContaPagarReceber>();
            Ui::click(f.get(), QString::fromLatin1(radio));
            f->ChSituacao->setChecked(false);
            return exportaPelaPrevia(f.get(), "BtnVisualizar", base);
        };
    };
    const auto vendas = [this](const char *radio) {
        return [this, radio](const QString &base) {
            auto f = tela();
            marco(f.get());
            Ui::click(f.get(), QString::fromLatin1(radio));
            return exportaPelaPrevia(f.get(), "BitBtn1", base);
        };
    };
    const std::vector<Caso> casos = {
        {"contas_cliente", financeiro("RB6"),
         {"Cliente :", "Bairro:", "Cidade:", "Endereço :", "Telefone", "Valor Principal:", "Principal Aberto:",
          "Encargo Vencido: ", "Valor Atualizado:", "Principal Pago:", "Atualizado Pago: ", "Total Pago",
          "Aberto (Saldo)", "Total Geral Valor Principal:", "Geral  Aberto (Saldo)"},
         {"Controle", "Nosso Numero", "Documento", "Nr. Cheque", "Emissao", "Vencimento", "Pagamento", "Situação",
          "Principal", "Dias", "Encargos", "Valor Atualizado"}},
        {"contas_vencimento", financeiro("RBVencimento"),
         {"Vencimento:", "Total Valor Principal:", "Total Valor Encargos:", "Valor Geral Atualizado:"}, {}},
        {"vendas_itens", vendas("RB2"),
         {"Total: ", "Valor: ", "Desconto: ", "Entrada: ", "Data: ", "Controle: ", "Transação: ", "Plano_: ",
          "Vendedor(a)_: ", "Lucro da Nota : "},
         {"Código", "Descrição", "Valor Unit", "Quant", "Total", "Lucro", "Unid."}},
        {"vendas_plano", vendas("RB7"), {"Total : ", "Total Entrada_: ", "Total Desconto_: "}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString base = folder() + QLatin1Char('/') + QString::fromLatin1(c.nome);
        const auto doc = c.exporta(base);
        ASSERT_TRUE(doc);

        // The XML: valid, its columns the report's.
        const exportadados::Resultado valida = exportadados::roda(
            QStringLiteral("xmllint"),
            {QStringLiteral("--noout"), QStringLiteral("--schema"), QStringLiteral(VENDRAL_XSD_RELATORIO), base + QStringLiteral(".xml")});
        EXPECT_EQ(valida.codigo, 0) << valida.erros.toStdString();
        const QJsonObject x = exportadados::leXml(base + QStringLiteral(".xml"));
        QStringList colunas;
        for (const QJsonValue &v : x.value(QStringLiteral("colunas")).toArray())
            colunas << v.toString();
        if (!c.colunas.isEmpty()) {
            EXPECT_EQ(colunas, c.colunas);
        }
        ASSERT_FALSE(colunas.isEmpty());
        std::vector<QJsonArray> camposXml;
        QStringList foraXml;
        for (const QJsonValue &l : x.value(QStringLiteral("linhas")).toArray()) {
            camposXml.push_back(l.toObject().value(QStringLiteral("campos")).toArray());
            for (const QJsonValue &cp : camposXml.back()) {
                const QString col = cp.toArray()[0].toString();
                if (!col.isEmpty() && (col.toInt() < 1 || col.toInt() > colunas.size()))
                    foraXml << col + QLatin1Char('=') + cp.toArray()[3].toString();
            }
        }
        EXPECT_TRUE(foraXml.isEmpty()) << "undeclared columns: " << foraXml.join(QStringLiteral(", ")).toStdString();

        // The spreadsheet: the captions frozen on top, nothing to their right.
        const exportadados::Planilha p = exportadados::lePlanilha(base + QStringLiteral(".xlsx"));
        const QString congela = p.raiz.value(QStringLiteral("freeze")).toString();
        ASSERT_TRUE(congela.startsWith(QLatin1Char('A'))) << congela.toStdString();
        const int primeira = congela.mid(1).toInt();
        QStringList titulos;
        for (int k = 1; k <= colunas.size(); ++k)
            titulos << p.celula(primeira - 1, k).value(QStringLiteral("v")).toString();
        EXPECT_EQ(titulos, colunas);
        QStringList fora;
        for (auto it = p.celulas.cbegin(); it != p.celulas.cend(); ++it) {
            if (it.key().first >= primeira && it.key().second > colunas.size())
                fora << QStringLiteral("%1,%2=%3").arg(it.key().first).arg(it.key().second).arg(
                            it.value().value(QStringLiteral("v")).toVariant().toString());
        }
        EXPECT_TRUE(fora.isEmpty()) << "past the captions: " << fora.join(QStringLiteral("; ")).toStdString();
        // A label never sits where another label's value goes (client 11
        // has no address nor district: their values are blank cells).
        QStringList rotulosAparados;
        for (const QString &r : c.rotulos)
            rotulosAparados << r.trimmed();
        QStringList vizinhos;
        for (auto it = p.celulas.cbegin(); it != p.celulas.cend(); ++it) {
            const QString v = it.value().value(QStringLiteral("v")).toString();
            const QString ao = p.celula(it.key().first, it.key().second + 1).value(QStringLiteral("v")).toString();
            if (rotulosAparados.contains(v) && rotulosAparados.contains(ao))
                vizinhos << v + QStringLiteral(" | ") + ao;
        }
        EXPECT_TRUE(vizinhos.isEmpty()) << "label beside a label: " << vizinhos.join(QStringLiteral("; ")).toStdString();

        // The rich text: within the page, each label once.
        QFile rtf(base + QStringLiteral(".rtf"));
        ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
        const QString bruto = QString::fromLatin1(rtf.readAll());
        const auto numero = [&](const char *palavra) {
            const auto m = QRegularExpression(QStringLiteral("\\\\%1(\\d+)").arg(QLatin1String(palavra))).match(bruto);
            return m.captured(1).toInt();
        };
        const int largura = numero("paperw") - numero("margl") - numero("margr");
        int maiorBorda = 0;
        auto celulas = QRegularExpression(QStringLiteral("\\\\cellx(\\d+)")).globalMatch(bruto);
        while (celulas.hasNext())
            maiorBorda = std::max(maiorBorda, celulas.next().captured(1).toInt());
        EXPECT_LE(maiorBorda, largura);
        const exportadados::Resultado pandoc = exportadados::roda(
            QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("plain"),
                                       QStringLiteral("--wrap=none"), base + QStringLiteral(".rtf")});
        ASSERT_EQ(pandoc.codigo, 0) << pandoc.erros.toStdString();
        const QString texto = QString::fromUtf8(pandoc.saida);

        for (const QString &rotulo : c.rotulos) {
            SCOPED_TRACE(rotulo.toStdString());
            const QString r = rotulo.trimmed();
            const QString impresso = impressoApos(*doc, rotulo);
            if (impresso.isEmpty()) {
                ADD_FAILURE() << "not on the page";
                continue;
            }
            // Spreadsheet: the first cell holding the label, and the next
            // filled cell on its row holds the value printed beside it.
            int linha = 0, coluna = 0;
            for (auto it = p.celulas.cbegin(); it != p.celulas.cend() && !linha; ++it) {
                if (it.value().value(QStringLiteral("v")).toString() == r)
                    std::tie(linha, coluna) = std::make_pair(it.key().first, it.key().second);
            }
            if (linha == 0) {
                ADD_FAILURE() << "no cell holds the label";
                continue;
            }
            const QJsonObject valor = p.celula(linha, coluna + 1);
            EXPECT_TRUE(mesmoValor(valor.value(QStringLiteral("t")).toString(), valor.value(QStringLiteral("v")).toVariant().toString(),
                                   valor.value(QStringLiteral("v")).toDouble(), impresso))
                << "printed " << impresso.toStdString() << ", beside it " << valor.value(QStringLiteral("v")).toVariant().toString().toStdString();
            // XML: the value with the label, or right after it.
            bool achou = false;
            for (const QJsonArray &campos : camposXml) {
                for (int k = 0; k < campos.size() && !achou; ++k) {
                    const QJsonArray cp = campos[k].toArray();
                    QJsonArray v;
                    if (cp[1].toString() == r)
                        v = cp;
                    else if (cp[1].isNull() && cp[3].toString() == r && k + 1 < campos.size())
                        v = campos[k + 1].toArray();
                    if (!v.isEmpty()) {
                        achou = true;
                        EXPECT_TRUE(mesmoValor(v[2].toString(), v[3].toString(), 0, impresso)) << v[3].toString().toStdString();
                    }
                }
                if (achou)
                    break;
            }
            EXPECT_TRUE(achou);
            // Rich text: the label once, its value after it.
            QStringList palavras;
            for (const QString &w : r.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                palavras << QRegularExpression::escape(w);
            const QString e = palavras.join(QStringLiteral("\\s+"));
            EXPECT_FALSE(texto.contains(QRegularExpression(e + QStringLiteral("\\s+") + e + QStringLiteral("\\s+")
                                                           + QRegularExpression::escape(impresso))));
            EXPECT_TRUE(texto.contains(QRegularExpression(e + QStringLiteral("\\s+") + QRegularExpression::escape(impresso))))
                << "printed " << impresso.toStdString();
        }

        if (std::string(c.nome) == "vendas_itens") {
            // The items' captions a row across the columns under each sale
            // as the page prints them, besides the frozen one; each item's
            // values under them.
            int vezes = 0;
            for (const auto &t : doc->textos())
                vezes += t.texto == QLatin1String("Valor Unit");
            int linhas = 0;
            for (int r = 1; r <= p.ultimaLinha(); ++r) {
                QStringList l;
                for (int k = 1; k <= colunas.size(); ++k)
                    l << p.celula(r, k).value(QStringLiteral("v")).toString();
                linhas += l == colunas;
            }
            EXPECT_GT(vezes, 1);
            EXPECT_EQ(linhas, vezes + 1);
            const int caneta = p.linhaCom(QStringLiteral("CANETA"));
            ASSERT_GT(caneta, primeira);
            EXPECT_EQ(p.celula(caneta, 2).value(QStringLiteral("v")).toString(), QStringLiteral("CANETA"));
            EXPECT_DOUBLE_EQ(p.celula(caneta, 3).value(QStringLiteral("v")).toDouble(), 30);
            EXPECT_DOUBLE_EQ(p.celula(caneta, 4).value(QStringLiteral("v")).toDouble(), 2);
            EXPECT_DOUBLE_EQ(p.celula(caneta, 5).value(QStringLiteral("v")).toDouble(), 60);
        }
        if (const QString shots = qEnvironmentVariable("VENDRAL_SHOTS"); !shots.isEmpty()) {
            for (const char *ext : {".xlsx", ".rtf", ".xml"})
                QFile::copy(base + QLatin1String(ext), shots + QStringLiteral("/exporta_") + QString::fromLatin1(c.nome)
                                                           + QLatin1String(ext));
            EXPECT_TRUE(Relatorio::exportaPdf(*doc, shots + QStringLiteral("/exporta_") + QString::fromLatin1(c.nome)
                                                        + QStringLiteral(".pdf")));
        }
    }
}

} // namespace
