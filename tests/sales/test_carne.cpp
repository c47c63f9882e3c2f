// Booklet payments: the charges of an instalment, paying it on the screen
// as the cashier does (client, booklet, instalment, date, value, discount,
// confirmation), the cash row, the receipt, undoing a payment, the
// collector's commission and two workstations paying at once.
#include "RegistrosVendaFixture.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Numero.h"
#include "core/PasswordHash.h"
#include "sales/booklet/logic/Carne.h"
#include "sales/booklet/screens/TFrmComissaoCobrador.h"
#include "sales/booklet/screens/TFrmFechaParcela.h"
#include "sales/booklet/screens/TFrmPgtDuplicata.h"
#include "support/Modal.h"
#include "support/Operacao.h"
#include "support/OutraEstacao.h"
#include "ui/TFrmListBox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <functional>

namespace {

// The day the tests take as today. Due dates are offsets from it, but typed dates and expected
// texts are literals (09122026 is four days before, 13/01/2027 is 31 days after), so moving this
// day means changing them too.
const QDate Hoje(2026, 12, 13);

// Dereferences the parsed amount without a check, so pass text that parses, in comma notation such
// as "103,00".
Dinheiro R(const char *texto) { return *Dinheiro::doTexto(QString::fromLatin1(texto)); }

} // namespace

// Fixture of the booklet tests: sale 100 of client 5, the charge parameters and an open till are
// there from the start. A test adds its own instalments with parcela() before abreCarne(), then
// pays through prepara(), digita() or paga(), and reads the result back from CARNE, CAIXA and
// ORCAMENTO with carne(), pagamentos() and scalar().
class Carnes : public RegistrosVendaTest {
protected:
    void SetUp() override
    {
        RegistrosVendaTest::SetUp();
        cliente({5, "ANA SOUZA", "", "", "", "RUA DAS FLORES 10", "CENTRO", "80000000", "CURITIBA", "PR", ""});
        cliente({6, "BETO LIMA", "", "", "", "", "", "", "", "", ""});
        // Collector 7 earns 5 %. The percentage is copied to the cash row of a payment, so 103,00
        // received gives a commission of 5,15.
        exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME, ENDERECO, BAIRRO, CIDADE, UF, COMISSAO) "
             "VALUES (7, 'JOAO COBRADOR', 'RUA A 1', 'BATEL', 'CURITIBA', 'PR', 5)");
        exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME) VALUES (8, 'PEDRO VENDEDOR')");
        venda(100, 5);
        // With these rules an instalment of 100,00 ten days late owes a 2 % fine once (2,00) and 3
        // % a month, counted as 0,1 % a day (1,00): 103,00 in all. COMISS_COBRADOR and
        // ACEITA_DESC_ANTES start at 'NAO', and the tests about the commission asked on paying and
        // the early discount turn them on.
        parametros("MULTA = 2, JURO = 3, INDICE = '1', COMISS_COBRADOR = 'NAO', ACEITA_DESC_ANTES = 'NAO', "
                   "VALOR_DESC_ANTES = 0, NOME = 'LOJA MODELO', ENDERECO = 'RUA XV 100', CGC = '11222333000181', "
                   "IE = 'ISENTO', TELEFONE = '4133334444', NRLOJA = '01'");
        // Payments are received into the till of the day, so today needs its opening row before a
        // test pays anything.
        abreCaixa(Hoje);
    }

    // Takes the text of a SET clause and applies it to PARAMETROS without a WHERE. It runs on
    // paramDb(), not on db(), where the booklets and the cash book are. A failed ASSERT here
    // leaves this helper but not the test that called it.
    void parametros(const char *sets)
    {
        ASSERT_TRUE(paramDb().exec(QStringLiteral("UPDATE PARAMETROS SET ") + QString::fromLatin1(sets)).isActive());
    }
    // A sale still 'Nao Pago', with salesman 8 and collector 7 fixed. The payment's cash row is
    // expected to carry the salesman in CODFUNCIONARIO, and the collector's percentage beside it.
    void venda(int codigo, int cliente)
    {
        exec("INSERT INTO ORCAMENTO (CODORCAMENTO, CODCLIENTE, CODVENDEDOR, COD_COBRADOR, STATUS, CODEMPRESA) "
             "VALUES (?, ?, 8, 7, 'Nao Pago', 1)",
             {codigo, cliente});
    }
    // An untouched instalment: the amount is bound twice because VALOR_DEVI starts equal to
    // VALOR_PRES. Undoing every payment must lead back to that amount.
    void parcela(int carne, int numero, const QDate &vencimento, double valor)
    {
        exec("INSERT INTO CARNE (COD_CARNE, NUM_PRES, DATA_VENC, VALOR_PRES, SITUACAO, VALOR_DEVI) "
             "VALUES (?, ?, ?, ?, 'Nao Paga', ?)",
             {carne, numero, vencimento, valor, valor});
    }
    // Writes the opening row ('A') of a day's till for company 1, process 1, the same pair the
    // hand-made requests use. COALESCE gives key 1 when the cash book is empty.
    void abreCaixa(const QDate &dia)
    {
        exec("INSERT INTO CAIXA (CODCAIXA, DATA, HORA, CODEMPRESA, PROCESSO, ABERTURA_FECH, CCREDITO) "
             "VALUES ((SELECT COALESCE(MAX(CODCAIXA), 0) + 1 FROM CAIXA), ?, '08:00:00', 1, 1, 'A', 0)",
             {dia});
    }
    // One column of an instalment. A column name cannot be bound as a parameter, so it is put into
    // the SQL text, and callers pass literals. Booklet 100 is the default.
    QVariant carne(const char *coluna, int numero, int codigo = 100)
    {
        return scalar(QStringLiteral("SELECT %1 FROM CARNE WHERE COD_CARNE = ? AND NUM_PRES = ?").arg(QLatin1String(coluna)),
                      {codigo, numero});
    }
    // Counts the cash rows that neither open nor close a till: a payment leaves ABERTURA_FECH
    // null, while the rows the tests add for the till carry 'A' or 'F'. The whole table is
    // counted, whatever the booklet or the day.
    int pagamentos() { return scalar("SELECT COUNT(*) FROM CAIXA WHERE COALESCE(ABERTURA_FECH, '') = ''").toInt(); }

    // The screen on the client's booklet, as the cashier reaches it.
    std::unique_ptr<TFrmPgtDuplicata> abreCarne(int cliente = 5, int codigo = 100)
    {
        // The client's number and Enter move to the booklet box, and the booklet's number and
        // Enter fill the instalments grid. The instalments have to be in the database before this
        // point.
        auto f = abre<TFrmPgtDuplicata>();
        Ui::type(f.get(), "EdtNumPed", QString::number(cliente));
        Ui::key(f->EdtNumPed, Qt::Key_Return);
        // An editable combo box may report the focus on itself or on its inner line edit, so
        // either is accepted. EXPECT is used because an ASSERT cannot stand in a function that
        // returns a value.
        QWidget *foco = QApplication::focusWidget();
        EXPECT_TRUE(foco == f->CboNumPed || foco == f->CboNumPed->lineEdit());
        f->CboNumPed->setEditText(QString::number(codigo));
        Ui::key(f->CboNumPed->lineEdit(), Qt::Key_Return);
        return f;
    }
    // Enter on the instalment: the payment is prepared.
    static void prepara(TFrmPgtDuplicata *f, int linha)
    {
        // Afterwards the date box has the focus, filled with today, and the value box holds what
        // is owed on that date. A paid instalment gets a message instead.
        f->GrdNP->setFocus();
        f->GrdNP->selectRow(linha);
        Ui::key(f->GrdNP, Qt::Key_Return);
    }
    // Date, value and discount typed, each with Enter; the confirmation
    // answered as the test scripted it.
    static void digita(TFrmPgtDuplicata *f, const QString &data, const QString &valor, const QString &desconto)
    {
        // An empty date or value keeps what the screen filled in, and Enter is pressed on the box
        // all the same, since that is what moves the entry on.
        if (!data.isEmpty())
            Ui::type(f, "EdtDataPgto", data);
        Ui::key(f->EdtDataPgto, Qt::Key_Return);
        if (!valor.isEmpty())
            Ui::type(f, "EdtValPgto", valor);
        Ui::key(f->EdtValPgto, Qt::Key_Return);
        // A refused value keeps the focus on its own box. Going on would type a discount into an
        // entry the screen has not accepted, so the caller is left to check the message.
        if (QApplication::focusWidget() != f->EdtValJuros)
            return;
        // The discount is typed even when it is zero, replacing one the screen may have offered.
        // Enter on this box leads to the confirmation question.
        Ui::type(f, "EdtValJuros", desconto);
        Ui::key(f->EdtValJuros, Qt::Key_Return);
    }
    // A whole payment, confirmed. The "yes" is queued before the typing because the question
    // appears during the last Enter inside digita(). If the entry is refused earlier, that answer
    // stays pending.
    void paga(TFrmPgtDuplicata *f, int linha, const QString &valor, const QString &desconto = QStringLiteral("0"),
              const QString &data = QString())
    {
        prepara(f, linha);
        dialogs->answerYes();
        digita(f, data, valor, desconto);
    }
    // A cell without an item reads as an empty string, so a grid that was not filled fails the
    // comparison instead of crashing the test.
    static QString celula(QTableWidget *g, int linha, int coluna)
    {
        return g->item(linha, coluna) ? g->item(linha, coluna)->text() : QString();
    }
};

