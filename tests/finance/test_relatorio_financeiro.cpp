// The finance reports screen: the titles each report kind selects, in its
// order, with its group sums and totals as printed; the charges of
// receivable lines; the period captions; the presets of each kind; the
// forms; the placeholder rows; and the F8 client search.
#include "finance/FixtureTitulos.h"

#include "core/DataModule.h"
#include "finance/reports/logic/RelatorioFinanceiro.h"
#include "finance/reports/screens/TFrmRelContaPagarReceber.h"
#include "reports/RelatorioSaida.h"
#include "support/Modal.h"
#include "ui/program/RegistroTelas.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <map>

namespace {

using RelatorioFinanceiro::Encargos;
using RelatorioFinanceiro::TituloEncargos;

const QDate HojeRelatorio(2026, 12, 13);

// One title of the fixture, as the test sums it on its own.
struct Tit {
    int codigo;
    int tipo; // 1 payable, 2 receivable
    int especie, fornecedor, transportadora, funcionario, cliente;
    double valor;
    QDate vencimento;
    QString situacao;
    int especificacao, cobranca;
};

QString reais(double v) { return Relatorio::formata(v, QStringLiteral("R$ 0.00")); }

// The printed lines of the detail band: per line its texts left to right.
std::vector<QStringList> linhasDetalhe(const Relatorio::Documento &doc)
{
    std::map<std::pair<int, int>, std::vector<Relatorio::TextoColocado>> porLinha;
    for (const auto &t : doc.textos())
        if (t.banda == QLatin1String("Detalhe"))
            porLinha[{t.pagina, int(t.area.top() * 10)}].push_back(t);
    std::vector<QStringList> r;
    for (auto &[chave, textos] : porLinha) {
        std::sort(textos.begin(), textos.end(),
                  [](const auto &a, const auto &b) { return a.area.left() < b.area.left(); });
        QStringList l;
        for (const auto &t : textos)
            l << t.texto;
        r.push_back(l);
    }
    return r;
}

QStringList primeiraColuna(const Relatorio::Documento &doc)
{
    QStringList r;
    for (const QStringList &l : linhasDetalhe(doc))
        r << l.value(0);
    return r;
}

// The money texts of a band, in order.
QStringList valores(const Relatorio::Documento &doc, const QString &banda)
{
    QStringList r;
    for (const QString &t : doc.textosDaBanda(banda))
        if (t.startsWith(QLatin1String("R$")))
            r << t;
    return r;
}

// Label -> value of a band that prints label/value pairs.
std::map<QString, QString> pares(const QStringList &textos)
{
    std::map<QString, QString> m;
    for (int i = 0; i + 1 < textos.size(); i += 2)
        m[textos[i]] = textos[i + 1];
    return m;
}

class RelatorioFinanceiroTest : public TitulosTest {
protected:
    std::vector<Tit> fixture;

    void SetUp() override
    {
        TitulosTest::SetUp();
        QString erro;
        ASSERT_TRUE(DM->gravaParametros({{"JURO", 3.0}, {"MULTA", 2.0}}, &erro)) << erro.toStdString();
        exec("INSERT INTO TBANCOS (CONTROLE, BANCO) VALUES (5, 'BANCO DO BRASIL')");
        fixture = {
            {1, 1, Fornecedor, 10, 0, 0, 0, 100.00, QDate(2026, 12, 20), "Nao Paga", 1, 1},
            {2, 1, Fornecedor, 11, 0, 0, 0, 50.50, QDate(2026, 12, 5), "Nao Paga", 3, 2},
            {3, 1, Fornecedor, 10, 0, 0, 0, 30.00, QDate(2026, 12, 4), "Paga", 1, 1},
            {4, 2, Cliente, 0, 0, 0, 40, 100.00, QDate(2026, 12, 3), "Nao Paga", 2, 2},
            {5, 2, Cliente, 0, 0, 0, 41, 200.00, QDate(2026, 12, 21), "Nao Paga", 2, 1},
            {6, 2, Cliente, 0, 0, 0, 40, 100.00, QDate(2026, 12, 1), "Paga", 2, 2},
            {7, 2, Cliente, 0, 0, 0, 41, 80.00, QDate(2026, 12, 10), "Cancelada", 2, 1},
            {8, 1, Transportadora, 0, 20, 0, 0, 40.00, QDate(2026, 12, 15), "Nao Paga", 3, 1},
            {9, 1, Funcionario, 0, 0, 30, 0, 25.00, QDate(2026, 12, 16), "Nao Paga", 3, 2},
        };
        for (const Tit &t : fixture)
            tituloDe(t.codigo, t.especie,
                     {{"CONT_CODFORNECEDOR", t.fornecedor}, {"CONT_TRANSPORTRA", t.transportadora},
                      {"CONT_CODFUNCIONARIO", t.funcionario}, {"CONT_CODCLIENTE", t.cliente},
                      {"CONT_VALOR", t.valor}, {"CONT_DATAVENCIMENTO", t.vencimento}, {"CONT_SITUACAO", t.situacao},
                      {"CONT_ESPECIFICACAO", t.especificacao}, {"CONT_CODCOBRANCA", t.cobranca},
                      {"CONT_CODBANCO", t.codigo == 4 ? 5 : 0}});
        exec("UPDATE CONTA SET CONT_DATAPAGA = '2026-12-04', CONT_JUROS = 0, CONT_VALORJUROS = 30 WHERE CONT_CODIGO = 3");
        exec("UPDATE CONTA SET CONT_DATAPAGA = '2026-12-06', CONT_JUROS = 3, CONT_VALORJUROS = 103 "
             "WHERE CONT_CODIGO = 6");
        // A title whose bank column is empty (null instead of 0) shows in no report.
        tituloDe(10, Fornecedor, {{"CONT_CODFORNECEDOR", 10}, {"CONT_VALOR", 999.0}, {"CONT_ESPECIFICACAO", 1},
                                  {"CONT_CODCOBRANCA", 1}, {"CONT_DATAVENCIMENTO", QDate(2026, 12, 17)}});
        exec("UPDATE CONTA SET CONT_CODBANCO = NULL WHERE CONT_CODIGO = 10");
    }

