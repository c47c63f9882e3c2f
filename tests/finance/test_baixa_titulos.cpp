// Settling titles by hand: the charges of a late receivable, the discount
// under the supervisor password, the partial payment and its remainder
// title, the cash rows of payables and receivables, the till change, the
// refusals, the undo, a cash row the database refuses, and two workstations
// on one title.
#include "finance/FixtureTitulos.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/EsperaBloqueio.h"
#include "core/IniFile.h"
#include "core/PasswordHash.h"
#include "finance/cash/logic/Caixa.h"
#include "finance/settlement/logic/BaixaTitulos.h"
#include "finance/settlement/screens/TFrmBaixaConta.h"

#include "support/OutraEstacao.h"
#include "ui/program/RegistroTelas.h"

#include <QDir>
#include <QLineEdit>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QTimer>
#include <barrier>
#include <limits>
#include <thread>

using namespace BaixaTitulos;

namespace {
const QDate Hoje(2026, 12, 13);
}

class BaixaTest : public TitulosTest {
protected:
    void SetUp() override
    {
        TitulosTest::SetUp();
        parametros({{"JURO", 3.0}, {"MULTA", 2.0}, {"INDICE", "1"}, {"SENHADESC", PasswordHash::make("segredo")}});
        // A late receivable of client 40 and a payable of supplier 10.
        tituloDe(7, Cliente, {{"CONT_CODCLIENTE", 40}, {"CONT_VALOR", 100.0}, {"CONT_DATAVENCIMENTO", QDate(2026, 12, 3)},
                              {"CONT_ESPECIFICACAO", 2}, {"CONT_CODCOBRANCA", 2}, {"CONT_NUMCHEQUE", "000123"},
                              {"CONT_DESCRICAO", "PARCELA 1"}});
        tituloDe(8, Fornecedor, {{"CONT_CODFORNECEDOR", 10}, {"CONT_VALOR", 100.0},
                                 {"CONT_DATAVENCIMENTO", QDate(2026, 12, 3)}, {"CONT_ESPECIFICACAO", 1},
                                 {"CONT_CODCOBRANCA", 1}, {"CONT_NUMCHEQUE", "CH-77/B"}});
    }

    void parametros(const QVariantMap &v)
    {
        QString erro;
        ASSERT_TRUE(DM->gravaParametros(v, &erro)) << erro.toStdString();
    }

    // The screen as the direct entry's "&Baixar" opens it.
    std::unique_ptr<TFrmBaixaConta> abreConta(int codigo)
    {
        auto f = std::make_unique<TFrmBaixaConta>();
        f->EditConta->setText(QString::number(codigo));
        f->Panel1->hide();
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        return f;
    }

    QVariant caixa(const char *col, int documento)
    {
        return scalar(QStringLiteral("SELECT ") + QLatin1String(col) + " FROM CAIXA WHERE CODDOCUMENTO = ?", {documento});
    }

    // The lock wait of "vendral.ini", taken as a workstation takes it: when it
    // connects.
    void esperaBloqueio(int segundos)
    {
        IniFile ini(Config::settingsPath());
        ini.setValue(QStringLiteral("BANCO"), QStringLiteral("TEMPO_BLOQUEIO"), QString::number(segundos));
        ASSERT_TRUE(ini.save());
        QString erro;
        ASSERT_TRUE(DM->conectaPrincipal(Config::databaseName(), &erro)) << erro.toStdString();
        ASSERT_EQ(EsperaBloqueio::segundos(), segundos);
    }

    Baixa baixaDe(int conta)
    {
        Baixa b;
        b.conta = conta;
        b.pagamento = Hoje;
        b.processo = 1;
        b.usuario = 1;
        b.empresa = 1;
        b.juroMensal = 3;
        b.multa = 2;
        return b;
    }
};

TEST(BaixaEncargos, InterestByTheDayAndTheFineOnce)
{
    struct Caso {
        QDate vencimento, pagamento;
        qint64 principal;
        int dias;
        qint64 juros, multa;
    } casos[] = {
        {QDate(2026, 12, 3), QDate(2026, 12, 13), 10000, 10, 100, 200}, // the worked example: 103.00
        {QDate(2026, 12, 13), QDate(2026, 12, 13), 10000, 0, 0, 0},     // paid on the due date
        {QDate(2026, 12, 20), QDate(2026, 12, 13), 10000, 0, 0, 0},     // paid early
        {QDate(2026, 11, 13), QDate(2026, 12, 13), 3333, 30, 100, 67},  // a month late, rounded cents
        // 20,50 at 3 % for 30 days: 61,5 cents, 61.4999… in a double; the
        // half goes up.
        {QDate(2026, 11, 13), QDate(2026, 12, 13), 2050, 30, 62, 41},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.vencimento.toString().toStdString() + " " + std::to_string(c.principal));
        const Encargos e = encargos(Dinheiro::deCentavos(c.principal), c.vencimento, c.pagamento, 3, 2);
        EXPECT_EQ(e.dias, c.dias);
        EXPECT_EQ(e.juros.centavos(), c.juros);
        EXPECT_EQ(e.multa.centavos(), c.multa);
    }
    EXPECT_EQ(vencimentoDoSaldo(QDate(2026, 12, 13), QDate(2026, 12, 3)), QDate(2026, 12, 13));
    EXPECT_EQ(vencimentoDoSaldo(QDate(2026, 12, 13), QDate(2026, 12, 20)), QDate(2026, 12, 20));
}

