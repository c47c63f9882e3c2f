// Benchmark of the till's PAF movement file (not a test): one month of the
// generated shop's till 01 (its reductions and 60A rows, its fiscal coupons
// and their lines), each record compared with the PAF mirrors, and the
// file's bytes written.
//
//   bench_paf_movimento [loja|pequena] [seed]
#include "Bancada.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/ZelkLib.h"
#include "GeradorDados.h"
#include "pos/fiscalfiles/logic/EspelhosPaf.h"
#include "pos/fiscalfiles/logic/MovimentoEcfPaf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <cstdio>

int main(int argc, char **argv)
{
    auto app = Bancada::aplicacao(argc, argv, false);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_paf_movimento"), GeradorDados::Escala::Loja,
                                          QStringLiteral("escala desconhecida: %1"), true,
                                          QStringLiteral("caixa 01, um mês"));
    if (!args)
        return 1;
    Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;
    std::printf("  dados gerados em %.1f s\n", loja.segundos);
    try {
        // The till of company 1: its printer is the one of its 60M rows.
        const QString serie = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT FIRST 1 S60_SERIE FROM TCONTASP "
                                                                           "WHERE S60_REGISTRO = '60M' AND S60_NRCAIXA = '0001'"))
                                  .toString();
        QString erro;
        // The till's identity is saved before the mirrors are rebuilt and the records made, as
        // both are given the parameter connection. The till is "01" here but '0001' in the 60M
        // rows. If saving fails, erro holds the reason and the run ends with 1.
        if (!DM->gravaParametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), serie},
                                  {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("01")},
                                  {QStringLiteral("R1_MODELO_ECF"), QStringLiteral("MP-4000 TH FI")},
                                  {QStringLiteral("R1_DATA_INST_SOFT_SB"), QStringLiteral("02012012")},
                                  {QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), QStringLiteral("11222333000181")}},
                                 &erro)) {
            std::printf("erro: %s\n", qPrintable(erro));
            return 1;
        }
        QElapsedTimer te;
        te.start();
        // The records are compared with the mirrors, so these are rebuilt from the generated data
        // first, and timed apart from the file. Failures are listed after the time, joined by ";
        // ", and do not stop the run.
        const QStringList falhas = Pdv::reconstroiEspelhos(DM->IBDatabase1(), DM->IBDatabaseParametro());
        std::printf("  espelhos reconstruídos em %.1f s%s\n", Bancada::ms(te) / 1000.0,
                    falhas.isEmpty() ? "" : qPrintable(QStringLiteral(" (falhas: ") + falhas.join(QStringLiteral("; ")) + QLatin1Char(')')));

        // The month before the generated data's today.
        const QDate hoje = Clock::today();
        // Going to the first of the month before subtracting avoids short months and crosses the
        // year: on 15 March 2024 the period is 1 to 29 February, on 10 January 2025 it is 1 to 31
        // December 2024.
        const QDate inicio = QDate(hoje.year(), hoje.month(), 1).addMonths(-1);
        const QDate fim = inicio.addMonths(1).addDays(-1);
        // The file goes into the shop's own folder, under a name made from the printer's serial
        // number and today's date, not the month's.
        const QString caminho = QDir(loja.pasta->path()).filePath(Pdv::nomeArquivoMovimento(serie, hoje));
        std::vector<double> tempos;
        QStringList registros;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            // The timed span runs from collecting the records to the file standing under its final
            // name, so it includes the encoding and the disk work.
            t.start();
            const Resultado<QStringList> r =
                Pdv::registrosMovimentoEcf(DM->IBDatabase1(), DM->IBDatabaseParametro(), inicio, fim);
            // A refusal ends the run with 1 at once, since there are no records to write or count.
            if (!r) {
                std::printf("recusado: %s\n", qPrintable(r.recusa().mensagem));
                return 1;
            }
            registros = *r;
            QByteArray bytes;
            // Records are encoded as Windows-1252 and each is closed with CR LF, the last one too.
            for (const QString &l : registros)
                bytes += TextoWindows1252(l) + "\r\n";
            // The bytes go to a ".tmp" file that takes the final name once it is closed, so a
            // half-written file does not stand under that name.
            QFile f(caminho + QStringLiteral(".tmp"));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
            f.close();
            // QFile::rename does not replace an existing file, so from the second round on the
            // earlier one has to go first. In the first round there may be nothing to remove,
            // which does no harm.
            QFile::remove(caminho);
            QFile::rename(caminho + QStringLiteral(".tmp"), caminho);
            tempos.push_back(Bancada::ms(t));
        }
        QHash<QString, int> porTipo;
        // The first three characters are the record type, as in "R04". The list is the last
        // round's, and as_const keeps the loop from detaching a shared copy of it.
        for (const QString &l : std::as_const(registros))
            ++porTipo[l.left(3)];
        // value() gives 0 for a type that did not occur. Types outside these five are counted but
        // not printed.
        std::printf("  %s a %s: %d R02, %d R03, %d R04, %d R05, %d R07\n",
                    qPrintable(inicio.toString(QStringLiteral("dd/MM/yyyy"))),
                    qPrintable(fim.toString(QStringLiteral("dd/MM/yyyy"))), porTipo.value(QStringLiteral("R02")),
                    porTipo.value(QStringLiteral("R03")), porTipo.value(QStringLiteral("R04")),
                    porTipo.value(QStringLiteral("R05")), porTipo.value(QStringLiteral("R07")));
        // The 5000 ms goal is printed for comparison; passing it does not change the exit code.
        std::printf("  arquivo do mês, 5 vezes: mediana %.1f ms, maior %.1f ms (meta 5000 ms)\n",
                    Bancada::mediana(tempos), Bancada::maximo(tempos));
    } catch (const DbError &e) {
        std::printf("erro: %s\n", qPrintable(e.text()));
        return 1;
    }
    Bancada::mostraMensagens(*loja.dialogos);
    Bancada::fechaLoja();
    return 0;
}
