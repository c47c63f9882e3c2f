// The yearly charts: the six title charts and the cash book's credits and
// debits, each month's sum checked against sums the test works out from its
// own fixture; the value marks; the panel's buttons; and the cash book's
// two chart buttons as the user presses them.
#include "finance/CaixaFixture.h"

#include "finance/common/logic/GraficosFinanceiros.h"
#include "finance/common/screens/PainelGrafico.h"
#include "finance/cash/screens/TFrmGerenciaCaixa.h"
#include "finance/reports/screens/TFrmRelContaPagarReceber.h"

#include "core/DataModule.h"
#include "reports/RelatorioSaida.h"

#include <QChart>
#include <QChartView>
#include <QFile>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <functional>

namespace {

using GraficosFinanceiros::Grafico;
using GraficosFinanceiros::Serie;

// One title of the fixture.
struct Titulo {
    int tipo; // 1 payable, 2 receivable
    const char *situacao;
    // Values are whole cents, so the sums compare exactly. insereTitulos divides by 100.0 only
    // when it writes to the database: 12345 goes in as 123.45.
    qint64 centavos;
    // An empty initialiser leaves an invalid QDate, which dataOuNula turns into a database null.
    // Titles not yet paid have no paga date.
    QDate emissao, vencimento, paga;
};

// The rows of titulos and insereCaixa are written around this year, and so are the sums spelled
// out in the tests. Changing it alone would leave those sums wrong.
const int Ano = 2026; // the fixtures' today is 13/12/2026

const std::vector<Titulo> &titulos()
{
    // insereTitulos and the expected sums walk this same list, so a new row reaches both the
    // database and the computed expectations. The amounts spelled out by hand in the first test
    // and the panel labels do not follow and must be updated with it.
    static const std::vector<Titulo> t{
        // Receivables of this year, open, paid, returned, cancelled.
        {2, "Nao Paga", 10000, {2026, 1, 5}, {2026, 2, 5}, {}},
        {2, "Nao Paga", 2550, {2026, 1, 20}, {2026, 3, 10}, {}},
        {2, "Paga", 12345, {2026, 2, 1}, {2026, 3, 1}, {2026, 12, 2}},   // paid this month
        {2, "Paga", 10, {2026, 3, 31}, {2026, 4, 30}, {2026, 4, 1}},
        {2, "Paga", 20, {2026, 3, 31}, {2026, 4, 30}, {2026, 4, 30}},
        {2, "Devolvido", 7000, {2026, 6, 15}, {2026, 7, 15}, {}},
        {2, "Cancelada", 99900, {2026, 6, 15}, {2026, 7, 15}, {}},
        {2, "Nao Paga", 123456789, {2026, 12, 31}, {2026, 12, 31}, {}},
        // Issued last year, due or paid this year.
        {2, "Nao Paga", 4000, {2025, 12, 20}, {2026, 1, 20}, {}},
        {2, "Paga", 5000, {2025, 11, 1}, {2025, 12, 1}, {2026, 1, 2}},
        // The same months in other years never count.
        {2, "Nao Paga", 77700, {2025, 1, 5}, {2025, 2, 5}, {}},
        {2, "Paga", 88800, {2025, 2, 1}, {2025, 3, 1}, {2025, 12, 2}},
        {2, "Nao Paga", 66600, {2027, 1, 1}, {2027, 1, 31}, {}},
        // Payables.
        {1, "Nao Paga", 30000, {2026, 5, 1}, {2026, 6, 1}, {}},
        {1, "Paga", 15075, {2026, 5, 2}, {2026, 5, 30}, {2026, 8, 3}},
        {1, "Paga", 925, {2026, 8, 1}, {2026, 8, 1}, {2026, 8, 31}},
        {1, "Cancelada", 55500, {2026, 8, 1}, {2026, 9, 1}, {}},
        {1, "Nao Paga", 11100, {2025, 5, 1}, {2025, 6, 1}, {}},
        {1, "Paga", 22200, {2025, 8, 1}, {2025, 8, 1}, {2025, 8, 31}},
        // A title without dates counts in no month.
        {1, "Nao Paga", 33300, {}, {}, {}},
    };
    return t;
}

// What each chart counts, said once more in the test's own words.
struct Regra {
    Grafico grafico;
    const char *titulo;
    // conta decides whether a title belongs in the chart at all, and data then picks which of its
    // three dates names the month. The two are kept apart because a title can qualify and still
    // fall in another year.
    std::function<bool(const Titulo &)> conta;
    std::function<QDate(const Titulo &)> data;
};

// The order is part of the contract: the finance reports test pairs each rule with a button by its
// position here.
std::vector<Regra> regras()
{
    auto emissao = [](const Titulo &t) { return t.emissao; };
    auto vencimento = [](const Titulo &t) { return t.vencimento; };
    auto paga = [](const Titulo &t) { return t.paga; };
    // Going through QByteArray compares the characters. Two plain const char pointers would be
    // compared by address.
    auto situacao = [](const Titulo &t, const char *s) { return QByteArray(t.situacao) == s; };
    // The lambdas capture by value because the rules outlive this function; a reference to
    // situacao would dangle once it returns. The first two rules exclude "Cancelada" alone, so a
    // "Devolvido" title still counts there, while the open and paid rules name the one status they
    // accept.
    return {
        {Grafico::ContasReceber, "Gráfico de Todas as Contas a Receber Anual",
         [=](const Titulo &t) { return t.tipo == 2 && !situacao(t, "Cancelada"); }, emissao},
        {Grafico::ContasPagar, "Gráfico de Todas as Contas a Pagar Anual",
         [=](const Titulo &t) { return t.tipo == 1 && !situacao(t, "Cancelada"); }, emissao},
        {Grafico::ReceberAberto, "Gráfico de Contas a Receber EM ABERTO Anual",
         [=](const Titulo &t) { return t.tipo == 2 && situacao(t, "Nao Paga"); }, vencimento},
        {Grafico::PagarAberto, "Gráfico de Contas a Pagar EM ABERTO Anual",
         [=](const Titulo &t) { return t.tipo == 1 && situacao(t, "Nao Paga"); }, vencimento},
        {Grafico::ReceberPagas, "Gráfico de Contas a Receber PAGAS Anual",
         [=](const Titulo &t) { return t.tipo == 2 && situacao(t, "Paga"); }, paga},
        {Grafico::ContasPagas, "Gráfico de Contas PAGAS Anual",
         [=](const Titulo &t) { return t.tipo == 1 && situacao(t, "Paga"); }, paga},
    };
}

QVariant dataOuNula(const QDate &d)
{
    // In Qt 6 a QVariant holding an invalid QDate is not itself null, so the null variant is built
    // explicitly, typed as a date.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

class Graficos : public CaixaTest {
protected:
    void insereTitulos()
    {
        // The code is raised before use, so the twenty titles take 101 to 120 in list order.
        int codigo = 100;
        for (const Titulo &t : titulos())
            titulo(++codigo, {{"CONT_TIPOCONTA", t.tipo},
                              {"CONT_SITUACAO", QString::fromLatin1(t.situacao)},
                              {"CONT_VALOR", double(t.centavos) / 100.0},
                              {"CONT_DATAEMISSAO", dataOuNula(t.emissao)},
                              {"CONT_DATAVENCIMENTO", dataOuNula(t.vencimento)},
                              {"CONT_DATAPAGA", dataOuNula(t.paga)},
                              {"CONT_CODEMPRESA", 1}});
    }

    // A cash row with a document code (or none).
    void movimento(int codigo, const QDate &data, int empresa, int processo, qint64 credito, qint64 debito,
                   const QVariant &documento)
    {
        // The row must exist before the UPDATE can give it its document code, so the order of
        // these two calls matters.
        linha(codigo, data, empresa, processo, QString(), credito, debito, Vendas);
        exec("UPDATE CAIXA SET CODDOCUMENTO = ? WHERE CODCAIXA = ?", {documento, codigo});
    }

    // The cash rows: every company and till of the year counts; rows
    // without a document code and other years do not.
    void insereCaixa()
    {
        // Document code 0 is still a code: this row counts, and January's credits are 150000 +
        // 2550 = 152550. A null code is what leaves a row out.
        movimento(1, {2026, 1, 2}, 1, 1, 150000, 0, 0);
        movimento(2, {2026, 1, 31}, 2, 1, 2550, 1000, 77);
        movimento(3, {2026, 3, 15}, 1, 3, 0, 45050, 0);
        // Two rows on one day with credit and debit swapped: each column must add up to 30, which
        // shows that rows of the same month are summed and not replaced.
        movimento(4, {2026, 12, 13}, 1, 1, 10, 20, 5);
        movimento(5, {2026, 12, 13}, 1, 1, 20, 10, 6);
        // The typed null stores no document code. Its amounts are large and alone in July, so
        // counting it by mistake would show at once in a month expected to be zero.
        movimento(6, {2026, 7, 7}, 1, 1, 99999, 88888, QVariant(QMetaType(QMetaType::Int))); // no document
        movimento(7, {2025, 1, 2}, 1, 1, 70000, 60000, 0);
        movimento(8, {2027, 3, 15}, 1, 1, 70000, 60000, 0);
    }

    // Builds the twelve monthly sums from pairs of month and cents, leaving unnamed months at
    // zero. Months run from 1 to 12, and a month given twice is added up.
    static QVector<qint64> meses(std::initializer_list<std::pair<int, qint64>> valores)
    {
        QVector<qint64> m(12, 0);
        for (const auto &[mes, c] : valores)
            m[mes - 1] += c;
        return m;
    }
};

} // namespace

// Every chart is checked twice: against sums computed from the rules, then against amounts written
// by hand, so a mistake in a rule cannot hide behind itself.
TEST_F(Graficos, EachTitleChartSumsItsTitlesByTheMonthOfItsDate)
{
    insereTitulos();
    for (const Regra &r : regras()) {
        SCOPED_TRACE(r.titulo);
        QVector<qint64> esperado(12, 0);
        for (const Titulo &t : titulos()) {
            const QDate d = r.data(t);
            // An invalid QDate has month 0, which would give index -1, so a title without dates
            // has to drop out before the month is used.
            if (r.conta(t) && d.isValid() && d.year() == Ano)
                esperado[d.month() - 1] += t.centavos;
        }
        const Serie s = GraficosFinanceiros::calcula(db(), r.grafico, Ano);
        EXPECT_EQ(s.titulo, QString::fromUtf8(r.titulo));
        EXPECT_EQ(s.centavos, esperado);
        EXPECT_EQ(s.meses, GraficosFinanceiros::mesesPadrao());
    }
    // The cases the shop asks about, spelled out.
    // A receivable paid this month is in the paid chart by its payment month
    // (December), not in the open chart by its due month (March).
    EXPECT_EQ(GraficosFinanceiros::calcula(db(), Grafico::ReceberPagas, Ano).centavos,
              meses({{1, 5000}, {4, 30}, {12, 12345}}));
    // The title issued in December 2025 and due on 20/01/2026 gives January its 4000: the due date
    // decides, not the issue date.
    EXPECT_EQ(GraficosFinanceiros::calcula(db(), Grafico::ReceberAberto, Ano).centavos,
              meses({{1, 4000}, {2, 10000}, {3, 2550}, {12, 123456789}}));
    // Cancelled titles count nowhere; returned ones among all titles.
    EXPECT_EQ(GraficosFinanceiros::calcula(db(), Grafico::ContasReceber, Ano).centavos,
              meses({{1, 12550}, {2, 12345}, {3, 30}, {6, 7000}, {12, 123456789}}));
    // August adds two payments, 15075 + 925 = 16000. The 22200 paid in August 2025 stays out.
    EXPECT_EQ(GraficosFinanceiros::calcula(db(), Grafico::ContasPagas, Ano).centavos, meses({{8, 16000}}));
    // Another year gives that year's months.
    EXPECT_EQ(GraficosFinanceiros::calcula(db(), Grafico::ReceberAberto, 2025).centavos, meses({{2, 77700}}));
}

TEST_F(Graficos, CashChartsSumEveryCompanyAndTillOfTheYearWithADocument)
{
    // The table is emptied first so that the sums come from the rows of insereCaixa alone.
    exec("DELETE FROM CAIXA");
    insereCaixa();
    const Serie c = GraficosFinanceiros::calcula(db(), Grafico::CaixaCreditos, Ano);
    EXPECT_EQ(c.titulo, QStringLiteral("Fluxo de Caixa - Gráfico de Créditos Anual"));
    EXPECT_EQ(c.centavos, meses({{1, 152550}, {12, 30}}));
    const Serie d = GraficosFinanceiros::calcula(db(), Grafico::CaixaDebitos, Ano);
    EXPECT_EQ(d.titulo, QStringLiteral("Fluxo de Caixa - Gráfico de Débitos Anual"));
    // March's 45050 comes from a row with another till number and no credit, so it shows among the
    // debits and is absent from the credits above.
    EXPECT_EQ(d.centavos, meses({{1, 1000}, {3, 45050}, {12, 30}}));
    // An empty year is twelve zeros.
    EXPECT_EQ(GraficosFinanceiros::calcula(db(), Grafico::CaixaCreditos, 2020).centavos, QVector<qint64>(12, 0));
}

TEST_F(Graficos, MonthLabelsComeFromTheWorkTableWhichIsNeverWritten)
{
    insereTitulos();
    exec("UPDATE GRAFICO_CAIXA SET GC_MES_VIGENTE = 'JAN/26' WHERE GC_CODIGO = 1");
    // A null label falls back to the default name for that month alone, which is why only the
    // first entry of esperados is replaced.
    exec("UPDATE GRAFICO_CAIXA SET GC_MES_VIGENTE = NULL WHERE GC_CODIGO = 2");
    QStringList esperados = GraficosFinanceiros::mesesPadrao();
    esperados[0] = QStringLiteral("JAN/26");
    for (const Regra &r : regras())
        EXPECT_EQ(GraficosFinanceiros::calcula(db(), r.grafico, Ano).meses, esperados);
    // Checked after all six charts have been calculated: their sums come back in the returned
    // Serie, and the month columns of the table stay at zero.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GRAFICO_CAIXA WHERE GC_MES_C <> 0 OR GC_MES_D <> 0").toInt(), 0);

    // A work table without its twelve rows: the months by name.
    exec("DELETE FROM GRAFICO_CAIXA WHERE GC_CODIGO = 7");
    // One missing row is enough to discard every stored label, including the "JAN/26" still in row
    // 1. The sums do not depend on the table, so December keeps its full value.
    const Serie s = GraficosFinanceiros::calcula(db(), Grafico::ContasReceber, Ano);
    EXPECT_EQ(s.meses, GraficosFinanceiros::mesesPadrao());
    EXPECT_EQ(s.centavos[11], 123456789);
}

// Halves round away from zero on both sides: 50 cents give 1 and -150 give -2. Rounding comes
// before grouping, so 99999 cents become 1000 and then "1.000".
TEST(GraficosRotulos, ValuesAreMarkedInWholeReaisWithThousandsGrouped)
{
    const std::vector<std::pair<qint64, const char *>> casos{
        {0, "0"},           {49, "0"},          {50, "1"},       {149, "1"},         {150, "2"},
        {99999, "1.000"},   {123456, "1.235"},  {100000, "1.000"}, {123456789, "1.234.568"},
        {-150, "-2"},       {-123456, "-1.235"},
    };
    for (const auto &[centavos, texto] : casos)
        EXPECT_EQ(GraficosFinanceiros::rotulo(centavos), QString::fromLatin1(texto)) << centavos;
}

TEST_F(Graficos, PanelShowsTheBarsAndItsButtons)
{
    insereTitulos();
    QWidget tela;
    tela.resize(1024, 768);
    // The panel is a child of tela, which deletes it at the end of the test.
    auto *painel = new PainelGrafico(&tela);
    painel->setGeometry(tela.rect());
    tela.show();
    // Showing the parent does not bring the panel up; it stays hidden until mostra is called.
    EXPECT_FALSE(painel->isVisible());

    const Serie s = GraficosFinanceiros::calcula(db(), Grafico::ContasReceber, Ano);
    painel->mostra(s);
    // Lets pending show and layout events run before the panel is examined.
    QApplication::processEvents();
    EXPECT_TRUE(painel->isVisible());
    EXPECT_EQ(painel->grafico()->title(), QStringLiteral("Gráfico de Todas as Contas a Receber Anual"));
    // The labels are the cents rounded to whole reais: 12550 gives "126", 12345 gives "123", and
    // March's 30 cents give "0" although the month is not empty.
    const QStringList esperados{"126", "123", "0", "0", "0", "70", "0", "0", "0", "0", "0", "1.234.568"};
    EXPECT_EQ(painel->rotulos(), esperados);
    for (const char *b : {"Button1", "Button2", "Button3", "Button4"})
        EXPECT_TRUE(Ui::findWidget(painel, QString::fromLatin1(b))->isVisible()) << b;
    EXPECT_EQ(Ui::text(painel, "Button3"), QStringLiteral("I&mprimir"));
    EXPECT_EQ(Ui::text(painel, "Button4"), QStringLiteral("F&echar"));

    // With this variable set, pictures of the screens are saved there for a person to look at. No
    // check depends on them.
    const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR");
    if (!pasta.isEmpty())
        Ui::grab(&tela, pasta + QStringLiteral("/grafico-titulos.png"));

    // "<<" and ">>": one page, nothing changes.
    Ui::click(painel, "Button1");
    Ui::click(painel, "Button2");
    EXPECT_TRUE(painel->isVisible());
    EXPECT_EQ(painel->rotulos(), esperados);

    // "I&mprimir": the chart on one landscape page, saved as PDF.
    QTemporaryDir dir;
    // The directory is removed when dir goes out of scope, so the PDF has to be read back within
    // this test.
    const QString pdf = dir.filePath(QStringLiteral("grafico.pdf"));
    // An ASSERT inside the handler returns from the lambda and not from the test. This flag, set
    // near the handler's end, tells the test whether the preview opened and was worked through.
    bool previsto = false;
    // The handler has to be registered before Button3 is clicked, because it does its work while
    // the preview is open and closes it itself.
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *preview = qobject_cast<RelatorioPreview *>(w);
            ASSERT_TRUE(preview);
            // Pagination must be finished before the document's page count and texts are read.
            ASSERT_TRUE(preview->terminaPaginacao());
            const Relatorio::Documento &doc = *preview->documento();
            EXPECT_EQ(doc.numeroPaginas(), 1);
            EXPECT_EQ(doc.orientacao, QPageLayout::Landscape);
            EXPECT_TRUE(textosDe(doc).contains(QStringLiteral("Gráfico de Todas as Contas a Receber Anual")))
                << textosDe(doc).join('|').toStdString();
            QString erro;
            EXPECT_TRUE(preview->exporta(pdf, &erro)) << erro.toStdString();
            if (!pasta.isEmpty())
                Relatorio::imagemDaPagina(doc, 0, 60).save(pasta + QStringLiteral("/grafico-impresso.png"));
            previsto = true;
            preview->close();
        },
        "RelatorioPreview");
    Ui::click(painel, "Button3");
    EXPECT_TRUE(previsto);
    QFile arquivo(pdf);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.read(5) == "%PDF-");
    // A loose lower bound: the header alone would also pass for a nearly empty file.
    EXPECT_GT(arquivo.size(), 2000);

    // "F&echar" hides the panel and says so.
    QSignalSpy fechado(painel, &PainelGrafico::fechado);
    // The spy is already connected when the button is clicked, so the signal is caught; it must
    // come exactly once.
    Ui::click(painel, "Button4");
    EXPECT_FALSE(painel->isVisible());
    EXPECT_EQ(fechado.count(), 1);
}