TEST(BaixaSenha, WrongRightNotSetAndAClearTextReplacedByItsHash)
{
    const QString hash = PasswordHash::make("segredo");
    QString novo;
    EXPECT_EQ(confereSenha("errada", hash, &novo), Senha::Errada);
    EXPECT_EQ(confereSenha("segredo", hash, &novo), Senha::Certa);
    EXPECT_TRUE(novo.isEmpty());
    EXPECT_EQ(confereSenha("", "", &novo), Senha::NaoDefinida);
    EXPECT_EQ(confereSenha("qualquer", "", &novo), Senha::NaoDefinida);
    EXPECT_EQ(confereSenha("segred", "segredo", &novo), Senha::Errada);
    EXPECT_TRUE(novo.isEmpty());
    EXPECT_EQ(confereSenha("segredo", "segredo", &novo), Senha::Certa);
    EXPECT_TRUE(PasswordHash::looksHashed(novo));
    EXPECT_TRUE(PasswordHash::verify("segredo", novo));
    EXPECT_TRUE(PasswordHash::looksHashed(senhaParaGravar("abc")));
    EXPECT_EQ(senhaParaGravar(""), QString());
}

// The worked example through the window: 103.00, a discount of 1.00 under
// the password, 50.00 paid, the remainder 52.00.
TEST_F(BaixaTest, WorkedExampleDiscountPartialPaymentAndRemainderTitle)
{
    auto f = abreConta(7);
    EXPECT_FALSE(f->Panel1->isVisible());
    EXPECT_EQ(f->Labeldiasatraso->text(), "10");
    EXPECT_EQ(f->LabelJuros->text(), "R$ 1,00");
    EXPECT_EQ(f->LabelMulta->text(), "R$ 2,00");
    EXPECT_EQ(f->LabelValTotal->text(), "R$ 103,00");
    EXPECT_EQ(f->NumTotalEncargos->text(), "R$ 103,00");

    dialogs->answerText("segredo");
    digita(f.get(), "DBEdit2Desconto", "1,00");
    digita(f.get(), "NumTotalEncargos", "50,00");
    EXPECT_EQ(dialogs->texts(),
              (QStringList{"Digite Senha para alterar Desconto:", "Senha Administrador Correta - Desconto Liberado !"}));
    dialogs->clear();
    dialogs->answerYes();
    digita(f.get(), "NumEditValorREC", "60,00");
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->texts().first().startsWith("Valor do débito inferior ao valor previsto"));
    EXPECT_EQ(f->valorparcial->text(), "R$ 52,00");
    f->Edit1CAIXA->setFocus();
    EXPECT_EQ(f->NumEditTroco->text(), "R$ 10,00");

    dialogs->clear();
    clica(f.get(), "Btnbaixar");
    EXPECT_EQ(dialogs->texts(), QStringList{"Conta Atualizada com sucesso!!"});

    EXPECT_EQ(coluna(7, "CONT_SITUACAO").toString(), "Paga");
    EXPECT_DOUBLE_EQ(coluna(7, "CONT_VALORJUROS").toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(coluna(7, "CONT_JUROS").toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(coluna(7, "CONT_DESCONTOJUROS").toDouble(), 1.0);
    EXPECT_EQ(coluna(7, "CONT_DESCRICAO").toString(), "Baixa Parcial");
    EXPECT_EQ(coluna(7, "CONT_DATAPAGA").toDate(), Hoje);
    EXPECT_DOUBLE_EQ(caixa("CCREDITO", 7).toDouble(), 50.0);
    EXPECT_EQ(caixa("DESCRICAO", 7).toString(), "Baixa Parcial [  - 40 ANA D'AV Rec.: 60,00 Troco: 10,00 ]");

    const int saldo = scalar("SELECT CONT_CODIGO FROM CONTA WHERE CONT_DESCRICAO = 'Saldo do Controle: 7'").toInt();
    ASSERT_GT(saldo, 8);
    EXPECT_DOUBLE_EQ(coluna(saldo, "CONT_VALOR").toDouble(), 52.0);
    EXPECT_EQ(coluna(saldo, "CONT_SITUACAO").toString(), "Nao Paga");
    EXPECT_EQ(coluna(saldo, "CONT_DATAVENCIMENTO").toDate(), Hoje); // the later of paid and due
    EXPECT_EQ(coluna(saldo, "CONT_CODCLIENTE").toInt(), 40);
    EXPECT_EQ(coluna(saldo, "CONT_NUMCHEQUE").toString(), "000123");
    // The remainder keeps the settled title's account heading, so it and the
    // cash row of its own settlement are reported under it.
    EXPECT_EQ(coluna(saldo, "CONT_ESPECIFICACAO").toInt(), 2);
    EXPECT_EQ(caixa("CA_CODIGOCONTA", 7).toInt(), 2);

    // Opened again, the settled title shows the amount that was received and
    // stored, not what settling it today would take.
    dialogs->clear();
    auto g = abreConta(7);
    EXPECT_EQ(g->findChild<QLineEdit *>("DBEditValorJuros")->text(), "R$ 50,00");
    EXPECT_EQ(g->findChild<QLineEdit *>("DBEditJuros")->text(), "R$ 3,00");
}

// Undoing a settlement reverses all of it in one go: the title is unpaid
// again, its cash row and its unpaid remainder title are gone, and rows of
// other documents stay. Once the remainder is paid the undo is refused.
TEST_F(BaixaTest, UndoReversesTheWholeSettlement)
{
    // A sale's cash row that happens to carry the same document number.
    exec("INSERT INTO CAIXA (CODCAIXA, DATA, CODDOCUMENTO, CCREDITO, DESCRICAO) VALUES (900, ?, 7, 10, ' A VISTA - X')",
         {Hoje});
    Baixa b = baixaDe(7);
    b.tomado = Dinheiro::deCentavos(5000);
    b.parcialConfirmada = true;
    BaixaTitulos::Resultado r;
    {
        Transaction tx(db());
        r = baixa(tx, b).valor();
        tx.commit();
    }
    ASSERT_GT(r.tituloSaldo, 0);
    ASSERT_EQ(linhas("CAIXA"), 2);

    struct Caso {
        bool saldoPago;
        QStringList mensagens;
        const char *situacao;
        int caixas;
        bool saldoFica;
    } casos[] = {
        {true, {mensagemSaldoPago(r.tituloSaldo)}, "Paga", 2, true},
        {false, {mensagemDesfeita()}, "Nao Paga", 1, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.saldoPago);
        exec("UPDATE CONTA SET CONT_SITUACAO = ? WHERE CONT_CODIGO = ?", {c.saldoPago ? "Paga" : "Nao Paga", r.tituloSaldo});
        dialogs->clear();
        auto f = abreConta(7);
        clica(f.get(), "BtnDesfazer");
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        EXPECT_EQ(coluna(7, "CONT_SITUACAO").toString(), c.situacao);
        EXPECT_EQ(linhas("CAIXA"), c.caixas);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONTA WHERE CONT_CODIGO = ?", {r.tituloSaldo}).toInt(), c.saldoFica ? 1 : 0);
    }
    EXPECT_EQ(scalar("SELECT CODCAIXA FROM CAIXA").toInt(), 900);
}

// A settlement made on a day whose till was closed since: that day's rows
// stay as closed, and the undo reverses the cash row on today's till, which
// must be open; otherwise the undo is refused and nothing changes.
TEST_F(BaixaTest, UndoAfterTheSettlementsTillWasClosedReversesOnTodaysTill)
{
    const QDate ontem = Hoje.addDays(-1);
    auto diaDoCaixa = [this](int codigo, const QDate &dia, const char *letra) {
        exec("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH, DESCRICAO, CCREDITO, DEBITO) "
             "VALUES (?, ?, 1, 1, ?, 'DIA', 0, 0)",
             {codigo, dia, letra});
    };
    auto somaDoDia = [this](const QDate &dia) {
        return scalar("SELECT SUM(COALESCE(CCREDITO, 0) - COALESCE(DEBITO, 0)) FROM CAIXA WHERE DATA = ?", {dia})
            .toDouble();
    };
    // Yesterday: the till opened, the receivable 7 partly paid (50,00 of
    // 102,00) and the payable 8 paid in full (100,00), the till closed.
    Clock::setFixed(QDateTime(ontem, QTime(10, 0)));
    diaDoCaixa(1, ontem, "A");
    BaixaTitulos::Resultado parcial, pagamento;
    {
        Transaction tx(db());
        Baixa b = baixaDe(7);
        b.pagamento = ontem;
        b.tomado = Dinheiro::deCentavos(5000);
        b.parcialConfirmada = true;
        parcial = baixa(tx, b).valor();
        b = baixaDe(8);
        b.pagamento = ontem;
        pagamento = baixa(tx, b).valor();
        tx.commit();
    }
    ASSERT_GT(parcial.tituloSaldo, 0);
    diaDoCaixa(50, ontem, "F");
    Clock::setFixed(QDateTime(Hoje, QTime(10, 0)));
    const double fechadoOntem = somaDoDia(ontem);
    const int linhasOntem = scalar("SELECT COUNT(*) FROM CAIXA WHERE DATA = ?", {ontem}).toInt();

    // Today's till not opened, then closed: refused, nothing changes.
    struct Recusa {
        const char *letras;
        QString mensagem;
    } recusas[] = {
        {"", QStringLiteral("Caixa não foi aberto ainda...")},
        {"AF", QStringLiteral("Caixa já foi fechado...")},
    };
    int codigo = 60;
    for (const Recusa &r : recusas) {
        SCOPED_TRACE(r.letras);
        exec("DELETE FROM CAIXA WHERE DATA = ?", {Hoje});
        for (const char *l = r.letras; *l; ++l)
            diaDoCaixa(++codigo, Hoje, QByteArray(1, *l).constData());
        dialogs->clear();
        auto f = abreConta(7);
        clica(f.get(), "BtnDesfazer");
        EXPECT_EQ(dialogs->texts(), QStringList{r.mensagem});
        EXPECT_EQ(coluna(7, "CONT_SITUACAO").toString(), "Paga");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONTA WHERE CONT_CODIGO = ?", {parcial.tituloSaldo}).toInt(), 1);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA WHERE DATA = ?", {Hoje}).toInt(), int(qstrlen(r.letras)));
    }

    // Today's till open: each undo writes its reversal there.
    exec("DELETE FROM CAIXA WHERE DATA = ?", {Hoje});
    diaDoCaixa(70, Hoje, "A");
    struct Caso {
        int conta;
        int linhaDaBaixa;
        double debito, credito; // of the reversal
    } casos[] = {
        {7, parcial.caixa, 50.0, 0.0},
        {8, pagamento.caixa, 0.0, 100.0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.conta);
        dialogs->clear();
        auto f = abreConta(c.conta);
        clica(f.get(), "BtnDesfazer");
        EXPECT_EQ(dialogs->texts(), QStringList{mensagemEstornada(ontem)});
        EXPECT_EQ(coluna(c.conta, "CONT_SITUACAO").toString(), "Nao Paga");
        const QString descricao =
            scalar("SELECT DESCRICAO FROM CAIXA WHERE CODCAIXA = ?", {c.linhaDaBaixa}).toString();
        ASSERT_FALSE(descricao.isEmpty()) << "the settlement's row stays on its closed day";
        QSqlQuery q = Sql::consulta(db(), QStringLiteral("SELECT DEBITO, CCREDITO, DESCRICAO, CODEMPRESA, PROCESSO, CA_CODIGOCONTA FROM CAIXA "
                               "WHERE DATA = ? AND CODDOCUMENTO = ?"),
                                    {Hoje, c.conta});
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.debito);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), c.credito);
        EXPECT_EQ(q.value(2).toString(), (QStringLiteral("Estorno ") + descricao).left(100));
        EXPECT_EQ(q.value(3).toInt(), 1);
        EXPECT_EQ(q.value(4).toInt(), 1);
        EXPECT_EQ(q.value(5), coluna(c.conta, "CONT_ESPECIFICACAO"));
        EXPECT_FALSE(q.next());
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONTA WHERE CONT_CODIGO = ?", {parcial.tituloSaldo}).toInt(), 0);
    EXPECT_DOUBLE_EQ(somaDoDia(ontem), fechadoOntem);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA WHERE DATA = ?", {ontem}).toInt(), linhasOntem);
    EXPECT_DOUBLE_EQ(somaDoDia(Hoje), -50.0 + 100.0);
}