    std::unique_ptr<TFrmRelContaPagarReceber> tela() { return abre<TFrmRelContaPagarReceber>(); }

    // Enters the kind as the user does (a click: focus and choice).
    static void escolheTipo(TFrmRelContaPagarReceber *f, const char *radio)
    {
        Ui::click(f, QString::fromLatin1(radio));
        ASSERT_TRUE(Ui::find<QRadioButton>(f, QString::fromLatin1(radio))->isChecked());
    }

    // "&Visualizar" and the previewed document (null when none opened).
    static std::shared_ptr<const Relatorio::Documento> visualiza(TFrmRelContaPagarReceber *f)
    {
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
        Ui::click(f, QStringLiteral("BtnVisualizar"));
        // Back on the screen as after the preview closes (the offscreen
        // platform does not activate it again by itself).
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        return doc;
    }

    QString nomeCliente(int c) const { return c == 40 ? QStringLiteral("ANA D'AVILA") : QStringLiteral("BRUNO"); }
    QString empresaFornecedor(int c) const
    {
        return c == 10 ? QStringLiteral("ACME COMERCIO LTDA") : c == 11 ? QStringLiteral("BETA 50% LTDA") : QString();
    }
};

// Each list kind over the open titles: the titles it prints, in its order
// then by due date (the preset ordering), the sum of each group and the
// grand total, all worked out here from the fixture.
TEST_F(RelatorioFinanceiroTest, EachListKindSelectsOrdersAndSums)
{
    using Chave = std::function<QString(const Tit &)>;
    auto num = [](int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); };
    struct Caso {
        const char *radio;
        int tipoConta; // 0: both
        Chave ordem;   // the kind's own order, before the due date
        bool totalGeral;
    };
    const std::vector<Caso> casos = {
        {"RB1", 0, [&](const Tit &t) { return num(t.tipo); }, false},
        {"RB2", 0, [&](const Tit &t) { return num(t.especie); }, false},
        {"RB3", 1, [&](const Tit &t) { return empresaFornecedor(t.fornecedor) + num(t.fornecedor); }, true},
        {"RB4", 0, [&](const Tit &t) { return num(t.transportadora); }, false},
        {"RB5", 0, [&](const Tit &t) { return num(t.funcionario); }, false},
        {"RB7", 1, [&](const Tit &t) { return t.vencimento.toString(Qt::ISODate); }, true},
        {"RB8", 0, [&](const Tit &t) { return num(t.cobranca); }, true},
        {"RB11", 0, [&](const Tit &t) { return num(t.especificacao); }, true},
        {"RBVencimento", 2, [&](const Tit &t) { return t.vencimento.toString(Qt::ISODate); }, true},
    };
    auto f = tela();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.radio);
        std::vector<Tit> esperados;
        for (const Tit &t : fixture)
            if (t.situacao == QLatin1String("Nao Paga") && (c.tipoConta == 0 || t.tipo == c.tipoConta))
                esperados.push_back(t);
        std::stable_sort(esperados.begin(), esperados.end(), [&](const Tit &a, const Tit &b) {
            return std::make_pair(c.ordem(a), a.vencimento) < std::make_pair(c.ordem(b), b.vencimento);
        });
        QStringList codigos, somas;
        double geral = 0, grupo = 0;
        for (size_t i = 0; i < esperados.size(); ++i) {
            codigos << QString::number(esperados[i].codigo);
            grupo += esperados[i].valor;
            geral += esperados[i].valor;
            if (i + 1 == esperados.size() || c.ordem(esperados[i + 1]) != c.ordem(esperados[i])) {
                somas << reais(grupo);
                grupo = 0;
            }
        }
        escolheTipo(f.get(), c.radio);
        const auto doc = visualiza(f.get());
        ASSERT_TRUE(doc);
        if (QLatin1String(c.radio) == QLatin1String("RB11")) {
            // Its first column is the account heading, not the title.
            EXPECT_EQ(int(linhasDetalhe(*doc).size()), int(esperados.size()));
        } else {
            EXPECT_EQ(primeiraColuna(*doc), codigos);
        }
        if (QLatin1String(c.radio) == QLatin1String("RBVencimento")) {
            // Principal, charges and updated value per group: none of these
            // open receivables is paid; title 4 is ten days late.
            const QStringList v = valores(*doc, QStringLiteral("Total"));
            EXPECT_EQ(v, (QStringList{reais(100), reais(3), reais(103), reais(200), reais(0), reais(200)}));
            EXPECT_EQ(valores(*doc, QStringLiteral("TotalGeral")), (QStringList{reais(300), reais(3), reais(303)}));
            continue;
        }
        EXPECT_EQ(valores(*doc, QStringLiteral("Total")), somas);
        if (c.totalGeral)
            EXPECT_EQ(valores(*doc, QStringLiteral("TotalGeral")), QStringList{reais(geral)});
        else
            EXPECT_TRUE(doc->textosDaBanda(QStringLiteral("TotalGeral")).isEmpty());
    }
}

