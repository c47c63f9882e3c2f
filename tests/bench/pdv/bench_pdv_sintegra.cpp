// Benchmark of the till's Sintegra file (not a test): one month of the
// generated shop (invoices, goods-inward notes by entry date, the tills'
// reductions) read with the till's rules, its records made and its bytes
// written to a file.
//
//   bench_pdv_sintegra [loja|pequena] [seed] [PASTA]
//
// The generator stores its issued invoices with the status of their
// payment; the sale screen saves every invoice as "NotaFiscal", which is
// what the till selects, so the invoices are given that status first.
#include "Bancada.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "finance/fiscal/logic/Sintegra.h"
#include "GeradorDados.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Bancada::LojaDePasta loja = Bancada::abreLojaDePasta(argc, argv, QStringLiteral("bench_pdv_sintegra"));
    if (!loja.dialogos)
        return loja.saida;
    const QDir pasta(loja.pasta);
    try {
        {
            Transaction tx(DM->IBDatabase1());
            Sql::executa(tx,
                         QStringLiteral("UPDATE ORCAMENTO O SET O.STATUS = 'NotaFiscal' WHERE EXISTS (SELECT 1 FROM "
                                        "TIPODOCUMENTO T WHERE T.CODIGO = O.CODDOCUMENTO AND T.TIPO_NOTA = 'NF') "
                                        "AND O.SM_SERIE_NF IS NOT NULL"));
            tx.commit();
        }
        // The month before the generated data's today.
        const QDate hoje = Clock::today();
        const QDate inicio = QDate(hoje.year(), hoje.month(), 1).addMonths(-1);
        const QDate fim = inicio.addMonths(1).addDays(-1);
        std::vector<double> tempos;
        Sintegra::Resultado r;
        int deixados = 0;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            const Sintegra::Dados d =
                Sintegra::leDadosCaixa(DM->IBDatabase1(), inicio, fim, 1, Sintegra::Finalidade::Normal).valor();
            r = Sintegra::geraRegistros(d);
            deixados = int(d.deixados.size());
            QFile f(pasta.filePath(QStringLiteral("SINTEGRA_PDV.TXT")));
            f.open(QIODevice::WriteOnly);
            f.write(Sintegra::bytes(r.registros));
            f.close();
            tempos.push_back(Bancada::ms(t));
        }
        std::printf("  %s a %s: %d registros 50, %d 54, %d 60, %d 70, %d 75; %d documentos deixados; %lld erros\n",
                    qPrintable(inicio.toString(QStringLiteral("dd/MM/yyyy"))),
                    qPrintable(fim.toString(QStringLiteral("dd/MM/yyyy"))), r.qt50, r.qt54, r.qt60, r.qt70, r.qt75,
                    deixados, qlonglong(r.erros.size()));
        if (!r.erros.isEmpty())
            for (int i = 0; i < r.erros.size() && i < 5; ++i)
                std::printf("  erro: %s\n", qPrintable(r.erros[i]));
        std::printf("  arquivo do mês, 5 vezes: mediana %.1f ms, maior %.1f ms (meta 5000 ms)\n",
                    Bancada::mediana(tempos), Bancada::maximo(tempos));
    } catch (const DbError &e) {
        std::printf("erro: %s\n", qPrintable(e.text()));
        return 1;
    }
    delete DM;
    return 0;
}
