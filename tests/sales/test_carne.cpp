// Booklet payments: the charges of an instalment, paying it on the screen
// as the cashier does (client, booklet, instalment, date, value, discount,
// confirmation), the cash row, the receipt, undoing a payment, the
// collector's commission and two workstations paying at once.
#include "RegistrosVendaFixture.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "sales/logic/Carne.h"
#include "sales/screens/TFrmComissaoCobrador.h"
#include "sales/screens/TFrmFechaParcela.h"
#include "sales/screens/TFrmPgtDuplicata.h"
#include "support/Modal.h"
#include "support/OutraEstacao.h"
#include "ui/TFrmListBox.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>

namespace {

const QDate Hoje(2026, 12, 13);

Dinheiro R(const char *texto) { return *Dinheiro::doTexto(QString::fromLatin1(texto)); }

} // namespace

class Carnes : public RegistrosVendaTest {
protected:
    void SetUp() override
    {
        RegistrosVendaTest::SetUp();
        cliente({5, "ANA SOUZA", "", "", "", "RUA DAS FLORES 10", "CENTRO", "80000000", "CURITIBA", "PR", ""});
        cliente({6, "BETO LIMA", "", "", "", "", "", "", "", "", ""});
        exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME, ENDERECO, BAIRRO, CIDADE, UF, COMISSAO) "
             "VALUES (7, 'JOAO COBRADOR', 'RUA A 1', 'BATEL', 'CURITIBA', 'PR', 5)");
        exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME) VALUES (8, 'PEDRO VENDEDOR')");
        venda(100, 5);
        parametros("MULTA = 2, JURO = 3, INDICE = '1', COMISS_COBRADOR = 'NAO', ACEITA_DESC_ANTES = 'NAO', "
                   "VALOR_DESC_ANTES = 0, NOME = 'LOJA MODELO', ENDERECO = 'RUA XV 100', CGC = '11222333000181', "
                   "IE = 'ISENTO', TELEFONE = '4133334444', NRLOJA = '01'");
        abreCaixa(Hoje);
    }

    void parametros(const char *sets)
    {
        ASSERT_TRUE(paramDb().exec(QStringLiteral("UPDATE PARAMETROS SET ") + QString::fromLatin1(sets)).isActive());
    }
    void venda(int codigo, int cliente)
    {
        exec("INSERT INTO ORCAMENTO (CODORCAMENTO, CODCLIENTE, CODVENDEDOR, COD_COBRADOR, STATUS, CODEMPRESA) "
             "VALUES (?, ?, 8, 7, 'Nao Pago', 1)",
             {codigo, cliente});
    }
    void parcela(int carne, int numero, const QDate &vencimento, double valor)
    {
        exec("INSERT INTO CARNE (COD_CARNE, NUM_PRES, DATA_VENC, VALOR_PRES, SITUACAO, VALOR_DEVI) "
             "VALUES (?, ?, ?, ?, 'Nao Paga', ?)",
             {carne, numero, vencimento, valor, valor});
    }
    void abreCaixa(const QDate &dia)
    {
        exec("INSERT INTO CAIXA (CODCAIXA, DATA, HORA, CODEMPRESA, PROCESSO, ABERTURA_FECH, CCREDITO) "
             "VALUES ((SELECT COALESCE(MAX(CODCAIXA), 0) + 1 FROM CAIXA), ?, '08:00:00', 1, 1, 'A', 0)",
             {dia});
    }
    QVariant carne(const char *coluna, int numero, int codigo = 100)
    {
        return scalar(QStringLiteral("SELECT %1 FROM CARNE WHERE COD_CARNE = ? AND NUM_PRES = ?").arg(QLatin1String(coluna)),
                      {codigo, numero});
    }
    int pagamentos() { return scalar("SELECT COUNT(*) FROM CAIXA WHERE COALESCE(ABERTURA_FECH, '') = ''").toInt(); }

    // The screen on the client's booklet, as the cashier reaches it.
    std::unique_ptr<TFrmPgtDuplicata> abreCarne(int cliente = 5, int codigo = 100)
    {
        auto f = abre<TFrmPgtDuplicata>();
        Ui::type(f.get(), "EdtNumPed", QString::number(cliente));
        Ui::key(f->EdtNumPed, Qt::Key_Return);
        QWidget *foco = QApplication::focusWidget();
        EXPECT_TRUE(foco == f->CboNumPed || foco == f->CboNumPed->lineEdit());
        f->CboNumPed->setEditText(QString::number(codigo));
        Ui::key(f->CboNumPed->lineEdit(), Qt::Key_Return);
        return f;
    }
    // Enter on the instalment: the payment is prepared.
    static void prepara(TFrmPgtDuplicata *f, int linha)
    {
        f->GrdNP->setFocus();
        f->GrdNP->selectRow(linha);
        Ui::key(f->GrdNP, Qt::Key_Return);
    }
    // Date, value and discount typed, each with Enter; the confirmation
    // answered as the test scripted it.
    static void digita(TFrmPgtDuplicata *f, const QString &data, const QString &valor, const QString &desconto)
    {
        if (!data.isEmpty())
            Ui::type(f, "EdtDataPgto", data);
        Ui::key(f->EdtDataPgto, Qt::Key_Return);
        if (!valor.isEmpty())
            Ui::type(f, "EdtValPgto", valor);
        Ui::key(f->EdtValPgto, Qt::Key_Return);
        if (QApplication::focusWidget() != f->EdtValJuros)
            return;
        Ui::type(f, "EdtValJuros", desconto);
        Ui::key(f->EdtValJuros, Qt::Key_Return);
    }
    void paga(TFrmPgtDuplicata *f, int linha, const QString &valor, const QString &desconto = QStringLiteral("0"),
              const QString &data = QString())
    {
        prepara(f, linha);
        dialogs->answerYes();
        digita(f, data, valor, desconto);
    }
    static QString celula(QTableWidget *g, int linha, int coluna)
    {
        return g->item(linha, coluna) ? g->item(linha, coluna)->text() : QString();
    }
};

