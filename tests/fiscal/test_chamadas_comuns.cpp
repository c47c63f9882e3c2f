// The steps the vendor libraries share, called through each vendor's own
// entry points: the closing discount or increase of the subtotal, the MFD
// intervals by date or COO, the fiscal memory read by reduction numbers, the
// printer's date and time in the vendor's buffer width, and the result code
// of each outcome.
#include "EcfTeste.h"

#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/Retornos.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace Ecf;

namespace {

class ChamadasComuns : public EcfTeste::Base {
protected:
    // The next printer made in an empty till folder.
    void novaPasta()
    {
        ecf.reset();
        QDir(pastaCaixa()).removeRecursively();
    }

    // A coupon open with one item of 10,00 on the printer of `f`.
    void cupomCom10(Fabricante f, const std::function<int()> &abreCupom, const std::function<int()> &vende)
    {
        abre(f);
        ASSERT_EQ(abreCupom(), 1);
        ASSERT_EQ(vende(), 1);
    }
};

// The closing discount (or increase) call of a vendor: flag, kind, amount.
using Desconto = std::function<int(const char *, const char *, const char *)>;

struct CasoDesconto {
    const char *ad;
    const char *tipo;
    const char *valor;
    int bematech, daruma, elgin; // each vendor's result
    qint64 desconto, acrescimo;  // on the coupon when the call succeeds
};

const CasoDesconto casosDesconto[] = {
    {"D", "$", "2,00", 1, 1, 1, 200, 0},
    {"d", " $ ", "2,00", 1, 1, 1, 200, 0},
    {"A", "$", "1,50", 1, 1, 1, 0, 150},
    {"D", "%", "10,00", 1, 1, -2, 100, 0},
    {"A", "%", "5,00", 1, 1, -2, 0, 50},
    {"X", "$", "2,00", -2, -2, -2, 0, 0},
    {"", "$", "2,00", -2, -2, -2, 0, 0},
    {"D", "#", "2,00", -2, -2, -2, 0, 0},
    {"D", "", "2,00", -2, -2, -2, 0, 0},
    {"D", "$", "dois", -2, -2, -2, 0, 0},
    {"D", "%", "", -2, -2, -2, 0, 0},
};

} // namespace

TEST_F(ChamadasComuns, TheClosingDiscountChecksItsArgumentsAsEachVendorDoes)
{
    for (const CasoDesconto &c : casosDesconto) {
        SCOPED_TRACE(std::string(c.ad) + "|" + c.tipo + "|" + c.valor);
        const auto confere = [&](Fabricante f, int esperado, const std::function<int()> &abreCupom,
                                 const std::function<int()> &vende, const Desconto &desconto) {
            novaPasta();
            cupomCom10(f, abreCupom, vende);
            EXPECT_EQ(desconto(c.ad, c.tipo, c.valor), esperado);
            ASSERT_TRUE(ecf->estado().cupom.has_value());
            EXPECT_EQ(ecf->estado().cupom->desconto.centavos(), esperado == 1 ? c.desconto : 0);
            EXPECT_EQ(ecf->estado().cupom->acrescimo.centavos(), esperado == 1 ? c.acrescimo : 0);
        };
        {
            SCOPED_TRACE("Bematech");
            std::unique_ptr<BematechEmulada> b;
            confere(
                Fabricante::Bematech, c.bematech,
                [&] {
                    b = std::make_unique<BematechEmulada>(*ecf);
                    return b->Bematech_FI_AbreCupom("");
                },
                [&] {
                    return b->Bematech_FI_VendeItemDepartamento("1", "ARROZ", "01", "10,000", "1,000", "0", "0",
                                                                "01", "UN");
                },
                [&](const char *ad, const char *t, const char *v) {
                    return b->Bematech_FI_IniciaFechamentoCupom(ad, t, v);
                });
        }
        {
            SCOPED_TRACE("Daruma");
            std::unique_ptr<DarumaEmulada> d;
            confere(
                Fabricante::Daruma, c.daruma,
                [&] {
                    d = std::make_unique<DarumaEmulada>(*ecf);
                    return d->Daruma_FI_AbreCupom("");
                },
                [&] { return d->Daruma_FI_VendeItem("1", "ARROZ", "01", "F", "1,000", 2, "10,00", "$", "0"); },
                [&](const char *ad, const char *t, const char *v) {
                    return d->Daruma_FI_IniciaFechamentoCupom(ad, t, v);
                });
        }
        {
            SCOPED_TRACE("Elgin");
            std::unique_ptr<ElginEmulada> l;
            confere(
                Fabricante::Elgin, c.elgin,
                [&] {
                    l = std::make_unique<ElginEmulada>(*ecf);
                    if (l->Elgin_AbrePortaSerial() != 1)
                        return 0;
                    return l->Elgin_AbreCupomMFD("", "", "");
                },
                [&] { return l->Elgin_VendeItem("1", "ARROZ", "01", "F", "1,000", 2, "10,00", "$", "0"); },
                [&](const char *ad, const char *t, const char *v) {
                    return l->Elgin_AcrescimoDescontoSubtotalMFD(ad, t, v);
                });
        }
    }
}

