// The till day of the cash book: every state against every operation, as
// the user presses the buttons and answers the entry form; tills and
// companies kept apart; two workstations sharing a till at the same
// moment; the period totals and the summary by account heading.
#include "finance/CaixaFixture.h"

#include "finance/cash/screens/TFrmGerenciaCaixa.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "support/Operacao.h"
#include "ui/TFrmInterValDatas.h"

#include <QDateEdit>
#include <QTableView>
#include "core/Sql.h"
#include <QSqlDatabase>
#include <atomic>
#include <optional>
#include <mutex>
#include <thread>

namespace {

using Caixa::Operacao;

// Each state stands for a mix of two rows of today, for company 1 and till 1: neither, an "A" row
// alone, an "A" and an "F" row, or an "F" row alone. The last one is possible because a day may be
// closed without having been opened.
enum class Estado { NaoAberto, Aberto, Fechado, FechadoSemAbertura };

// One line of the table: the state set up, the button pressed and the outcome. The outcome is a
// new row marked marca when mensagem is empty, or that one message and no new row.
struct Caso {
    Estado estado;
    const char *botao;
    const char *marca;    // the kind of row written
    const char *mensagem; // or the refusal shown (empty: written)
};

// Tests here start from a known day: poeEstado empties CAIXA and writes fixed codes, so a test can
// load a row by its number. Code 3 is yesterday's opening.
class CaixaDia : public CaixaTest {
protected:
    // Writes code 1 for an opening and code 2 for a closing as the state needs, and code 3 in any
    // case. Since code 3 is itself an "A" row, a count of openings that takes in other days is one
    // higher than today's.
    void poeEstado(Estado e)
    {
        // The table test calls this once per case, so the rows of the case before must go first,
        // or their marks would decide the next outcome.
        exec("DELETE FROM CAIXA");
        if (e == Estado::Aberto || e == Estado::Fechado)
            linha(1, Hoje, 1, 1, "A", 10000, 0, Vendas, "ABERTURA DO CAIXA");
        // The closing takes out the same 100,00 that the opening brought in, so a day with both
        // rows balances to zero.
        if (e == Estado::Fechado || e == Estado::FechadoSemAbertura)
            linha(2, Hoje, 1, 1, "F", 0, 10000, Despesas, "FECHAMENTO DO CAIXA");
        // Another day's rows never count.
        linha(3, Hoje.addDays(-1), 1, 1, "A", 5000, 0, Vendas);
    }
};

TEST_F(CaixaDia, EachStateAgainstEachOperation)
{
    // Four states times four buttons. The order of the checks shows in the messages: with both
    // rows present, opening answers "está Fechado", not "já Aberto", and a withdrawal or supply on
    // a day closed without an opening is told that the day was not opened. Closing needs no
    // opening.
    const std::vector<Caso> casos{
        {Estado::NaoAberto, "BtnAbreCaixa", "A", ""},
        {Estado::NaoAberto, "BtnFechaCaixa", "F", ""},
        {Estado::NaoAberto, "BtnSangria", "S", "Caixa não foi aberto ainda..."},
        {Estado::NaoAberto, "BitBtn1", "S", "Caixa não foi aberto ainda..."},
        {Estado::Aberto, "BtnAbreCaixa", "A", "Caixa já Aberto!!!"},
        {Estado::Aberto, "BtnFechaCaixa", "F", ""},
        {Estado::Aberto, "BtnSangria", "S", ""},
        {Estado::Aberto, "BitBtn1", "S", ""},
        {Estado::Fechado, "BtnAbreCaixa", "A", "Caixa está Fechado!!"},
        {Estado::Fechado, "BtnFechaCaixa", "F", "Caixa já Fechado!!!"},
        {Estado::Fechado, "BtnSangria", "S", "Caixa já foi fechado..."},
        {Estado::Fechado, "BitBtn1", "S", "Caixa já foi fechado..."},
        {Estado::FechadoSemAbertura, "BtnAbreCaixa", "A", "Caixa está Fechado!!"},
        {Estado::FechadoSemAbertura, "BtnFechaCaixa", "F", "Caixa já Fechado!!!"},
        {Estado::FechadoSemAbertura, "BtnSangria", "S", "Caixa não foi aberto ainda..."},
        {Estado::FechadoSemAbertura, "BitBtn1", "S", "Caixa não foi aberto ainda..."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.botao) + " in state " + std::to_string(int(c.estado)));
        poeEstado(c.estado);
        auto f = abre<TFrmGerenciaCaixa>();
        // The count is taken before the click and compared afterwards, because yesterday's opening
        // is counted too: opening an unopened day goes from 1 to 2, not from 0 to 1.
        const int antes = contaMarca(QString::fromLatin1(c.marca));
        const bool escreve = QString::fromUtf8(c.mensagem).isEmpty();
        // Opening and BitBtn1, the supply, bring money in and are answered in the credit field;
        // closing and withdrawal use the debit field. QByteArray makes this a comparison of the
        // text; == between two const char pointers would compare addresses.
        const bool credito = QByteArray(c.botao) == "BtnAbreCaixa" || QByteArray(c.botao) == "BitBtn1";
        // The answer has to be in place before the click, as the entry form is modal and is
        // answered while the click is still running. A refused case gets no answer, since its form
        // should not appear.
        if (escreve)
            respondeLancamento({{QStringLiteral("DBEditDescricao"), QStringLiteral("TROCO")},
                                {credito ? QStringLiteral("DBEditCredito") : QStringLiteral("DBEditDebito"),
                                 QStringLiteral("50,00")}},
                               credito ? Suprimentos : Sangrias);
        // Drops whatever was shown while the screen opened, so that the texts compared below come
        // from the click alone.
        dialogs->clear();
        clica(f.get(), c.botao);
        if (escreve) {
            EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
            EXPECT_EQ(contaMarca(QString::fromLatin1(c.marca)), antes + 1);
        } else {
            // Comparing the whole list also fails when a second message follows the refusal.
            EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.mensagem)});
            EXPECT_EQ(contaMarca(QString::fromLatin1(c.marca)), antes);
        }
    }
}