// The value prints red for a payable title, blue for a receivable one; the
// due-date list with charges keeps the default colour.
TEST_F(RelatorioFinanceiroTest, ValueColourFollowsTheAccountType)
{
    auto f = tela();
    auto corDoValor = [](const Relatorio::Documento &doc) {
        std::map<QString, QColor> cores; // title code -> colour of its value
        std::map<std::pair<int, int>, QString> codigo;
        for (const auto &t : doc.textos())
            if (t.banda == QLatin1String("Detalhe") && t.area.left() < 12)
                codigo[{t.pagina, int(t.area.top() * 10)}] = t.texto;
        for (const auto &t : doc.textos())
            if (t.banda == QLatin1String("Detalhe") && t.texto.startsWith(QLatin1String("R$")))
                cores[codigo[{t.pagina, int(t.area.top() * 10)}]] = t.cor;
        return cores;
    };
    escolheTipo(f.get(), "RB1");
    auto doc = visualiza(f.get());
    ASSERT_TRUE(doc);
    auto cores = corDoValor(*doc);
    EXPECT_EQ(cores["2"], QColor(Qt::red));
    EXPECT_EQ(cores["8"], QColor(Qt::red));
    EXPECT_EQ(cores["4"], QColor(Qt::blue));
    EXPECT_EQ(cores["5"], QColor(Qt::blue));
    escolheTipo(f.get(), "RBVencimento");
    doc = visualiza(f.get());
    ASSERT_TRUE(doc);
    cores = corDoValor(*doc);
    EXPECT_EQ(cores["4"], QColor(Qt::black));
}