// The charges of the booklet: fine once, daily interest from the later of the
// due date and the last payment, on the balance, in cents.
TEST_F(Carnes, ChargesFollowTheDueDateTheLastPaymentAndTheDateTyped)
{
    // 3 % a month works out at 0,1 % a day, which is what the interest in the cases below is
    // counted with.
    const Carne::Regras regras{.multa = 2, .juroMensal = 3};
    struct Pg {
        QDate data;
        const char *valor, *desconto;
    };
    // The second case, traced: ten days late 103,00 is owed and 60,00 is paid, leaving 43,00. Five
    // days later there is no second fine, and 43,00 x 0,1 % x 5 = 0,215 goes to 0,22, so 43,22 is
    // owed. `dias` is 5, not 15, because the count starts again at the payment.
    struct Caso {
        const char *nome;
        QDate vencimento;
        std::vector<Pg> pagos;
        QDate data;
        const char *multa, *juros, *devido;
        int dias;
    } casos[] = {
        {"10 dias de atraso", Hoje.addDays(-10), {}, Hoje, "2,00", "1,00", "103,00", 10},
        {"60,00 pagos no 10o dia, mais 5 dias", Hoje.addDays(-10), {{Hoje, "60,00", "0"}}, Hoje.addDays(5), "0,00",
         "0,22", "43,22", 5},
        {"no mesmo dia do pagamento parcial", Hoje.addDays(-10), {{Hoje, "60,00", "0"}}, Hoje, "0,00", "0,00", "43,00", 0},
        {"em dia", Hoje.addDays(7), {}, Hoje, "0,00", "0,00", "100,00", 0},
        {"no vencimento", Hoje, {}, Hoje, "0,00", "0,00", "100,00", 0},
        // The fine is on the 60,00 overdue, not on the 100,00 instalment.
        {"parcial antes do vencimento, depois atrasada", Hoje.addDays(-10), {{Hoje.addDays(-15), "40,00", "0"}}, Hoje,
         "1,20", "0,60", "61,80", 10},
        {"pagamento retroativo", Hoje.addDays(-10), {}, Hoje.addDays(-4), "2,00", "0,60", "102,60", 6},
        {"descontos somados", Hoje.addDays(7), {{Hoje, "50,00", "3,00"}}, Hoje, "0,00", "0,00", "50,00", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The due date changes from case to case, while the amount is 100,00 in all of them.
        Carne::Parcela p;
        p.vencimento = c.vencimento;
        p.valor = R("100,00");
        QList<Carne::Pagamento> pagos;
        int cod = 0;
        for (const Pg &pg : c.pagos) {
            Carne::Pagamento x;
            // Rising keys, as successive rows of the cash book would have.
            x.codCaixa = ++cod;
            x.data = pg.data;
            x.valor = R(pg.valor);
            x.desconto = R(pg.desconto);
            // The discount is part of the payment's value, not an addition to it: 50,00 with 3,00
            // of discount puts 47,00 in the till but lowers the debt by 50,00, as the last case
            // expects.
            x.credito = x.valor - x.desconto;
            pagos << x;
        }
        // Two steps: the payments are first folded into the instalment's state, then the charges
        // are worked out from that state for the date asked. A payment dated earlier than today
        // therefore gets the charges of its own date.
        const Carne::Encargos e = Carne::encargos(p, Carne::estado(p, pagos, regras), c.data, regras);
        EXPECT_EQ(e.multa.texto(), QString::fromLatin1(c.multa));
        EXPECT_EQ(e.juros.texto(), QString::fromLatin1(c.juros));
        EXPECT_EQ(e.devido.texto(), QString::fromLatin1(c.devido));
        EXPECT_EQ(e.dias, c.dias);
    }
}

// Settles booklet 100 in two payments, one late and one ahead of time. The sale has to stay 'Nao
// Pago' after the first and turn 'Pago' with the second, and the other client's booklet must not
// show up on the screen.
TEST_F(Carnes, PayingEveryInstalmentPostsCashRowsMarksThemPaidAndTheSalePaid)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    // 31 days after 13/12/2026 is 13/01/2027, the due date the receipt is expected to print.
    parcela(100, 2, Hoje.addDays(31), 100);
    parcela(200, 1, Hoje.addDays(5), 50); // another client's booklet
    venda(200, 6);

    auto f = abre<TFrmPgtDuplicata>();
    Ui::type(f.get(), "EdtNumPed", "999");
    Ui::key(f->EdtNumPed, Qt::Key_Return);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Código não encontrado!"));
    // Destroyed before the next one is made: a plain assignment would build the new screen while
    // the old one was still open, and abreCarne() checks where the focus is.
    f.reset();
    f = abreCarne();
    EXPECT_EQ(texto(f.get(), "EdtNomCli"), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(f->CboNumPed->count(), 1);
    EXPECT_EQ(f->CboNumPed->itemText(0), QStringLiteral("100"));
    ASSERT_EQ(f->GrdNP->rowCount(), 2);
    EXPECT_EQ(celula(f->GrdNP, 0, 1), QStringLiteral("3,00"));   // fine and interest as of today
    EXPECT_EQ(celula(f->GrdNP, 0, 2), QStringLiteral("10"));
    EXPECT_EQ(celula(f->GrdNP, 0, 4), QStringLiteral("103,00"));
    // Column 7 is the status, written in red here for an instalment that is overdue.
    EXPECT_EQ(f->GrdNP->item(0, 7)->foreground().color(), QColor(Qt::red));

    prepara(f.get(), 0);
    EXPECT_EQ(QApplication::focusWidget(), f->EdtDataPgto);
    EXPECT_EQ(texto(f.get(), "EdtDataPgto"), QStringLiteral("13/12/2026"));
    EXPECT_EQ(texto(f.get(), "EdtValPgto"), QStringLiteral("R$ 103,00"));
    dialogs->answerYes();
    // Date and value are left as filled in, so the payment is for the whole 103,00.
    digita(f.get(), {}, {}, QStringLiteral("0"));
    EXPECT_EQ(dialogs->shown().back().title, QStringLiteral("Confirmação"));
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Paga"));
    EXPECT_DOUBLE_EQ(carne("VALOR_DEVI", 1).toDouble(), 0.0);
    EXPECT_EQ(carne("ULT_PAGAME", 1).toDate(), Hoje);
    // Instalment 2 is still open, so paying the first does not settle the sale.
    EXPECT_EQ(scalar("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString(), QStringLiteral("Nao Pago"));

    QSqlQuery q = db().exec("SELECT CODDOCUMENTO, CODPARCELA, CODFUNCIONARIO, VALOR, CCREDITO, DESCONTO, CODCLIENTE, "
                            "CODEMPRESA, PROCESSO, COD_USUARIO, PORCENT_COBRADOR, COMISSAO_COBRADOR, DESCRICAO, DATA, "
                            "COD_TIPO_VENDA, ABERTURA_FECH FROM CAIXA WHERE CODDOCUMENTO = 100");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 100);
    EXPECT_EQ(q.value(1).toInt(), 1);
    // The salesman of the sale, not collector 7.
    EXPECT_EQ(q.value(2).toInt(), 8);
    // VALOR is what the payment is worth and CCREDITO what entered the till. They agree here
    // because the discount is zero.
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 103.0);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 103.0);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 0.0);
    EXPECT_EQ(q.value(6).toInt(), 5);
    EXPECT_EQ(q.value(7).toInt(), 1);
    EXPECT_EQ(q.value(8).toInt(), 1);
    EXPECT_EQ(q.value(9).toInt(), 1);
    EXPECT_DOUBLE_EQ(q.value(10).toDouble(), 5.0);
    // 5 % of the 103,00 received, not of the 100,00 the instalment was issued for.
    EXPECT_DOUBLE_EQ(q.value(11).toDouble(), 5.15);
    EXPECT_EQ(q.value(12).toString(), QStringLiteral("Parcela Nº 1  cliente Nº 5 ANA SOUZA"));
    EXPECT_EQ(q.value(13).toDate(), Hoje);
    // No sale type and no till mark: the empty mark is what pagamentos() recognises a payment by.
    EXPECT_TRUE(q.value(14).isNull());
    EXPECT_TRUE(q.value(15).isNull());
    // One confirmation, one row in the cash book.
    EXPECT_FALSE(q.next());

    // A paid instalment takes no payment.
    prepara(f.get(), 0);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Não há mais débido nesta parcela!"));

    // Paid 31 days ahead at its full amount, since the early discount is turned off in the
    // parameters.
    paga(f.get(), 1, QStringLiteral("100,00"));
    EXPECT_EQ(carne("SITUACAO", 2).toString(), QStringLiteral("Paga"));
    EXPECT_EQ(scalar("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString(), QStringLiteral("Pago"));
    EXPECT_EQ(celula(f->GrdNP, 1, 7), QStringLiteral("Paga"));

    // Two payments, two receipts in the text preview.
    bool mostrou = false;
    // The handler is set before the click, because the preview is modal and the click does not
    // return until it closes. `mostrou` proves the handler ran, as otherwise the checks inside it
    // would be skipped without a word.
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *lista = static_cast<TFrmListBox *>(w);
            const QStringList linhas = lista->linhas();
            EXPECT_EQ(linhas.count(QStringLiteral("     RECIBO DE PRESTACAO    lj : 01 Documento : 100")), 2);
            // The receipt adds the fine and the interest together: 2,00 + 1,00.
            EXPECT_TRUE(linhas.contains(QStringLiteral("               Juros         3,00")));
            EXPECT_TRUE(linhas.contains(QStringLiteral("               Valor Pago    103,00")));
            EXPECT_TRUE(linhas.contains(QStringLiteral("  2       13/01/2027         100,00")));
            EXPECT_EQ(linhas.first(), QStringLiteral("LOJA MODELO"));
            mostrou = true;
            w->close();
        },
        "TFrmListBox");
    clica(f.get(), "SpeedButton2");
    EXPECT_TRUE(mostrou);
}