// Follows one day from opening to closing and checks what the operations fill in by themselves:
// description, document, date, user, company and till.
TEST_F(CaixaDia, RowsWrittenCarryTheDayOperationsPresets)
{
    poeEstado(Estado::NaoAberto);
    linha(10, Hoje, 1, 1, "", 30000, 4550, Vendas); // the day's movement before the closing
    auto f = abre<TFrmGerenciaCaixa>();

    // Only the credit and the heading are answered. The description expected below is therefore
    // the preset of the operation, not something typed.
    respondeLancamento({{QStringLiteral("DBEditCredito"), QStringLiteral("200,00")}}, Suprimentos);
    clica(f.get(), "BtnAbreCaixa");
    // The date condition is needed because yesterday's "A" row is also in the table and could be
    // the one fetched.
    QSqlQuery a = Sql::consulta(db(), "SELECT DESCRICAO, CODDOCUMENTO, CCREDITO, CA_CODIGOCONTA, DATA, COD_USUARIO, "
                                      "CODEMPRESA, PROCESSO FROM CAIXA WHERE ABERTURA_FECH = 'A' AND DATA = ?",
                                {Hoje});
    ASSERT_TRUE(a.next());
    EXPECT_EQ(a.value(0).toString(), QStringLiteral("ABERTURA DO CAIXA"));
    EXPECT_EQ(a.value(1).toInt(), 0);
    EXPECT_DOUBLE_EQ(a.value(2).toDouble(), 200.0);
    EXPECT_EQ(a.value(3).toInt(), int(Suprimentos));
    EXPECT_EQ(a.value(4).toDate(), Hoje);
    EXPECT_EQ(a.value(5).toInt(), 1);
    EXPECT_EQ(a.value(6).toInt(), 1);
    EXPECT_EQ(a.value(7).toInt(), 1);
    // The list shows today's rows with the opening.
    EXPECT_EQ(f->linhasListadas(), 2);
    EXPECT_EQ(texto(f.get(), "DBEdit4"), QStringLiteral("454,50"));

    // Closing proposes the day's balance: 300,00 + 200,00 - 45,50.
    QString proposto;
    // Written out instead of using respondeLancamento, because the proposed debit must be read
    // before the form is confirmed. The debit is left as proposed, and only the heading is typed.
    Ui::quandoModal(
        [&](QWidget *w) {
            proposto = Ui::text(w, "DBEditDebito");
            EXPECT_FALSE(Ui::findWidget(w, "DBEditCredito")->isEnabled());
            EXPECT_EQ(Ui::text(w, "Label10"), QStringLiteral("Fechamento"));
            Ui::type(w, "DBEdit2", QString::number(Sangrias));
            Ui::click(w, "BitBtn1");
        },
        "TFrmLancaCaixa");
    clica(f.get(), "BtnFechaCaixa");
    // Also shows that the handler ran: had the form not opened, proposto would still be empty.
    EXPECT_EQ(proposto, QStringLiteral("454,50"));
    // The closing row debits the 454,50 proposed, so the balance of the day drops to zero.
    EXPECT_EQ(texto(f.get(), "DBEdit4"), QStringLiteral("0,00"));

    // Leaving the entry form writes nothing.
    exec("DELETE FROM CAIXA WHERE ABERTURA_FECH = 'F'");
    // The "F" row was deleted just before, otherwise the click would be refused as already closed
    // and there would be no entry form to leave.
    Ui::quandoModal([](QWidget *w) { Ui::key(Ui::findWidget(w, "BtnCancelar"), Qt::Key_Escape); }, "TFrmLancaCaixa");
    clica(f.get(), "BtnFechaCaixa");
    EXPECT_EQ(contaMarca("F"), 0);
}