// The charges of the booklet: fine once, daily interest from the later of the
// due date and the last payment, on the balance, in cents.
TEST_F(Carnes, ChargesFollowTheDueDateTheLastPaymentAndTheDateTyped)
{
    const Carne::Regras regras{.multa = 2, .juroMensal = 3};
    struct Pg {
        QDate data;
        const char *valor, *desconto;
    };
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
        {"parcial antes do vencimento, depois atrasada", Hoje.addDays(-10), {{Hoje.addDays(-15), "40,00", "0"}}, Hoje,
         "2,00", "0,60", "62,60", 10},
        {"pagamento retroativo", Hoje.addDays(-10), {}, Hoje.addDays(-4), "2,00", "0,60", "102,60", 6},
        {"descontos somados", Hoje.addDays(7), {{Hoje, "50,00", "3,00"}}, Hoje, "0,00", "0,00", "50,00", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Carne::Parcela p;
        p.vencimento = c.vencimento;
        p.valor = R("100,00");
        QList<Carne::Pagamento> pagos;
        int cod = 0;
        for (const Pg &pg : c.pagos) {
            Carne::Pagamento x;
            x.codCaixa = ++cod;
            x.data = pg.data;
            x.valor = R(pg.valor);
            x.desconto = R(pg.desconto);
            x.credito = x.valor - x.desconto;
            pagos << x;
        }
        const Carne::Encargos e = Carne::encargos(p, Carne::estado(p, pagos, regras), c.data, regras);
        EXPECT_EQ(e.multa.texto(), QString::fromLatin1(c.multa));
        EXPECT_EQ(e.juros.texto(), QString::fromLatin1(c.juros));
        EXPECT_EQ(e.devido.texto(), QString::fromLatin1(c.devido));
        EXPECT_EQ(e.dias, c.dias);
    }
}

