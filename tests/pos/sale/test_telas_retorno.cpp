// The till's printer-status panel and its day-sales closing report, as the
// cashier sees them.
#include "PdvTeste.h"

#include "pos/day/screens/TFormFechamentoCaixa.h"
#include "pos/sale/screens/PainelRetornoImpressora.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>

using namespace PdvTeste;

namespace {

// Adds nothing to Base; it only groups the panel's tests under a suite name of their own.
class PainelRetorno : public Base {};

// Every label of the panel with its caption, enabled or not.
QStringList rotulosLigados(PainelRetornoImpressora &p)
{
    // Collects only the enabled labels, ST1 before ST2 and bit 7 down to bit 0, and the tests
    // compare the list in that order. The prefix is needed because both status bytes have captions
    // that start with the same bit numbers.
    QStringList r;
    for (int bit = 7; bit >= 0; --bit) {
        if (p.rotuloSt1(bit)->isEnabled())
            r << QStringLiteral("ST1 ") + p.rotuloSt1(bit)->text();
    }
    for (int bit = 7; bit >= 0; --bit) {
        if (p.rotuloSt2(bit)->isEnabled())
            r << QStringLiteral("ST2 ") + p.rotuloSt2(bit)->text();
    }
    return r;
}

// Does nothing unless VENDRAL_SHOTS names a folder, so an ordinary run writes no image. When it is
// set, a failed grab fails the test but does not stop it.
void salvaImagem(QWidget *w, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        return;
    // Lets pending layout and paint events run first, so the image shows the widget as it now
    // stands.
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(w, QDir(pasta).filePath(nome)));
}

} // namespace

TEST_F(PainelRetorno, ShowsTheBitsTheStatusCheckFound)
{
    // Made before any status check, so the later expectations prove that a live panel follows the
    // register without the test calling mostra.
    PainelRetornoImpressora painel;
    EXPECT_EQ(painel.title(), QStringLiteral(" Retorno da Impressora "));
    EXPECT_EQ(Ui::text(&painel, QStringLiteral("Label2")), QStringLiteral("ACK"));
    EXPECT_EQ(Ui::text(&painel, QStringLiteral("Label3")), QStringLiteral("NAK"));
    EXPECT_EQ(Ui::text(&painel, QStringLiteral("Label4")), QStringLiteral("BIT 7 - Fim de Papel"));
    EXPECT_EQ(Ui::text(&painel, QStringLiteral("Label11")), QStringLiteral("BIT 0 - Nº de Parâmetros Inválidos"));
    EXPECT_EQ(Ui::text(&painel, QStringLiteral("Label17")), QStringLiteral("BIT 2 - Cancelamento ñ Permitido"));
    EXPECT_EQ(Ui::text(&painel, QStringLiteral("Label19")), QStringLiteral("BIT 0 - Comando não Executado"));
    EXPECT_TRUE(rotulosLigados(painel).isEmpty());
    EXPECT_FALSE(painel.botaoAck()->isChecked());
    EXPECT_FALSE(painel.botaoNak()->isChecked());

    // The printer has a coupon open and refuses the command: the status
    // check lights those bits, and the panel follows.
    usaRoteiro();
    // The first byte is the reply code, 6 for ACK, followed by ST1 and ST2. 64 | 2 sets bits 6 and
    // 1 of ST1, and 16 | 1 sets bits 4 and 0 of ST2, which gives the four captions expected below.
    roteiro->bytes = {{6, 64 | 2, 16 | 1, 0}};
    Pdv::VerificaStatusBematechMFD();
    EXPECT_TRUE(painel.botaoAck()->isChecked());
    EXPECT_FALSE(painel.botaoNak()->isChecked());
    EXPECT_EQ(rotulosLigados(painel),
              (QStringList{"ST1 BIT 6 - Pouco Papel", "ST1 BIT 1 - Cupom Aberto", "ST2 BIT 4 - Alíquota Não Programada",
                           "ST2 BIT 0 - Comando não Executado"}));

    // The next read is clean: every label goes off again.
    roteiro->bytes = {{6, 0, 0, 0}};
    Pdv::VerificaStatusBematechMFD();
    EXPECT_TRUE(rotulosLigados(painel).isEmpty());
    EXPECT_TRUE(painel.botaoAck()->isChecked());

    // NAK: only the NAK button.
    roteiro->bytes = {{21, 0, 0, 0}};
    Pdv::VerificaStatusBematechMFD();
    EXPECT_FALSE(painel.botaoAck()->isChecked());
    EXPECT_TRUE(painel.botaoNak()->isChecked());
    // The check has run three times by now, with two ACK replies and one NAK, and the count
    // expected is still 1.
    EXPECT_EQ(fins, 1);

    // A panel made later starts from the register as it stands.
    PainelRetornoImpressora depois;
    // No check runs after this panel is made, so its NAK can only come from the state already
    // held.
    EXPECT_TRUE(depois.botaoNak()->isChecked());
}

TEST_F(PainelRetorno, TheIndicatorsTakeNoClick)
{
    // A new panel copies the register, so the expectation below also relies on ACK being off there
    // when the test starts.
    PainelRetornoImpressora painel;
    painel.show();
    Ui::click(&painel, QStringLiteral("RadioButton1"));
    EXPECT_FALSE(painel.botaoAck()->isChecked());
    EXPECT_EQ(painel.botaoAck()->focusPolicy(), Qt::NoFocus);
}