// The day is open, so its state allows both operations, and the only thing that can stop one is
// the user's grant.
TEST_F(CaixaDia, SupplyAsksNoGrantWithdrawalDoes)
{
    poeEstado(Estado::Aberto);
    usuarioComBotoes(13, {{11, "NAO"}});
    auto f = abre<TFrmGerenciaCaixa>();
    dialogs->clear();
    clica(f.get(), "BtnSangria");
    EXPECT_EQ(dialogs->texts(), QStringList{negado()});
    respondeLancamento({{QStringLiteral("DBEditDescricao"), QStringLiteral("TROCO")},
                        {QStringLiteral("DBEditCredito"), QStringLiteral("10")}},
                       Suprimentos);
    dialogs->clear();
    clica(f.get(), "BitBtn1");
    EXPECT_TRUE(dialogs->texts().isEmpty());
    // The single "S" row is the supply; the denied withdrawal has left none.
    EXPECT_EQ(contaMarca("S"), 1);
}

TEST_F(CaixaDia, TillsAndCompaniesKeepTheirOwnDays)
{
    // Registers an opening of 100,00 straight through registraOperacao, without the screen, so
    // that company and till can be chosen freely.
    auto abertura = [](int empresa, int processo) {
        Caixa::Lancamento l = Caixa::novoLancamento(Operacao::Abertura, empresa, processo);
        l.credito = Dinheiro::deCentavos(10000);
        l.especificacao = int(Vendas);
        return emUmaTransacao([&](Transaction &tx) { return Caixa::registraOperacao(tx, Operacao::Abertura, l); });
    };
    abertura(1, 1);
    for (const auto &[empresa, processo] : std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {2, 2}}) {
        // Company and till are put into one number for the trace: company 2, till 1 shows as 21.
        SCOPED_TRACE(empresa * 10 + processo);
        // Read before the opening is tried: a till must still count as unopened although others
        // were opened on the same date.
        const Caixa::Dia d = Caixa::diaDoCaixa(db(), Hoje, empresa, processo);
        EXPECT_FALSE(d.aberto);
        EXPECT_TRUE(abertura(empresa, processo).ok());
    }
    // Company 2, till 2 was opened in the last round of the loop, so a second opening must be
    // refused.
    const Resultado<int> outra = abertura(2, 2);
    ASSERT_FALSE(outra.ok());
    EXPECT_EQ(outra.recusa().mensagem, QStringLiteral("Caixa já Aberto!!!"));
    // One opening before the loop and three inside it; the refused one adds nothing.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'A'").toInt(), 4);

    // The screen writes for the session company and this workstation's till
    // even after a period search showed another company.
    exec("DELETE FROM CAIXA");
    auto f = abre<TFrmGerenciaCaixa>();
    f->mostraPeriodo({Hoje, Hoje, 2, 7});
    respondeLancamento({{QStringLiteral("DBEditCredito"), QStringLiteral("1")}}, Vendas);
    clica(f.get(), "BtnAbreCaixa");
    EXPECT_EQ(contaMarca("A", 1, 1), 1);
    // The count over the whole table proves that nothing was written for company 2, till 7, the
    // pair last shown on the screen.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA").toInt(), 1);
}