// The 1.00 tolerance, an overpayment and a partial payment the user refused.
TEST_F(BaixaTest, AmountsTakenAgainstTheExpectedAmount)
{
    struct Caso2 {
        qint64 desconto, tomado;
        bool confirma;
        qint64 pago, saldo, descontoGravado;
    } tabela[] = {
        // Within the tolerance the title is settled in full: the cash book
        // gets what was received, the difference adds to the discount.
        {100, 10100, true, 10100, 0, 200},   // exactly 1.00 below
        {100, 10150, true, 10150, 0, 150},   // 0.50 below
        {100, 10099, true, 10099, 101, 100}, // 1.01 below: partial
        {100, 10099, false, 10200, 0, 100},  // partial refused: full at the expected amount
        {100, 10500, true, 10500, 0, 100},   // more than expected: what was paid
        {0, 5000, true, 5000, 5300, 0},      // no discount
    };
    for (int conta = 101; conta <= 106; ++conta)
        tituloDe(conta, Cliente, {{"CONT_CODCLIENTE", 40}, {"CONT_VALOR", 100.0},
                                  {"CONT_DATAVENCIMENTO", QDate(2026, 12, 3)}});
    int conta = 100;
    for (const Caso2 &c : tabela) {
        SCOPED_TRACE(c.tomado);
        ++conta;
        Baixa b = baixaDe(conta);
        b.desconto = Dinheiro::deCentavos(c.desconto);
        b.tomado = Dinheiro::deCentavos(c.tomado);
        b.parcialConfirmada = c.confirma;
        BaixaTitulos::Resultado r;
        {
            Transaction tx(db());
            r = baixa(tx, b).valor();
            tx.commit();
        }
        EXPECT_EQ(r.pago.centavos(), c.pago);
        EXPECT_EQ(r.saldo.centavos(), c.saldo);
        EXPECT_EQ(Dinheiro::doBanco(coluna(conta, "CONT_VALORJUROS")).centavos(), c.pago);
        EXPECT_EQ(Dinheiro::doBanco(caixa("CCREDITO", conta)).centavos(), c.pago);
        EXPECT_EQ(Dinheiro::doBanco(coluna(conta, "CONT_DESCONTOJUROS")).centavos(), c.descontoGravado);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONTA WHERE CONT_DESCRICAO = ?",
                         {QStringLiteral("Saldo do Controle: %1").arg(conta)})
                      .toInt(),
                  c.saldo > 0 ? 1 : 0);
    }
}