TEST_F(PainelRetorno, Imagem)
{
    // Fills a register by hand and passes it to mostra, so no printer reply is needed. With all
    // flags on, the 8 labels of ST1 and the 8 of ST2 make the 16 expected, and the panel must
    // still fit a 1024 x 768 screen.
    Pdv::RegistroStatus tudo;
    tudo.ack = true;
    tudo.st1.fill(true);
    tudo.st2.fill(true);
    PainelRetornoImpressora painel;
    painel.mostra(tudo);
    painel.resize(painel.sizeHint());
    EXPECT_EQ(rotulosLigados(painel).size(), 16);
    EXPECT_LE(painel.sizeHint().width(), 1024);
    EXPECT_LE(painel.sizeHint().height(), 768);
    salvaImagem(&painel, QStringLiteral("painel_retorno_impressora.png"));
}

namespace {

class FechamentoCaixa : public DbTest {
protected:
    // Stores one sale row, binding the values in column order. The coupon number goes in as text,
    // which keeps the leading zeros of "000101".
    void venda(int codigo, const QDate &dia, const char *cupom, double valor, const char *tipo, const char *vendedor)
    {
        exec("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, NRCUPOM, VALORINICIAL, TIPOVENDA, VENDEDOR) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {codigo, dia, QString::fromUtf8(cupom), valor, QString::fromUtf8(tipo), QString::fromUtf8(vendedor)});
    }
};

} // namespace

TEST_F(FechamentoCaixa, TodaysSalesAndTheirTotals)
{
    // Must be the same day the screen takes as today, since the filter is expected to return to
    // it. Sale 2 is dated one day earlier and has to stay out of both the grid and the totals.
    const QDate hoje(2026, 12, 13);
    venda(1, hoje, "000101", 1234.56, "A VISTA", "MARIA");
    venda(2, hoje.addDays(-1), "000100", 99.99, "A VISTA", "JOSE");
    venda(3, hoje, "000102", 10.5, "CARTAO", "JOSE");
    venda(4, hoje, "000103", 0.0, "CHEQUE", "");

    // The closing screen gets the opening value and the coupon lines through these two callbacks,
    // so fixed texts can stand in for a real sale screen.
    TFormFechamentoCaixa::TelaVenda tela;
    tela.visor = [] { return QStringLiteral("150,00"); };
    tela.linhasCupom = [] { return QStringList{"1 ARROZ 5KG      1 x 20,00", "2 FEIJAO 1KG     2 x 8,50"}; };
    TFormFechamentoCaixa f(tela);
    f.resize(1024, 768);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Sistema de Automação Comercial "));
    // Moves the picker to another day, so the date check after the click proves that the button
    // sets it back to today.
    f.dataVenda()->setDate(QDate(2026, 1, 1));

    Ui::click(&f, QStringLiteral("BotFiltrar"));
    EXPECT_EQ(f.dataVenda()->date(), hoje);
    EXPECT_EQ(f.tituloDia()->text(), QStringLiteral("Do dia 13/12/2026"));
    EXPECT_EQ(f.valorInicial()->text(), QStringLiteral("150,00"));
    QTableWidget *t = f.detalhe();
    ASSERT_EQ(t->rowCount(), 3);
    QStringList linhas;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList l;
        // A cell without an item reads as empty text, so sale 4, which has no seller, ends in a
        // bare separator.
        for (int c = 0; c < 4; ++c)
            l << (t->item(r, c) ? t->item(r, c)->text() : QString());
        linhas << l.join(QLatin1Char('|'));
    }
    // Sorted because the test fixes which rows appear, not the order the grid shows them in.
    linhas.sort();
    EXPECT_EQ(linhas, (QStringList{"000101|1.234,56|A VISTA|MARIA", "000102|10,50|CARTAO|JOSE", "000103|0,00|CHEQUE|"}));

    Ui::click(&f, QStringLiteral("BotSomar"));
    // 1.234,56 + 10,50 + 0,00 gives 1.245,06; the 99,99 of the day before is left out. The till's
    // total adds the opening 150,00 and reaches 1.395,06.
    EXPECT_EQ(f.totalVendas()->text(), QStringLiteral("1.245,06"));
    EXPECT_EQ(f.totalCaixa()->text(), QStringLiteral("1.395,06"));

    Ui::click(&f, QStringLiteral("Bot"));
    EXPECT_EQ(f.segundaPagina()->toPlainText(),
              QStringLiteral("1 ARROZ 5KG      1 x 20,00\n2 FEIJAO 1KG     2 x 8,50"));
    EXPECT_TRUE(dialogs->shown().empty());
    salvaImagem(&f, QStringLiteral("fechamento_caixa.png"));
}

TEST_F(FechamentoCaixa, WithoutTheSaleScreenTheOpeningValueIsEmpty)
{
    // Built without callbacks and on a day with no sales: the opening value stays blank but counts
    // as zero in the sum, so both totals read 0,00 and the second page stays empty.
    TFormFechamentoCaixa f;
    Ui::click(&f, QStringLiteral("BotFiltrar"));
    Ui::click(&f, QStringLiteral("BotSomar"));
    Ui::click(&f, QStringLiteral("Bot"));
    EXPECT_EQ(f.detalhe()->rowCount(), 0);
    EXPECT_TRUE(f.valorInicial()->text().isEmpty());
    EXPECT_EQ(f.totalVendas()->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f.totalCaixa()->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(f.segundaPagina()->toPlainText().isEmpty());
}
