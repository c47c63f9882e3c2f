// Benchmark of the till's SPED Fiscal file (not a test): one month of the
// generated shop (its invoices issued through the back office's NF-e text,
// its goods-inward notes, and for each day the printer lines the fiscal
// menu imports for the two tills, written from their coupons so that they
// add up), five times over.
//
//   bench_pdv_sped [loja|pequena] [seed]   (default loja)
#include "Bancada.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "GeradorDados.h"
#include "MesFiscal.h"
#include "pos/fiscalfiles/logic/SpedFiscalPdv.h"

#include <QElapsedTimer>
#include <cstdio>
#include <map>
#include <vector>

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = Bancada::aplicacao(argc, argv, false);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_pdv_sped"), GeradorDados::Escala::Loja,
                                          QStringLiteral("escala: loja ou pequena"), true,
                                          QStringLiteral("the month's SPED Fiscal file, 5 times"));
    // Arguments that were not accepted leave args empty, and nothing is opened.
    if (!args)
        return 1;
    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;
    try {
        std::printf("data generated in %.1f s\n", loja.segundos);
        const QDate hoje = Clock::today();
        // Going to day 1 before stepping back avoids short months: from 31/03 the start is 01/02,
        // and the end, one month later less a day, is the last day of February.
        const QDate inicio = QDate(hoje.year(), hoje.month(), 1).addMonths(-1);
        const QDate fim = inicio.addMonths(1).addDays(-1);
        QElapsedTimer preparo;
        preparo.start();
        // The invoices and printer lines must be stored before the file is made, since they are
        // part of what it reads. This preparation has its own clock and stays out of the five
        // measured times.
        const Bancada::NotasEmitidas notas = Bancada::emiteNotasFiscais(DM->IBDatabase1(), inicio, fim);
        const int impressora = Bancada::linhasImpressoraSped(DM->IBDatabase1(), inicio, fim);
        std::printf("  %d invoices issued (%lld refused by the NF-e text), %d printer lines stored, in %.1f s\n",
                    notas.emitidas, qlonglong(notas.recusadas.size()), impressora, Bancada::ms(preparo) / 1000.0);
        Pdv::IdentificacaoSped id;
        id.registro0000 = {"008", "0", "LOJA", "11222333000181", "", "CE", "ISENTO", "2304400", "", "", "B", "1"};
        std::vector<double> tempos;
        QStringList linhas, avisos;
        for (int vez = 0; vez < 5; ++vez) {
            QElapsedTimer t;
            t.start();
            const Resultado<QStringList> r = Pdv::geraSpedFiscal(DM->IBDatabase1(), inicio, fim, 1, id, &avisos);
            // The clock is read before the result is examined, so the time holds the generation
            // alone.
            tempos.push_back(Bancada::ms(t));
            // A refusal means there is no file to measure, so its message is printed and the run
            // ends with 1.
            if (!r) {
                std::printf("refused: %s\n", qPrintable(r.recusa().mensagem));
                return 1;
            }
            linhas = *r;
        }
        std::map<QString, int> n;
        // A line starts with a bar, so the four characters from index 1 are the record's name:
        // |C100|... counts under C100. A record absent from the file prints as 0, because the map
        // creates a missing entry with that value.
        for (const QString &l : linhas)
            ++n[l.mid(1, 4)];
        std::printf("  %s to %s: file of %lld lines (%d C100, %d C170, %d 0150, %d 0200, %d C420, %d C425, %d H010); "
                    "%lld documents in the end message\n",
                    qPrintable(inicio.toString(QStringLiteral("dd/MM/yyyy"))),
                    qPrintable(fim.toString(QStringLiteral("dd/MM/yyyy"))), qlonglong(linhas.size()), n["C100"],
                    n["C170"], n["0150"], n["0200"], n["C420"], n["C425"], n["H010"], qlonglong(avisos.size()));
        // The target is printed for the reader; a slower median does not change the exit code.
        std::printf("  the month's file, 5 times: median %.1f ms, max %.1f ms (target 5000 ms)\n",
                    Bancada::mediana(tempos), Bancada::maximo(tempos));
    } catch (const DbError &e) {
        std::printf("error: %s\n", qPrintable(e.text()));
        return 1;
    }
    Bancada::fechaLoja();
    return 0;
}