TEST_F(Carnes, PartialPaymentsCarryTheirDiscountsAndLaterInterest)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    parcela(100, 2, Hoje.addDays(7), 100);
    {
        // The screen lives in this block so that it is gone before the clock moves on. The next
        // one opens on the later day.
        auto f = abreCarne();
        paga(f.get(), 0, QStringLiteral("60,00"));
        EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Nao Paga"));
        // 103,00 owed less 60,00 paid. The fine and interest already charged stay inside the
        // balance.
        EXPECT_DOUBLE_EQ(carne("VALOR_DEVI", 1).toDouble(), 43.0);
        EXPECT_DOUBLE_EQ(carne("SALDO", 1).toDouble(), 43.0);
        EXPECT_DOUBLE_EQ(carne("VALOR_PAGO", 1).toDouble(), 60.0);

        // Two discounted partial payments settle the second instalment.
        paga(f.get(), 1, QStringLiteral("50,00"), QStringLiteral("3,00"));
        // The 3,00 of discount is inside the 50,00, so 50,00 is left and not 53,00.
        EXPECT_DOUBLE_EQ(carne("VALOR_DEVI", 2).toDouble(), 50.0);
        prepara(f.get(), 1);
        EXPECT_EQ(texto(f.get(), "EdtValPgto"), QStringLiteral("R$ 50,00"));
        dialogs->answerYes();
        digita(f.get(), {}, {}, QStringLiteral("1,50"));
        EXPECT_EQ(carne("SITUACAO", 2).toString(), QStringLiteral("Paga"));
        // The cash received is (50,00 - 3,00) + (50,00 - 1,50) = 95,50, although the instalment of
        // 100,00 is settled.
        EXPECT_DOUBLE_EQ(scalar("SELECT SUM(CCREDITO) FROM CAIXA WHERE CODDOCUMENTO = 100 AND CODPARCELA = 2").toDouble(),
                         95.5);
        EXPECT_EQ(texto(f.get(), "LblValorPago"), QStringLiteral("R$ 95,50"));
    }
    // Five days later: no new fine, interest on the balance since the payment.
    Clock::setFixed(QDateTime(Hoje.addDays(5), QTime(10, 0)));
    // The new day has a till of its own, and the payment below goes into it.
    abreCaixa(Hoje.addDays(5));
    auto f = abreCarne();
    prepara(f.get(), 0);
    // Five days at 0,1 % on the 43,00 left is 0,215, taken to 0,22. The fine was charged with the
    // first payment and does not come back.
    EXPECT_EQ(texto(f.get(), "EdtValPgto"), QStringLiteral("R$ 43,22"));
    dialogs->answerYes();
    digita(f.get(), {}, {}, QStringLiteral("0"));
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Paga"));
    // Instalment 2 was settled in the block above, so this payment is the one that completes the
    // sale.
    EXPECT_EQ(scalar("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString(), QStringLiteral("Pago"));
}

TEST_F(Carnes, ABackDatedPaymentIsChargedForItsDate)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    auto f = abreCarne();
    prepara(f.get(), 0);
    // 09/12 is six days after the due date: 2,00 of fine and 0,60 of interest. Enter on the date
    // must bring the value down from 103,00 before anything is confirmed.
    Ui::type(f.get(), "EdtDataPgto", "09122026");
    Ui::key(f->EdtDataPgto, Qt::Key_Return);
    EXPECT_EQ(texto(f.get(), "EdtValPgto"), QStringLiteral("R$ 102,60"));
    dialogs->answerYes();
    digita(f.get(), QStringLiteral("09122026"), {}, QStringLiteral("0"));
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Paga"));
    // Received into today's till; the day paid is kept beside it.
    EXPECT_EQ(scalar("SELECT DATA FROM CAIXA WHERE CODDOCUMENTO = 100").toDate(), Hoje);
    EXPECT_EQ(scalar("SELECT DATA_PAGAMENTO FROM CAIXA WHERE CODDOCUMENTO = 100").toDate(), Hoje.addDays(-4));
    EXPECT_EQ(carne("ULT_PAGAME", 1).toDate(), Hoje.addDays(-4));
    EXPECT_DOUBLE_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODDOCUMENTO = 100").toDouble(), 102.6);
}

