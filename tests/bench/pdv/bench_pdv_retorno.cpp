// Benchmark of the till's printer checks and text helpers (not a test):
//  - items sold on the emulated Bematech printer the way the sale screen
//    does it, each item with its checks (coupon number, return check,
//    extended status, the sale, the return check again), against the same
//    items sold without the checks;
//  - field splitting of fiscal-file lines (every field of each line taken by
//    its number) and accent removal over client names.
//
//   bench_pdv_retorno [items] [lines]   (default 300 items, 100000 lines)
#include "Bancada.h"
#include "core/Clock.h"
#include "fiscal/logic/BematechApi.h"
#include "GeradorDados.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/TextosPdv.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Ecf;

namespace {

// Runs the step up to n times and gives back the time of each run. A refused step ends the series
// but its time is kept: a refusal at the fifth item returns five times, so the count printed by
// mostra tells how far it got.
std::vector<double> mede(int n, const std::function<bool()> &passo)
{
    std::vector<double> tempos;
    tempos.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        const bool ok = passo();
        tempos.push_back(Bancada::ms(t));
        if (!ok) {
            std::printf("  passo %d recusado\n", i + 1);
            break;
        }
    }
    return tempos;
}

// Sorts a copy, since the percentile needs order and the caller's times stay as measured. With 300
// times the p95 is the one at index 285; an empty list gives 0, because size() - 1 would wrap
// around.
void mostra(const char *nome, const std::vector<double> &t, const char *meta)
{
    std::vector<double> o = t;
    std::sort(o.begin(), o.end());
    const double p95 = o.empty() ? 0 : o[std::min(o.size() - 1, o.size() * 95 / 100)];
    std::printf("%-28s %6zu  mediana %.3f ms  p95 %.3f ms  máximo %.3f ms  %s\n", nome, t.size(), Bancada::mediana(t),
                p95, Bancada::maximo(t), meta);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0, and the lower limit turns 0 or a negative into 1, so
    // there is at least one item to sell.
    const int itens = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    const int linhas = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 100000;
    Bancada::cabecalho(QStringLiteral("bench_pdv_retorno"),
                       QStringLiteral("%1 itens num cupom; %2 linhas de 20 campos; %2 nomes").arg(itens).arg(linhas),
                       QStringLiteral("impressora Bematech emulada, memória e bobina gravadas a cada comando"));
    // A fixed date and time keep the emulated printer's day from depending on when the benchmark
    // runs.
    Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    auto caixas = ScriptedDialogs::install();
    QTemporaryDir pasta;

    auto vende = [](BematechApi &b) {
        return b.Bematech_FI_VendeItemDepartamento("7891000100103", "ARROZ TIPO 1 5KG", "01", "10,000", "1,000", "0",
                                                   "0", "03", "UN");
    };
    {
        // The two series use separate folders, so the printer memory and paper roll written by the
        // first cannot weigh on the second.
        EmuladorEcf e(QDir(pasta.path()).filePath(QStringLiteral("sem")));
        e.cria(Fabricante::Bematech);
        BematechEmulada b(e);
        // The coupon is opened once, outside the timing; the items all go onto that same coupon.
        b.Bematech_FI_AbreCupom("");
        mostra("item sem as verificações", mede(itens, [&] { return vende(b) == 1; }), "");
    }
    {
        EmuladorEcf e(QDir(pasta.path()).filePath(QStringLiteral("com")));
        e.cria(Fabricante::Bematech);
        BematechEmulada b(e);
        // The Pdv checks take no printer argument: they work on the one registered here, and must
        // therefore be given it before the first item.
        Pdv::usaBematech(&b);
        b.Bematech_FI_AbreCupom("");
        Pdv::EstadoEcf &s = Pdv::estadoEcf();
        mostra("item com as verificações", mede(itens, [&] {
                   // The state is shared between items. A message left by the previous one would
                   // make the test after the checks refuse an item that has no problem.
                   s.StatusECF.clear();
                   s.MensagemErroECF.clear();
                   s.FimPapelECF.clear();
                   char numero[7] = {};
                   s.RetornoBematech = b.Bematech_FI_NumeroCupom(numero);
                   Pdv::VerificaRetornoBematech(s.RetornoBematech);
                   Pdv::VerificaStatusBematechMFD();
                   // Paper or error messages from the checks stop the item before it is sold, and
                   // the false result ends the series.
                   if (!s.FimPapelECF.isEmpty() || !s.MensagemErroECF.isEmpty())
                       return false;
                   s.RetornoBematech = vende(b);
                   // An open coupon reads its bit: the sale goes on.
                   Pdv::VerificaRetornoBematech(s.RetornoBematech);
                   // Read from the shared state after the second check, so the item counts as sold
                   // only if the value there is still 1.
                   return s.RetornoBematech == 1;
               }),
               "(meta: as verificações somam pouco ao item)");
        // The registered pointer is taken back while b still exists; b is destroyed at the end of
        // this block.
        Pdv::usaBematech(nullptr);
        if (!caixas->shown().empty())
            std::printf("  caixas mostradas: %s\n", qPrintable(caixas->texts().join(QStringLiteral(" / "))));
    }

    // Lines of a fiscal file: 20 fields, every one taken by its number.
    QStringList arquivo;
    arquivo.reserve(linhas);
    for (int i = 0; i < linhas; ++i) {
        QStringList campos;
        for (int c = 0; c < 20; ++c)
            campos << QStringLiteral("C%1V%2").arg(c).arg(i);
        // A line reads |C0V5|C1V5|...|C19V5|. The empty piece before the first bar is number 1, so
        // the twenty values are numbers 2 to 21, as the loop below asks.
        arquivo << QLatin1Char('|') + campos.join(QLatin1Char('|')) + QLatin1Char('|');
    }
    {
        QElapsedTimer t;
        t.start();
        // Adding up the lengths gives the calls a result that is used, and the printed total shows
        // if the fields taken ever change.
        qint64 total = 0;
        for (const QString &l : arquivo) {
            for (int n = 2; n <= 21; ++n)
                total += PegaCampo(l, QStringLiteral("|"), n).size();
        }
        const double ms = Bancada::ms(t);
        // Milliseconds become microseconds per line: 250 ms over 100000 lines is 2.50.
        std::printf("%-28s %6d linhas  %.1f ms  (%.2f µs por linha, %lld caracteres)\n", "PegaCampo, 20 campos", linhas,
                    ms, ms * 1000.0 / linhas, static_cast<long long>(total));
    }
    {
        QStringList nomes;
        nomes.reserve(linhas);
        for (int i = 0; i < linhas; ++i)
            nomes << QStringLiteral("José D'Ávila Conceição Ltda - loja %1").arg(i);
        // The names are built before the clock starts, so the time is that of the accent removal
        // alone.
        QElapsedTimer t;
        t.start();
        qint64 total = 0;
        for (const QString &n : nomes)
            total += RetiraAcentoPDV(n).size();
        const double ms = Bancada::ms(t);
        std::printf("%-28s %6d nomes   %.1f ms  (%.2f µs por nome, %lld caracteres)\n", "RetiraAcentoPDV", linhas, ms,
                    ms * 1000.0 / linhas, static_cast<long long>(total));
    }
    return 0;
}