// An opening moved onto a day that has one is refused with the day's
// message, and the row keeps its date.
TEST_F(CaixaDia, AnOpeningMovedOntoAnOpenedDayIsRefused)
{
    poeEstado(Estado::Aberto);
    Caixa::Lancamento l = Caixa::leLancamento(db(), 3);
    // Stops here if the row was not loaded, since the change below would then be tried on
    // something other than yesterday's opening.
    ASSERT_EQ(l.codigo, 3);
    l.data = Hoje;
    const Resultado<> r =
        emTransacaoVerificada(db(), [&](Transaction &tx) { return Caixa::alteraLancamento(tx, l); });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.recusa().mensagem, QStringLiteral("Caixa já Aberto!!!"));
    EXPECT_EQ(scalar("SELECT DATA FROM CAIXA WHERE CODCAIXA = 3").toDate(), Hoje.addDays(-1));
    // Today's opening and yesterday's are both still there, so the refusal neither merged nor
    // removed a row.
    EXPECT_EQ(contaMarca("A"), 2);
}

// A row another workstation removed: altering it is refused with the
// reason (shown as an error, as it always was) and nothing is written.
TEST_F(CaixaDia, AnEntryRemovedMeanwhileIsRefusedAndNothingWritten)
{
    poeEstado(Estado::Aberto);
    // The entry is loaded before the row is deleted, which leaves the same stale copy that a user
    // would have on the form.
    Caixa::Lancamento l = Caixa::leLancamento(db(), 3);
    ASSERT_EQ(l.codigo, 3);
    exec("DELETE FROM CAIXA WHERE CODCAIXA = 3");
    l.descricao = QStringLiteral("ALTERADO");
    // Declared outside the macro because EXPECT_NO_THROW puts its statement in a block of its own,
    // and the result is read after it.
    Resultado<> r;
    EXPECT_NO_THROW(
        r = emTransacaoVerificada(db(), [&](Transaction &tx) { return Caixa::alteraLancamento(tx, l); }));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.recusa().mensagem, QStringLiteral("Lançamento não encontrado: outra estação pode tê-lo excluído."));
    EXPECT_EQ(r.recusa().tipo, Dialogs::Kind::Error);
    // The open state writes codes 1 and 3. With 3 deleted, one row must remain; two would mean
    // that the alteration had put the removed row back.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA WHERE DESCRICAO = 'ALTERADO'").toInt(), 0);
}