// The discount is a percentage of the amount per day left until the due date: 0,5 % x 6 days x
// 100,00 = 3,00. On the due date it is zero. One day late the usual charges apply instead, 2,00 +
// 0,10.
TEST_F(Carnes, EarlyDiscountIsOfferedPerDayBeforeTheDueDate)
{
    struct Caso {
        const char *nome;
        const char *aceita;
        int diasAteVencer;
        const char *desconto, *total;
    } casos[] = {
        {"6 dias antes", "SIM", 6, "R$ 3,00", "R$ 97,00"},
        {"no vencimento", "SIM", 0, "R$ 0,00", "R$ 100,00"},
        {"vencida", "SIM", -1, "R$ 0,00", "R$ 102,10"},
        {"sem desconto antecipado", "NAO", 6, "R$ 0,00", "R$ 100,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case uses instalment 1 of booklet 100 again, so the row of the case before has to
        // go first.
        exec("DELETE FROM CARNE");
        parcela(100, 1, Hoje.addDays(c.diasAteVencer), 100);
        parametros(QStringLiteral("ACEITA_DESC_ANTES = '%1', VALOR_DESC_ANTES = 0.5").arg(QLatin1String(c.aceita)).toLatin1().constData());
        auto f = abreCarne();
        prepara(f.get(), 0);
        EXPECT_EQ(texto(f.get(), "EdtValJuros"), QString::fromLatin1(c.desconto));
        EXPECT_EQ(texto(f.get(), "EdtValTot"), QString::fromLatin1(c.total));
    }
}

// Refusals at different points of the entry: at the amounts, at the question, and after the "yes"
// when the till turns out to be closed. In none of them may the cash book or the instalment
// change.
TEST_F(Carnes, RefusedPaymentsWriteNothing)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    // `Nenhuma` is for entries refused before the question is reached, so no answer is queued for
    // them.
    enum Resposta { Nenhuma, Sim, Nao };
    // 103,01 is one cent above the 103,00 owed. The discount is measured against the value typed:
    // 50,01 is refused with 50,00 typed, although 103,00 is owed. The closed till comes last
    // because its 'F' row stays in the cash book for whatever follows.
    struct Caso {
        const char *nome;
        const char *valor, *desconto;
        Resposta resposta;
        bool fechaCaixa;
        QString mensagem;
    } casos[] = {
        {"valor acima do devido", "103,01", "0", Nenhuma, false, QStringLiteral("O valor não pode ser maior que o devido!")},
        {"desconto acima do valor", "50,00", "50,01", Nenhuma, false,
         QStringLiteral("O desconto não pode ser maior que o devido!")},
        {"não confirmado", "50,00", "0", Nao, false, QStringLiteral("Deseja efetuar pagamento?")},
        {"caixa fechado", "50,00", "0", Sim, true, QStringLiteral("Caixa já foi fechado...")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.fechaCaixa)
            exec("INSERT INTO CAIXA (CODCAIXA, DATA, HORA, CODEMPRESA, PROCESSO, ABERTURA_FECH, CCREDITO) "
                 "VALUES (99, ?, '18:00:00', 1, 1, 'F', 0)",
                 {Hoje});
        auto f = abreCarne();
        prepara(f.get(), 0);
        // Drops the messages of opening the screen, so that last() belongs to this case.
        dialogs->clear();
        if (c.resposta != Nenhuma)
            c.resposta == Sim ? dialogs->answerYes() : dialogs->answerNo();
        digita(f.get(), {}, QString::fromLatin1(c.valor), QString::fromLatin1(c.desconto));
        // When the answer is no, the last text is the question itself, because no other message
        // follows it.
        EXPECT_EQ(dialogs->last(), c.mensagem);
        // An answer still waiting would mean that the question was not asked.
        EXPECT_FALSE(dialogs->pendingAnswers());
        EXPECT_EQ(pagamentos(), 0);
        EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Nao Paga"));
        EXPECT_TRUE(carne("ULT_PAGAME", 1).isNull());
    }
}

