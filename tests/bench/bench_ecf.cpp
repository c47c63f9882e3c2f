// Benchmark of the emulated fiscal printer (not a test): items sold one at a
// time through each vendor interface, each item a whole command of the
// printer (journal line and memory written to disk).
//
//   bench_ecf [items per coupon and vendor]   (default 300, all in one coupon)
#include "Bancada.h"
#include "GeradorDados.h"
#include "core/Clock.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/Dllg2Api.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/SwedaSerialApi.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Ecf;

namespace {

// Sells `n` items with `vende` after `abre` opened a coupon; one timing per item.
std::vector<double> mede(int n, const std::function<bool()> &abre, const std::function<bool(int)> &vende)
{
    std::vector<double> tempos;
    // A coupon that does not open gives an empty list, which mostra prints as 0 itens with a p95
    // of 0.
    if (!abre())
        return tempos;
    tempos.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        const bool ok = vende(i);
        tempos.push_back(Bancada::ms(t));
        // The timing is stored before the result is looked at, so a refused item counts too: if
        // the third is refused, the list has three timings and the rest are not tried.
        if (!ok) {
            std::printf("  item %d refused\n", i + 1);
            break;
        }
    }
    return tempos;
}

// Prints one line per vendor. The 1 ms goal is only text in that line; nothing compares the
// timings with it.
void mostra(const char *nome, const std::vector<double> &t)
{
    // Sorts a copy, as the caller's list is const and in order of sale.
    std::vector<double> o = t;
    std::sort(o.begin(), o.end());
    // Integer arithmetic picks the position: 300 timings give 300 * 95 / 100 = 285, the 286th
    // smallest. The empty test must come first, because o.size() - 1 would wrap around on an empty
    // list.
    const double p95 = o.empty() ? 0 : o[std::min(o.size() - 1, o.size() * 95 / 100)];
    std::printf("%-10s %6zu itens  mediana %.3f ms  p95 %.3f ms  máximo %.3f ms  (meta 1 ms)\n", nome, t.size(),
                Bancada::mediana(t), p95, Bancada::maximo(t));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1, as are zero and negative counts;
    // 300 applies only when the argument is absent.
    const int n = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    Bancada::cabecalho(QStringLiteral("bench_ecf"), QStringLiteral("%1 itens por fabricante").arg(n),
                       QStringLiteral("um item por comando, memória e bobina gravadas a cada um"));
    // Set before the first emulator exists, so all five vendors run under the same fixed date and
    // time.
    Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    QTemporaryDir pasta;
    // Gives each vendor its own path under the temporary folder, so none starts from another's
    // memory or journal. The vendor objects are built on a reference to the emulator, so the
    // returned pointer must outlive them; declaring it first in each block ensures that.
    auto emulador = [&](const char *nome, Fabricante f) {
        auto e = std::make_unique<EmuladorEcf>(QDir(pasta.path()).filePath(QString::fromLatin1(nome)));
        e->cria(f);
        return e;
    };

    {
        auto e = emulador("bematech", Fabricante::Bematech);
        BematechEmulada b(*e);
        // Each interface has its own success value: 1 here and for Daruma, 0 for Sweda and
        // Dataregis. The lambdas turn it into the bool that mede expects.
        mostra("Bematech", mede(n, [&] { return b.Bematech_FI_AbreCupom("") == 1; }, [&](int) {
                   return b.Bematech_FI_VendeItemDepartamento("7891000100103", "ARROZ TIPO 1 5KG", "01", "10,000",
                                                              "1,000", "0", "0", "03", "UN") == 1;
               }));
    }
    {
        auto e = emulador("daruma", Fabricante::Daruma);
        DarumaEmulada d(*e);
        AcessoDaruma acesso(d);
        mostra("Daruma", mede(n, [&] { return d.Daruma_FI_AbreCupom("") == 1; }, [&](int) {
                   // The result goes through the field because DarumaAnalisaRetorno takes no
                   // argument. That call is part of the timed item, and the field is read only
                   // after it.
                   acesso.RetornoDaruma =
                       d.Daruma_FI_VendeItem("7891000100103", "ARROZ TIPO 1 5KG", "01", "F", "1,000", 2, "10,00", "$", "0");
                   acesso.DarumaAnalisaRetorno();
                   return acesso.RetornoDaruma == 1;
               }));
    }
    {
        auto e = emulador("elgin", Fabricante::Elgin);
        ElginEmulada api(*e);
        AcessoElgin elgin(api);
        // The port is opened once, ahead of mede, so it is not part of any item's time.
        elgin.ElginAbrePortaSerial();
        mostra("Elgin", mede(n, [&] { return elgin.ElginAbreCupom("", "", "") == 1; }, [&](int) {
                   return elgin.ElginAnalisaRetorno(elgin.ElginVendeItem("7891000100103", "ARROZ TIPO 1 5KG", "01",
                                                                         "F", "1,000", 2, "10,00", "$", "0"));
               }));
    }
    {
        auto e = emulador("sweda", Fabricante::Sweda);
        SwedaEmulada serial(*e);
        AcessoSweda sweda(serial);
        serial.ECFOpenSerial(1, 9600, 10, 1, 1, "serial");
        // Shared by the opening and the items: the command is copied in first, then sent, and
        // RetornoSweda is read only after sending, with 0 as success.
        auto envia = [&](const QString &linha) {
            sweda.copiaComando(linha);
            sweda.SwedaEnviaComando();
            return sweda.RetornoSweda == 0;
        };
        // Here a command is a single string, *01 to open the coupon and *02 to sell, with the
        // item's fields separated by bars.
        mostra("Sweda", mede(n, [&] { return envia(QStringLiteral("*01")); }, [&](int) {
                   return envia(QStringLiteral("*02|1,000|7891000100103|10,00|UN|T17%|ARROZ TIPO 1 5KG"));
               }));
    }
    {
        auto e = emulador("dataregis", Fabricante::Dataregis);
        Dllg2Emulado driver(*e);
        clDataregis d(driver);
        // The driver is started before the coupon is opened, and outside the timings.
        d.IniciaDriver(QStringLiteral("COM1"));
        mostra("Dataregis", mede(n, [&] { return d.AbreCupomFiscal("", "", "") == 0; }, [&](int) {
                   return d.VendaDeItem("", "01", "", "7891000100103", "", "ARROZ TIPO 1 5KG", "F", "10,00", "1,000",
                                        "0") == 0;
               }));
    }
    // Refusals do not change the exit code; they show in the printed lines and in a count below n.
    return 0;
}