TEST_F(Carnes, PayingEveryInstalmentPostsCashRowsMarksThemPaidAndTheSalePaid)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    parcela(100, 2, Hoje.addDays(31), 100);
    parcela(200, 1, Hoje.addDays(5), 50); // another client's booklet
    venda(200, 6);

    auto f = abre<TFrmPgtDuplicata>();
    Ui::type(f.get(), "EdtNumPed", "999");
    Ui::key(f->EdtNumPed, Qt::Key_Return);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Código não encontrado!"));
    f.reset();
    f = abreCarne();
    EXPECT_EQ(texto(f.get(), "EdtNomCli"), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(f->CboNumPed->count(), 1);
    EXPECT_EQ(f->CboNumPed->itemText(0), QStringLiteral("100"));
    ASSERT_EQ(f->GrdNP->rowCount(), 2);
    EXPECT_EQ(celula(f->GrdNP, 0, 1), QStringLiteral("3,00"));   // fine and interest as of today
    EXPECT_EQ(celula(f->GrdNP, 0, 2), QStringLiteral("10"));
    EXPECT_EQ(celula(f->GrdNP, 0, 4), QStringLiteral("103,00"));
    EXPECT_EQ(f->GrdNP->item(0, 7)->foreground().color(), QColor(Qt::red));

    prepara(f.get(), 0);
    EXPECT_EQ(QApplication::focusWidget(), f->EdtDataPgto);
    EXPECT_EQ(texto(f.get(), "EdtDataPgto"), QStringLiteral("13/12/2026"));
    EXPECT_EQ(texto(f.get(), "EdtValPgto"), QStringLiteral("R$ 103,00"));
    dialogs->answerYes();
    digita(f.get(), {}, {}, QStringLiteral("0"));
    EXPECT_EQ(dialogs->shown().back().title, QStringLiteral("Confirmação"));
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Paga"));
    EXPECT_DOUBLE_EQ(carne("VALOR_DEVI", 1).toDouble(), 0.0);
    EXPECT_EQ(carne("ULT_PAGAME", 1).toDate(), Hoje);
    EXPECT_EQ(scalar("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString(), QStringLiteral("Nao Pago"));

    QSqlQuery q = db().exec("SELECT CODDOCUMENTO, CODPARCELA, CODFUNCIONARIO, VALOR, CCREDITO, DESCONTO, CODCLIENTE, "
                            "CODEMPRESA, PROCESSO, COD_USUARIO, PORCENT_COBRADOR, COMISSAO_COBRADOR, DESCRICAO, DATA, "
                            "COD_TIPO_VENDA, ABERTURA_FECH FROM CAIXA WHERE CODDOCUMENTO = 100");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 100);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 8);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 103.0);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 103.0);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 0.0);
    EXPECT_EQ(q.value(6).toInt(), 5);
    EXPECT_EQ(q.value(7).toInt(), 1);
    EXPECT_EQ(q.value(8).toInt(), 1);
    EXPECT_EQ(q.value(9).toInt(), 1);
    EXPECT_DOUBLE_EQ(q.value(10).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(q.value(11).toDouble(), 5.15);
    EXPECT_EQ(q.value(12).toString(), QStringLiteral("Parcela Nº 1  cliente Nº 5 ANA SOUZA"));
    EXPECT_EQ(q.value(13).toDate(), Hoje);
    EXPECT_TRUE(q.value(14).isNull());
    EXPECT_TRUE(q.value(15).isNull());
    EXPECT_FALSE(q.next());

    // A paid instalment takes no payment.
    prepara(f.get(), 0);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Não há mais débido nesta parcela!"));

    paga(f.get(), 1, QStringLiteral("100,00"));
    EXPECT_EQ(carne("SITUACAO", 2).toString(), QStringLiteral("Paga"));
    EXPECT_EQ(scalar("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString(), QStringLiteral("Pago"));
    EXPECT_EQ(celula(f->GrdNP, 1, 7), QStringLiteral("Paga"));

    // Two payments, two receipts in the text preview.
    bool mostrou = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *lista = static_cast<TFrmListBox *>(w);
            const QStringList linhas = lista->linhas();
            EXPECT_EQ(linhas.count(QStringLiteral("     RECIBO DE PRESTACAO    lj : 01 Documento : 100")), 2);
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
        auto f = abreCarne();
        paga(f.get(), 0, QStringLiteral("60,00"));
        EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Nao Paga"));
        EXPECT_DOUBLE_EQ(carne("VALOR_DEVI", 1).toDouble(), 43.0);
        EXPECT_DOUBLE_EQ(carne("SALDO", 1).toDouble(), 43.0);
        EXPECT_DOUBLE_EQ(carne("VALOR_PAGO", 1).toDouble(), 60.0);

        // Two discounted partial payments settle the second instalment.
        paga(f.get(), 1, QStringLiteral("50,00"), QStringLiteral("3,00"));
        EXPECT_DOUBLE_EQ(carne("VALOR_DEVI", 2).toDouble(), 50.0);
        prepara(f.get(), 1);
        EXPECT_EQ(texto(f.get(), "EdtValPgto"), QStringLiteral("R$ 50,00"));
        dialogs->answerYes();
        digita(f.get(), {}, {}, QStringLiteral("1,50"));
        EXPECT_EQ(carne("SITUACAO", 2).toString(), QStringLiteral("Paga"));
        EXPECT_DOUBLE_EQ(scalar("SELECT SUM(CCREDITO) FROM CAIXA WHERE CODDOCUMENTO = 100 AND CODPARCELA = 2").toDouble(),
                         95.5);
        EXPECT_EQ(texto(f.get(), "LblValorPago"), QStringLiteral("R$ 95,50"));
    }
    // Five days later: no new fine, interest on the balance since the payment.
    Clock::setFixed(QDateTime(Hoje.addDays(5), QTime(10, 0)));
    abreCaixa(Hoje.addDays(5));
    auto f = abreCarne();
    prepara(f.get(), 0);
    EXPECT_EQ(texto(f.get(), "EdtValPgto"), QStringLiteral("R$ 43,22"));
    dialogs->answerYes();
    digita(f.get(), {}, {}, QStringLiteral("0"));
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Paga"));
    EXPECT_EQ(scalar("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString(), QStringLiteral("Pago"));
}

TEST_F(Carnes, ABackDatedPaymentIsChargedForItsDate)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    auto f = abreCarne();
    prepara(f.get(), 0);
    Ui::type(f.get(), "EdtDataPgto", "09122026");
    Ui::key(f->EdtDataPgto, Qt::Key_Return);
    EXPECT_EQ(texto(f.get(), "EdtValPgto"), QStringLiteral("R$ 102,60"));
    dialogs->answerYes();
    digita(f.get(), QStringLiteral("09122026"), {}, QStringLiteral("0"));
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Paga"));
    EXPECT_EQ(scalar("SELECT DATA FROM CAIXA WHERE CODDOCUMENTO = 100").toDate(), Hoje.addDays(-4));
    EXPECT_DOUBLE_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODDOCUMENTO = 100").toDouble(), 102.6);
}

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
        exec("DELETE FROM CARNE");
        parcela(100, 1, Hoje.addDays(c.diasAteVencer), 100);
        parametros(QStringLiteral("ACEITA_DESC_ANTES = '%1', VALOR_DESC_ANTES = 0.5").arg(QLatin1String(c.aceita)).toLatin1().constData());
        auto f = abreCarne();
        prepara(f.get(), 0);
        EXPECT_EQ(texto(f.get(), "EdtValJuros"), QString::fromLatin1(c.desconto));
        EXPECT_EQ(texto(f.get(), "EdtValTot"), QString::fromLatin1(c.total));
    }
}