// Two workstations sharing till 1 open (then close) the same day at once:
// the database keeps one row, and the other workstation is told why.
TEST_F(CaixaDia, TwoWorkstationsCannotBothOpenOrBothClose)
{
    // The closing round works on the day opened by the first round, since the table is not emptied
    // in between.
    for (const Operacao op : {Operacao::Abertura, Operacao::Fechamento}) {
        SCOPED_TRACE(int(op));
        // Start gate for the two threads: each adds one when it is ready and waits until the count
        // reaches 2.
        std::atomic<int> prontos{0};
        std::atomic<int> gravados{0};
        std::atomic<int> falhas{0};
        QStringList recusas;
        // Guards recusas, since a QStringList may not be changed by two threads at once. The
        // counters are atomic and need no lock.
        std::mutex m;
        std::vector<std::thread> ts;
        for (int t = 0; t < 2; ++t) {
            // The captures by reference hold because the threads are joined before these locals go
            // out of scope; t is copied because the loop goes on changing it.
            ts.emplace_back([&, t] {
                // A Qt database connection may only be used by the thread that created it, so each
                // thread opens its own under its own name.
                const QString nome = QStringLiteral("estacao%1").arg(t);
                {
                    // The block ends the life of c before removeDatabase is called below; Qt
                    // requires that no QSqlDatabase object still refers to a connection being
                    // removed.
                    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
                    c.setDatabaseName(mainPath());
                    c.setUserName(Config::dbUser());
                    c.setPassword(Config::dbPassword());
                    c.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
                    if (!c.open()) {
                        ++falhas;
                        // Counted as ready even though it failed, otherwise the other thread would
                        // wait at the gate forever.
                        ++prontos;
                    } else {
                        Caixa::Lancamento l = Caixa::novoLancamento(op, 1, 1);
                        l.credito = Dinheiro::deCentavos(op == Operacao::Abertura ? 10000 : 0);
                        l.especificacao = int(Vendas);
                        l.usuario = 1 + t;
                        // Both start their transaction before either writes.
                        Transaction tx(c);
                        // The result is not used. The read makes each transaction look at the day
                        // before the gate opens, while the other's row does not exist yet, which
                        // is the situation that lets both believe they may write.
                        Caixa::diaDoCaixa(tx, Hoje, 1, 1);
                        ++prontos;
                        while (prontos.load() < 2)
                            std::this_thread::yield();
                        try {
                            // Optional because the result comes either from the first attempt or
                            // from the repeat after a conflict.
                            std::optional<Resultado<int>> r;
                            try {
                                r = Caixa::registraOperacao(tx, op, l);
                                tx.commit();
                            } catch (const ConflitoConcorrente &) {
                                // The losing transaction cannot go on, so it is rolled back and
                                // the operation is repeated in a new one. That one can see the
                                // winner's row and returns the usual refusal instead of a database
                                // error.
                                tx.rollback();
                                r = emTransacaoVerificada(
                                    c, [&](Transaction &t2) { return Caixa::registraOperacao(t2, op, l); });
                            }
                            if (r->ok()) {
                                ++gravados;
                            } else {
                                std::lock_guard<std::mutex> g(m);
                                recusas << r->recusa().mensagem;
                            }
                        } catch (const DbError &e) {
                            // Reported here because an exception that leaves a thread function
                            // ends the whole test program.
                            ADD_FAILURE() << e.text().toStdString();
                            ++falhas;
                        }
                        c.close();
                    }
                }
                QSqlDatabase::removeDatabase(nome);
            });
        }
        // The lists and counters are read only after both threads have ended, so the checks below
        // need no lock.
        for (auto &t : ts)
            t.join();
        EXPECT_EQ(falhas.load(), 0);
        EXPECT_EQ(gravados.load(), 1);
        const QString marca = op == Operacao::Abertura ? QStringLiteral("A") : QStringLiteral("F");
        EXPECT_EQ(contaMarca(marca), 1);
        // Exactly one refusal, worded for the operation of this round: the losing station gets the
        // same message as a user who comes too late.
        EXPECT_EQ(recusas, QStringList{op == Operacao::Abertura ? QStringLiteral("Caixa já Aberto!!!")
                                                                 : QStringLiteral("Caixa já Fechado!!!")});
    }
}

// ---------------------------------------------------------------- period and summary