// The client list with every situation: the charge columns of each line
// and the ten totals of a client whose late title is open and whose other
// title was paid late (its charges counted once, so it leaves nothing open).
TEST_F(RelatorioFinanceiroTest, ClientListChargesAndTenTotals)
{
    auto f = tela();
    escolheTipo(f.get(), "RB6");
    f->ChSituacao->setChecked(false);
    const auto doc = visualiza(f.get());
    ASSERT_TRUE(doc);
    // Ordered by the client's name, then by due date.
    EXPECT_EQ(primeiraColuna(*doc), (QStringList{"6", "4", "7", "5"}));
    const std::vector<QStringList> l = linhasDetalhe(*doc);
    ASSERT_EQ(l.size(), 4u);
    // Title 4: open, 10 days late: 1.00 interest + 2.00 fine.
    EXPECT_EQ(l[1].mid(l[1].size() - 4), (QStringList{reais(100), "10", reais(3), reais(103)}));
    // Title 6: paid 5 days late with 3.00 of charges.
    EXPECT_EQ(l[0].mid(l[0].size() - 4), (QStringList{reais(100), "5", reais(3), reais(103)}));
    // Title 7: cancelled, no charges; title 5: open, not due yet.
    EXPECT_EQ(l[2].mid(l[2].size() - 4), (QStringList{reais(80), "0", reais(0), reais(0)}));
    EXPECT_EQ(l[3].mid(l[3].size() - 4), (QStringList{reais(200), "0", reais(0), reais(200)}));

    const QStringList cliente = doc->textosDaBanda(QStringLiteral("TotaisCliente"));
    ASSERT_EQ(cliente.size(), 40);
    const auto ana = pares(cliente.mid(0, 20));
    const std::map<QString, QString> esperado = {
        {"Valor Principal:", reais(200)},  {"Principal Aberto:", reais(100)}, {"Encargo Vencido: ", reais(6)},
        {"Valor Atualizado:", reais(206)}, {"Principal Pago:", reais(100)},   {"Encargos Pago:", reais(3)},
        {"Atualizado Pago: ", reais(103)}, {"Valor Total Debito", reais(206)}, {"Total Pago", reais(103)},
        {"Aberto (Saldo)", reais(103)}};
    EXPECT_EQ(ana, esperado);
    const auto geral = pares(doc->textosDaBanda(QStringLiteral("TotaisGerais")));
    EXPECT_EQ(geral.at("Total Geral Valor Principal:"), reais(480));
    EXPECT_EQ(geral.at("Geral Pago"), reais(103));
    // 206 of client 40, 200 open and 80 cancelled of client 41, less 103 paid.
    EXPECT_EQ(geral.at("Geral  Aberto (Saldo)"), reais(383));
}

// The client list prints on a portrait page, and everything on it (the
// client's heading, the twelve columns with the longest bank numbers, the
// ten totals) stays inside the page's margins; VENDRAL_SHOTS keeps a
// picture of its first page.
TEST_F(RelatorioFinanceiroTest, ClientListIsPortraitAndFitsThePage)
{
    exec("UPDATE CONTA SET NOSSO_NUMERO = '24000000001234567-8' WHERE CONT_CODIGO IN (4, 5)");
    exec("UPDATE CONTA SET CONT_NUMERODOC = '000123456/01', CONT_NUMCHEQUE = '850001234' WHERE CONT_CODIGO = 6");
    auto f = tela();
    escolheTipo(f.get(), "RB6");
    f->ChSituacao->setChecked(false);
    const auto doc = visualiza(f.get());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->orientacao, QPageLayout::Portrait);
    const QSizeF pagina = doc->tamanho();
    EXPECT_LT(pagina.width(), pagina.height());
    int textos = 0;
    for (const auto &t : doc->textos()) {
        ++textos;
        EXPECT_GE(t.area.left(), 9.9) << t.banda.toStdString() << ": " << t.texto.toStdString();
        EXPECT_LE(t.area.right(), pagina.width() - 9.9) << t.banda.toStdString() << ": " << t.texto.toStdString();
    }
    EXPECT_GT(textos, 0);
    // Each whole text is printed, the long bank number and totals included.
    EXPECT_TRUE(doc->textosDaBanda(QStringLiteral("Detalhe")).contains(QStringLiteral("24000000001234567-8")));
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("TotaisGerais")).size(), 20);
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (!pasta.isEmpty()) {
        EXPECT_TRUE(Relatorio::imagemDaPagina(*doc, 0, 90).save(pasta + "/relfin_RB6_retrato.png"));
    }
}

// The due-date list's totals follow each title's state: the paid first title
// does not turn the open ones' charges into the paid columns.
TEST_F(RelatorioFinanceiroTest, DueDateTotalsFollowEachTitlesState)
{
    auto f = tela();
    escolheTipo(f.get(), "RBVencimento");
    f->ChSituacao->setChecked(false);
    const auto doc = visualiza(f.get());
    ASSERT_TRUE(doc);
    EXPECT_EQ(primeiraColuna(*doc), (QStringList{"6", "4", "7", "5"}));
    // Principal 480; charges 3 paid + 3 worked out; updated 103 paid + 103 + 0 + 200.
    EXPECT_EQ(valores(*doc, QStringLiteral("TotalGeral")), (QStringList{reais(480), reais(6), reais(406)}));
}

