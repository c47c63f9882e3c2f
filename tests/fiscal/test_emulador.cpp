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
#include <sys/wait.h>
#include <unistd.h>

using namespace Ecf;
using EcfTeste::Contadores;

namespace {

class Emulador : public EcfTeste::Base {};

// Opens a coupon with a CPF and sells the three items of the script.
void tresItens(EmuladorEcf &e)
{
    ASSERT_EQ(e.abreCupom(QStringLiteral("529.982.247-25")), Falha::Nenhuma);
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
    return *EmuladorEcf::valor(QString::fromLatin1(t));
}

} // namespace

TEST_F(Emulador, TheCouponsTotalsFeedTheDayAndTheGrandTotalNeverDecreases)
{
    EmuladorEcf &e = abre(Fabricante::Bematech);
    const Contadores antes = Contadores::de(e);
    tresItens(e);
    ASSERT_EQ(e.cancelaItem(2), Falha::Nenhuma);
    EXPECT_EQ(e.cancelaItem(2), Falha::CancelamentoNaoPermitido);
    ASSERT_EQ(e.totaliza(true, reais("2,00")), Falha::Nenhuma);
    ASSERT_EQ(e.efetuaPagamento(QStringLiteral("Dinheiro"), reais("10,00")), Falha::Nenhuma);
    ASSERT_EQ(e.efetuaPagamento(QStringLiteral("Cheque"), reais("20,00")), Falha::Nenhuma);
    EXPECT_EQ(e.estado().cupom->troco(), reais("7,03"));
    ASSERT_EQ(e.terminaFechamento(QStringLiteral("Volte sempre")), Falha::Nenhuma);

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
    EXPECT_EQ(s.totaisDia.value(QStringLiteral("T1700")), reais("9,19"));
    EXPECT_EQ(s.totaisDia.value(QStringLiteral("T2500")), Dinheiro());
    EXPECT_EQ(s.pagamentosDia.value(QStringLiteral("Cheque")), reais("12,97"));

    // Cancelling the last coupon moves its amount to the cancellations;
    // the grand total stays.
    ASSERT_EQ(e.cancelaCupom(), Falha::Nenhuma);
    EXPECT_EQ(s.coo, antes.coo + 2);
    EXPECT_EQ(s.totaisDia.value(QStringLiteral("CANC")), reais("37,97"));
    EXPECT_EQ(s.totaisDia.value(QStringLiteral("F")), Dinheiro());
    EXPECT_EQ(s.grandeTotal.centavos() - antes.gt, 3997);
    EXPECT_EQ(e.cancelaCupom(), Falha::CancelamentoNaoPermitido);
}

TEST_F(Emulador, RefusesWhatTheStageOfTheCouponDoesNotAllow)
{
    EmuladorEcf &e = abre(Fabricante::Daruma);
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

    ASSERT_EQ(e.abreCupom(QString()), Falha::Nenhuma);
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

    ASSERT_EQ(e.vendeItem("1", "X", "T17,00", "1", "5,00", "UN"), Falha::Nenhuma);
    EXPECT_EQ(e.totaliza(true, reais("5,00")), Falha::ParametroInvalido) << "a discount of the whole subtotal";
    EXPECT_EQ(e.efetuaPagamento("Vale", reais("5,00")), Falha::FormaNaoProgramada);
    EXPECT_EQ(e.terminaFechamento("x"), Falha::ForaDeSequencia) << "closing before it is paid";
    ASSERT_EQ(e.efetuaPagamento("dinheiro", reais("3,00")), Falha::Nenhuma);
    EXPECT_EQ(e.vendeItem("2", "Y", "01", "1", "1,00", "UN"), Falha::ForaDeSequencia) << "an item while paying";
    EXPECT_EQ(e.terminaFechamento("x"), Falha::ForaDeSequencia) << "closing short of the total";
}

