// Benchmark of the bank's return file (not a test): a file of N paid slips
// is read into PAGAMENTOS and its titles settled, over a table of titles
// ten times larger, as the "Gerar Baixas SR" button does it.
//
//   bench_retorno [slips]   (default 10000)
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "finance/settlement/logic/RetornoBoleto.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

QByteArray linha(char segmento)
{
    // Offsets count from 0, and each replacement puts in as many bytes as it takes out; otherwise
    // the record would leave its 240 bytes and the later fields would shift.
    QByteArray l(240, ' ');
    l.replace(0, 8, "00100013");
    l[13] = segmento;
    l.replace(15, 2, "06");
    return l;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // No argument gives 10000 slips; text that is not a number converts to 0 and is raised to 1.
    const int n = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;
    const int titulos = n * 10;
    Bancada::cabecalho(QStringLiteral("bench_retorno"),
                       QStringLiteral("%1 boletos pagos, %2 títulos").arg(n).arg(titulos));
    QTemporaryDir pasta;
    auto dialogos = Bancada::abreLoja(pasta.path());
    if (!dialogos)
        return 0;

    // Titles: every tenth one is paid by the file.
    QSqlDatabase db = DM->IBDatabase1();
    {
        // One transaction and one prepared statement serve all the inserts, which keeps the
        // preparation short; it is not timed.
        Transaction tx(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO CONTA (CONT_CODIGO, NOSSO_NUMERO, CONT_VALOR, CONT_SITUACAO, CONT_TIPO, "
                                 "CONT_CODEMPRESA, CONT_DATAVENCIMENTO) VALUES (?, ?, ?, 'Nao Paga', 'CR', 1, ?)"));
        for (int i = 1; i <= titulos; ++i) {
            q.addBindValue(i);
            // Padded to 18 digits exactly as the file writes it, so that a slip and its title
            // carry the same text.
            q.addBindValue(QString::number(i).rightJustified(18, QLatin1Char('0')));
            q.addBindValue(100.0 + i % 50);
            q.addBindValue(QDate(2026, 12, 1).addDays(i % 60));
            if (!q.exec()) {
                std::printf("insert failed\n");
                return 1;
            }
        }
        tx.commit();
    }
    // Each record is 240 bytes plus the line end, 242 in all. With 10000 slips the file has 20002
    // records, or 4,840,484 bytes.
    QByteArray arquivo = QByteArray("00100000") + QByteArray(232, ' ') + "\r\n";
    for (int i = 1; i <= n; ++i) {
        QByteArray t = linha('T');
        // Slip i names title i * 10: slip 3 carries 30 padded with zeros, so the slips spread
        // evenly over the whole table.
        t.replace(38, 18, QByteArray::number(i * 10).rightJustified(18, '0'));
        QByteArray u = linha('U');
        // The 13 digits here and the two placed right behind them form one run of 15:
        // 000000000010325 for slip 3.
        u.replace(77, 13, QByteArray::number(100 + i % 50).rightJustified(13, '0'));
        u.replace(90, 2, "25");
        u.replace(137, 8, "10122026");
        arquivo += t + "\r\n" + u + "\r\n";
    }
    arquivo += QByteArray("00199999") + QByteArray(232, ' ') + "\r\n";

    // Started only after the titles and the file exist, so the total covers reading, storing and
    // settling.
    QElapsedTimer total;
    total.start();
    QElapsedTimer t;
    t.start();
    const auto leitura = RetornoBoleto::le(arquivo);
    const double msLeitura = t.nsecsElapsed() / 1e6;
    t.restart();
    {
        Transaction tx(db);
        RetornoBoleto::gravaPagamentos(tx, 1, leitura.pagamentos);
        // The commit belongs to the measured time, and the settlement below starts its own
        // transaction with the payments already committed.
        tx.commit();
    }
    const double msGrava = t.nsecsElapsed() / 1e6;
    t.restart();
    // Declared outside the block because the counts are printed after the transaction has ended.
    RetornoBoleto::ResultadoBaixas r;
    {
        Transaction tx(db);
        r = RetornoBoleto::geraBaixas(tx, 1, Clock::today());
        tx.commit();
    }
    const double msBaixas = t.nsecsElapsed() / 1e6;
    std::printf("leitura do arquivo (%lld bytes): %.1f ms\n", qlonglong(arquivo.size()), msLeitura);
    std::printf("PAGAMENTOS gravados (%lld): %.1f ms\n", qlonglong(leitura.pagamentos.size()), msGrava);
    std::printf("baixas (%lld títulos, %lld recusas): %.1f ms\n", qlonglong(r.baixadas.size()),
                qlonglong(r.recusas.size()), msBaixas);
    std::printf("total (meta 3000 ms): %.1f ms\n", total.nsecsElapsed() / 1e6);
    // Deleted by hand so that the data module is gone before the temporary folder holding the shop
    // is removed at the end of main.
    delete DM;
    return 0;
}