// The charge columns of one title, in cents.
TEST(EncargosDoTitulo, ChargeColumnsPerCase)
{
    // The title's amounts in cents.
    struct Titulo {
        int tipoConta;
        QString situacao;
        qint64 valor, juros, valorJuros;
        QDate vencimento, pagamento;
        TituloEncargos paraEncargos() const
        {
            return {tipoConta, situacao, Dinheiro::deCentavos(valor), Dinheiro::deCentavos(juros),
                    Dinheiro::deCentavos(valorJuros), vencimento, pagamento};
        }
    };
    const auto centavos = [](const std::optional<Dinheiro> &d) -> std::optional<qint64> {
        return d ? std::optional<qint64>(d->centavos()) : std::nullopt;
    };
    struct Caso {
        const char *nome;
        Titulo t;
        std::optional<int> dias;
        std::optional<qint64> encargos, atualizado, principal, principalPago;
    };
    const QDate venc = HojeRelatorio.addDays(-10);
    const std::vector<Caso> casos = {
        {"open, 10 days overdue", {2, "Nao Paga", 10000, 0, 0, venc, {}}, 10, 300, 10300, 10000, {}},
        {"open, 20 days overdue: twice the interest, one fine", {2, "Nao Paga", 10000, 0, 0, HojeRelatorio.addDays(-20), {}},
         20, 400, 10400, 10000, {}},
        {"paid 5 days late", {2, "Paga", 10000, 300, 10300, venc, venc.addDays(5)}, 5, 300, 10300, {}, 10000},
        {"paid before its due date", {2, "PAGA", 10000, 0, 10000, venc, venc.addDays(-3)}, 0, 0, 10000, {}, 10000},
        {"open, not yet due", {2, "Nao Paga", 10000, 0, 0, HojeRelatorio, {}}, 0, 0, 10000, 10000, {}},
        {"cancelled, not yet due", {2, "Cancelada", 10000, 0, 0, HojeRelatorio.addDays(5), {}}, 0, 0, 0, {}, {}},
        {"cancelled, overdue", {2, "Cancelada", 10000, 0, 0, venc, {}}, 0, 0, 0, {}, {}},
        {"payable", {1, "Nao Paga", 10000, 0, 0, venc, {}}, {}, {}, {}, {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const Encargos e = RelatorioFinanceiro::encargos(c.t.paraEncargos(), HojeRelatorio, 3.0, 2.0);
        EXPECT_EQ(e.dias, c.dias);
        EXPECT_EQ(centavos(e.encargos), c.encargos);
        EXPECT_EQ(centavos(e.atualizado), c.atualizado);
        EXPECT_EQ(centavos(e.principal), c.principal);
        EXPECT_EQ(centavos(e.principalPago), c.principalPago);
    }
}

// "Periodo de:" with the typed due dates, or "01/01/1990 " to
// "indeterminado " (lists) or to the second date (the summary).
TEST_F(RelatorioFinanceiroTest, PeriodCaptions)
{
    struct Caso {
        const char *radio;
        bool vencimento;
        QString de, ate;
    };
    const std::vector<Caso> casos = {
        {"RB7", false, "01/01/1990 ", "indeterminado "},
        {"RB6", false, "01/01/1990 ", "indeterminado "},
        {"RBResumoEspecificacao", false, "01/01/1990 ", "13/12/2026"},
        {"RB7", true, "01/12/2026", "31/12/2026"},
        {"RBResumoEspecificacao", true, "01/12/2026", "31/12/2026"},
    };
    auto f = tela();
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.radio) + (c.vencimento ? " ticked" : ""));
        escolheTipo(f.get(), c.radio);
        f->ChDataVencimento->setChecked(c.vencimento);
        if (c.vencimento) {
            digita(f.get(), "Data1", "01122026");
            digita(f.get(), "Data2", "31122026");
        }
        const auto doc = visualiza(f.get());
        ASSERT_TRUE(doc);
        if (QLatin1String(c.radio) == QLatin1String("RBResumoEspecificacao")) {
            EXPECT_EQ(doc->titulo, "RESUMO Sintético por Especificação - Período : " + c.de + " A " + c.ate);
        } else {
            const QStringList p = doc->textosDaBanda(QStringLiteral("Periodo"));
            ASSERT_GE(p.size(), 4);
            EXPECT_EQ(p.mid(0, 4), (QStringList{"Periodo de:", c.de, "a", c.ate}));
        }
    }
}

