// The emulated fiscal printer: counters, the day, the coupon's totals, the
// memory that survives a killed program, the lock and the enciphered values.
#include "EcfTeste.h"

#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace Ecf;
using EcfTeste::Contadores;

namespace {

// The tests share this fixture's helpers: abre() opens the printer of the test's folder and ecf
// owns it, so ecf.reset() closes it and releases its lock before another instance takes the
// folder.
class Emulador : public EcfTeste::Base {};

// Opens a coupon with a CPF and sells the three items of the script.
void tresItens(EmuladorEcf &e)
{
    // A failed ASSERT in a helper leaves only the helper, and the calling test goes on. Look at
    // the first reported failure, since later totals will then be wrong too.
    ASSERT_EQ(e.abreCupom(QStringLiteral("529.982.247-25")), Falha::Nenhuma);
    // The items come to 1 x 10,00, 2 x 7,50 and 3 x 4,99: 10,00 + 15,00 + 14,97 = 39,97, the
    // amount the tests look for. The first two are taxed by rate index and land in T1700 and
    // T2500; FF lands in F.
    ASSERT_EQ(e.vendeItem(QStringLiteral("7891000100103"), QStringLiteral("ARROZ TIPO 1 5KG"), QStringLiteral("01"),
                          QStringLiteral("1,000"), QStringLiteral("10,000"), QStringLiteral("UN")),
              Falha::Nenhuma);
    ASSERT_EQ(e.vendeItem(QStringLiteral("7891000200200"), QStringLiteral("FEIJAO PRETO 1KG"), QStringLiteral("02"),
                          QStringLiteral("2,000"), QStringLiteral("7,500"), QStringLiteral("UN")),
              Falha::Nenhuma);
    ASSERT_EQ(e.vendeItem(QStringLiteral("7891000300300"), QStringLiteral("SABAO EM PO"), QStringLiteral("FF"),
                          QStringLiteral("3,000"), QStringLiteral("4,990"), QStringLiteral("UN")),
              Falha::Nenhuma);
}

Dinheiro reais(const char *t)
{
    // The optional is dereferenced unchecked, so the text must be a readable amount with no
    // fraction of a cent.
    return *EmuladorEcf::valor(QString::fromLatin1(t));
}

} // namespace

TEST_F(Emulador, TheCouponsTotalsFeedTheDayAndTheGrandTotalNeverDecreases)
{
    EmuladorEcf &e = abre(Fabricante::Bematech);
    // Counters are compared with this snapshot, so the test doesn't depend on the numbers a new
    // printer starts with.
    const Contadores antes = Contadores::de(e);
    tresItens(e);
    ASSERT_EQ(e.cancelaItem(2), Falha::Nenhuma);
    // An item can be cancelled once; a second try must not subtract its 15,00 again.
    EXPECT_EQ(e.cancelaItem(2), Falha::CancelamentoNaoPermitido);
    // Without item 2 the subtotal is 24,97, so the discount leaves 22,97 to pay.
    ASSERT_EQ(e.totaliza(true, reais("2,00")), Falha::Nenhuma);
    ASSERT_EQ(e.efetuaPagamento(QStringLiteral("Dinheiro"), reais("10,00")), Falha::Nenhuma);
    ASSERT_EQ(e.efetuaPagamento(QStringLiteral("Cheque"), reais("20,00")), Falha::Nenhuma);
    // 10,00 + 20,00 paid against 22,97 leaves 7,03 of change.
    EXPECT_EQ(e.estado().cupom->troco(), reais("7,03"));
    ASSERT_EQ(e.terminaFechamento(QStringLiteral("Volte sempre")), Falha::Nenhuma);

    // This is a reference to the live state, not a copy, so the checks after cancelaCupom()
    // further down see the new values through the same s.
    const Estado &s = e.estado();
    EXPECT_EQ(s.coo, antes.coo + 1);
    EXPECT_EQ(s.ccf, antes.ccf + 1);
    // Every item sold counts in the grand total, the cancelled one too.
    EXPECT_EQ(s.grandeTotal.centavos() - antes.gt, 3997);
    EXPECT_EQ(s.vendaBrutaDia, reais("39,97"));
    EXPECT_EQ(s.totaisDia.value(QStringLiteral("CANC")), reais("15,00"));
    EXPECT_EQ(s.totaisDia.value(QStringLiteral("DESC")), reais("2,00"));
    // The discount is spread over the totalizers in proportion.
    EXPECT_EQ(s.totaisDia.value(QStringLiteral("F")), reais("13,78"));
    // 24,97 loses 2,00: F goes from 14,97 to 13,78 (1,19) and T1700 from 10,00 to 9,19 (0,81). The
    // shares must add up to exactly the discount, with no cent lost to rounding.
    EXPECT_EQ(s.totaisDia.value(QStringLiteral("T1700")), reais("9,19"));
    EXPECT_EQ(s.totaisDia.value(QStringLiteral("T2500")), Dinheiro());
    // The change comes off the cheque: 20,00 - 7,03 = 12,97. The day's payments therefore add up
    // to the 22,97 of the coupon, not to the 30,00 handed over.
    EXPECT_EQ(s.pagamentosDia.value(QStringLiteral("Cheque")), reais("12,97"));

    // Cancelling the last coupon moves its amount to the cancellations;
    // the grand total stays.
    ASSERT_EQ(e.cancelaCupom(), Falha::Nenhuma);
    // The cancellation is a document of its own and takes the next COO.
    EXPECT_EQ(s.coo, antes.coo + 2);
    // 15,00 of the cancelled item plus the coupon's net 22,97. With the 2,00 kept in DESC this
    // still makes the day's gross 39,97.
    EXPECT_EQ(s.totaisDia.value(QStringLiteral("CANC")), reais("37,97"));
    EXPECT_EQ(s.totaisDia.value(QStringLiteral("F")), Dinheiro());
    EXPECT_EQ(s.grandeTotal.centavos() - antes.gt, 3997);
    EXPECT_EQ(e.cancelaCupom(), Falha::CancelamentoNaoPermitido);
}

