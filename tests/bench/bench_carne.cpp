// Benchmark of the booklet payments and the collection control (not a
// test): a shop database from the data generator (100,000 booklet
// instalments at the "loja" scale), then what the cashier waits for on the
// payment screen (a client's booklets found, a booklet's instalments shown,
// a payment with its cash row and receipt) and the collection listing of a
// month of due dates.
//
//   bench_carne [loja|pequena] [seed]   (default loja, seed 1)
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "sales/booklet/logic/Cobranca.h"
#include "sales/booklet/screens/TFrmControleCobranca.h"
#include "sales/booklet/screens/TFrmPgtDuplicata.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "support/ScriptedDialogs.h"
#include "support/Ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

using Bancada::maximo;
using Bancada::mediana;
using Bancada::ms;

} // namespace

// Prepares an open till and fixed parameters, picks up to 20 clients with an open booklet, pays
// one instalment for each through the payment screen, and last times the collection listing. The
// till must come first, as the payments write cash rows.
int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_carne"), GeradorDados::Escala::Loja,
                                          QStringLiteral("usage: bench_carne [loja|pequena] [seed]"), true);
    if (!args)
        return 1;

    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    // Without dialogos there is no shop to measure, and saida is the exit code to hand on.
    if (!loja.dialogos)
        return loja.saida;
    std::printf("  data generated in %.1f s\n", loja.segundos);
    QSqlDatabase db = DM->IBDatabase1();
    const int parcelas = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM CARNE")).toInt();
    const int abertas = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM CARNE WHERE SITUACAO = 'Nao Paga'")).toInt();
    std::printf("  %d booklet instalments (%d open)\n", parcelas, abertas);

    // Today's till of company 1, till 1 open for the payments.
    try {
        Transaction tx(db);
        // Removes today's closing rows, whatever the company or till, so that the day does not
        // count as closed.
        Sql::executa(tx, QStringLiteral("DELETE FROM CAIXA WHERE DATA = ? AND ABERTURA_FECH = 'F'"), {Clock::today()});
        // An invalid value means that no row was found. The opening row is inserted only then, so
        // a till the generator has already opened today does not get a second one.
        if (!Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM CAIXA WHERE DATA = ? AND CODEMPRESA = 1 "
                                           "AND PROCESSO = 1 AND ABERTURA_FECH = 'A'"),
                        {Clock::today()})
                 .isValid())
            Sql::executa(tx, QStringLiteral("INSERT INTO CAIXA (CODCAIXA, DATA, HORA, CODEMPRESA, PROCESSO, "
                                            "ABERTURA_FECH, CCREDITO) VALUES ((SELECT MAX(CODCAIXA) + 1 FROM CAIXA), "
                                            "?, '07:50:00', 1, 1, 'A', 0)"),
                         {Clock::today()});
        tx.commit();
        // The parameters are in another database than the till, so this update is not part of tx.
        // It has no WHERE and sets the same rates in all rows of PARAMETROS.
        QSqlDatabase p = DM->IBDatabaseParametro();
        QSqlQuery q(p);
        q.exec(QStringLiteral("UPDATE PARAMETROS SET INDICE = '1', COMISS_COBRADOR = 'NAO', MULTA = 2, JURO = 3"));
    } catch (const DbError &e) {
        std::printf("till: %s\n", qPrintable(e.text()));
        return 1;
    }

    // Booklets with an open instalment, one per client.
    QList<QPair<int, int>> casos; // client, booklet
    {
        // Grouping by client gives one booklet for each, the lowest code with an open instalment:
        // a client with open booklets 12 and 30 is listed with 12. ROWS 20 limits the number of
        // clients, not of instalments.
        QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT O.CODCLIENTE, MIN(C.COD_CARNE) FROM CARNE C "
                                                       "JOIN ORCAMENTO O ON O.CODORCAMENTO = C.COD_CARNE "
                                                       "WHERE C.SITUACAO = 'Nao Paga' GROUP BY O.CODCLIENTE ROWS 20"));
        while (q.next())
            casos << qMakePair(q.value(0).toInt(), q.value(1).toInt());
    }
    if (casos.isEmpty()) {
        std::printf("  no open booklet\n");
        return 1;
    }

    // One screen serves all the cases, so its opening is not in the figures and its receipt lines
    // add up over the payments.
    auto f = std::make_unique<TFrmPgtDuplicata>();
    f->show();
    QApplication::processEvents();
    std::vector<double> clientes, carnes, pagamentos;
    for (const auto &[cliente, carne] : casos) {
        QElapsedTimer t;
        t.start();
        // The clock covers typing the code as well as Return. No events are processed before it is
        // read, so the figure holds what the key handlers do directly.
        Ui::type(f.get(), QStringLiteral("EdtNumPed"), QString::number(cliente));
        Ui::key(f->EdtNumPed, Qt::Key_Return);
        clientes.push_back(ms(t));
        t.restart();
        f->CboNumPed->setEditText(QString::number(carne));
        // Return goes to the line edit inside the combo box, which is where a user's key press
        // would arrive.
        Ui::key(f->CboNumPed->lineEdit(), Qt::Key_Return);
        carnes.push_back(ms(t));
        // The first open instalment, paid in full.
        int linha = 0;
        // Column 7 holds the status text. With the rows Paga, Paga, Nao Paga the loop stops at 2;
        // the query above chose booklets that have such a row.
        while (linha < f->GrdNP->rowCount() && f->GrdNP->item(linha, 7)->text() != QStringLiteral("Nao Paga"))
            ++linha;
        f->GrdNP->setFocus();
        f->GrdNP->selectRow(linha);
        Ui::key(f->GrdNP, Qt::Key_Return);
        // The answer has to be ready before the payment keys are sent, because the confirmation
        // question comes up while they are being handled.
        loja.dialogos->answerYes();
        // Restarted here so that finding and selecting the instalment are not counted as payment
        // time.
        t.restart();
        // Return passes through date, amount and interest in this order without typing anything,
        // so the payment is made with the values the screen has put there.
        Ui::key(f->EdtDataPgto, Qt::Key_Return);
        Ui::key(f->EdtValPgto, Qt::Key_Return);
        Ui::key(f->EdtValJuros, Qt::Key_Return);
        pagamentos.push_back(ms(t));
    }
    const int recibos = int(f->recibos().size());
    std::printf("  client typed, its booklets listed  %8.1f ms median, %.1f ms max (%lld clients)\n",
                mediana(clientes), maximo(clientes), qlonglong(clientes.size()));
    std::printf("  booklet chosen, instalments shown  %8.1f ms median, %.1f ms max\n", mediana(carnes),
                maximo(carnes));
    std::printf("  payment with cash row and receipt  %8.1f ms median, %.1f ms max (%d receipt lines)\n",
                mediana(pagamentos), maximo(pagamentos), recibos);
    const QStringList textos = loja.dialogos->texts();
    // The confirmation question is expected once per payment. The messages are printed when other
    // texts stand among the questions: 20 questions alone print nothing, 20 and one further
    // message print all 21.
    if (!textos.filter(QStringLiteral("Deseja efetuar pagamento?")).isEmpty()
        && textos.size() != textos.filter(QStringLiteral("Deseja efetuar pagamento?")).size())
        std::printf("  messages: %s\n", qPrintable(textos.join(QStringLiteral(" | "))));

    // The collection listing of a month of due dates, on the screen.
    {
        auto c = std::make_unique<TFrmControleCobranca>();
        c->show();
        QApplication::processEvents();
        c->ChDataVencimento->setChecked(true);
        // Typed as day, month and year without separators, so 01112026 is 1 November 2026. Both
        // dates must match the period given to the direct query below, or the two figures would
        // not be comparable.
        Ui::type(c.get(), QStringLiteral("Data3"), QStringLiteral("01112026"));
        Ui::type(c.get(), QStringLiteral("Data4"), QStringLiteral("30112026"));
        std::vector<double> tela, consulta;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            Ui::click(c.get(), QStringLiteral("BitBtn2"));
            QApplication::processEvents();
            tela.push_back(ms(t));
            Cobranca::Filtro filtro;
            filtro.vencimento = Cobranca::Periodo(QDate(2026, 11, 1), QDate(2026, 11, 30));
            // The statement is built before the restart, so only running it and reading its rows
            // is timed. The distance to the screen's figure is what the screen itself adds.
            const Cobranca::Consulta q = Cobranca::listagem(filtro, Cobranca::Ordem::Venda);
            t.restart();
            QSqlQuery r = Sql::consulta(db, q.sql, q.valores);
            int n = 0;
            // Reads to the last row, since running the query does not yet bring all rows over.
            while (r.next())
                ++n;
            consulta.push_back(ms(t));
        }
        std::printf("  collection listing of a month      %8.1f ms median on the screen (%lld rows; the query alone %.1f ms)\n",
                    mediana(tela), qlonglong(c->linhas().size()), mediana(consulta));
    }
    return 0;
}