// The summary by account heading: count, expected and paid per heading and
// in total, with its header captions.
TEST_F(RelatorioFinanceiroTest, SummaryByAccountHeading)
{
    auto f = tela();
    escolheTipo(f.get(), "RBResumoEspecificacao");
    f->ChSituacao->setChecked(false);
    f->ChTipoConta->setChecked(true);
    escolhe(f.get(), "DBLookupTipoConta", "Crédito");
    const auto doc = visualiza(f.get());
    ASSERT_TRUE(doc);
    // Receivables: all of heading 2 (4, 5, 6 and 7): 480 expected, 103 paid.
    const QStringList b = doc->textosDaBanda(QStringLiteral("Especificacao"));
    EXPECT_EQ(b, (QStringList{"Especificação(a)_:", "2", "RECEBIMENTOS", "Qtde. de Lançamentos:", "4",
                              "Total Previsto:", "R$ 480,00", "Total Pago_:", "R$ 103,00"}));
    const QStringList t = doc->textosDaBanda(QStringLiteral("TotalGeral"));
    EXPECT_EQ(t, (QStringList{"Tot.Qtde.Lançamentos :", "4", "Total Previsto_:", "R$ 480,00", "Total Pago :",
                              "R$ 103,00"}));
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("Filtros")),
              (QStringList{"Tipo Doc :", "Todos", "Crédito", "Todas as Espécie de Contas"}));

    // Nothing paid yet: the totals print "R$ 0,00", never "R$ ,00".
    exec("UPDATE CONTA SET CONT_VALORJUROS = 0");
    const auto zerado = visualiza(f.get());
    ASSERT_TRUE(zerado);
    EXPECT_EQ(zerado->textosDaBanda(QStringLiteral("TotalGeral")),
              (QStringList{"Tot.Qtde.Lançamentos :", "4", "Total Previsto_:", "R$ 480,00", "Total Pago :", "R$ 0,00"}));
    EXPECT_EQ(zerado->textosDaBanda(QStringLiteral("Especificacao")).last(), QStringLiteral("R$ 0,00"));
}

// Nothing to list shows "Consulta vazia..."; a bad filter value its message;
// neither opens a preview.
TEST_F(RelatorioFinanceiroTest, EmptyResultAndBadFilterShowAMessage)
{
    struct Caso {
        const char *radio;
        QString controle;
        QString mensagem;
    };
    const std::vector<Caso> casos = {
        {"RB1", "999", "Consulta vazia..."},
        {"RBResumoEspecificacao", "999", "Consulta vazia..."},
        {"RB9", "1", "Consulta vazia..."}, // a payable: the slips list receivables
        {"RB8", "12a", "O controle da conta deve ser um número inteiro: \"12a\"."},
    };
    auto f = tela();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.radio);
        escolheTipo(f.get(), c.radio);
        f->ChCodigoConta->setChecked(true);
        digita(f.get(), "EditCodigoConta", c.controle);
        dialogs->clear();
        Ui::click(f.get(), QStringLiteral("BtnVisualizar"));
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_FALSE(QApplication::activeModalWidget());
    }
}

// A ticked filter left without a value is refused before any report: the
// message as information, the focus on the control to fill, no preview.
TEST_F(RelatorioFinanceiroTest, AFilterLeftEmptyIsRefusedOnItsField)
{
    struct Caso {
        const char *caixa, *campo;
        QString mensagem;
    };
    const std::vector<Caso> casos = {
        {"ChCliente", "DBLookupCliente", "Escolha um item em \"Cliente\" ou desmarque esse filtro."},
        {"ChVenda", "EditVenda", "Informe o valor de \"Código Venda\" ou desmarque esse filtro."},
        {"ChEmpresa", "DBLookupComboFilial", "Escolha um item em \"Empresa/Filial\" ou desmarque esse filtro."},
    };
    auto f = tela();
    escolheTipo(f.get(), "RB1");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caixa);
        auto *ch = Ui::find<QCheckBox>(f.get(), QString::fromLatin1(c.caixa));
        ch->setChecked(true);
        dialogs->clear();
        // A preview would open modal: it is noted and closed.
        const std::shared_ptr<bool> aberta = Ui::fechaModalQueAbrir(f.get());
        Ui::click(f.get(), QStringLiteral("BtnVisualizar"));
        QApplication::processEvents();
        EXPECT_FALSE(*aberta);
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Info);
        EXPECT_EQ(dialogs->shown()[0].text, c.mensagem);
        EXPECT_EQ(f->focusWidget(), Ui::findWidget(f.get(), QString::fromLatin1(c.campo)));
        ch->setChecked(false);
    }
}