// Undoing has to rebuild the instalment from the payments that remain, not just add the amount
// back: status, balance, total paid and last payment date are checked after each of the two steps.
TEST_F(Carnes, UndoingAPaymentRecomputesTheInstalmentAndReopensTheSale)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    auto f = abreCarne();
    paga(f.get(), 0, QStringLiteral("60,00"));
    // Paid on the same day as the 60,00, so no interest was added to the 43,00 left.
    paga(f.get(), 0, QStringLiteral("43,00"));
    EXPECT_EQ(scalar("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString(), QStringLiteral("Pago"));
    ASSERT_EQ(f->GrdPgto->rowCount(), 2);

    // The last payment goes: the instalment is as the first one left it.
    f->GrdNP->selectRow(0);
    // The payments are listed oldest first, so row 1 is the 43,00.
    f->GrdPgto->selectRow(1);
    dialogs->answerYes();
    f->findChild<QAction *>(QStringLiteral("DesfazerPagamento1"))->trigger();
    EXPECT_EQ(pagamentos(), 1);
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Nao Paga"));
    EXPECT_DOUBLE_EQ(carne("VALOR_DEVI", 1).toDouble(), 43.0);
    EXPECT_DOUBLE_EQ(carne("VALOR_PAGO", 1).toDouble(), 60.0);
    // The first payment was made on this day too, so the date stays although the last payment is
    // gone.
    EXPECT_EQ(carne("ULT_PAGAME", 1).toDate(), Hoje);
    EXPECT_EQ(scalar("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString(), QStringLiteral("Nao Pago"));

    // Undoing the first as well brings the instalment back to its start.
    f->GrdPgto->selectRow(0);
    dialogs->answerYes();
    f->findChild<QAction *>(QStringLiteral("DesfazerPagamento1"))->trigger();
    EXPECT_EQ(pagamentos(), 0);
    // With no payment left the last payment date goes back to null.
    EXPECT_TRUE(carne("ULT_PAGAME", 1).isNull());
    // The stored balance is the plain 100,00 again. The 3,00 of charges is worked out anew when
    // the instalment is prepared below.
    EXPECT_DOUBLE_EQ(carne("VALOR_DEVI", 1).toDouble(), 100.0);
    prepara(f.get(), 0);
    EXPECT_EQ(texto(f.get(), "EdtValPgto"), QStringLiteral("R$ 103,00"));
}

TEST_F(Carnes, TheCollectorsCommissionIsAPercentOfTheCashReceived)
{
    parcela(100, 1, Hoje.addDays(3), 80);
    // With this parameter on, confirming a payment opens the commission dialog.
    parametros("COMISS_COBRADOR = 'SIM'");
    // Set to zero so that the 5 % found in the cash row can have come from the dialog alone, not
    // from the collector's record.
    exec("UPDATE FUNCIONARIOS SET COMISSAO = 0 WHERE CODIGO = 7");
    auto f = abreCarne();
    bool mostrou = false;
    // Set before paga(), because the dialog opens inside it and holds it up until the handler
    // closes the window.
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = static_cast<TFrmComissaoCobrador *>(w);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Comissao para Cobrador"));
            EXPECT_EQ(d->LblNome->text(), QStringLiteral("JOAO COBRADOR"));
            EXPECT_EQ(d->LblBairro->text(), QStringLiteral("BATEL"));
            EXPECT_EQ(d->DBEdit2->text(), QStringLiteral("100"));
            EXPECT_EQ(d->DBEdit5->text(), QStringLiteral("80,00"));
            Ui::type(d, "DBEdit6", "5");
            // Enter on the percentage works out the commission at once: 5 % of 80,00 = 4,00.
            Ui::key(d->DBEdit6, Qt::Key_Return);
            EXPECT_EQ(d->DBEdit7->text(), QStringLiteral("4,00"));
            Ui::click(d, "BitBtn1");
            mostrou = true;
        },
        "TFrmComissaoCobrador");
    paga(f.get(), 0, QStringLiteral("80,00"));
    EXPECT_TRUE(mostrou);
    EXPECT_DOUBLE_EQ(scalar("SELECT COMISSAO_COBRADOR FROM CAIXA WHERE CODDOCUMENTO = 100").toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT PORCENT_COBRADOR FROM CAIXA WHERE CODDOCUMENTO = 100").toDouble(), 5.0);

    // Changing it later asks the grant.
    usuarioComBotoes(TFrmPgtDuplicata::Tela, {{4, "NAO"}});
    f->GrdPgto->selectRow(0);
    f->findChild<QAction *>(QStringLiteral("AlterarPagamento1"))->trigger();
    EXPECT_EQ(dialogs->last(), negado());
}

// Opened from "Alterar Comissão Cobrador": leaving the percentage (by Tab
// or Enter) stores it with its commission, so "&Fechar" keeps it and the
// dialog opened again shows it.
TEST_F(Carnes, TheCollectorsCommissionLeftIsKeptAfterClosing)
{
    struct Caso {
        const char *percentual;
        Qt::Key sai;
        double comissao;
        const char *mostrada, *percentualMostrado;
    };
    // On the 80,00 received, 5 % is 4,00 and 2,5 % is 2,00. The percentage comes back with two
    // decimals whatever was typed. The second case starts from what the first one stored.
    const Caso casos[] = {{"5", Qt::Key_Tab, 4.0, "4,00", "5,00"}, {"2,5", Qt::Key_Return, 2.0, "2,00", "2,50"}};
    parcela(100, 1, Hoje.addDays(3), 80);
    auto f = abreCarne();
    paga(f.get(), 0, QStringLiteral("80,00"));
    ASSERT_EQ(f->GrdPgto->rowCount(), 1);
    // Runs `faz` inside the dialog opened from the payments grid, and checks that it did open.
    // `faz` has to close the dialog, or the trigger would not return.
    auto abreComissao = [&](const std::function<void(TFrmComissaoCobrador *)> &faz) {
        bool mostrou = false;
        Ui::quandoModal(
            [&](QWidget *w) {
                faz(static_cast<TFrmComissaoCobrador *>(w));
                mostrou = true;
            },
            "TFrmComissaoCobrador");
        f->GrdPgto->selectRow(0);
        f->findChild<QAction *>(QStringLiteral("AlterarPagamento1"))->trigger();
        EXPECT_TRUE(mostrou);
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.percentual);
        abreComissao([&](TFrmComissaoCobrador *d) {
            Ui::type(d, "DBEdit6", QString::fromLatin1(c.percentual));
            Ui::key(d->DBEdit6, c.sai);
            EXPECT_EQ(d->DBEdit7->text(), QString::fromLatin1(c.mostrada));
            // Leaves by the close button, so what is stored can only come from having left the
            // percentage box.
            Ui::click(d, "BitBtn2");
        });
        EXPECT_DOUBLE_EQ(scalar("SELECT COMISSAO_COBRADOR FROM CAIXA WHERE CODDOCUMENTO = 100").toDouble(), c.comissao);
        // A second opening, which has to show the stored values and not those kept by the first
        // window.
        abreComissao([&](TFrmComissaoCobrador *d) {
            EXPECT_EQ(d->DBEdit6->text(), QString::fromLatin1(c.percentualMostrado));
            EXPECT_EQ(d->DBEdit7->text(), QString::fromLatin1(c.mostrada));
            Ui::click(d, "BitBtn2");
        });
    }
}

// Editing by hand stores the status, balance, date and amount paid as typed, with no payment
// behind them: 1.250,50 is accepted as paid on an instalment of 100,00.
TEST_F(Carnes, HandEditOfAnInstalment)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    auto f = abreCarne();
    bool mostrou = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = static_cast<TFrmFechaParcela *>(w);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Atualizando Parcela..."));
            d->DBComboBox1->setCurrentText(QStringLiteral("Paga"));
            Ui::type(d, "DBEdit1", "0");
            // Typed without separators: 12/12/2026, the day before today.
            Ui::type(d, "DBEdit2", "12122026");
            Ui::type(d, "DBEdit3", "1.250,50");
            Ui::click(d, "BitBtn1");
            mostrou = true;
        },
        "TFrmFechaParcela");
    clica(f.get(), "SpeedButton1");
    EXPECT_TRUE(mostrou);
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Paga"));
    EXPECT_EQ(carne("ULT_PAGAME", 1).toDate(), Hoje.addDays(-1));
    EXPECT_DOUBLE_EQ(carne("VALOR_PAGO", 1).toDouble(), 1250.5);
    // The grid behind the dialog has to be refreshed once the edit is saved.
    EXPECT_EQ(celula(f->GrdNP, 0, 7), QStringLiteral("Paga"));

    usuarioComBotoes(TFrmPgtDuplicata::Tela, {{4, "NAO"}});
    clica(f.get(), "SpeedButton1");
    EXPECT_EQ(dialogs->last(), negado());
}

// The order matters. This screen prepares the payment while the instalment is still open, the
// other workstation then pays it without committing, and only after that does this one confirm. It
// therefore confirms against a debt that is no longer there, and must refuse.
TEST_F(Carnes, TwoWorkstationsPayingOneInstalmentStoreOnePayment)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    auto f = abreCarne();
    prepara(f.get(), 0);

    OutraEstacao outra(mainPath());
    // The same payment as the one on the screen: the same instalment, the full 103,00, today's
    // till.
    Carne::Pedido p;
    p.carne = 100;
    p.numero = 1;
    p.data = Hoje;
    p.valor = R("103,00");
    p.empresa = 1;
    p.processo = 1;
    p.usuario = 1;
    p.hora = QStringLiteral("10:00:00");
    // The operation takes the rules from the request, so they have to repeat what SetUp() stored
    // in the parameters.
    p.regras = {.multa = 2, .juroMensal = 3};
    p.hoje = Hoje;
    // A refusal is turned into an exception so that its text comes back from executa(). An empty
    // string means the other payment was registered.
    EXPECT_EQ(outra.executa([&](Transaction &tx) {
                  if (const auto r = Carne::registraPagamento(tx, p); !r)
                      throw DbError(r.recusa().mensagem);
              }),
              QString());
    // This workstation confirms while the other still holds the instalment;
    // the other commits as soon as this one waits for it.
    outra.confirmaQuandoEsperando(QStringLiteral("UPDATE CARNE SET SITUACAO"));
    dialogs->answerYes();
    digita(f.get(), {}, QStringLiteral("103,00"), QStringLiteral("0"));
    outra.aguarda();
    // Shows that the two really met at the lock. Without it the test could pass with one payment
    // simply following the other.
    EXPECT_TRUE(outra.viuEspera());
    EXPECT_EQ(dialogs->last(), QStringLiteral("Outra estação alterou os pagamentos desta parcela. "
                                              "Confira o débito e informe o pagamento novamente."));
    // The one row is the other workstation's.
    EXPECT_EQ(pagamentos(), 1);
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Paga"));
    // After the refusal the grid shows what the other workstation stored.
    EXPECT_EQ(celula(f->GrdNP, 0, 7), QStringLiteral("Paga"));
}