TEST_F(Emulador, RefusesWhatTheStageOfTheCouponDoesNotAllow)
{
    EmuladorEcf &e = abre(Fabricante::Daruma);
    // Each case holds its command as a closure over e, which runs when the loop calls it. The
    // cases share one printer, so a refused command must leave the stage as it was or the next
    // case would start from the wrong one.
    struct Caso {
        const char *oque;
        std::function<Falha()> comando;
        Falha esperada;
    };
    const std::vector<Caso> semCupom = {
        {"item without a coupon", [&] { return e.vendeItem("1", "X", "01", "1", "1,00", "UN"); }, Falha::ForaDeSequencia},
        {"payment without a coupon", [&] { return e.efetuaPagamento("Dinheiro", reais("1,00")); }, Falha::ForaDeSequencia},
        {"cancel with nothing issued", [&] { return e.cancelaCupom(); }, Falha::CancelamentoNaoPermitido},
        {"CPF of 10 digits", [&] { return e.abreCupom("123.456.789-0"); }, Falha::ParametroInvalido},
    };
    for (const Caso &c : semCupom)
        EXPECT_EQ(c.comando(), c.esperada) << c.oque;

    // An empty text opens a coupon without a customer's CPF; a text with the wrong number of
    // digits is refused, as above.
    ASSERT_EQ(e.abreCupom(QString()), Falha::Nenhuma);
    // The coupon is open but has no item yet, which is what the totalize case depends on. None of
    // these commands may sell anything or close it.
    const std::vector<Caso> comCupom = {
        {"second coupon", [&] { return e.abreCupom(QString()); }, Falha::DocumentoAberto},
        {"rate not programmed", [&] { return e.vendeItem("1", "X", "T99,00", "1", "1,00", "UN"); }, Falha::AliquotaNaoProgramada},
        {"zero quantity", [&] { return e.vendeItem("1", "X", "01", "0", "1,00", "UN"); }, Falha::ParametroInvalido},
        {"price with letters", [&] { return e.vendeItem("1", "X", "01", "1", "1,0a", "UN"); }, Falha::ParametroInvalido},
        {"totalize an empty coupon", [&] { return e.totaliza(true, Dinheiro()); }, Falha::ForaDeSequencia},
        {"Z with a coupon open", [&] { return e.reducaoZ(); }, Falha::DocumentoAberto},
        {"X with a coupon open", [&] { return e.leituraX(); }, Falha::DocumentoAberto},
        {"report with a coupon open", [&] { return e.linhaRelatorio("x"); }, Falha::DocumentoAberto},
    };
    for (const Caso &c : comCupom)
        EXPECT_EQ(c.comando(), c.esperada) << c.oque;

    // A rate can be named by its percentage as well as by its index, and the quantity needs no
    // decimals.
    ASSERT_EQ(e.vendeItem("1", "X", "T17,00", "1", "5,00", "UN"), Falha::Nenhuma);
    // The discount must stay below the subtotal: 5,00 off 5,00 would leave nothing to pay. The
    // refusal also leaves the coupon open for the steps below.
    EXPECT_EQ(e.totaliza(true, reais("5,00")), Falha::ParametroInvalido) << "a discount of the whole subtotal";
    EXPECT_EQ(e.efetuaPagamento("Vale", reais("5,00")), Falha::FormaNaoProgramada);
    EXPECT_EQ(e.terminaFechamento("x"), Falha::ForaDeSequencia) << "closing before it is paid";
    // The form's name is matched whatever its case. No totaliza() has succeeded here, so the first
    // payment itself ends the sale of items; 3,00 of 5,00 leaves 2,00 missing for the last check.
    ASSERT_EQ(e.efetuaPagamento("dinheiro", reais("3,00")), Falha::Nenhuma);
    EXPECT_EQ(e.vendeItem("2", "Y", "01", "1", "1,00", "UN"), Falha::ForaDeSequencia) << "an item while paying";
    EXPECT_EQ(e.terminaFechamento("x"), Falha::ForaDeSequencia) << "closing short of the total";
}