// Rates whose charges are no amount of money stop the report with the
// message: a late title's charges are never printed as 0,00.
TEST_F(RelatorioFinanceiroTest, ChargesThatAreNoAmountStopTheReport)
{
    QString erro;
    ASSERT_TRUE(DM->gravaParametros({{"JURO", 1e300}}, &erro)) << erro.toStdString();
    auto f = tela();
    escolheTipo(f.get(), "RB6");
    f->ChSituacao->setChecked(false);
    dialogs->clear();
    QString incompleto;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *p = qobject_cast<RelatorioPreview *>(w);
            ASSERT_TRUE(p);
            EXPECT_FALSE(p->terminaPaginacao());
            QApplication::processEvents(); // the warning the preview shows
            incompleto = p->documento()->erro;
            p->close();
        },
        "RelatorioPreview");
    Ui::click(f.get(), QStringLiteral("BtnVisualizar"));
    const QString esperado = QStringLiteral("Os encargos de 10 dias sobre 100,00 não são um valor em dinheiro: confira "
                                            "os juros (1e+300 % ao mês) e a multa (2 %) dos parâmetros.");
    EXPECT_EQ(incompleto, esperado);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("O relatório ficou incompleto: ") + esperado});
}

// Entering a kind presets the ordering and the account type; the cheques
// kind, which has no report, cannot be chosen.
TEST_F(RelatorioFinanceiroTest, EnteringAKindPresetsItsFilters)
{
    struct Caso {
        const char *radio;
        const char *ordem;
        bool tipo;
        QString tipoTexto;
    };
    const std::vector<Caso> casos = {
        {"RB6", "RB33", true, "Crédito"},       {"RBVencimento", "RB30", true, "Crédito"},
        {"RB3", "RB33", true, "Débito"},        {"RB1", "RB33", false, ""},
        {"RB9", "RB33", true, "Crédito"},       {"RBResumoEspecificacao", "RB33", false, ""},
    };
    auto f = tela();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.radio);
        f->ChSituacao->setChecked(false);
        f->RB31->setChecked(true);
        escolheTipo(f.get(), c.radio);
        EXPECT_TRUE(f->ChSituacao->isChecked());
        EXPECT_TRUE(Ui::find<QRadioButton>(f.get(), QString::fromLatin1(c.ordem))->isChecked());
        EXPECT_EQ(f->ChTipoConta->isChecked(), c.tipo);
        EXPECT_EQ(f->DBLookupTipoConta->currentText(), c.tipoTexto);
    }
    EXPECT_FALSE(f->RB10->isEnabled());
    // The hint panel follows the focus of the party filters.
    f->ChCliente->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f->PanelProcesso->text(), "Presione F8 para localizar");
    f->ChBanco->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f->PanelProcesso->text(), "");
}

// The bank slips and duplicatas: one form a page per receivable; the
// duplicata writes the value out, and leaves the words out for a million.
TEST_F(RelatorioFinanceiroTest, BankSlipAndDuplicataForms)
{
    tituloDe(11, Cliente, {{"CONT_CODCLIENTE", 40}, {"CONT_VALOR", 1234.56}, {"CONT_ESPECIFICACAO", 2},
                           {"CONT_DATAVENCIMENTO", QDate(2026, 12, 28)}, {"CONT_NUMERODOC", "NF-11"}});
    tituloDe(12, Cliente, {{"CONT_CODCLIENTE", 41}, {"CONT_VALOR", 1000000.00}, {"CONT_ESPECIFICACAO", 2},
                           {"CONT_DATAVENCIMENTO", QDate(2026, 12, 29)}});
    auto f = tela();
    escolheTipo(f.get(), "RB9");
    auto doc = visualiza(f.get());
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numeroPaginas(), 4); // titles 4, 5, 11 and 12
    QStringList p1;
    for (const auto &t : doc->textos(1))
        p1 << t.texto;
    for (const char *s : {"Recibo do Sacado", "Ficha de Compensação Autenticação no verso", "BANCO DO BRASIL",
                          "ANA D'AVILA", "03/12/2026"})
        EXPECT_TRUE(p1.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(p1.count(reais(100)), 3);

    escolheTipo(f.get(), "RBDupCarteira");
    doc = visualiza(f.get());
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numeroPaginas(), 4);
    auto pagina = [&](int n) {
        QStringList t;
        for (const auto &x : doc->textos(n))
            t << x.texto;
        return t;
    };
    EXPECT_TRUE(pagina(3).contains(
        "Um Mil, Duzentos e Trinta e Quatro Reais, e Cinquenta e Seis Centavos"))
        << pagina(3).join('|').toStdString();
    EXPECT_TRUE(pagina(3).contains("28/12/2026"));
    EXPECT_TRUE(pagina(3).contains("NF"));
    for (const QString &t : pagina(4))
        EXPECT_FALSE(t.contains("Reais")) << t.toStdString();
}