TEST_F(ChamadasComuns, APercentageWithoutACouponIsOutOfSequence)
{
    abre(Fabricante::Bematech);
    BematechEmulada b(*ecf);
    EXPECT_EQ(b.Bematech_FI_IniciaFechamentoCupom("D", "%", "10,00"), 1) << "Bematech answers 1 for out of sequence";
    char erro[5] = "    ";
    int ack = 0, st1 = 0, st2 = 0;
    b.Bematech_FI_RetornoImpressora(ack, st1, st2);
    EXPECT_NE(st1 | st2, 0);

    novaPasta();
    abre(Fabricante::Daruma);
    DarumaEmulada d(*ecf);
    EXPECT_EQ(d.Daruma_FI_IniciaFechamentoCupom("D", "%", "10,00"), -27);
    d.Daruma_FI_RetornaErroExtendido(erro);
    EXPECT_EQ(QString::fromLatin1(erro).toInt(), numeroFalha(Falha::ForaDeSequencia));
}

TEST_F(ChamadasComuns, MfdIntervalsByDateOrCooAreCheckedAlikeByBematechAndDaruma)
{
    struct Caso {
        const char *inicial, *final;
        int esperado;
    };
    // Dates carry their slashes; COOs are digits only.
    const Caso casos[] = {
        {"10/03/26", "10/03/26", 1}, {"01/03/2026", "10/03/2026", 1}, {"10/03/26", "09/03/26", -2},
        {"31/02/26", "10/03/26", -2}, {"000001", "000002", 1},       {"000001", "000001", 1},
        {"000000", "000002", -2},     {"000003", "000002", -2},      {"000001", "abc", -2},
    };
    abre(Fabricante::Daruma);
    DarumaEmulada d(*ecf);
    ASSERT_EQ(d.Daruma_FI_LeituraX(), 1);
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.inicial) + " " + c.final);
        QFile::remove(pasta.filePath("C/ARQUIVOSRetorno.TXT"));
        EXPECT_EQ(d.Daruma_FIMFD_DownloadDaMFD(c.inicial, c.final), c.esperado);
        EXPECT_EQ(QFile::exists(pasta.filePath("C/ARQUIVOSRetorno.TXT")), c.esperado == 1);
    }

    novaPasta();
    abre(Fabricante::Bematech);
    BematechEmulada b(*ecf);
    ASSERT_EQ(b.Bematech_FI_LeituraX(), 1);
    const QString arquivo = pasta.filePath("espelho.txt");
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string("Bematech ") + c.inicial + " " + c.final);
        const bool porData = QString::fromLatin1(c.inicial).contains(QLatin1Char('/'));
        for (const auto &[espelho, download] : {std::pair{"D", "1"}, std::pair{"C", "2"}}) {
            // The other kind of interval than the texts are: refused unless
            // both read as that kind too.
            const bool doTipo = porData == (QLatin1String(espelho) == QLatin1String("D"));
            if (!doTipo)
                continue;
            QFile::remove(arquivo);
            EXPECT_EQ(b.Bematech_FI_EspelhoMFD("espelho.txt", c.inicial, c.final, espelho, "", "", ""),
                      c.esperado);
            EXPECT_EQ(QFile::exists(arquivo), c.esperado == 1);
            QFile::remove(arquivo);
            EXPECT_EQ(b.Bematech_FI_DownloadMFD("espelho.txt", download, c.inicial, c.final, "1"), c.esperado);
            EXPECT_EQ(QFile::exists(arquivo), c.esperado == 1);
            EXPECT_EQ(b.Bematech_FI_ArquivoMFD("", c.inicial, c.final, espelho, "", 0, "", "", 0), c.esperado);
        }
    }
    EXPECT_EQ(b.Bematech_FI_EspelhoMFD("espelho.txt", "000001", "000002", "X", "", "", ""), -2);
    EXPECT_EQ(b.Bematech_FI_DownloadMFD("espelho.txt", "3", "000001", "000002", "1"), -2);
    EXPECT_EQ(b.Bematech_FI_ArquivoMFD("", "000001", "000002", "", "", 0, "", "", 0), -2);
}