class CaixaPeriodo : public CaixaTest {
protected:
    // Amounts are whole centavos, so 10 is 0,10. The heading is a QVariant so that a row can have
    // none at all.
    struct Mov {
        QDate data;
        int empresa, processo;
        qint64 credito, debito;
        QVariant especificacao;
    };
    // The fixture: November's rows of company 1, till 1, and rows that a
    // search for them must leave out.
    std::vector<Mov> movimentos() const
    {
        // Offsets count from 1 November, so 29 is the 30th, the last day searched, while 30 and -1
        // fall just outside on 1 December and 31 October. Both ends of the interval are thereby
        // tested.
        const QDate d(2026, 11, 1);
        return {
            {d, 1, 1, 10, 0, Vendas},                  // amounts whose doubles do not add up exactly
            {d, 1, 1, 20, 0, Vendas},
            {d.addDays(3), 1, 1, 123456789, 0, Vendas},
            {d.addDays(3), 1, 1, 0, 33333, Despesas},
            {d.addDays(10), 1, 1, 0, 1, Sangrias},
            {d.addDays(29), 1, 1, 70007, 0, QVariant()}, // no heading
            {d.addDays(29), 1, 1, 500, 250, 99},          // a heading that no longer exists
            {d.addDays(30), 1, 1, 99999, 0, Vendas},    // December
            {d.addDays(-1), 1, 1, 99999, 0, Vendas},    // October
            {d.addDays(5), 2, 1, 88888, 0, Vendas},     // other company
            {d.addDays(5), 1, 2, 77777, 0, Vendas},     // other till
        };
    }
    void SetUp() override
    {
        CaixaTest::SetUp();
        // Codes follow the order of the list, so the first movement, 0,10 on 1 November, has the
        // lowest.
        int codigo = 0;
        for (const Mov &m : movimentos())
            linha(codigo++, m.data, m.empresa, m.processo, QString(), m.credito, m.debito, m.especificacao);
    }
    Caixa::Totais esperado() const
    {
        // Adds up the list itself in whole centavos, without the database, so the totals read from
        // the screen and the summary are checked against an independent sum. Testing the month is
        // enough because the rows all lie in 2026.
        Caixa::Totais t;
        for (const Mov &m : movimentos())
            if (m.empresa == 1 && m.processo == 1 && m.data.month() == 11) {
                t.creditos += Dinheiro::deCentavos(m.credito);
                t.debitos += Dinheiro::deCentavos(m.debito);
            }
        return t;
    }
    // Confirms the date-interval dialog with November, company 1, till 1.
    static void respondePeriodo(bool confirma = true)
    {
        // The handler runs only when the dialog opens, after this function has returned, so
        // confirma is captured by value.
        Ui::quandoModal(
            [confirma](QWidget *w) {
                auto *dlg = static_cast<TFrmInterValDatas *>(w);
                dlg->DateTimePicker1->setDate(QDate(2026, 11, 1));
                dlg->DateTimePicker2->setDate(QDate(2026, 11, 30));
                Ui::type(dlg, "EditCaixa", "1");
                Ui::click(dlg, confirma ? "BitBtn1" : "BtnCancelar");
            },
            "TFrmInterValDatas");
    }
};

TEST_F(CaixaPeriodo, TotalsAndFinalBalanceOfThePeriodSearched)
{
    auto f = abre<TFrmGerenciaCaixa>();
    EXPECT_EQ(f->linhasListadas(), 0); // today has no rows
    EXPECT_EQ(texto(f.get(), "DBEdit4"), QStringLiteral("0,00"));

    respondePeriodo();
    clica(f.get(), "BtnLocalizar");
    const Caixa::Totais t = esperado();
    EXPECT_EQ(t.creditos.centavos(), 123527326); // 0,10 + 0,20 + 1.234.567,89 + 700,07 + 5,00
    EXPECT_EQ(texto(f.get(), "DBEdit2"), QStringLiteral("1.235.273,26"));
    // The debits are 333,33 + 0,01 + 2,50 = 335,84, which leaves a balance of 1.234.937,42.
    EXPECT_EQ(texto(f.get(), "DBEdit3"), t.debitos.texto());
    EXPECT_EQ(texto(f.get(), "DBEdit4"), t.saldo().texto());
    EXPECT_EQ(f->totais().saldo(), t.saldo());
    EXPECT_EQ(f->linhasListadas(), 7);
    EXPECT_EQ(texto(f.get(), "LblDatas"), QStringLiteral("01/11/2026 a 30/11/2026"));

    // Closing the dialog any other way changes nothing.
    respondePeriodo(false);
    clica(f.get(), "BtnLocalizar");
    EXPECT_EQ(f->linhasListadas(), 7);
}