// Rates whose charges are no amount of money (not numbers, beyond what a
// column keeps) are refused with a message, on the screen and by the
// settlement itself, and nothing is written: they are never charged as 0,00.
TEST_F(BaixaTest, ChargesThatAreNoAmountAreRefusedNotZero)
{
    const QString mensagem = QStringLiteral("Os encargos de 10 dias sobre 100,00 não são um valor em dinheiro: "
                                            "confira os juros (1e+300 % ao mês) e a multa (2 %) dos parâmetros.");
    parametros({{"JURO", 1e300}});
    dialogs->clear();
    auto f = abreConta(7);
    EXPECT_EQ(dialogs->texts(), QStringList{mensagem});
    EXPECT_EQ(f->findChild<QLineEdit *>("DBEditJuros")->text(), "R$ 0,00");
    dialogs->clear();
    clica(f.get(), "Btnbaixar");
    EXPECT_TRUE(dialogs->texts().contains(mensagem)) << dialogs->texts().join('|').toStdString();
    EXPECT_FALSE(dialogs->texts().contains("Conta Atualizada com sucesso!!"));

    Baixa b = baixaDe(7);
    b.juroMensal = std::numeric_limits<double>::quiet_NaN();
    {
        Transaction tx(db());
        const auto r = baixa(tx, b);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.recusa().mensagem.startsWith("Os encargos de 10 dias sobre 100,00 não são um valor em dinheiro"))
            << r.recusa().mensagem.toStdString();
    }
    EXPECT_EQ(coluna(7, "CONT_SITUACAO").toString(), "Nao Paga");
    EXPECT_TRUE(coluna(7, "CONT_VALORJUROS").isNull());
    EXPECT_EQ(linhas("CAIXA"), 0);
}