TEST_F(Emulador, TheDayEndsWithItsZAndAMissedZBlocksTheNextDay)
{
    EmuladorEcf &e = abre(Fabricante::Bematech);
    tresItens(e);
    // The form of payment is given by its index here instead of its name.
    ASSERT_EQ(e.efetuaPagamento("01", reais("100,00")), Falha::Nenhuma);
    ASSERT_EQ(e.terminaFechamento(QString()), Falha::Nenhuma);
    // The day of movement is the date of the sale, and it stays so until its Z, even when the
    // clock passes midnight.
    EXPECT_EQ(e.estado().movimento, EcfTeste::Agora.date());
    EXPECT_FALSE(e.zPendente());

    // The next morning without a Z: the day is pending.
    ASSERT_TRUE(e.acertaRelogio(EcfTeste::Agora.addDays(1)));
    EXPECT_TRUE(e.zPendente());
    EXPECT_EQ(e.abreCupom(QString()), Falha::ZPendente);
    EXPECT_EQ(e.leituraX(), Falha::ZPendente);
    // Taken after the refused commands and just before the Z, so the check below shows that the Z
    // uses exactly one number.
    const int coo = e.estado().coo;
    ASSERT_EQ(e.reducaoZ(), Falha::Nenhuma);
    // A reference into the printer's list of reductions: read it before the second reducaoZ()
    // below, which may add to that list and move its elements.
    const Reducao &z = e.estado().memoriaFiscal.last();
    EXPECT_EQ(z.movimento, EcfTeste::Agora.date());
    EXPECT_EQ(z.crz, 1);
    EXPECT_EQ(z.coo, coo + 1);
    EXPECT_EQ(z.cooInicial, 1);
    EXPECT_EQ(z.vendaBruta, reais("39,97"));
    // Nothing was cancelled in this test, so the whole 15,00 of the second item stays in its
    // totalizer.
    EXPECT_EQ(z.totais.value(QStringLiteral("T2500")), reais("15,00"));
    EXPECT_TRUE(e.estado().totaisDia.isEmpty());
    // The pending day's Z does not close today.
    EXPECT_FALSE(e.diaEncerrado());
    ASSERT_EQ(e.leituraX(), Falha::Nenhuma);
    EXPECT_TRUE(e.estado().xFeita);
    // A day without sales can be closed too. This Z carries the date the clock shows now, unlike
    // the one before it.
    ASSERT_EQ(e.reducaoZ(), Falha::Nenhuma);
    // Today's Z closes today.
    EXPECT_TRUE(e.diaEncerrado());
    EXPECT_EQ(e.abreCupom(QString()), Falha::DiaEncerrado);
    EXPECT_EQ(e.reducaoZ(), Falha::DiaEncerrado);
    ASSERT_TRUE(e.acertaRelogio(EcfTeste::Agora.addDays(2)));
    // A new date alone reopens the printer, because the day before already has its Z and nothing
    // is pending.
    EXPECT_EQ(e.abreCupom(QString()), Falha::Nenhuma);
}

