// Benchmark of the till's SPED Fiscal file (not a test): one month of the
// generated shop (its invoices and goods-inward notes, and for each day the
// printer lines the fiscal menu imports for two tills), five times over.
//
//   bench_pdv_sped [loja|pequena] [seed]   (default loja)
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "pos/logic/SpedFiscalPdv.h"

#include <QElapsedTimer>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// What the daily import stores for `caixa` on `dia`: the equipment, the
// reduction, three totalizers, one C425 per product sold that day (the
// shop's bar codes in turn) and the ICMS debit.
int linhasImpressora(Transaction &tx, int caixa, QDate dia, const QStringList &barras, int &proximo)
{
    // Day, month and year without separators: 5 March 2024 becomes "05032024".
    const QString d = dia.toString(QStringLiteral("ddMMyyyy"));
    QStringList l;
    // Each arg() applies to its own literal, and a repeated %1 is filled in both places, so the
    // period starts and ends on the same day. The C405 numbers grow with the date: day 7 gives 7
    // and 700.
    l << QStringLiteral("|0000|008|0|%1|%1|LOJA|11222333000181|||ISENTO|2304400|||B|1|").arg(d)
      << QStringLiteral("|C400|2D|MP-4000 TH FI|BE09000000000000000%1|00%1|").arg(caixa)
      << QStringLiteral("|C405|%1|1|%2|%3|150000,00|3000,00|").arg(d).arg(dia.day()).arg(dia.day() * 100)
      << QStringLiteral("|C420|01T1700|2000,00|01||") << QStringLiteral("|C420|F1|800,00|||")
      << QStringLiteral("|C420|Can-T|200,00|||");
    // proximo belongs to the caller and runs on across tills and days. With 300 bar codes the
    // first call takes positions 0 to 119, the second 120 to 239, the third 240 to 299 and then 0
    // to 59. The test for an empty list also keeps the remainder from dividing by zero.
    for (int i = 0; i < 120 && !barras.isEmpty(); ++i)
        l << QStringLiteral("|C425|%1|1,00|UN|10,00|0,00|0,00|").arg(barras[proximo++ % barras.size()]);
    // These amounts agree with the lines above and with each other: 2000,00 and 800,00 repeat the
    // 01T1700 and F1 totalizers, and 17% of 2000,00 is the 340,00 of E110.
    l << QStringLiteral("|C490|000|5102|17,00|2000,00|2000,00|340,00||")
      << QStringLiteral("|C490|060|5405|0,00|800,00|0,00|0,00||") << QStringLiteral("|E100|%1|%1|").arg(d)
      << QStringLiteral("|E110|340,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|340,00|0,00|340,00|0,00|0,00|");
    // The columns are cut from the line itself, past its leading bar: "|C400|..." stores "C400" in
    // BLOCO and "C4" in SERIE_IMPRESSORA. SPED_VALOR is 340 for the E110 line and a typed null for
    // the others.
    for (const QString &x : l)
        Sql::executa(tx,
                     QStringLiteral("INSERT INTO SPED (BLOCO, SERIE_IMPRESSORA, DATA_INICIAL, DATA_FINAL, NR_CAIXA_ECF, "
                                    "DESCRICAO, SPED_VALOR) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {x.mid(1, 4), x.mid(1, 2), dia, dia, caixa, x,
                      x.startsWith(QLatin1String("|E110|")) ? QVariant(340.0) : QVariant(QMetaType::fromType<double>())});
    // With bar codes this is 130 lines (6 before the products, 120 products, 4 after); without
    // them it is 10.
    return int(l.size());
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = Bancada::aplicacao(argc, argv, false);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_pdv_sped"), GeradorDados::Escala::Loja,
                                          QStringLiteral("escala: loja ou pequena"), true,
                                          QStringLiteral("the month's SPED Fiscal file, 5 times"));
    if (!args)
        return 1;
    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;
    try {
        std::printf("data generated in %.1f s\n", loja.segundos);
        const QDate hoje = Clock::today();
        // Last month, from its first day to its last, which matches the days filled in below.
        const QDate inicio = QDate(hoje.year(), hoje.month(), 1).addMonths(-1);
        const QDate fim = inicio.addMonths(1).addDays(-1);
        QStringList barras;
        QSqlQuery b = Sql::consulta(DM->IBDatabase1(), QStringLiteral("SELECT CODBARRAS FROM PRODUTOS ORDER BY CODPRODUTO"));
        // The codes keep the product order, so linhasImpressora hands them out in the same turn
        // for the same shop.
        while (Sql::proxima(b))
            barras << b.value(0).toString().trimmed();
        int impressora = 0, proximo = 0;
        {
            // The whole month goes into one transaction, committed before the file is made, so
            // storing the lines stays out of the timings. A month of 31 days with two tills stores
            // 31 x 2 x 130 = 8060 lines.
            Transaction tx(DM->IBDatabase1());
            for (QDate d = inicio; d <= fim; d = d.addDays(1))
                for (int caixa : {1, 2})
                    impressora += linhasImpressora(tx, caixa, d, barras, proximo);
            tx.commit();
        }
        Pdv::IdentificacaoSped id;
        // The company name, its number and the place code are the same as in the |0000| lines
        // stored for the tills.
        id.registro0000 = {"008", "0", "LOJA", "11222333000181", "", "CE", "ISENTO", "2304400", "", "", "B", "1"};
        std::vector<double> tempos;
        QStringList linhas;
        for (int vez = 0; vez < 5; ++vez) {
            QElapsedTimer t;
            t.start();
            const Resultado<QStringList> r = Pdv::geraSpedFiscal(DM->IBDatabase1(), inicio, fim, 1, id);
            // The time is taken before the result is examined, so it covers geraSpedFiscal alone;
            // the lines stay in memory and no file is written here.
            tempos.push_back(Bancada::ms(t));
            if (!r) {
                std::printf("refused: %s\n", qPrintable(r.recusa().mensagem));
                return 1;
            }
            // The counts below describe the last round's file.
            linhas = *r;
        }
        std::map<QString, int> n;
        // Skipping the leading bar, the next four characters are the record type: "|C170|..."
        // counts as "C170".
        for (const QString &l : linhas)
            ++n[l.mid(1, 4)];
        // Indexing the map gives 0 for a type that did not occur. The list's size is cast to match
        // %lld.
        std::printf("  %s to %s: %d printer lines stored; file of %lld lines (%d C100, %d C170, %d 0150, %d 0200, "
                    "%d C425, %d H010)\n",
                    qPrintable(inicio.toString(QStringLiteral("dd/MM/yyyy"))),
                    qPrintable(fim.toString(QStringLiteral("dd/MM/yyyy"))), impressora, qlonglong(linhas.size()),
                    n["C100"], n["C170"], n["0150"], n["0200"], n["C425"], n["H010"]);
        // The target is shown beside the result and does not affect the exit code.
        std::printf("  the month's file, 5 times: median %.1f ms, max %.1f ms (target 5000 ms)\n",
                    Bancada::mediana(tempos), Bancada::maximo(tempos));
    } catch (const DbError &e) {
        std::printf("error: %s\n", qPrintable(e.text()));
        return 1;
    }
    Bancada::fechaLoja();
    return 0;
}