TEST_F(Emulador, TheDayEndsWithItsZAndAMissedZBlocksTheNextDay)
{
    EmuladorEcf &e = abre(Fabricante::Bematech);
    tresItens(e);
    ASSERT_EQ(e.efetuaPagamento("01", reais("100,00")), Falha::Nenhuma);
    ASSERT_EQ(e.terminaFechamento(QString()), Falha::Nenhuma);
    EXPECT_EQ(e.estado().movimento, EcfTeste::Agora.date());
    EXPECT_FALSE(e.zPendente());

    // The next morning without a Z: the day is pending.
    Clock::setFixed(EcfTeste::Agora.addDays(1));
    EXPECT_TRUE(e.zPendente());
    EXPECT_EQ(e.abreCupom(QString()), Falha::ZPendente);
    EXPECT_EQ(e.leituraX(), Falha::ZPendente);
    const int coo = e.estado().coo;
    ASSERT_EQ(e.reducaoZ(), Falha::Nenhuma);
    const Reducao &z = e.estado().memoriaFiscal.last();
    EXPECT_EQ(z.movimento, EcfTeste::Agora.date());
    EXPECT_EQ(z.crz, 1);
    EXPECT_EQ(z.coo, coo + 1);
    EXPECT_EQ(z.cooInicial, 1);
    EXPECT_EQ(z.vendaBruta, reais("39,97"));
    EXPECT_EQ(z.totais.value(QStringLiteral("T2500")), reais("15,00"));
    EXPECT_TRUE(e.estado().totaisDia.isEmpty());
    // The pending day's Z does not close today.
    EXPECT_FALSE(e.diaEncerrado());
    ASSERT_EQ(e.leituraX(), Falha::Nenhuma);
    EXPECT_TRUE(e.estado().xFeita);
    ASSERT_EQ(e.reducaoZ(), Falha::Nenhuma);
    // Today's Z closes today.
    EXPECT_TRUE(e.diaEncerrado());
    EXPECT_EQ(e.abreCupom(QString()), Falha::DiaEncerrado);
    EXPECT_EQ(e.reducaoZ(), Falha::DiaEncerrado);
    Clock::setFixed(EcfTeste::Agora.addDays(2));
    EXPECT_EQ(e.abreCupom(QString()), Falha::Nenhuma);
}

TEST_F(Emulador, ThePrinterClockIsTheComputersPlusTheOffset)
{
    EmuladorEcf &e = abre(Fabricante::Daruma);
    falhas([](Falhas &f) { f.deslocamentoSegundos = -86400; });
    EXPECT_EQ(e.agora(), EcfTeste::Agora.addDays(-1));
    DarumaEmulada d(e);
    char data[7], hora[7];
    ASSERT_EQ(d.Daruma_FI_DataHoraImpressora(data, hora), 1);
    EXPECT_STREQ(data, "090326");
    EXPECT_STREQ(hora, "100000");
}