TEST_F(ChamadasComuns, TheFiscalMemoryByReductionsWantsTwoNumbers)
{
    abre(Fabricante::Bematech);
    BematechEmulada b(*ecf);
    ASSERT_EQ(b.Bematech_FI_ReducaoZ("", ""), 1);
    const QString retorno = pasta.filePath("MFD/RETORNO.TXT");
    struct Caso {
        const char *inicial, *final;
        int esperado;
    };
    for (const Caso &c : {Caso{"1", "1", 1}, Caso{"0001", "0002", 1}, Caso{"", "1", -2}, Caso{"1", "x", -2}}) {
        SCOPED_TRACE(std::string(c.inicial) + " " + c.final);
        const int bobinaAntes = ecf->bobina().size();
        EXPECT_EQ(b.Bematech_FI_LeituraMemoriaFiscalReducao(c.inicial, c.final), c.esperado);
        EXPECT_EQ(b.Bematech_FI_LeituraMemoriaFiscalReducaoMFD(c.inicial, c.final, "c"), c.esperado);
        EXPECT_EQ(ecf->bobina().size() > bobinaAntes, c.esperado == 1) << "printed on the journal";
        QFile::remove(retorno);
        EXPECT_EQ(b.Bematech_FI_LeituraMemoriaFiscalSerialReducaoPAFECF(c.inicial, c.final, "s", "", ""),
                  c.esperado);
        EXPECT_EQ(QFile::exists(retorno), c.esperado == 1) << "sent back as a file";
    }
}

TEST_F(ChamadasComuns, ThePrinterDateAndTimeFillTheVendorsBufferWidth)
{
    abre(Fabricante::Bematech);
    char data[11], hora[11];
    BematechEmulada b(*ecf);
    ASSERT_EQ(b.Bematech_FI_DataHoraImpressora(data, hora), 1);
    EXPECT_STREQ(data, "100326");
    EXPECT_STREQ(hora, "100000");
    DarumaEmulada d(*ecf);
    ASSERT_EQ(d.Daruma_FI_DataHoraImpressora(data, hora), 1);
    EXPECT_STREQ(data, "100326");
    EXPECT_STREQ(hora, "100000");
    ElginEmulada l(*ecf);
    ASSERT_EQ(l.Elgin_AbrePortaSerial(), 1);
    ASSERT_EQ(l.Elgin_DataHoraImpressora(data, hora), 1);
    EXPECT_STREQ(data, "100326    ");
    EXPECT_STREQ(hora, "100000    ");
}

TEST_F(ChamadasComuns, EachVendorGivesItsOwnCodeForAnOutcome)
{
    // Outcomes reached through the same calls on each vendor: a rate the
    // printer lacks, an invalid amount, a command out of sequence.
    abre(Fabricante::Bematech);
    BematechEmulada b(*ecf);
    DarumaEmulada d(*ecf);
    ElginEmulada l(*ecf);
    ASSERT_EQ(l.Elgin_AbrePortaSerial(), 1);
    EXPECT_EQ(b.Bematech_FI_Sangria("nada"), -2);
    EXPECT_EQ(d.Daruma_FI_Sangria("nada"), -2);
    EXPECT_EQ(l.Elgin_AbreComprovanteNaoFiscalVinculado("01", "nada", ""), -2);
    EXPECT_EQ(b.Bematech_FI_FechaRelatorioGerencial(), 1) << "Bematech answers 1 and sets its status bytes";
    EXPECT_EQ(d.Daruma_FI_FechaRelatorioGerencial(), -27);
    EXPECT_EQ(l.Elgin_CancelaCupom(), -1);
    ASSERT_EQ(d.Daruma_FI_AbreCupom(""), 1);
    EXPECT_EQ(d.Daruma_FI_VendeItem("1", "ARROZ", "99", "F", "1,000", 2, "10,00", "$", "0"), -3);
    EXPECT_EQ(l.Elgin_VendeItem("1", "ARROZ", "99", "F", "1,000", 2, "10,00", "$", "0"), -3);
    EXPECT_EQ(b.Bematech_FI_VendeItemDepartamento("1", "ARROZ", "99", "10,000", "1,000", "0", "0", "01", "UN"), -3);
    EXPECT_EQ(d.Daruma_FI_LeituraX(), -27);
    EXPECT_EQ(l.Elgin_LeituraX(), -1);
    ASSERT_EQ(l.Elgin_FechaPortaSerial(), 1);
    EXPECT_EQ(l.Elgin_LeituraX(), 0);
}