// The fine of an instalment partly paid in time is on what was left overdue:
// 22,71 with 12,71 paid on the due date, paid 10 days late, is fined 2 % of
// 10,00.
TEST_F(Carnes, TheFineIsOnTheBalanceOverdue)
{
    parcela(100, 1, Hoje.addDays(-10), 22.71);
    Carne::Pedido p;
    p.carne = 100;
    p.numero = 1;
    p.empresa = 1;
    p.processo = 1;
    p.usuario = 1;
    p.hora = QStringLiteral("10:00:00");
    p.regras = {.multa = 2, .juroMensal = 3};
    // Today, the payment date and the due date are the same day for this request, so nothing is
    // charged and the date does not count as an earlier one.
    p.hoje = Hoje.addDays(-10);
    p.data = Hoje.addDays(-10);
    p.valor = R("12,71");
    abreCaixa(Hoje.addDays(-10));
    {
        Transaction tx(db());
        ASSERT_TRUE(Carne::registraPagamento(tx, p).ok());
        // Committed before the screen opens, so that abreCarne() finds 10,00 left on the
        // instalment.
        tx.commit();
    }
    auto f = abreCarne();
    prepara(f.get(), 0);
    // 10,00 + 0,20 fine + 10 days of 0,1 % a day on 10,00 (0,10).
    EXPECT_EQ(texto(f.get(), "EdtValPgto"), QStringLiteral("R$ 10,30"));
    dialogs->answerYes();
    digita(f.get(), {}, {}, QStringLiteral("0"));
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Paga"));
    // 12,71 on the due date and 10,30 ten days later.
    EXPECT_DOUBLE_EQ(scalar("SELECT SUM(CCREDITO) FROM CAIXA WHERE CODDOCUMENTO = 100").toDouble(), 23.01);
}

// A payment dated before today is received into today's open till (a closed
// day's totals stay as they were closed), charged for its own date, and only
// with the supervisor's password for a user who must give it.
TEST_F(Carnes, AnEarlierPaymentDateGoesToTodaysTillWithTheSupervisorsPassword)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    // The day paid had its till opened and closed.
    abreCaixa(Hoje.addDays(-4));
    // With this 'F' row the till of 09/12 is closed, so money posted to that day would change
    // totals already settled.
    exec("INSERT INTO CAIXA (CODCAIXA, DATA, HORA, CODEMPRESA, PROCESSO, ABERTURA_FECH, CCREDITO) "
         "VALUES (90, ?, '18:00:00', 1, 1, 'F', 0)",
         {Hoje.addDays(-4)});
    {
        QSqlQuery q(paramDb());
        ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE PARAMETROS SET SENHADESC = ?")));
        // The parameter holds a hash of the password, not its text.
        q.addBindValue(PasswordHash::make(QStringLiteral("segredo")));
        ASSERT_TRUE(q.exec());
    }
    usuarioComBotoes(TFrmPgtDuplicata::Tela, botoes("SIM"));
    auto f = abreCarne();

    // A wrong password keeps the payment on today.
    prepara(f.get(), 0);
    dialogs->clear();
    // Queued before Enter on the date, since that is the key that asks for the password.
    dialogs->answerText(QStringLiteral("errada"));
    Ui::type(f.get(), "EdtDataPgto", "09122026");
    Ui::key(f->EdtDataPgto, Qt::Key_Return);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Senha Administrador Errada"));
    // Date and value both return to today's, so the lower amount of the refused date cannot be
    // confirmed.
    EXPECT_EQ(texto(f.get(), "EdtDataPgto"), QStringLiteral("13/12/2026"));
    EXPECT_EQ(texto(f.get(), "EdtValPgto"), QStringLiteral("R$ 103,00"));
    EXPECT_EQ(QApplication::focusWidget(), f->EdtDataPgto);

    // The right one releases it: charged for 09/12, received today.
    dialogs->answerText(QStringLiteral("segredo"));
    Ui::type(f.get(), "EdtDataPgto", "09122026");
    Ui::key(f->EdtDataPgto, Qt::Key_Return);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Data de Pagamento Liberada"));
    EXPECT_EQ(texto(f.get(), "EdtValPgto"), QStringLiteral("R$ 102,60"));
    dialogs->answerYes();
    // The date is already released, so the entry goes on from the value box as it was filled in.
    Ui::key(f->EdtValPgto, Qt::Key_Return);
    Ui::type(f.get(), "EdtValJuros", "0");
    Ui::key(f->EdtValJuros, Qt::Key_Return);
    // The password and the confirmation were both asked for.
    EXPECT_FALSE(dialogs->pendingAnswers());
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Paga"));
    EXPECT_EQ(carne("ULT_PAGAME", 1).toDate(), Hoje.addDays(-4));
    QSqlQuery q = db().exec("SELECT DATA, DATA_PAGAMENTO, CCREDITO FROM CAIXA WHERE CODDOCUMENTO = 100");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), Hoje);
    EXPECT_EQ(q.value(1).toDate(), Hoje.addDays(-4));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 102.6);
    // The opening and closing rows of that day carry zero, so any other sum would mean that the
    // payment landed in the closed till.
    EXPECT_DOUBLE_EQ(scalar("SELECT COALESCE(SUM(CCREDITO), 0) FROM CAIXA WHERE DATA = ?", {Hoje.addDays(-4)}).toDouble(),
                     0.0);
    ASSERT_EQ(f->GrdPgto->rowCount(), 1);
    // The grid lists the day paid, not the day of the till.
    EXPECT_EQ(celula(f->GrdPgto, 0, 0), QStringLiteral("09/12/2026"));
}

// The operation itself refuses an earlier date that nobody released.
TEST_F(Carnes, AnEarlierPaymentDateWithoutReleaseWritesNothing)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    Carne::Pedido p;
    p.carne = 100;
    p.numero = 1;
    p.data = Hoje.addDays(-4);
    // Exactly what is owed on 09/12, so the date is the one thing left to refuse.
    p.valor = R("102,60");
    p.empresa = 1;
    p.processo = 1;
    p.usuario = 1;
    p.hora = QStringLiteral("10:00:00");
    p.regras = {.multa = 2, .juroMensal = 3};
    p.hoje = Hoje;
    {
        // The block ends without a commit, and the checks below read the tables after the
        // transaction is gone.
        Transaction tx(db());
        const Resultado<Carne::PagamentoRegistrado> r = Carne::registraPagamento(tx, p);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.recusa().mensagem, Carne::mensagemDataAnterior());
    }
    EXPECT_EQ(pagamentos(), 0);
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Nao Paga"));
}

// 2 % a day for 61 days ahead is 122,00 on 100,00: refused, not turned into
// an instalment paid with nothing.
TEST_F(Carnes, AnEarlyDiscountAboveTheAmountDueIsRefused)
{
    parcela(100, 1, Hoje.addDays(61), 100);
    // VALOR_DESC_ANTES is a percentage per day, so the discount grows with the days ahead and can
    // pass the amount itself.
    parametros("ACEITA_DESC_ANTES = 'SIM', VALOR_DESC_ANTES = 2");
    auto f = abreCarne();
    prepara(f.get(), 0);
    // The offered discount is shown as worked out, with no cap. The refusal comes when it is
    // entered.
    EXPECT_EQ(texto(f.get(), "EdtValJuros"), QStringLiteral("R$ 122,00"));
    dialogs->clear();
    // Three times Enter, accepting the date, the value and the discount as the screen filled them
    // in.
    Ui::key(f->EdtDataPgto, Qt::Key_Return);
    Ui::key(f->EdtValPgto, Qt::Key_Return);
    Ui::key(f->EdtValJuros, Qt::Key_Return);
    // The refusal is the only message, so the confirmation question was not reached.
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("O desconto não pode ser maior que o devido!")});
    EXPECT_EQ(QApplication::focusWidget(), f->EdtValPgto);
    // The discount emptied: the total is the value alone.
    EXPECT_EQ(texto(f.get(), "EdtValJuros"), QString());
    EXPECT_EQ(texto(f.get(), "EdtValTot"), QStringLiteral("R$ 100,00"));
    EXPECT_EQ(pagamentos(), 0);
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Nao Paga"));
}