TEST_F(Carnes, RefusedPaymentsWriteNothing)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    enum Resposta { Nenhuma, Sim, Nao };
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
        dialogs->clear();
        if (c.resposta != Nenhuma)
            c.resposta == Sim ? dialogs->answerYes() : dialogs->answerNo();
        digita(f.get(), {}, QString::fromLatin1(c.valor), QString::fromLatin1(c.desconto));
        EXPECT_EQ(dialogs->last(), c.mensagem);
        EXPECT_FALSE(dialogs->pendingAnswers());
        EXPECT_EQ(pagamentos(), 0);
        EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Nao Paga"));
        EXPECT_TRUE(carne("ULT_PAGAME", 1).isNull());
    }
}

TEST_F(Carnes, UndoingAPaymentRecomputesTheInstalmentAndReopensTheSale)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    auto f = abreCarne();
    paga(f.get(), 0, QStringLiteral("60,00"));
    paga(f.get(), 0, QStringLiteral("43,00"));
    EXPECT_EQ(scalar("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString(), QStringLiteral("Pago"));
    ASSERT_EQ(f->GrdPgto->rowCount(), 2);

    // The last payment goes: the instalment is as the first one left it.
    f->GrdNP->selectRow(0);
    f->GrdPgto->selectRow(1);
    dialogs->answerYes();
    f->findChild<QAction *>(QStringLiteral("DesfazerPagamento1"))->trigger();
    EXPECT_EQ(pagamentos(), 1);
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Nao Paga"));
    EXPECT_DOUBLE_EQ(carne("VALOR_DEVI", 1).toDouble(), 43.0);
    EXPECT_DOUBLE_EQ(carne("VALOR_PAGO", 1).toDouble(), 60.0);
    EXPECT_EQ(carne("ULT_PAGAME", 1).toDate(), Hoje);
    EXPECT_EQ(scalar("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString(), QStringLiteral("Nao Pago"));

    // Undoing the first as well brings the instalment back to its start.
    f->GrdPgto->selectRow(0);
    dialogs->answerYes();
    f->findChild<QAction *>(QStringLiteral("DesfazerPagamento1"))->trigger();
    EXPECT_EQ(pagamentos(), 0);
    EXPECT_TRUE(carne("ULT_PAGAME", 1).isNull());
    EXPECT_DOUBLE_EQ(carne("VALOR_DEVI", 1).toDouble(), 100.0);
    prepara(f.get(), 0);
    EXPECT_EQ(texto(f.get(), "EdtValPgto"), QStringLiteral("R$ 103,00"));
}

TEST_F(Carnes, TheCollectorsCommissionIsAPercentOfTheCashReceived)
{
    parcela(100, 1, Hoje.addDays(3), 80);
    parametros("COMISS_COBRADOR = 'SIM'");
    exec("UPDATE FUNCIONARIOS SET COMISSAO = 0 WHERE CODIGO = 7");
    auto f = abreCarne();
    bool mostrou = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = static_cast<TFrmComissaoCobrador *>(w);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Comissao para Cobrador"));
            EXPECT_EQ(d->LblNome->text(), QStringLiteral("JOAO COBRADOR"));
            EXPECT_EQ(d->LblBairro->text(), QStringLiteral("BATEL"));
            EXPECT_EQ(d->DBEdit2->text(), QStringLiteral("100"));
            EXPECT_EQ(d->DBEdit5->text(), QStringLiteral("80,00"));
            Ui::type(d, "DBEdit6", "5");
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
    EXPECT_EQ(celula(f->GrdNP, 0, 7), QStringLiteral("Paga"));

    usuarioComBotoes(TFrmPgtDuplicata::Tela, {{4, "NAO"}});
    clica(f.get(), "SpeedButton1");
    EXPECT_EQ(dialogs->last(), negado());
}

TEST_F(Carnes, TwoWorkstationsPayingOneInstalmentStoreOnePayment)
{
    parcela(100, 1, Hoje.addDays(-10), 100);
    auto f = abreCarne();
    prepara(f.get(), 0);

    OutraEstacao outra(mainPath());
    Carne::Pedido p;
    p.carne = 100;
    p.numero = 1;
    p.data = Hoje;
    p.valor = R("103,00");
    p.empresa = 1;
    p.processo = 1;
    p.usuario = 1;
    p.hora = QStringLiteral("10:00:00");
    p.regras = {.multa = 2, .juroMensal = 3};
    p.hoje = Hoje;
    EXPECT_EQ(outra.executa([&](Transaction &tx) { Carne::registraPagamento(tx, p); }), QString());
    // This workstation confirms while the other still holds the instalment;
    // the other commits as soon as this one waits for it.
    outra.confirmaQuandoEsperando(QStringLiteral("UPDATE CARNE SET SITUACAO"));
    dialogs->answerYes();
    digita(f.get(), {}, QStringLiteral("103,00"), QStringLiteral("0"));
    outra.aguarda();
    EXPECT_TRUE(outra.viuEspera());
    EXPECT_EQ(dialogs->last(), QStringLiteral("Outra estação alterou os pagamentos desta parcela. "
                                              "Confira o débito e informe o pagamento novamente."));
    EXPECT_EQ(pagamentos(), 1);
    EXPECT_EQ(carne("SITUACAO", 1).toString(), QStringLiteral("Paga"));
    EXPECT_EQ(celula(f->GrdNP, 0, 7), QStringLiteral("Paga"));
}

// Pictures of the payment screen at 1024x768, for review (VENDRAL_SHOTS).
TEST_F(Carnes, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    parcela(100, 1, Hoje.addDays(-10), 100);
    parcela(100, 2, Hoje.addDays(31), 100);
    auto f = abreCarne();
    f->resize(1024, 768);
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), QDir(pasta).filePath(QStringLiteral("carne.png"))));
}