// The cash rows of a payable and of a receivable, settled through the window.
TEST_F(BaixaTest, CashRowsOfPayableAndReceivable)
{
    struct Caso {
        int conta;
        QVariant debito, credito, marca;
        QString descricao;
        int especificacao, plano;
        QVariant parcela;
    } casos[] = {
        {8, 100.0, QVariant(), "S", "Pagamento [ 8 - ACME COMERCIO LTDA ]", 1, 1, QVariant()}, // cheque "CH-77/B"
        {7, QVariant(), 103.0, QVariant(), "Baixa [  - 40 ANA D'AVIL Rec.: 103,00 Troco: 0,00 ]", 2, 2, 123},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.conta);
        dialogs->clear();
        auto f = abreConta(c.conta);
        EXPECT_EQ(f->NumTotalEncargos->isVisible(), c.credito.isValid()); // receivables only
        clica(f.get(), "Btnbaixar");
        EXPECT_EQ(dialogs->texts(), QStringList{"Conta Atualizada com sucesso!!"});
        EXPECT_EQ(coluna(c.conta, "CONT_SITUACAO").toString(), "Paga");
        EXPECT_EQ(coluna(c.conta, "CONT_CODFUNCIONARIO").toInt(), 1);
        EXPECT_EQ(caixa("DEBITO", c.conta).isNull(), !c.debito.isValid());
        if (c.debito.isValid()) {
            EXPECT_DOUBLE_EQ(caixa("DEBITO", c.conta).toDouble(), c.debito.toDouble());
        }
        EXPECT_EQ(caixa("CCREDITO", c.conta).isNull(), !c.credito.isValid());
        if (c.credito.isValid()) {
            EXPECT_DOUBLE_EQ(caixa("CCREDITO", c.conta).toDouble(), c.credito.toDouble());
        }
        EXPECT_EQ(caixa("ABERTURA_FECH", c.conta).isNull(), !c.marca.isValid());
        EXPECT_EQ(caixa("ABERTURA_FECH", c.conta).toString(), c.marca.toString());
        EXPECT_EQ(caixa("DESCRICAO", c.conta).toString(), c.descricao);
        EXPECT_EQ(caixa("CA_CODIGOCONTA", c.conta).toInt(), c.especificacao);
        EXPECT_EQ(caixa("COD_TIPO_VENDA", c.conta).toInt(), c.plano);
        EXPECT_EQ(caixa("CODPARCELA", c.conta).isNull(), !c.parcela.isValid());
        if (c.parcela.isValid()) {
            EXPECT_EQ(caixa("CODPARCELA", c.conta).toInt(), c.parcela.toInt());
        }
        EXPECT_EQ(caixa("PROCESSO", c.conta).toInt(), 1);
        EXPECT_EQ(caixa("DATA", c.conta).toDate(), Hoje);
        EXPECT_EQ(caixa("COD_USUARIO", c.conta).toInt(), 1);
        EXPECT_EQ(caixa("CODEMPRESA", c.conta).toInt(), 1);
    }
}

// A payable's discount stays below the principal.
TEST_F(BaixaTest, PayableDiscountBelowThePrincipal)
{
    auto f = abreConta(8);
    for (const QString &d : {QStringLiteral("100,00"), QStringLiteral("150,00")}) {
        SCOPED_TRACE(d.toStdString());
        dialogs->clear();
        digita(f.get(), "DBEdit2Desconto", d);
        f->Edit1CAIXA->setFocus();
        EXPECT_EQ(dialogs->texts(), QStringList{"O valor do desconto não pode ser maior ou igual ao valor do débito!!!"});
    }
    dialogs->clear();
    clica(f.get(), "Btnbaixar"); // the field still holds 150,00
    EXPECT_EQ(dialogs->texts(), QStringList{"O valor do desconto não pode ser maior ou igual ao valor do débito!!!"});
    EXPECT_EQ(coluna(8, "CONT_SITUACAO").toString(), "Nao Paga");
    EXPECT_EQ(linhas("CAIXA"), 0);

    dialogs->clear();
    digita(f.get(), "DBEdit2Desconto", "99,99");
    clica(f.get(), "Btnbaixar");
    EXPECT_EQ(dialogs->texts(), QStringList{"Conta Atualizada com sucesso!!"});
    EXPECT_DOUBLE_EQ(caixa("DEBITO", 8).toDouble(), 0.01);
    EXPECT_DOUBLE_EQ(coluna(8, "CONT_VALORJUROS").toDouble(), 0.01);
}