// The printer keeps a clock of its own: it runs with the computer's running
// time, it is kept in its memory, and setting the computer's clock (as the
// till's login does from the printer's) never moves it. Faults and ecfctl
// set it.
TEST_F(Emulador, ThePrinterKeepsItsOwnClock)
{
    EmuladorEcf &e = abre(Fabricante::Daruma);
    EXPECT_EQ(e.agora(), EcfTeste::Agora) << "a new printer starts at the computer's time";
    // corrido is the running time in milliseconds that the printer's clock follows: 90'000 is 90
    // seconds. The test moves it by hand, apart from the computer's date and time.
    corrido += 90'000;
    EXPECT_EQ(e.agora(), EcfTeste::Agora.addSecs(90));

    // The computer's clock is set a day back: the printer's stays.
    Clock::setFixed(EcfTeste::Agora.addDays(-1));
    EXPECT_EQ(e.agora(), EcfTeste::Agora.addSecs(90));
    DarumaEmulada d(e);
    // Six digits and the terminator each: day, month and two-digit year, then hours, minutes and
    // seconds. 10:00:00 plus 90 seconds reads 100130.
    char data[7], hora[7];
    ASSERT_EQ(d.Daruma_FI_DataHoraImpressora(data, hora), 1);
    EXPECT_STREQ(data, "100326");
    EXPECT_STREQ(hora, "100130");

    // Kept in its memory: a restart goes on from where it was.
    ASSERT_EQ(e.leituraX(), Falha::Nenhuma);
    corrido += 30'000;
    // The printer is opened again, so from here the test goes through ecf and a new DarumaEmulada;
    // e and d belong to the earlier opening.
    abre(Fabricante::Daruma);
    // 90 + 30 seconds. The computer's clock is still a day back, so a restart that read it again
    // would fail here.
    EXPECT_EQ(ecf->agora(), EcfTeste::Agora.addSecs(120));

    // A fault sets it once, from the computer's clock, at the next command.
    falhas([](Falhas &f) { f.deslocamentoSegundos = -3600; });
    DarumaEmulada d2(*ecf);
    ASSERT_EQ(d2.Daruma_FI_DataHoraImpressora(data, hora), 1);
    EXPECT_STREQ(data, "090326");
    EXPECT_STREQ(hora, "090000");
    EXPECT_EQ(ecf->falhas(), Falhas()) << "the setting is used once";
    // The computer's clock jumps a day ahead while corrido stands still, so the printer must go on
    // showing 09:00:00. An offset applied again would show 10 March, 09:00:00.
    Clock::setFixed(EcfTeste::Agora);
    ASSERT_EQ(d2.Daruma_FI_DataHoraImpressora(data, hora), 1);
    EXPECT_STREQ(hora, "090000");
    // The other way to set the clock: an absolute date and time, which depends on neither clock.
    falhas([](Falhas &f) { f.acertoRelogio = QDateTime(QDate(2026, 3, 11), QTime(7, 30)); });
    ASSERT_EQ(d2.Daruma_FI_DataHoraImpressora(data, hora), 1);
    EXPECT_STREQ(data, "110326");
    EXPECT_STREQ(hora, "073000");
}

TEST_F(Emulador, TheMemoryIsWrittenAfterEveryCommandAndReadOnTheNextStart)
{
    abre(Fabricante::Daruma);
    tresItens(*ecf);
    ASSERT_EQ(ecf->cancelaItem(1), Falha::Nenhuma);
    // This has to be a copy: the reset on the next line destroys the object that owns the state.
    const Estado antes = ecf->estado();
    ecf.reset();
    EmuladorEcf &e = abre(Fabricante::Bematech); // the folder's own vendor wins
    EXPECT_EQ(e.fabricante(), Fabricante::Daruma);
    EXPECT_EQ(e.estado().coo, antes.coo);
    EXPECT_EQ(e.estado().grandeTotal, antes.grandeTotal);
    ASSERT_TRUE(e.estado().cupom);
    EXPECT_EQ(e.estado().cupom->itens.size(), 3);
    EXPECT_TRUE(e.estado().cupom->itens[0].cancelado);
    EXPECT_EQ(e.estado().totaisDia, antes.totaisDia);
}