// The payments grid, the amounts and the undo's question follow the
// instalment chosen by the arrow keys or a click.
TEST_F(Carnes, ThePaymentsFollowTheInstalmentChosen)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    parcela(100, 2, Hoje.addDays(20), 100);
    parcela(100, 3, Hoje.addDays(50), 100);
    auto f = abreCarne();
    paga(f.get(), 0, QStringLiteral("60,00"));
    paga(f.get(), 2, QStringLiteral("30,00"));
    // Paying leaves the same instalment selected, and the payments grid shows what was just paid.
    ASSERT_EQ(f->GrdNP->currentRow(), 2);
    ASSERT_EQ(f->GrdPgto->rowCount(), 1);
    EXPECT_EQ(celula(f->GrdPgto, 0, 3), QStringLiteral("30,00"));

    // Up to instalment 2: no payments.
    f->GrdNP->setFocus();
    // The selection moves by the arrow alone, without Enter: browsing shows the payments but does
    // not prepare one.
    Ui::key(f->GrdNP, Qt::Key_Up);
    EXPECT_EQ(f->GrdNP->currentRow(), 1);
    EXPECT_EQ(f->GrdPgto->rowCount(), 0);
    EXPECT_EQ(texto(f.get(), "LblValorPago"), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(texto(f.get(), "LblValorDebito"), QStringLiteral("R$ 100,00"));

    // A click on instalment 1: its payment, and the undo removes that one.
    const QRect r = f->GrdNP->visualRect(f->GrdNP->model()->index(0, 0));
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // table itself.
    QTest::mouseClick(f->GrdNP->viewport(), Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
    EXPECT_EQ(f->GrdNP->currentRow(), 0);
    ASSERT_EQ(f->GrdPgto->rowCount(), 1);
    EXPECT_EQ(celula(f->GrdPgto, 0, 3), QStringLiteral("60,00"));
    // The balance includes the charges: 103,00 less 60,00.
    EXPECT_EQ(texto(f.get(), "LblValorDebito"), QStringLiteral("R$ 43,00"));
    f->GrdPgto->selectRow(0);
    dialogs->clear();
    dialogs->answerYes();
    f->findChild<QAction *>(QStringLiteral("DesfazerPagamento1"))->trigger();
    // The question names the date, the amount and the instalment, which shows that the undo
    // follows the clicked row and not the last instalment paid.
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Desfazer o pagamento de 13/12/2026 (R$ 60,00) da parcela 1?")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA WHERE CODDOCUMENTO = 100 AND CODPARCELA = 1").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA WHERE CODDOCUMENTO = 100 AND CODPARCELA = 3").toInt(), 1);
    // Instalment 3 keeps its own payment: 100,00 less 30,00.
    EXPECT_DOUBLE_EQ(carne("VALOR_DEVI", 3).toDouble(), 70.0);

    // A payment being typed for one instalment is dropped when another is chosen.
    prepara(f.get(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f->EdtDataPgto);
    f->GrdNP->setFocus();
    Ui::key(f->GrdNP, Qt::Key_Down);
    // The amount belonged to instalment 2. Left in the box, it could be confirmed against
    // instalment 3.
    EXPECT_EQ(texto(f.get(), "EdtValPgto"), QString());
    EXPECT_EQ(celula(f->GrdPgto, 0, 3), QStringLiteral("30,00"));
}

// F8 searches by the client's keys and by the booklet's: "Código Carnê"
// opens the booklet, a coupon's own number its instalment.
TEST_F(Carnes, TheSearchFindsByTheBookletAndByACouponsNumber)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    parcela(100, 2, Hoje.addDays(20), 100);
    // parcela() leaves the coupon number empty, so it is set here, and on instalment 2 alone.
    exec("UPDATE CARNE SET CODIGO_BARR = '0001000002' WHERE COD_CARNE = 100 AND NUM_PRES = 2");
    const QStringList chaves{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Identidade"),
                             QStringLiteral("CPF"), QStringLiteral("Código Carnê"), QStringLiteral("Nosso Número")};
    {
        auto f = abre<TFrmPgtDuplicata>();
        const QStringList achados = pesquisa([&] { Ui::key(f.get(), Qt::Key_F8); }, QStringLiteral("Nosso Número"),
                                             QStringLiteral("0001000002"), QStringLiteral("COD_CLI"), chaves,
                                             QStringLiteral("Nome"));
        // Whatever the key searched by, the result is the client, whose code is 5.
        EXPECT_EQ(achados, QStringList{QStringLiteral("5")});
        EXPECT_EQ(texto(f.get(), "EdtNomCli"), QStringLiteral("ANA SOUZA"));
        EXPECT_EQ(f->CboNumPed->currentText(), QStringLiteral("100"));
        ASSERT_EQ(f->GrdNP->rowCount(), 2);
        // Row 1 is instalment 2, the one that carries the coupon's number.
        EXPECT_EQ(f->GrdNP->currentRow(), 1);
        // Asks the window for its own focus widget, which is known even when the window is not the
        // active one.
        EXPECT_EQ(f->focusWidget(), f->GrdNP);
    }
    {
        auto f = abre<TFrmPgtDuplicata>();
        const QStringList achados = pesquisa([&] { Ui::key(f.get(), Qt::Key_F8); }, QStringLiteral("Código Carnê"),
                                             QStringLiteral("100"), QStringLiteral("COD_CLI"));
        EXPECT_EQ(achados, QStringList{QStringLiteral("5")});
        EXPECT_EQ(f->CboNumPed->currentText(), QStringLiteral("100"));
        EXPECT_EQ(f->GrdNP->rowCount(), 2);
        // A booklet number points to no instalment in particular, so the first one is selected.
        EXPECT_EQ(f->GrdNP->currentRow(), 0);
    }
    {
        auto f = abre<TFrmPgtDuplicata>();
        const QStringList achados = pesquisa([&] { Ui::key(f.get(), Qt::Key_F8); }, QStringLiteral("Nome"),
                                             QStringLiteral("ANA"), QStringLiteral("COD_CLI"));
        EXPECT_EQ(achados, QStringList{QStringLiteral("5")});
        // A name leads to the client alone. The grid stays empty until a booklet is chosen.
        EXPECT_EQ(f->GrdNP->rowCount(), 0); // the client's booklets to choose from
        EXPECT_EQ(f->CboNumPed->count(), 1);
    }
}

// The search's text box is named after the key chosen.
TEST_F(Carnes, TheSearchBoxIsNamedAfterTheKey)
{
    auto f = abre<TFrmPgtDuplicata>();
    QStringList rotulos;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *cbo = Ui::find<QComboBox>(w, QStringLiteral("CboChave"));
            auto *rotulo = Ui::find<QLabel>(w, QStringLiteral("Label1"));
            // Read before any choice, to record the key the search starts with.
            rotulos << rotulo->text();
            for (const QString &k : {QStringLiteral("Código Carnê"), QStringLiteral("Nosso Número"), QStringLiteral("Nome")}) {
                cbo->setCurrentIndex(cbo->findText(k));
                rotulos << rotulo->text();
            }
            // The search is modal, so the F8 below does not return until the handler closes it.
            qobject_cast<QDialog *>(w)->reject();
        },
        "TFrmPesquisa");
    Ui::key(f.get(), Qt::Key_F8);
    EXPECT_EQ(rotulos, (QStringList{QStringLiteral("Nome"), QStringLiteral("Código Carnê"), QStringLiteral("Nosso Número"),
                                    QStringLiteral("Nome")}));
}