// The receivable's discount: password wrong, not set, right (a stored clear
// text is replaced by its hash), and above the charges.
TEST_F(BaixaTest, DiscountUnderTheSupervisorPassword)
{
    struct Caso {
        QString armazenada, digitada;
        QStringList mensagens;
        QString total;
    } casos[] = {
        {"segredo", "errada", {"Digite Senha para alterar Desconto:", "Senha Administrador Errada"}, "R$ 103,00"},
        {"", "segredo", {"Digite Senha para alterar Desconto:", mensagemSenhaNaoDefinida()}, "R$ 103,00"},
        {"segredo", "segredo", {"Digite Senha para alterar Desconto:",
                                "Senha Administrador Correta - Desconto Liberado !"}, "R$ 102,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitada.toStdString() + " / " + c.armazenada.toStdString());
        parametros({{"SENHADESC", c.armazenada}});
        dialogs->clear();
        dialogs->answerText(c.digitada);
        auto f = abreConta(7);
        digita(f.get(), "DBEdit2Desconto", "1,00");
        f->NumTotalEncargos->setFocus();
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        EXPECT_EQ(f->NumTotalEncargos->text(), c.total);
    }
    const QString guardada = DM->parametro("SENHADESC").toString();
    EXPECT_TRUE(PasswordHash::looksHashed(guardada));
    EXPECT_TRUE(PasswordHash::verify("segredo", guardada));

    dialogs->clear();
    auto f = abreConta(7);
    digita(f.get(), "DBEdit2Desconto", "3,01");
    f->NumTotalEncargos->setFocus();
    EXPECT_EQ(dialogs->texts(), QStringList{"O valor do desconto não pode ser maior que o valor dos encargos !!!"});
}

// Another till: refused without the right, and without the password.
TEST_F(BaixaTest, TillChangeNeedsTheRightAndThePassword)
{
    struct Caso {
        QString direito; // grant of button 2
        QString senha;   // typed ("" : no prompt expected)
        int processo;    // till of the cash row, or 0: nothing written
    } casos[] = {
        {"NAO", "", 1},
        {"SIM", "errada", 0},
        {"SIM", "segredo", 5},
    };
    int conta = 200;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.direito.toStdString() + " " + c.senha.toStdString());
        exec("DELETE FROM USUARIO_BOTOES");
        exec("DELETE FROM USUARIO_TELA");
        exec("DELETE FROM USUARIO WHERE CODUSUARIO = 2");
        usuarioComBotoes(54, {{1, "SIM"}, {2, c.direito}});
        tituloDe(++conta, Fornecedor, {{"CONT_CODFORNECEDOR", 10}, {"CONT_VALOR", 10.0}});
        dialogs->clear();
        if (!c.senha.isEmpty())
            dialogs->answerText(c.senha);
        auto f = abreConta(conta);
        EXPECT_EQ(f->Edit1CAIXA->isEnabled(), c.direito == "SIM");
        f->Edit1CAIXA->setText("5"); // as if typed, also where the field refuses typing
        f->Edit1CAIXA->setFocus();
        clica(f.get(), "Btnbaixar");
        if (c.processo) {
            EXPECT_EQ(dialogs->texts().value(dialogs->texts().size() - 1), "Conta Atualizada com sucesso!!");
            EXPECT_EQ(caixa("PROCESSO", conta).toInt(), c.processo);
        } else {
            EXPECT_TRUE(dialogs->texts().contains("Senha Administrador Errada"));
            EXPECT_EQ(coluna(conta, "CONT_SITUACAO").toString(), "Nao Paga");
            EXPECT_FALSE(caixa("PROCESSO", conta).isValid());
        }
    }
}

// "Paga" and "Cancelada" are refused; the undo returns a paid title and
// leaves its cash row; "Gravar Alterações" stores without settling.
TEST_F(BaixaTest, RefusalsUndoAndStoreWithoutSettling)
{
    struct Caso {
        QString situacao, mensagem;
    } casos[] = {
        {"Paga", mensagemJaPaga()},
        {"Cancelada", mensagemCancelada()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.situacao.toStdString());
        exec("UPDATE CONTA SET CONT_SITUACAO = ? WHERE CONT_CODIGO = 8", {c.situacao});
        dialogs->clear();
        auto f = abreConta(8);
        clica(f.get(), "Btnbaixar");
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(coluna(8, "CONT_SITUACAO").toString(), c.situacao);
        EXPECT_EQ(linhas("CAIXA"), 0);
    }

    // Undo of a title that is not paid: refused.
    exec("UPDATE CONTA SET CONT_SITUACAO = 'Cancelada' WHERE CONT_CODIGO = 8");
    dialogs->clear();
    auto f = abreConta(8);
    clica(f.get(), "BtnDesfazer");
    EXPECT_EQ(dialogs->texts(), QStringList{"Somente uma conta \"Paga\" pode ter a baixa desfeita."});
    EXPECT_EQ(coluna(8, "CONT_SITUACAO").toString(), "Cancelada");

    // Settle 7, then undo it.
    dialogs->clear();
    auto g = abreConta(7);
    clica(g.get(), "Btnbaixar");
    ASSERT_EQ(coluna(7, "CONT_SITUACAO").toString(), "Paga");
    dialogs->clear();
    auto h = abreConta(7);
    clica(h.get(), "BtnDesfazer");
    EXPECT_EQ(dialogs->texts(), QStringList{mensagemDesfeita()});
    EXPECT_EQ(coluna(7, "CONT_SITUACAO").toString(), "Nao Paga");
    EXPECT_TRUE(coluna(7, "CONT_DATAPAGA").isNull());
    EXPECT_DOUBLE_EQ(coluna(7, "CONT_VALORJUROS").toDouble(), 0.0);
    EXPECT_EQ(linhas("CAIXA"), 0); // the settlement's cash row went with it

    dialogs->clear();
    clica(h.get(), "BitBtn1");
    EXPECT_EQ(dialogs->texts(), QStringList{"Conta Atualizada com Sucesso!!"});
    EXPECT_EQ(coluna(7, "CONT_DATAPAGA").toDate(), Hoje);
    EXPECT_EQ(coluna(7, "CONT_SITUACAO").toString(), "Nao Paga");
}

