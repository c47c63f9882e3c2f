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

// Fixture for driving one emulator through the vendors' own classes. A printer's state lives in
// its till folder, so a test that needs a printer with no earlier coupons or documents calls
// novaPasta() and then abre().
class ChamadasComuns : public EcfTeste::Base {
protected:
    // The next printer made in an empty till folder.
    void novaPasta()
    {
        // The emulator goes before its folder does, so no open printer is left over files that are
        // being deleted.
        ecf.reset();
        QDir(pastaCaixa()).removeRecursively();
    }
};

// One row serves all three vendors: the arguments are shared and only the result codes differ. The
// two amounts are in centavos and count only for a vendor whose code is 1; a refusal must leave
// both at zero.
struct CasoDesconto {
    const char *ad;
    const char *tipo;
    const char *valor;
    int bematech, daruma, elgin; // each vendor's result
    qint64 desconto, acrescimo;  // on the coupon when the call succeeds
};

// Percentages work on the coupon's one item of 10,00: "10,00" per cent gives 100 centavos and
// "5,00" gives 50. Elgin refuses "%" with -2 where the other two accept it. The second row shows
// that lower case and surrounding blanks are accepted, while an unknown or empty mode or type, or
// a value that is no number, gives -2.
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
    // Each vendor: a coupon with one item of 10,00, then the closing call.
    struct Fornecedor {
        const char *nome;
        Fabricante fabricante;
        // Pointer to the column of CasoDesconto that holds this vendor's code, so a single loop
        // can check every vendor against the same row.
        int CasoDesconto::*esperado;
        // Returns the code of the closing call, or 99 when the coupon or its item could not be
        // made. No row expects 99, so a failed preparation cannot pass for a refusal.
        std::function<int(EmuladorEcf &, const CasoDesconto &)> roteiro;
    };
    const Fornecedor fornecedores[] = {
        {"Bematech", Fabricante::Bematech, &CasoDesconto::bematech,
         [](EmuladorEcf &e, const CasoDesconto &c) {
             BematechEmulada b(e);
             if (b.Bematech_FI_AbreCupom("") != 1 ||
                 b.Bematech_FI_VendeItemDepartamento("1", "ARROZ", "01", "10,000", "1,000", "0", "0", "01", "UN") != 1)
                 return 99;
             return b.Bematech_FI_IniciaFechamentoCupom(c.ad, c.tipo, c.valor);
         }},
        {"Daruma", Fabricante::Daruma, &CasoDesconto::daruma,
         [](EmuladorEcf &e, const CasoDesconto &c) {
             DarumaEmulada d(e);
             if (d.Daruma_FI_AbreCupom("") != 1 ||
                 d.Daruma_FI_VendeItem("1", "ARROZ", "01", "F", "1,000", 2, "10,00", "$", "0") != 1)
                 return 99;
             return d.Daruma_FI_IniciaFechamentoCupom(c.ad, c.tipo, c.valor);
         }},
        {"Elgin", Fabricante::Elgin, &CasoDesconto::elgin,
         [](EmuladorEcf &e, const CasoDesconto &c) {
             ElginEmulada l(e);
             // Elgin's calls need its port opened first; the other two scripts start straight with
             // the coupon.
             if (l.Elgin_AbrePortaSerial() != 1 || l.Elgin_AbreCupomMFD("", "", "") != 1 ||
                 l.Elgin_VendeItem("1", "ARROZ", "01", "F", "1,000", 2, "10,00", "$", "0") != 1)
                 return 99;
             return l.Elgin_AcrescimoDescontoSubtotalMFD(c.ad, c.tipo, c.valor);
         }},
    };
    for (const CasoDesconto &c : casosDesconto)
        for (const Fornecedor &f : fornecedores) {
            SCOPED_TRACE(std::string(f.nome) + " " + c.ad + "|" + c.tipo + "|" + c.valor);
            // Each run leaves its coupon open, so the next vendor or row needs an empty folder
            // before it can open its own.
            novaPasta();
            EmuladorEcf &e = abre(f.fabricante);
            const int esperado = c.*f.esperado;
            EXPECT_EQ(f.roteiro(e, c), esperado);
            // The coupon must still be there after a refused closing call too, and the checks
            // below read through the optional.
            ASSERT_TRUE(e.estado().cupom.has_value());
            EXPECT_EQ(e.estado().cupom->desconto.centavos(), esperado == 1 ? c.desconto : 0);
            EXPECT_EQ(e.estado().cupom->acrescimo.centavos(), esperado == 1 ? c.acrescimo : 0);
        }
}

// With no coupon there is no subtotal to take the percentage of, so the call must fail on the
// printer's state although its arguments are valid.
TEST_F(ChamadasComuns, APercentageWithoutACouponIsOutOfSequence)
{
    abre(Fabricante::Bematech);
    BematechEmulada b(*ecf);
    EXPECT_EQ(b.Bematech_FI_IniciaFechamentoCupom("D", "%", "10,00"), 1) << "Bematech answers 1 for out of sequence";
    char erro[5] = "    ";
    int ack = 0, st1 = 0, st2 = 0;
    b.Bematech_FI_RetornoImpressora(ack, st1, st2);
    // The return value 1 is also Bematech's success, so only the status bytes tell the two apart;
    // a bit set in either one is enough.
    EXPECT_NE(st1 | st2, 0);

    novaPasta();
    abre(Fabricante::Daruma);
    DarumaEmulada d(*ecf);
    EXPECT_EQ(d.Daruma_FI_IniciaFechamentoCupom("D", "%", "10,00"), -27);
    d.Daruma_FI_RetornaErroExtendido(erro);
    // Compared as a number, so leading zeros in the text do not matter.
    EXPECT_EQ(QString::fromLatin1(erro).toInt(), numeroFalha(Falha::ForaDeSequencia));
}