TEST_F(CaixaPeriodo, SummaryLinesAddUpToTheTotals)
{
    Caixa::Periodo p{QDate(2026, 11, 1), QDate(2026, 11, 30), 1, 1};
    const QList<Caixa::LinhaResumo> linhas = Caixa::resumo(db(), Caixa::filtrosDoPeriodo(p));
    Dinheiro entradas, saidas;
    int quantidade = 0;
    QStringList descricoes;
    // Adds the lines up again: a row dropped by the grouping, or counted under two headings, would
    // make these sums differ from the totals.
    for (const Caixa::LinhaResumo &l : linhas) {
        entradas += l.entradas;
        saidas += l.saidas;
        quantidade += l.quantidade;
        descricoes << l.descricao;
    }
    EXPECT_EQ(entradas, esperado().creditos);
    EXPECT_EQ(saidas, esperado().debitos);
    EXPECT_EQ(quantidade, 7);
    // The row without a heading and the one with heading 99, which does not exist, share the last
    // line instead of vanishing from the summary.
    EXPECT_EQ(descricoes, (QStringList{"VENDAS", "DESPESAS", "SANGRIA DE CAIXA", Caixa::SemEspecificacao}));
    EXPECT_EQ(linhas.last().quantidade, 2);
    // 700,07 from the row without a heading plus 5,00 from the one with heading 99.
    EXPECT_EQ(linhas.last().entradas.centavos(), 70507);

    // Through the screen: the summary for the confirmed period, in its preview.
    auto f = abre<TFrmGerenciaCaixa>();
    // Set at the end of the inner handler. Without it the test would pass unnoticed if the preview
    // never opened, because none of its checks would run.
    bool previsto = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *dlg = static_cast<TFrmInterValDatas *>(w);
            dlg->DateTimePicker1->setDate(QDate(2026, 11, 1));
            dlg->DateTimePicker2->setDate(QDate(2026, 11, 30));
            Ui::type(dlg, "EditCaixa", "1");
            // Arranged before the dialog is confirmed, as the preview is to be answered in the
            // course of that click.
            Ui::quandoModal(
                [&](QWidget *pw) {
                    auto *preview = qobject_cast<RelatorioPreview *>(pw);
                    // A failed ASSERT only leaves this lambda, but previsto then stays false and
                    // the check after the click fails as well.
                    ASSERT_TRUE(preview);
                    // Pagination is completed first, so that the texts collected next cover the
                    // whole document.
                    EXPECT_TRUE(preview->terminaPaginacao());
                    const QStringList t = textosDe(*preview->documento());
                    EXPECT_TRUE(t.contains(QStringLiteral("RESUMO Sintético do Caixa  - Período : 01/11/2026 A 30/11/2026")))
                        << t.join('|').toStdString();
                    EXPECT_TRUE(t.contains(QStringLiteral("VENDAS")));
                    EXPECT_TRUE(t.contains(Caixa::SemEspecificacao));
                    EXPECT_TRUE(t.contains(QStringLiteral("Nr.Caixa : 1")));
                    EXPECT_TRUE(t.contains(QStringLiteral("LOJA MATRIZ")));
                    EXPECT_TRUE(t.contains(QStringLiteral("R$ 1.235.273,26")));
                    EXPECT_TRUE(t.contains(QStringLiteral("7")));
                    previsto = true;
                    preview->close();
                },
                "RelatorioPreview");
            Ui::click(dlg, "BitBtn1");
        },
        "TFrmInterValDatas");
    clica(f.get(), "BtnVisualizarResumo");
    EXPECT_TRUE(previsto);
    // The screen began with today's empty list, so seven rows show that the summary also moved the
    // list to the confirmed period.
    EXPECT_EQ(f->linhasListadas(), 7);

    // A dialog left with "&Fechar" runs no summary.
    dialogs->clear();
    respondePeriodo(false);
    clica(f.get(), "BtnVisualizarResumo");
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(CaixaPeriodo, PrintedListingNamesTheTillAndCompanyShown)
{
    auto f = abre<TFrmGerenciaCaixa>();
    // Company 2 differs from the session's company 1, so the heading can only be right if it is
    // taken from the period shown. Just one movement fits, the 888,88 of 6 November.
    f->mostraPeriodo({QDate(2026, 11, 1), QDate(2026, 11, 30), 2, 1});
    abrePreview(f.get(), [&](const Relatorio::Documento &doc) {
        const QStringList t = textosDe(doc);
        EXPECT_TRUE(t.contains(QStringLiteral(
            "Relatório Caixa Período de:  01/11/2026 a 30/11/2026   Caixa: 1  Cod.Empresa: 2")))
            << t.join('|').toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("888,88")));
        EXPECT_TRUE(t.contains(QStringLiteral("Total:")));
        EXPECT_EQ(doc.linhas, 1);
    });
}