// Letters or a negative value in the payment say so, and the entry stays.
TEST_F(Carnes, AValueThatIsNotAnAmountIsRefusedWithAMessage)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    auto f = abreCarne();
    // "1e308" does read as a number, so it is refused for its size and not for its form.
    struct Caso {
        const char *digitado;
        QString mensagem;
    } casos[] = {
        {"abc", QStringLiteral("Valor: \"abc\" não é um número válido.")},
        {"-5", QStringLiteral("Valor: \"-5\" não pode ser negativo.")},
        {"1e308", QStringLiteral("Valor: \"1e308\" passa do limite de 90.000.000.000.000.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        prepara(f.get(), 0);
        dialogs->clear();
        // Today's date is accepted as it stands, which leads on to the value box.
        Ui::key(f->EdtDataPgto, Qt::Key_Return);
        Ui::type(f.get(), "EdtValPgto", QString::fromLatin1(c.digitado));
        Ui::key(f->EdtValPgto, Qt::Key_Return);
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(QApplication::focusWidget(), f->EdtValPgto);
        // The text stays as typed, so the cashier can correct it instead of starting over.
        EXPECT_EQ(texto(f.get(), "EdtValPgto"), QString::fromLatin1(c.digitado));
        EXPECT_EQ(pagamentos(), 0);
    }
}

// A clerk without a mouse: the client, the booklet, the instalment, the
// payment and its undo, by keys alone.
TEST_F(Carnes, APaymentAndItsUndoByKeyboardAlone)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    parcela(100, 2, Hoje.addDays(20), 100);
    auto f = abre<TFrmPgtDuplicata>();
    // Asked again at each call, so the keys go wherever the focus really is. A wrong step in the
    // focus order then shows at the next ASSERT.
    auto foco = [] { return QApplication::focusWidget(); };
    auto tecla = [&](int k, Qt::KeyboardModifiers m = Qt::NoModifier) { Ui::key(foco(), k, m); };
    // Hides the fixture's digita() inside this test: it types into the focused widget instead of
    // into a named box.
    auto digita = [&](const char *t) {
        QTest::keyClicks(foco(), QString::fromLatin1(t));
        QApplication::processEvents();
    };
    ASSERT_EQ(foco(), f->EdtNumPed);
    digita("5");
    tecla(Qt::Key_Return);
    digita("100");
    tecla(Qt::Key_Return);
    ASSERT_EQ(foco(), f->GrdNP);
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Return); // instalment 2
    ASSERT_EQ(foco(), f->EdtDataPgto);
    tecla(Qt::Key_Return); // today
    ASSERT_EQ(foco(), f->EdtValPgto);
    // Clears the amount already in the box. "R$ 100,00" is nine characters, so twelve strokes are
    // enough, and the spare ones do no harm.
    for (int i = 0; i < 12; ++i)
        tecla(Qt::Key_Backspace);
    digita("40,00");
    tecla(Qt::Key_Return);
    ASSERT_EQ(foco(), f->EdtValJuros);
    dialogs->answerYes();
    // Enter on the discount as it was filled in brings up the confirmation.
    tecla(Qt::Key_Return);
    EXPECT_FALSE(dialogs->pendingAnswers());
    EXPECT_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODDOCUMENTO = 100 AND CODPARCELA = 2").toDouble(), 40.0);
    // Instalment 2 is not due yet, so nothing was added to its 100,00.
    EXPECT_DOUBLE_EQ(carne("VALOR_DEVI", 2).toDouble(), 60.0);

    // Tab to the payments, the menu key, "Desfazer Pagamento".
    ASSERT_EQ(foco(), f->GrdNP);
    // Stops after eight tabs, so a grid that cannot be reached fails the ASSERT below instead of
    // looping for ever.
    for (int i = 0; i < 8 && foco() != f->GrdPgto; ++i)
        tecla(Qt::Key_Tab);
    ASSERT_EQ(foco(), f->GrdPgto);
    tecla(Qt::Key_Menu);
    QWidget *menu = QApplication::activePopupWidget();
    ASSERT_EQ(menu, f->PopupPagamentos);
    dialogs->clear();
    dialogs->answerYes();
    // Down and Enter choose the menu item. The text of the question below confirms that it was the
    // undo.
    Ui::key(menu, Qt::Key_Down);
    Ui::key(menu, Qt::Key_Return);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Desfazer o pagamento de 13/12/2026 (R$ 40,00) da parcela 2?")});
    EXPECT_EQ(pagamentos(), 0);
    EXPECT_DOUBLE_EQ(carne("VALOR_DEVI", 2).toDouble(), 100.0);
}

// Pictures of the payment screen at 1024x768, for review (VENDRAL_SHOTS).
TEST_F(Carnes, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    // Without a folder to write to, the test is reported as skipped, not passed.
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    parcela(100, 1, Hoje.addDays(-10), 100);
    parcela(100, 2, Hoje.addDays(31), 100);
    auto f = abreCarne();
    f->resize(1024, 768);
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), QDir(pasta).filePath(QStringLiteral("carne.png"))));
}

// The booklet's operations return their refusals, as information, and leave
// the instalment and the cash book as they were.
TEST_F(Carnes, TheBookletsOperationsReturnTheirRefusals)
{
    parcela(100, 1, Hoje, 100);
    parcela(100, 2, Hoje, 50);
    // Marked paid directly, with no cash row, so the count of payments at the end still has to be
    // zero.
    exec("UPDATE CARNE SET SITUACAO = 'Paga' WHERE COD_CARNE = 100 AND NUM_PRES = 2");
    // Each case calls one operation and gives the refusal expected from it. The commission case
    // uses a payment key that does not exist, yet expects the message about the percentage, so 150
    // has to be refused before the row is looked for.
    const std::vector<CasoRecusa> casos{
        {"a payment that is not there",
         [](Transaction &tx) { return Carne::desfazPagamento(tx, 999, {}); },
         QStringLiteral("Pagamento não encontrado: outra estação já o desfez.")},
        {"an amount below zero",
         [](Transaction &tx) {
             Carne::Alteracao a;
             a.situacao = QStringLiteral("Nao Paga");
             // One cent below zero, which the expected message shows as -0,01.
             a.devido = Dinheiro::deCentavos(-1);
             return Carne::alteraParcela(tx, 100, 1, a);
         },
         Numero::recusa(-0.01, Numero::valor(QStringLiteral("Valor Devido")))},
        {"an instalment that is not there",
         [](Transaction &tx) {
             // The amounts keep their defaults, so the missing instalment 9 is what gets refused.
             Carne::Alteracao a;
             a.situacao = QStringLiteral("Nao Paga");
             return Carne::alteraParcela(tx, 100, 9, a);
         },
         QStringLiteral("Parcela 9 do carnê 100 não encontrada.")},
        {"charges on a paid instalment",
         [](Transaction &tx) { return Carne::gravaEncargos(tx, 100, 2, Carne::Encargos{}); },
         QStringLiteral("Não há mais débido nesta parcela!")},
        {"a commission above 100 %",
         [](Transaction &tx) { return semValor(Carne::alteraComissao(tx, 999, 150)); },
         Numero::recusa(150, Numero::percentual(QStringLiteral("Comissão Cobrador")))},
    };
    confereRecusas(db(), casos, Dialogs::Kind::Info);
    // The refused edit of instalment 1 must not have touched its balance.
    EXPECT_EQ(carne("VALOR_DEVI", 1).toDouble(), 100.0);
    EXPECT_EQ(carne("SITUACAO", 2).toString(), QStringLiteral("Paga"));
    EXPECT_EQ(pagamentos(), 0);
}