TEST_F(ChamadasComuns, MfdIntervalsByDateOrCooAreCheckedAlikeByBematechAndDaruma)
{
    // A case passes only if both ends are valid and in order: 10/03/26 to 09/03/26 runs backwards,
    // 31/02/26 is no date, and COO 000000 is refused although it is all digits. Years may have two
    // or four digits.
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
        // Removed before each call, so that a file found afterwards can only come from this case.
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
        // The letter and the digit name the same kind of interval for different calls: "D" and "1"
        // for dates, "C" and "2" for COOs.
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
            // Both calls write to the same name, so the mirror's file must go before the download
            // is checked.
            QFile::remove(arquivo);
            EXPECT_EQ(b.Bematech_FI_DownloadMFD("espelho.txt", download, c.inicial, c.final, "1"), c.esperado);
            EXPECT_EQ(QFile::exists(arquivo), c.esperado == 1);
            EXPECT_EQ(b.Bematech_FI_ArquivoMFD("", c.inicial, c.final, espelho, "", 0, "", "", 0), c.esperado);
        }
    }
    // The interval 000001 to 000002 is accepted above, so these refusals come from the unknown or
    // empty kind alone.
    EXPECT_EQ(b.Bematech_FI_EspelhoMFD("espelho.txt", "000001", "000002", "X", "", "", ""), -2);
    EXPECT_EQ(b.Bematech_FI_DownloadMFD("espelho.txt", "3", "000001", "000002", "1"), -2);
    EXPECT_EQ(b.Bematech_FI_ArquivoMFD("", "000001", "000002", "", "", 0, "", "", 0), -2);
}

TEST_F(ChamadasComuns, TheFiscalMemoryByReductionsWantsTwoNumbers)
{
    abre(Fabricante::Bematech);
    BematechEmulada b(*ecf);
    // Puts a reduction in the fiscal memory for the readings to find. The case 0001 to 0002 is
    // accepted although the test makes only this one.
    ASSERT_EQ(b.Bematech_FI_ReducaoZ("", ""), 1);
    const QString retorno = pasta.filePath("MFD/RETORNO.TXT");
    struct Caso {
        const char *inicial, *final;
        int esperado;
    };
    for (const Caso &c : {Caso{"1", "1", 1}, Caso{"0001", "0002", 1}, Caso{"", "1", -2}, Caso{"1", "x", -2}}) {
        SCOPED_TRACE(std::string(c.inicial) + " " + c.final);
        // Taken before both printing calls: an accepted pair must make the roll grow, and a
        // refused pair must leave its length unchanged.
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
    // Ten characters and the terminator, the width Elgin fills by padding the six digits with four
    // blanks. Bematech and Daruma end the text after the six digits, 10/03/26 as 100326 and
    // 10:00:00 as 100000.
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
    // The three libraries share one emulator, so a coupon opened through one is open for the
    // others, and the order of the calls below matters.
    BematechEmulada b(*ecf);
    DarumaEmulada d(*ecf);
    ElginEmulada l(*ecf);
    ASSERT_EQ(l.Elgin_AbrePortaSerial(), 1);
    EXPECT_EQ(b.Bematech_FI_Sangria("nada"), -2);
    EXPECT_EQ(d.Daruma_FI_Sangria("nada"), -2);
    EXPECT_EQ(l.Elgin_AbreComprovanteNaoFiscalVinculado("01", "nada", ""), -2);
    // No report or coupon is open yet, so this call and the next two are out of sequence: 1, -27
    // and -1 for the same outcome.
    EXPECT_EQ(b.Bematech_FI_FechaRelatorioGerencial(), 1) << "Bematech answers 1 and sets its status bytes";
    EXPECT_EQ(d.Daruma_FI_FechaRelatorioGerencial(), -27);
    EXPECT_EQ(l.Elgin_CancelaCupom(), -1);
    // Opened once through Daruma; all three sales below go to this coupon, so that -3 comes from
    // the rate "99" and not from a missing coupon.
    ASSERT_EQ(d.Daruma_FI_AbreCupom(""), 1);
    EXPECT_EQ(d.Daruma_FI_VendeItem("1", "ARROZ", "99", "F", "1,000", 2, "10,00", "$", "0"), -3);
    EXPECT_EQ(l.Elgin_VendeItem("1", "ARROZ", "99", "F", "1,000", 2, "10,00", "$", "0"), -3);
    EXPECT_EQ(b.Bematech_FI_VendeItemDepartamento("1", "ARROZ", "99", "10,000", "1,000", "0", "0", "01", "UN"), -3);
    // The coupon is still open, which puts a reading out of sequence.
    EXPECT_EQ(d.Daruma_FI_LeituraX(), -27);
    EXPECT_EQ(l.Elgin_LeituraX(), -1);
    ASSERT_EQ(l.Elgin_FechaPortaSerial(), 1);
    // The same call gave -1 while the port was open; 0 shows that Elgin looks at the port before
    // the printer's state.
    EXPECT_EQ(l.Elgin_LeituraX(), 0);
}