TEST_F(CaixaPeriodo, RowAlteredOnlyWithCashAccessAndNeverDeleted)
{
    auto f = abre<TFrmGerenciaCaixa>();
    f->mostraPeriodo({QDate(2026, 11, 1), QDate(2026, 11, 30), 1, 1});
    // The double click acts on the selected row, so one must be selected first.
    f->DBGrid1->selectRow(0);

    // Without CONTACESSO "SIM" the row is not altered.
    exec("UPDATE USUARIO SET CONTACESSO = 'NAO' WHERE CODUSUARIO = 1");
    dialogs->clear();
    f->DBGrid1DblClick();
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("Usuário: ADMIN sem permissão para Alterar Lançamentos deve-se fazer "
                                         "lançamento de estorno !")});

    // With it, the entry form writes the change and the list shows today.
    exec("UPDATE USUARIO SET CONTACESSO = 'SIM' WHERE CODUSUARIO = 1");
    // The alteration is checked on the lowest code of the period, which is taken to be the first
    // row of the list, the one selected above.
    const int codigo = scalar("SELECT MIN(CODCAIXA) FROM CAIXA WHERE DATA BETWEEN '2026-11-01' AND '2026-11-30' "
                              "AND CODEMPRESA = 1 AND PROCESSO = 1")
                           .toInt();
    respondeLancamento({{QStringLiteral("DBEditDescricao"), QStringLiteral("VENDA CORRIGIDA")},
                        {QStringLiteral("DBEditCredito"), QStringLiteral("1,50")}},
                       Vendas);
    f->DBGrid1DblClick();
    EXPECT_EQ(scalar("SELECT DESCRICAO FROM CAIXA WHERE CODCAIXA = ?", {codigo}).toString(),
              QStringLiteral("VENDA CORRIGIDA"));
    // The comma typed in "1,50" must reach the database as a decimal separator; the row held 0,10
    // before.
    EXPECT_DOUBLE_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODCAIXA = ?", {codigo}).toDouble(), 1.5);
    EXPECT_EQ(texto(f.get(), "LblDatas"), QStringLiteral("13/12/2026 a 13/12/2026"));

    // "E&xcluir" explains the reversal and deletes nothing.
    const int antes = linhas("CAIXA");
    // The user agrees to the deletion, so the unchanged row count below cannot be put down to a
    // "no".
    dialogs->answerYes();
    dialogs->clear();
    clica(f.get(), "BtnExcluir");
    // An ASSERT because the two entries are indexed right after it.
    ASSERT_EQ(dialogs->shown().size(), 2u);
    EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Deseja Excluir Este Registro?"));
    EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Exclusão de Registros..."));
    EXPECT_EQ(dialogs->shown()[1].text,
              QStringLiteral("Sobre os lançamentos de Suprimento e Sangria deve-se realizar um estorno direto no caixa; "
                             "\r No caso de NF, PV e Cupom Fiscal, deve-se cancelar o lançamento na venda. "));
    EXPECT_EQ(linhas("CAIXA"), antes);
}

} // namespace