// Showing the screen makes the rows 0 the titles' joins need, once.
TEST_F(RelatorioFinanceiroTest, ShowingMakesThePlaceholderRowsOnce)
{
    const char *tabelas[][2] = {{"TBFORNECEDOR", "CONTROLE"}, {"TRANSPORTADORA", "CONTROLE"},
                                {"FUNCIONARIOS", "CODIGO"},   {"CLIENTE", "COD_CLI"},
                                {"ORCAMENTO", "CODORCAMENTO"}, {"TBANCOS", "CONTROLE"},
                                {"CONTA", "CONT_CODIGO"},     {"ESPECIFICACAO_CONTA", "ESC_CODIGO"}};
    exec("DELETE FROM CONTA");
    for (const auto &t : tabelas)
        exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 0").arg(QLatin1String(t[0]), QLatin1String(t[1])));
    for (int vez = 0; vez < 2; ++vez) {
        auto f = tela();
        for (const auto &t : tabelas)
            EXPECT_EQ(linhas(QStringLiteral("%1 WHERE %2 = 0").arg(QLatin1String(t[0]), QLatin1String(t[1]))), 1)
                << t[0];
    }
    EXPECT_EQ(scalar("SELECT CODIGO FROM TBFORNECEDOR WHERE CONTROLE = 0").toString(), "0");
}

// F8 on the client filter: the chosen client fills the look-up; Cancel
// leaves it as it was.
TEST_F(RelatorioFinanceiroTest, F8ChoosesAClient)
{
    auto f = tela();
    for (const bool ok : {true, false}) {
        Ui::quandoModal(
            [ok](QWidget *w) {
                Ui::type(w, "EdtNome", "BRU");
                Ui::click(w, "BotPesquisa");
                Ui::click(w, ok ? "BotOk" : "BotCancelar");
            },
            "TFrmPesquisa");
        if (!ok)
            escolhe(f.get(), "DBLookupCliente", "");
        Ui::key(f->ChCliente, Qt::Key_F8);
        EXPECT_EQ(f->DBLookupCliente->currentText(), ok ? "BRUNO" : "") << ok;
    }
    // The chosen client narrows the report.
    f->ChCliente->setChecked(true);
    Ui::quandoModal(
        [](QWidget *w) {
            Ui::type(w, "EdtNome", "BRU");
            Ui::click(w, "BotPesquisa");
            Ui::click(w, "BotOk");
        },
        "TFrmPesquisa");
    Ui::key(f->DBLookupCliente, Qt::Key_F8);
    escolheTipo(f.get(), "RB6");
    const auto doc = visualiza(f.get());
    ASSERT_TRUE(doc);
    EXPECT_EQ(primeiraColuna(*doc), QStringList{"5"});
}

// The direct entry's "&Imprimir" opens the finance reports.
TEST_F(RelatorioFinanceiroTest, OpenedFromTheDirectEntry)
{
    RegistroTelas::registra<TFrmRelContaPagarReceber>();
    auto f = abreEspecie(Cliente);
    EXPECT_TRUE(Ui::findWidget(f.get(), "BtnImprimir")->isEnabled());
    QString titulo;
    Ui::quandoModal(
        [&](QWidget *w) {
            titulo = w->windowTitle();
            w->close();
        },
        "TFrmRelContaPagarReceber");
    clica(f.get(), "BtnImprimir");
    RegistroTelas::remove(QStringLiteral("TFrmRelContaPagarReceber"));
    EXPECT_EQ(titulo, "Relatório Financeiro");
}

TEST_F(RelatorioFinanceiroTest, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    // Bank numbers as long as the bank slips write them.
    exec("UPDATE CONTA SET NOSSO_NUMERO = '24000000001234567-8' WHERE CONT_CODIGO IN (4, 5)");
    exec("UPDATE CONTA SET NOSSO_NUMERO = '17/00012345678-9' WHERE CONT_CODIGO IN (6, 7)");
    auto f = tela();
    f->resize(1024, 768);
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/relfinanceiro.png"));
    for (const char *radio : {"RB6", "RB1", "RBVencimento", "RBResumoEspecificacao", "RB9", "RBDupCarteira"}) {
        escolheTipo(f.get(), radio);
        f->ChSituacao->setChecked(false);
        const auto doc = visualiza(f.get());
        ASSERT_TRUE(doc);
        EXPECT_TRUE(Relatorio::imagemDaPagina(*doc, 0, 90).save(pasta + "/relfin_" + radio + ".png"));
        EXPECT_TRUE(Relatorio::exportaPdf(*doc, pasta + "/relfin_" + radio + ".pdf"));
    }
}

} // namespace