TEST_F(Emulador, ADamagedMemoryIsReportedAndNothingIsOverwritten)
{
    const QString caixa = pasta.filePath(QStringLiteral("caixa"));
    // The folder is made by hand because this test never calls the fixture's abre(), which would
    // put a valid memory there.
    QDir().mkpath(caixa);
    QFile f(QDir(caixa).filePath(QStringLiteral("ecf_memoria.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("lixo");
    f.close();
    EmuladorEcf e(caixa);
    QString erro;
    EXPECT_FALSE(e.abre(&erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("danificada"))) << erro.toStdString();
    // A command after the failed opening is refused as well, and it must not write a fresh memory
    // over the file; the bytes are read back below to prove it.
    EXPECT_EQ(e.abreCupom(QString()), Falha::ErroImpressora);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("lixo"));
}

// A fiscal printer's counters and grand total never go back: a memory that
// was damaged or deleted puts the printer in error, saying which file, and
// only a printer made on purpose replaces it (the damaged memory kept aside).
TEST_F(Emulador, ADamagedOrMissingMemoryPutsThePrinterInErrorUntilANewOneIsMade)
{
    QDir caixa(pastaCaixa());
    const QString memoria = caixa.filePath(QStringLiteral("ecf_memoria.dat"));
    struct Caso {
        const char *dano;
        // An ASSERT inside one of these closures ends only the closure, so a file that couldn't be
        // opened shows up as a failure there and again in the checks that follow.
        std::function<void()> estraga;
        const char *motivo;
    };
    const std::vector<Caso> casos = {
        {"a byte changed", [&] {
             QFile f(memoria);
             // ReadWrite keeps the contents, so a single byte changes and the length stays the
             // same. WriteOnly would empty the file and test another kind of damage.
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.seek(60));
             f.write("x");
         }, "danificada"},
        {"cut short", [&] { QFile(memoria).resize(QFileInfo(memoria).size() - 3); }, "danificada"},
        {"deleted", [&] { QFile::remove(memoria); }, "não existe"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.dano);
        ecf.reset();
        // Each case starts from an empty folder, or the files kept aside by the case before would
        // upset the counts at the end. The printer is closed first because it holds the folder.
        caixa.removeRecursively();
        abre(Fabricante::Bematech);
        // The open coupon and its 21,00 give the printer a grand total to lose, so a memory
        // silently made anew would be noticed.
        ASSERT_EQ(ecf->abreCupom(QString()), Falha::Nenhuma);
        ASSERT_EQ(ecf->vendeItem("1", "A", "01", "1", "10,00", "UN"), Falha::Nenhuma);
        ASSERT_EQ(ecf->vendeItem("2", "B", "01", "1", "11,00", "UN"), Falha::Nenhuma);
        // Closed before the damage, so that nothing the running printer writes can repair the
        // file.
        ecf.reset();
        c.estraga();

        EmuladorEcf e(pastaCaixa());
        QString erro;
        EXPECT_FALSE(e.abre(&erro));
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.motivo))) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QDir::toNativeSeparators(memoria))) << erro.toStdString();
        EXPECT_EQ(e.erroMemoria(), erro);
        EXPECT_TRUE(e.emErro());
        // Nothing goes on, nothing is made again behind the till's back.
        EXPECT_EQ(e.abreCupom(QString()), Falha::ErroImpressora);
        EXPECT_EQ(e.textoUltimaFalha(), erro);
        BematechEmulada b(e);
        // A marker of 7 characters plus the terminator. The call returns 1 even though the printer
        // is in error, so only the untouched buffer shows that no counter was given.
        char coo[8] = "ninguem";
        EXPECT_EQ(b.Bematech_FI_NumeroCupom(coo), 1);
        EXPECT_STREQ(coo, "ninguem") << "a printer in error answers no counter";
        int ack = 0, st1 = 0, st2 = 0;
        b.Bematech_FI_RetornoImpressora(ack, st1, st2);
        // The value 16 in st1 is how a caller of the vendor's functions learns of the error, since
        // the return value doesn't tell it.
        EXPECT_EQ(st1 & 16, 16);
        e.fecha();
        // The first instance has let go of the folder, so this refusal comes from the memory
        // itself and not from the lock. Trying again must not heal it.
        EmuladorEcf outra(pastaCaixa());
        EXPECT_FALSE(outra.abre());
        EXPECT_FALSE(EmuladorEcf(pastaCaixa()).le());

        // Only a new printer, made on purpose, ends it; nothing is lost.
        ASSERT_TRUE(outra.cria(Fabricante::Bematech, QString(), &erro)) << erro.toStdString();
        EXPECT_EQ(outra.estado().grandeTotal, Dinheiro());
        const QStringList guardados = caixa.entryList({QStringLiteral("ecf_memoria.dat.danificada-*")});
        // A damaged file leaves one copy aside; a deleted one leaves nothing to keep, so the count
        // is 0.
        EXPECT_EQ(guardados.size(), QString::fromUtf8(c.motivo) == QStringLiteral("danificada") ? 1 : 0);
        EXPECT_EQ(caixa.entryList({QStringLiteral("bobina-*.txt")}).size(), 1) << "the old roll is kept aside";
        EXPECT_TRUE(outra.bobina().isEmpty());
    }
}