// The database refuses the cash row: the title stays "Nao Paga" and no
// remainder title is left behind.
TEST_F(BaixaTest, RefusedCashRowLeavesTheTitleUnpaid)
{
    exec("CREATE EXCEPTION E_SEM_CAIXA 'caixa recusado'");
    exec("CREATE TRIGGER T_SEM_CAIXA FOR CAIXA BEFORE INSERT AS BEGIN EXCEPTION E_SEM_CAIXA; END");
    auto f = abreConta(7);
    dialogs->answerYes();
    digita(f.get(), "NumTotalEncargos", "50,00");
    f->NumEditValorREC->setFocus();
    dialogs->clear();
    clica(f.get(), "Btnbaixar");
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_NE(dialogs->texts().first(), "Conta Atualizada com sucesso!!");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(coluna(7, "CONT_SITUACAO").toString(), "Nao Paga");
    EXPECT_TRUE(coluna(7, "CONT_DATAPAGA").isNull());
    EXPECT_EQ(linhas("CAIXA"), 0);
    EXPECT_EQ(linhas("CONTA WHERE CONT_DESCRICAO STARTING WITH 'Saldo do Controle'"), 0);
}

// The direct entry's "&Baixar" opens the settlement on its title, with the
// locating panel hidden; the entry then shows what the settlement wrote.
TEST_F(BaixaTest, OpenedFromTheDirectEntry)
{
    RegistroTelas::registra<TFrmBaixaConta>();
    exec("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH) VALUES (1, ?, 1, 1, 'A')", {Hoje});
    auto f = abreEspecie(Fornecedor);
    clica(f.get(), "NavProximo");
    ASSERT_EQ(f->tituloAtual(), 8);
    QString conta;
    bool painel = true;
    Ui::quandoModal(
        [&](QWidget *w) {
            conta = Ui::text(w, "EditConta");
            painel = !Ui::findWidget(w, "Panel1")->isHidden();
            Ui::click(w, "Btnbaixar");
        },
        "TFrmBaixaConta");
    clica(f.get(), "BtnBaixar");
    RegistroTelas::remove(QStringLiteral("TFrmBaixaConta"));
    EXPECT_EQ(conta, "8");
    EXPECT_FALSE(painel);
    EXPECT_EQ(dialogs->texts(), QStringList{"Conta Atualizada com sucesso!!"});
    EXPECT_EQ(coluna(8, "CONT_SITUACAO").toString(), "Paga");
    EXPECT_DOUBLE_EQ(caixa("DEBITO", 8).toDouble(), 100.0);
}

TEST_F(BaixaTest, UnknownTitleAndScreenshot)
{
    auto f = std::make_unique<TFrmBaixaConta>();
    f->show();
    QApplication::processEvents();
    EXPECT_TRUE(f->Panel1->isVisible());
    Ui::type(f.get(), "EditConta", "999");
    clica(f.get(), "BitBtn4");
    EXPECT_EQ(dialogs->texts(), QStringList{"Conta NÃO Encontrada!!"});
    Ui::type(f.get(), "EditConta", "7");
    Ui::key(f->EditConta, Qt::Key_Return);
    EXPECT_FALSE(f->Panel1->isVisible());
    EXPECT_EQ(f->LabelValTotal->text(), "R$ 103,00");

    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    QDir().mkpath(pasta);
    for (int conta : {7, 8}) {
        auto g = abreConta(conta);
        g->resize(1024, 700);
        QApplication::processEvents();
        EXPECT_TRUE(Ui::grab(g.get(), pasta + QStringLiteral("/baixa_conta_%1.png").arg(conta)));
    }
}

// Another workstation holds the title (changed, not committed): "&Baixar" and
// "Gravar Alterações" wait no longer than the lock wait of the settings, say
// that another workstation is busy and write nothing; the window goes on, and
// once the other side lets go the same click goes through.
TEST_F(BaixaTest, ATitleHeldByAnotherWorkstationIsRefusedWithinTheLockWait)
{
    esperaBloqueio(1);
    const struct {
        const char *botao;
        int conta;
        const char *feito;
    } casos[] = {{"Btnbaixar", 8, "Conta Atualizada com sucesso!!"}, {"BitBtn1", 7, "Conta Atualizada com Sucesso!!"}};
    auto estado = [this](int conta) {
        return QStringList{coluna(conta, "CONT_SITUACAO").toString(), coluna(conta, "CONT_DATAPAGA").toString(),
                           coluna(conta, "CONT_NUMERODOC").toString(), QString::number(linhas("CAIXA")),
                           QString::number(linhas("CONTA"))};
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.botao);
        auto f = abreConta(c.conta);
        const QStringList antes = estado(c.conta);
        OutraEstacao outra(mainPath());
        ASSERT_EQ(outra.executa([&c](Transaction &tx) {
            Sql::executa(tx, QStringLiteral("UPDATE CONTA SET CONT_NUMERODOC = 'EM USO' WHERE CONT_CODIGO = ?"),
                         {c.conta});
        }),
                  QString());
        bool laco = false;
        QTimer::singleShot(0, [&laco] { laco = true; });
        dialogs->clear();
        QElapsedTimer tempo;
        tempo.start();
        clica(f.get(), c.botao);
        EXPECT_LT(tempo.elapsed(), 10000);
        EXPECT_EQ(dialogs->texts(), QStringList{EsperaBloqueio::mensagemOcupado()});
        QApplication::processEvents();
        EXPECT_TRUE(laco);
        EXPECT_TRUE(f->isVisible());
        outra.desfaz();
        EXPECT_EQ(estado(c.conta), antes);

        dialogs->clear();
        clica(f.get(), c.botao);
        EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.feito)});
        EXPECT_EQ(coluna(c.conta, "CONT_DATAPAGA").toDate(), Hoje);
    }
    EXPECT_EQ(coluna(8, "CONT_SITUACAO").toString(), "Paga");
    EXPECT_EQ(coluna(7, "CONT_SITUACAO").toString(), "Nao Paga");
    EXPECT_EQ(linhas("CAIXA"), 1);
}