TEST_F(Graficos, CashBookChartButtonsShowTheChartOverTheScreen)
{
    exec("DELETE FROM CAIXA");
    insereCaixa();
    struct Caso {
        const char *botao;
        const char *titulo;
        QStringList rotulos;
    };
    // January's credits of 152550 cents show as "1.526" and March's debits of 45050 as "451".
    // December's 30 cents round to "0" in both charts.
    const std::vector<Caso> casos{
        {"BitBtn2", "Fluxo de Caixa - Gráfico de Créditos Anual",
         {"1.526", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"BitBtn4", "Fluxo de Caixa - Gráfico de Débitos Anual",
         {"10", "0", "451", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
    };
    // The cash rows are in place before the screen is opened.
    auto f = abre<TFrmGerenciaCaixa>();
    f->resize(1024, 768);
    EXPECT_EQ(texto(f.get(), "BitBtn2"), QStringLiteral("&Grafico Creditos"));
    EXPECT_EQ(texto(f.get(), "BitBtn4"), QStringLiteral("Grafico &Débitos"));
    const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR");
    if (!pasta.isEmpty())
        Ui::grab(f.get(), pasta + QStringLiteral("/grafico-caixa-tela.png"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.botao);
        clica(f.get(), c.botao);
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
        // Both buttons fill this same panel, so the second pass also proves that the title and
        // bars of the first are replaced.
        PainelGrafico *painel = f->PainelDBChart1;
        ASSERT_TRUE(painel->isVisible());
        EXPECT_EQ(painel->geometry(), f->rect());
        EXPECT_EQ(painel->grafico()->title(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(painel->rotulos(), c.rotulos);
        // The chart buttons go away and what is behind takes no clicks.
        EXPECT_FALSE(f->BitBtn2->isVisible());
        EXPECT_FALSE(f->BitBtn4->isVisible());
        EXPECT_FALSE(f->BtnImprimir->isEnabled());
        EXPECT_FALSE(f->DBGrid1->isEnabled());
        if (!pasta.isEmpty())
            Ui::grab(f.get(), pasta + QStringLiteral("/grafico-caixa-%1.png").arg(QLatin1String(c.botao)));

        // Closing the panel has to bring the screen back completely: the next pass clicks a chart
        // button that is hidden while the panel is up.
        Ui::click(painel, "Button4");
        EXPECT_FALSE(painel->isVisible());
        EXPECT_TRUE(f->BitBtn2->isVisible());
        EXPECT_TRUE(f->BitBtn4->isVisible());
        EXPECT_TRUE(f->BtnImprimir->isEnabled());
        EXPECT_TRUE(f->DBGrid1->isEnabled());
    }
    // Nothing was written to the shared work table.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GRAFICO_CAIXA WHERE GC_MES_C <> 0 OR GC_MES_D <> 0").toInt(), 0);
}

TEST_F(Graficos, FinanceReportsChartButtonsShowEachChartOverTheScreen)
{
    insereTitulos();
    auto f = abre<TFrmRelContaPagarReceber>();
    f->resize(1024, 768);
    const std::vector<Regra> todas = regras();
    // Paired by position with regras(): BitBtn5 is all receivables, BitBtn1 all payables, BitBtn3
    // and BitBtn4 the open ones, BitBtn6 and BitBtn7 the paid ones. The loop runs over the rules,
    // so a new rule needs its button here at the same position.
    const char *botoes[] = {"BitBtn5", "BitBtn1", "BitBtn3", "BitBtn4", "BitBtn6", "BitBtn7"};
    for (size_t i = 0; i < todas.size(); ++i) {
        const Regra &r = todas[i];
        SCOPED_TRACE(botoes[i]);
        QVector<qint64> esperado(12, 0);
        for (const Titulo &t : titulos()) {
            const QDate d = r.data(t);
            if (r.conta(t) && d.isValid() && d.year() == Ano)
                esperado[d.month() - 1] += t.centavos;
        }
        clica(f.get(), botoes[i]);
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
        // The panel is looked up by type after the click, and the ASSERT stops the test before a
        // null pointer is used.
        auto *painel = f->findChild<PainelGrafico *>();
        ASSERT_NE(painel, nullptr);
        ASSERT_TRUE(painel->isVisible());
        EXPECT_EQ(painel->geometry(), f->rect());
        EXPECT_EQ(painel->grafico()->title(), QString::fromUtf8(r.titulo));
        // Compares exact cents rather than the rounded labels, so a difference of less than one
        // real is caught as well.
        EXPECT_EQ(painel->serie().centavos, esperado);
        EXPECT_FALSE(f->caixaBotoesGrafico->isVisible());
        EXPECT_FALSE(f->BtnVisualizar->isEnabled());
        const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR");
        if (!pasta.isEmpty())
            Ui::grab(f.get(), pasta + QStringLiteral("/grafico-relatorio-%1.png").arg(QLatin1String(botoes[i])));

        // Each pass ends by closing the panel, because the chart buttons, hidden together with
        // their container, are needed again for the next rule.
        Ui::click(painel, "Button4");
        EXPECT_FALSE(painel->isVisible());
        EXPECT_TRUE(f->caixaBotoesGrafico->isVisible());
        EXPECT_TRUE(f->BtnVisualizar->isEnabled());
    }
}