TEST_F(Emulador, TheMemoryIsWrittenAfterEveryCommandAndReadOnTheNextStart)
{
    abre(Fabricante::Daruma);
    tresItens(*ecf);
    ASSERT_EQ(ecf->cancelaItem(1), Falha::Nenhuma);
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
    QDir().mkpath(caixa);
    QFile f(QDir(caixa).filePath(QStringLiteral("ecf_estado.0.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("lixo");
    f.close();
    EmuladorEcf e(caixa);
    QString erro;
    EXPECT_FALSE(e.abre(Fabricante::Bematech, QString(), &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("danificada")));
    EXPECT_EQ(e.abreCupom(QString()), Falha::SemComunicacao);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("lixo"));
}

TEST_F(Emulador, AWriteCutShortLeavesTheMemoryOfTheCommandBefore)
{
    abre(Fabricante::Bematech);
    ASSERT_EQ(ecf->abreCupom(QString()), Falha::Nenhuma);
    ASSERT_EQ(ecf->vendeItem("1", "A", "01", "1", "1,00", "UN"), Falha::Nenhuma);
    ASSERT_EQ(ecf->vendeItem("2", "B", "01", "1", "2,00", "UN"), Falha::Nenhuma);
    ecf.reset();
    // The last command went to one of the two slots: cut it in the middle.
    const QDir caixa(pasta.filePath(QStringLiteral("caixa")));
    auto sequencia = [&](const char *nome) {
        QFile s(caixa.filePath(QString::fromLatin1(nome)));
        return s.open(QIODevice::ReadOnly) ? qFromBigEndian<quint64>(s.read(12).constData() + 4) : 0;
    };
    QFile f(caixa.filePath(sequencia("ecf_estado.0.dat") > sequencia("ecf_estado.1.dat") ? "ecf_estado.0.dat"
                                                                                          : "ecf_estado.1.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(60));
    f.write("cortado no meio");
    f.close();
    EmuladorEcf &e = abre(Fabricante::Bematech);
    ASSERT_TRUE(e.estado().cupom);
    EXPECT_EQ(e.estado().cupom->itens.size(), 1);
    EXPECT_EQ(e.estado().grandeTotal.centavos(), 100);
    // And carries on from there.
    EXPECT_EQ(e.vendeItem("2", "B", "01", "1", "2,00", "UN"), Falha::Nenhuma);
    ecf.reset();
    EXPECT_EQ(abre(Fabricante::Bematech).estado().cupom->itens.size(), 2);
}

TEST_F(Emulador, TwoProgramsNeverDriveOnePrinter)
{
    abre(Fabricante::Bematech);
    EmuladorEcf outro(pasta.filePath(QStringLiteral("caixa")));
    QString erro;
    EXPECT_FALSE(outro.abre(Fabricante::Bematech, QString(), &erro));
    EXPECT_EQ(erro, QStringLiteral("A impressora fiscal desta pasta está em uso por outro programa."));
    BematechEmulada b(outro);
    char coo[7];
    EXPECT_EQ(b.Bematech_FI_NumeroCupom(coo), -5);
    DarumaEmulada d(outro);
    EXPECT_EQ(d.Daruma_FI_NumeroCupom(coo), 0);
    // Released, the printer can be taken.
    ecf.reset();
    EXPECT_TRUE(outro.abre(Fabricante::Bematech, QString(), &erro));
}

TEST_F(Emulador, AProgramKilledInTheMiddleOfACouponFindsItOpenOnRestart)
{
    const QString caixa = pasta.filePath(QStringLiteral("caixa"));
    int canal[2];
    ASSERT_EQ(pipe(canal), 0);
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        close(canal[0]);
        EmuladorEcf e(caixa);
        BematechEmulada b(e);
        bool ok = e.abre(Fabricante::Bematech);
        ok = ok && b.Bematech_FI_AbreCupom("529.982.247-25") == 1;
        ok = ok && b.Bematech_FI_VendeItemDepartamento("1", "ARROZ", "01", "10,000", "1,000", "0", "0", "03", "UN") == 1;
        ok = ok && b.Bematech_FI_VendeItemDepartamento("2", "FEIJAO", "02", "7,500", "2,000", "0", "0", "03", "UN") == 1;
        ok = ok && b.Bematech_FI_VendeItemDepartamento("3", "SABAO", "FF", "4,990", "3,000", "0", "0", "03", "UN") == 1;
        const char sinal = ok ? 'k' : 'x';
        if (write(canal[1], &sinal, 1) != 1)
            _exit(2);
        for (;;)
            pause();
    }
    close(canal[1]);
    char sinal = 0;
    ASSERT_EQ(read(canal[0], &sinal, 1), 1);
    close(canal[0]);
    kill(filho, SIGKILL);
    int status = 0;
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
    EXPECT_EQ(e.estado().grandeTotal, reais("39,97"));
}

TEST_F(Emulador, EncipheredValuesAreReversibleAndNeverAllDigits)
{
    for (const QString &t : {QStringLiteral("000000000000003997"), QStringLiteral("999999999999999999"),
                             QStringLiteral("BE091010100011200001")}) {
        const QString c = EmuladorEcf::cifra(t);
        EXPECT_NE(c, t);
        EXPECT_FALSE(std::all_of(c.begin(), c.end(), [](QChar x) { return x.isDigit(); })) << c.toStdString();
        EXPECT_EQ(EmuladorEcf::decifra(c), t);
    }
    EmuladorEcf &e = abre(Fabricante::Bematech);
    tresItens(e);
    BematechEmulada b(e);
    char cifrado[19], claro[22];
    ASSERT_EQ(b.Bematech_FI_GrandeTotalCriptografado(cifrado), 1);
    ASSERT_EQ(b.Bematech_FI_GrandeTotalDescriptografado(cifrado, claro), 1);
    EXPECT_STREQ(claro, "000000000000000003997");
    char serie[21], serieClara[33];
    ASSERT_EQ(b.Bematech_FI_NumeroSerieCriptografado(serie), 1);
    ASSERT_EQ(b.Bematech_FI_NumeroSerieDescriptografado(serie, serieClara), 1);
    EXPECT_EQ(QString::fromLatin1(serieClara).trimmed(), e.estado().id.serie);
}

TEST_F(Emulador, AmountTextsAreReadAsTheVendorsSendThem)
{
    struct Caso {
        const char *texto;
        std::optional<qint64> milesimos;
    };
    const std::vector<Caso> casos = {
        {"1234,56", 1234560}, {"12,500", 12500},    {"R$ 1.234,56", 1234560}, {"3.5", 3500},
        {"7", 7000},          {"-2,00", -2000},     {"", std::nullopt},       {"1,2345", std::nullopt},
        {"1,2,3", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(EmuladorEcf::milesimos(QString::fromLatin1(c.texto)), c.milesimos) << c.texto;
    EXPECT_FALSE(EmuladorEcf::valor(QStringLiteral("1,005")).has_value());
}