// Two workstations settle one title. The one that comes second reads that the
// title was already settled, whether it waited for the first one's row or
// began before the first one committed; the title is settled once, with one
// cash row.
TEST_F(BaixaTest, TwoWorkstationsSettlingOneTitleTheSecondReadsThatItIsSettled)
{
    const QString outraBaixou = mensagemJaPaga() + QStringLiteral("\nOutra estação baixou esta conta enquanto ela estava nesta tela.");

    // On the screen: the other workstation settles while this one waits for
    // the title's row (its commit, not the lock wait, ends the wait).
    esperaBloqueio(60);
    {
        auto f = abreConta(8);
        OutraEstacao outra(mainPath());
        ASSERT_EQ(outra.executa([this](Transaction &tx) { baixa(tx, baixaDe(8)); }), QString());
        outra.confirmaQuandoEsperando(QStringLiteral("WITH LOCK"));
        dialogs->clear();
        clica(f.get(), "Btnbaixar");
        outra.aguarda();
        EXPECT_TRUE(outra.viuEspera());
        EXPECT_EQ(dialogs->texts(), QStringList{outraBaixou});
        EXPECT_EQ(Ui::text(f.get(), "DBComboSituacao"), "Paga");
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_EQ(coluna(8, "CONT_SITUACAO").toString(), "Paga");
    EXPECT_EQ(linhas("CAIXA WHERE CODDOCUMENTO = 8"), 1);

    // In the settlement itself: this one's transaction began before the other
    // one committed.
    {
        OutraEstacao outra(mainPath());
        bool primeira = true;
        QString erro;
        try {
            emTransacao(db(), [&](Transaction &tx) {
                if (primeira) {
                    primeira = false;
                    ASSERT_EQ(outra.executa([this](Transaction &t) { baixa(t, baixaDe(7)); }), QString());
                    ASSERT_EQ(outra.confirma(), QString());
                }
                if (const auto r = baixa(tx, baixaDe(7)); !r)
                    erro = r.recusa().mensagem;
            });
        } catch (const DbError &e) {
            erro = e.text();
        }
        EXPECT_EQ(erro, mensagemJaPaga());
    }
    EXPECT_EQ(coluna(7, "CONT_SITUACAO").toString(), "Paga");
    EXPECT_EQ(linhas("CAIXA WHERE CODDOCUMENTO = 7"), 1);
}

// Thirty titles, two workstations settling each at the same moment: every
// title is settled once with one cash row, and the other workstation always
// reads that it was already settled.
TEST_F(BaixaTest, ThirtyRacesOfTwoWorkstationsSettleEachTitleOnce)
{
    constexpr int Titulos = 30;
    for (int i = 0; i < Titulos; ++i)
        tituloDe(100 + i, Fornecedor, {{"CONT_CODFORNECEDOR", 10}, {"CONT_VALOR", 10.0 + i}});
    std::barrier largada(2);
    QStringList resultados[2];
    std::vector<std::thread> estacoes;
    for (int e = 0; e < 2; ++e) {
        estacoes.emplace_back([&, e] {
            const QString nome = QStringLiteral("estacao%1").arg(e);
            {
                QString erro;
                QSqlDatabase c = TDM::openConnection(nome, mainPath(), &erro);
                for (int i = 0; i < Titulos; ++i) {
                    largada.arrive_and_wait();
                    if (!c.isOpen()) {
                        resultados[e] << erro;
                        continue;
                    }
                    try {
                        const auto r =
                            emTransacaoVerificada(c, [&](Transaction &tx) { return baixa(tx, baixaDe(100 + i)); });
                        resultados[e] << (r ? QStringLiteral("baixou") : r.recusa().mensagem);
                    } catch (const DbError &x) {
                        resultados[e] << x.text();
                    }
                }
                c.close();
            }
            QSqlDatabase::removeDatabase(nome);
        });
    }
    for (auto &t : estacoes)
        t.join();
    ASSERT_EQ(resultados[0].size(), Titulos);
    ASSERT_EQ(resultados[1].size(), Titulos);
    for (int i = 0; i < Titulos; ++i) {
        SCOPED_TRACE(i);
        QStringList par{resultados[0][i], resultados[1][i]};
        par.sort();
        EXPECT_EQ(par, (QStringList{mensagemJaPaga(), QStringLiteral("baixou")}));
        EXPECT_EQ(coluna(100 + i, "CONT_SITUACAO").toString(), "Paga");
        EXPECT_EQ(linhas(QStringLiteral("CAIXA WHERE CODDOCUMENTO = %1").arg(100 + i)), 1);
    }
}