TEST_F(Emulador, TwoProgramsNeverDriveOnePrinter)
{
    abre(Fabricante::Bematech);
    EmuladorEcf outro(pasta.filePath(QStringLiteral("caixa")));
    QString erro;
    EXPECT_FALSE(outro.abre(&erro));
    EXPECT_EQ(erro, QStringLiteral("A impressora fiscal desta pasta está em uso por outro programa."));
    BematechEmulada b(outro);
    char coo[7];
    // The two vendors report the same condition differently: Bematech with -5, Daruma with 0. The
    // buffer isn't filled in on purpose and must not be read here.
    EXPECT_EQ(b.Bematech_FI_NumeroCupom(coo), -5);
    DarumaEmulada d(outro);
    EXPECT_EQ(d.Daruma_FI_NumeroCupom(coo), 0);
    // Released, the printer can be taken.
    ecf.reset();
    // The same object that was refused can open later; the failed try leaves nothing behind that
    // prevents it.
    EXPECT_TRUE(outro.abre(&erro));
}

TEST_F(Emulador, AProgramKilledInTheMiddleOfACouponFindsItOpenOnRestart)
{
    const QString caixa = pasta.filePath(QStringLiteral("caixa"));
    // The pipe tells the parent when the three items are sold. Killing after a fixed wait could
    // strike too early or too late.
    int canal[2];
    ASSERT_EQ(pipe(canal), 0);
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    // The child must never return into the test runner, or the remaining tests would run twice. It
    // ends by _exit or waits in pause() for the kill.
    if (filho == 0) {
        close(canal[0]);
        EmuladorEcf e(caixa);
        BematechEmulada b(e);
        bool ok = e.cria(Fabricante::Bematech);
        ok = ok && b.Bematech_FI_AbreCupom("529.982.247-25") == 1;
        // The price comes before the quantity here, the reverse of vendeItem(): 10,000 is the
        // price and 1,000 the quantity.
        ok = ok && b.Bematech_FI_VendeItemDepartamento("1", "ARROZ", "01", "10,000", "1,000", "0", "0", "03", "UN") == 1;
        ok = ok && b.Bematech_FI_VendeItemDepartamento("2", "FEIJAO", "02", "7,500", "2,000", "0", "0", "03", "UN") == 1;
        ok = ok && b.Bematech_FI_VendeItemDepartamento("3", "SABAO", "FF", "4,990", "3,000", "0", "0", "03", "UN") == 1;
        // One byte sums up the whole chain: k if every call succeeded, x as soon as one failed,
        // since the && skips the calls after it.
        const char sinal = ok ? 'k' : 'x';
        if (write(canal[1], &sinal, 1) != 1)
            _exit(2);
        for (;;)
            pause();
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 at once
    // instead of blocking for ever.
    close(canal[1]);
    char sinal = 0;
    ASSERT_EQ(read(canal[0], &sinal, 1), 1);
    close(canal[0]);
    // SIGKILL can't be caught and runs no destructor, so whatever the next start finds was written
    // by the commands themselves and not by an orderly close.
    kill(filho, SIGKILL);
    int status = 0;
    // Waiting for the child's end makes sure that its files and its hold on the folder are gone
    // before the printer is opened again. The byte is checked after this, so a failure there
    // leaves no child behind.
    waitpid(filho, &status, 0);
    ASSERT_EQ(sinal, 'k');
    ASSERT_TRUE(WIFSIGNALED(status));

    EmuladorEcf &e = abre(Fabricante::Bematech);
    BematechEmulada b(e);
    char coo[7];
    ASSERT_EQ(b.Bematech_FI_NumeroCupom(coo), 1);
    EXPECT_STREQ(coo, "000001");
    ASSERT_EQ(e.estado().aberto, Estado::Documento::Cupom);
    ASSERT_EQ(e.estado().cupom->itens.size(), 3);
    EXPECT_EQ(e.estado().cupom->itens[2].descricao, QStringLiteral("SABAO"));
    EXPECT_EQ(e.estado().grandeTotal, reais("39,97"));
    // The coupon carries on where it stopped.
    EXPECT_EQ(b.Bematech_FI_CancelaItemGenerico("2"), 1);
    EXPECT_EQ(b.Bematech_FI_EfetuaFormaPagamento("Dinheiro", "30,00"), 1);
    EXPECT_EQ(b.Bematech_FI_TerminaFechamentoCupom("fim"), 1);
    int ack, st1, st2;
    b.Bematech_FI_RetornoImpressora(ack, st1, st2);
    EXPECT_EQ(st2, 0);
    // Cancelling item 2 after the restart takes nothing off the grand total, just as without a
    // crash.
    EXPECT_EQ(e.estado().grandeTotal, reais("39,97"));
}

TEST_F(Emulador, EncipheredValuesAreReversibleAndNeverAllDigits)
{
    for (const QString &t : {QStringLiteral("000000000000003997"), QStringLiteral("999999999999999999"),
                             QStringLiteral("BE091010100011200001")}) {
        const QString c = EmuladorEcf::cifra(t);
        EXPECT_NE(c, t);
        // An enciphered text made only of digits could be mistaken for a plain one, so at least
        // one character must be something else.
        EXPECT_FALSE(std::all_of(c.begin(), c.end(), [](QChar x) { return x.isDigit(); })) << c.toStdString();
        EXPECT_EQ(EmuladorEcf::decifra(c), t);
    }
    EmuladorEcf &e = abre(Fabricante::Bematech);
    tresItens(e);
    BematechEmulada b(e);
    // Room for 21 characters and the terminator. The clear text is the total in cents filled with
    // zeros on the left: 39,97 gives 3997.
    char cifrado[22], claro[22];
    ASSERT_EQ(b.Bematech_FI_GrandeTotalCriptografado(cifrado), 1);
    ASSERT_EQ(b.Bematech_FI_GrandeTotalDescriptografado(cifrado, claro), 1);
    EXPECT_STREQ(claro, "000000000000000003997");
    EXPECT_EQ(std::strlen(cifrado), 21u) << "the enciphered grand total has 21 characters";
    char serie[17], serieClara[33];
    ASSERT_EQ(b.Bematech_FI_NumeroSerieCriptografado(serie), 1);
    ASSERT_EQ(b.Bematech_FI_NumeroSerieDescriptografado(serie, serieClara), 1);
    // The 16 characters the fiscal menu reads, of which the gate compares 15.
    EXPECT_EQ(QString::fromLatin1(serieClara).trimmed(), e.estado().id.serie.left(16));
}

TEST_F(Emulador, AmountTextsAreReadAsTheVendorsSendThem)
{
    struct Caso {
        const char *texto;
        // Thousandths, so three decimals fit without rounding; nullopt means that the text is
        // refused, which is not the same as zero.
        std::optional<qint64> milesimos;
    };
    // A comma marks the decimals and the dots before it group thousands, but a single dot with no
    // comma is a decimal point: 3.5 is 3500. A fourth decimal or a repeated separator is refused
    // rather than guessed at.
    const std::vector<Caso> casos = {
        {"1234,56", 1234560}, {"12,500", 12500},    {"R$ 1.234,56", 1234560}, {"3.5", 3500},
        {"7", 7000},          {"-2,00", -2000},     {"", std::nullopt},       {"1,2345", std::nullopt},
        {"1,2,3", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(EmuladorEcf::milesimos(QString::fromLatin1(c.texto)), c.milesimos) << c.texto;
    // valor() gives cents, so half a cent is refused instead of rounded, although milesimos() can
    // hold three decimals.
    EXPECT_FALSE(EmuladorEcf::valor(QStringLiteral("1,005")).has_value());
}

TEST_F(Emulador, CashOutAndCashInAreNonFiscalVouchersSummedForTheDay)
{
    EmuladorEcf &e = abre(Fabricante::Bematech);
    struct Caso {
        const char *nome;
        std::function<Falha(Dinheiro)> comando;
        // The sum is read through a function because it changes with each voucher; a plain value
        // here would keep the amount from before the commands.
        std::function<Dinheiro()> somaDia;
        const char *rotulo;
    };
    const Caso casos[] = {
        {"sangria", [&](Dinheiro v) { return e.sangria(v); }, [&] { return e.estado().sangriasDia; }, "SANGRIA"},
        {"suprimento", [&](Dinheiro v) { return e.suprimento(v, QString()); },
         [&] { return e.estado().suprimentosDia; }, "SUPRIMENTO Dinheiro"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Zero and negative amounts must leave no trace: no number used and no line on the roll.
        for (const Dinheiro invalido : {Dinheiro(), reais("-1,00")}) {
            const Contadores antes = Contadores::de(e);
            const int linhas = e.bobina().size();
            EXPECT_EQ(c.comando(invalido), Falha::ParametroInvalido);
            EXPECT_EQ(Contadores::de(e).coo, antes.coo);
            EXPECT_EQ(Contadores::de(e).gnf, antes.gnf);
            EXPECT_EQ(e.bobina().size(), linhas);
        }
        const Contadores antes = Contadores::de(e);
        const Dinheiro somaAntes = c.somaDia();
        ASSERT_EQ(c.comando(reais("12,34")), Falha::Nenhuma);
        ASSERT_EQ(c.comando(reais("0,66")), Falha::Nenhuma);
        const Contadores depois = Contadores::de(e);
        EXPECT_EQ(depois.coo, antes.coo + 2);
        EXPECT_EQ(depois.gnf, antes.gnf + 2);
        // A voucher takes a COO and a GNF but is no sale, so the coupon counter and the grand
        // total stay put. 12,34 + 0,66 makes the 13,00 checked below.
        EXPECT_EQ(depois.ccf, antes.ccf);
        EXPECT_EQ(depois.gt, antes.gt);
        EXPECT_EQ(c.somaDia() - somaAntes, reais("13,00"));
        EXPECT_EQ(e.estado().aberto, Estado::Documento::Nenhum);
        // The last two lines belong to the second voucher, hence 0,66. The empty form given to
        // suprimento() is printed as Dinheiro.
        const QStringList fim = e.bobina().mid(e.bobina().size() - 2);
        EXPECT_TRUE(fim.at(0).contains(QStringLiteral("COMPROVANTE NÃO FISCAL"))) << fim.join('\n').toStdString();
        EXPECT_TRUE(fim.at(1).startsWith(QLatin1String(c.rotulo))) << fim.at(1).toStdString();
        EXPECT_TRUE(fim.at(1).endsWith(QStringLiteral("0,66"))) << fim.at(1).toStdString();
    }
    const int linhas = e.bobina().size();
    EXPECT_EQ(e.suprimento(reais("1,00"), QStringLiteral("Vale")), Falha::FormaNaoProgramada);
    EXPECT_EQ(e.suprimento(Dinheiro(), QStringLiteral("Vale")), Falha::FormaNaoProgramada)
        << "the form is checked before the amount";
    EXPECT_EQ(e.bobina().size(), linhas);
}

TEST_F(Emulador, AReportAndACardVoucherEachCloseOnlyThemselves)
{
    EmuladorEcf &e = abre(Fabricante::Bematech);
    EXPECT_EQ(e.fechaRelatorio(), Falha::ForaDeSequencia);
    EXPECT_EQ(e.fechaVinculado(), Falha::ForaDeSequencia);
    // The first line opens the report by itself; there is no separate command to start one.
    ASSERT_EQ(e.linhaRelatorio(QStringLiteral("LINHA")), Falha::Nenhuma);
    EXPECT_EQ(e.fechaVinculado(), Falha::ForaDeSequencia);
    EXPECT_EQ(e.estado().aberto, Estado::Documento::Relatorio);
    ASSERT_EQ(e.fechaRelatorio(), Falha::Nenhuma);
    EXPECT_EQ(e.estado().aberto, Estado::Documento::Nenhum);
    EXPECT_EQ(e.estado().ultimo, Estado::Ultimo::NaoFiscal);
    EXPECT_EQ(e.bobina().last(), QString(48, QLatin1Char('-')));

    tresItens(e);
    ASSERT_EQ(e.totaliza(true, Dinheiro()), Falha::Nenhuma);
    ASSERT_EQ(e.efetuaPagamento(QStringLiteral("Dinheiro"), reais("50,00")), Falha::Nenhuma);
    ASSERT_EQ(e.terminaFechamento(QString()), Falha::Nenhuma);
    // The card voucher needs a finished coupon paid with the form it names, which is why a whole
    // sale comes first.
    ASSERT_EQ(e.abreVinculado(QStringLiteral("Dinheiro"), reais("10,00"), QString()), Falha::Nenhuma);
    EXPECT_EQ(e.fechaRelatorio(), Falha::ForaDeSequencia);
    EXPECT_EQ(e.estado().aberto, Estado::Documento::Vinculado);
    // Counted after the refused fechaRelatorio(), so the check below shows that closing the
    // voucher prints one line, the dashed rule, and nothing more.
    const int linhas = e.bobina().size();
    ASSERT_EQ(e.fechaVinculado(), Falha::Nenhuma);
    EXPECT_EQ(e.estado().aberto, Estado::Documento::Nenhum);
    EXPECT_EQ(e.estado().ultimo, Estado::Ultimo::NaoFiscal);
    EXPECT_EQ(e.bobina().size(), linhas + 1);
    EXPECT_EQ(e.bobina().last(), QString(48, QLatin1Char('-')));
}
