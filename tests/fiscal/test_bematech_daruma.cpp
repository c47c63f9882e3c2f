// The Bematech and Daruma libraries over the emulated printer: the scripted
// coupon, the result codes and status bytes of each fault, the result files
// and the Daruma result check.
#include "EcfTeste.h"

#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/Retornos.h"

#include <QDir>
#include <QFile>

using namespace Ecf;
using EcfTeste::Contadores;

namespace {

// The two fixtures add nothing to the base; they only group the tests by vendor. The base leaves
// the printer unopened, so each test calls abre() before it uses ecf, falhas() or bobina().
class Bematech : public EcfTeste::Base {};
class Daruma : public EcfTeste::Base {};

// Reads a result file as Latin-1 lines. A file that does not open gives an empty list, so callers
// check for content before they index into it.
QStringList linhasDe(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    // The last line ends in CRLF too, so the split leaves an empty piece after it, which is not a
    // line.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

TEST_F(Bematech, TheScriptedCouponAndTheCancellationOfTheLastOne)
{
    EmuladorEcf &e = abre(Fabricante::Bematech);
    BematechEmulada b(e);
    // The counters are compared as differences, so the checks do not depend on where a new printer
    // starts.
    const Contadores antes = Contadores::de(e);
    int ack, st1, st2, st3;

    ASSERT_EQ(b.Bematech_FI_AbreCupom("529.982.247-25"), 1);
    // Six digits and the closing zero byte.
    char coo[7];
    ASSERT_EQ(b.Bematech_FI_NumeroCupom(coo), 1);
    EXPECT_EQ(QString::fromLatin1(coo).toInt(), antes.coo + 1);
    // The three sales are 1 x 10,00, 2 x 7,50 and 3 x 4,99, that is 10,00 + 15,00 + 14,97 = 39,97.
    ASSERT_EQ(b.Bematech_FI_VendeItemDepartamento("7891000100103", "ARROZ TIPO 1 5KG", "01", "10,000", "1,000", "0",
                                                  "0", "03", "UN"),
              1);
    ASSERT_EQ(b.Bematech_FI_VendeItemDepartamento("7891000200200", "FEIJAO PRETO 1KG", "02", "7,500", "2,000", "0",
                                                  "0", "03", "UN"),
              1);
    ASSERT_EQ(b.Bematech_FI_VendeItemDepartamento("7891000300300", "SABAO EM PO", "FF", "4,990", "3,000", "0", "0",
                                                  "03", "UN"),
              1);
    // Takes the item's number on the coupon. The others keep theirs, so the soap is still 003 on
    // the paper.
    ASSERT_EQ(b.Bematech_FI_CancelaItemGenerico("2"), 1);
    char subtotal[15];
    ASSERT_EQ(b.Bematech_FI_SubTotal(subtotal), 1);
    // The subtotal is 14 digits in cents: 39,97 less the cancelled 15,00 is 24,97.
    EXPECT_STREQ(subtotal, "00000000002497");
    // The discount of 2,00 leaves 22,97 to pay. The two payments below add up to 30,00, hence the
    // change of 7,03 on the paper.
    ASSERT_EQ(b.Bematech_FI_IniciaFechamentoCupom("D", "$", "2,00"), 1);
    ASSERT_EQ(b.Bematech_FI_EfetuaFormaPagamento("Cheque", "20,00"), 1);
    ASSERT_EQ(b.Bematech_FI_EfetuaFormaPagamentoDescricaoForma("Dinheiro", "10,00", "PV0000000123"), 1);
    ASSERT_EQ(b.Bematech_FI_TerminaFechamentoCupom("MD5: abc Vendedor:[1] Usuario:[CAIXA]"), 1);
    ASSERT_EQ(b.Bematech_FI_RetornoImpressoraMFD(ack, st1, st2, st3), 1);
    EXPECT_EQ(ack, 6);
    // The joined value is zero only if all three bytes are zero.
    EXPECT_EQ(st1 | st2 | st3, 0);

    const Contadores depois = Contadores::de(e);
    EXPECT_EQ(depois.coo, antes.coo + 1);
    EXPECT_EQ(depois.ccf, antes.ccf + 1);
    // The grand total grows by the gross 39,97. Neither the cancelled item nor the discount is
    // taken off it.
    EXPECT_EQ(depois.gt - antes.gt, 3997);
    const QString papel = bobina();
    // Pieces of the printed paper, looked for anywhere on the roll and in no set order.
    for (const char *esperado :
         {"BEMATECH MP-4000 TH FI", "CPF/CNPJ consumidor: 529.982.247-25", "001 7891000100103 ARROZ TIPO 1 5KG",
          "    1,000 UN x 10,000  T17,00%", "003 7891000300300 SABAO EM PO", "FF", "CANCELAMENTO ITEM 002",
          "DESCONTO R$", "-2,00", "TOTAL R$", "22,97", "Cheque", "PV0000000123", "TROCO R$", "7,03",
          "MD5: abc Vendedor:[1] Usuario:[CAIXA]", "FAB:BE091010100011200001"})
        EXPECT_TRUE(papel.contains(QString::fromUtf8(esperado))) << esperado;

    // This cancels the coupon just closed and prints a document of its own, so the COO goes up
    // once more, to two above the start.
    ASSERT_EQ(b.Bematech_FI_CancelaCupom(), 1);
    b.Bematech_FI_RetornoImpressora(ack, st1, st2);
    EXPECT_EQ(st2, 0);
    EXPECT_EQ(e.estado().coo, antes.coo + 2);
    // Cancelling the coupon does not lower the grand total either.
    EXPECT_EQ(Contadores::de(e).gt - antes.gt, 3997);
    EXPECT_TRUE(bobina().contains(QStringLiteral("COO do cupom cancelado: %1").arg(antes.coo + 1, 6, 10, QLatin1Char('0'))));
    // A second cancellation is refused: "cancellation not allowed" and
    // "command not executed".
    ASSERT_EQ(b.Bematech_FI_CancelaCupom(), 1);
    b.Bematech_FI_RetornoImpressora(ack, st1, st2);
    // The call answered 1, so the refusal shows only here: 4 + 1 = 5.
    EXPECT_EQ(st2, 4 | 1);
    // A refused cancellation uses up no document number.
    EXPECT_EQ(e.estado().coo, antes.coo + 2);
}

// Each fault as the Bematech library reports it.
TEST_F(Bematech, EachFaultGivesItsResultAndStatusBytes)
{
    struct Caso {
        const char *falha;
        // Switches the fault on, in the set that falhas() passes in.
        std::function<void(Falhas &)> liga;
        int resultado;
        // The bytes read after the opening, not before it.
        int ack, st1, st2, st3;
    };
    // Off and busy differ only in the result, -6 and 0, and give no bytes. A refusal by the
    // printer still answers 1 and shows in the bytes: ACK 21 is the NAK character, ST2 1 a command
    // not executed. Low paper alone sets ST1 and lets the command through. The offset of 86400
    // seconds is one day, which puts the printer's clock past the day still open. The forced
    // result comes back with clean bytes.
    const std::vector<Caso> casos = {
        {"off", [](Falhas &f) { f.desligada = true; }, -6, 0, 0, 0, 0},
        {"busy", [](Falhas &f) { f.ocupada = 1; }, 0, 0, 0, 0, 0},
        {"NAK", [](Falhas &f) { f.nak = true; }, 1, 21, 0, 0, 0},
        {"paper out", [](Falhas &f) { f.semPapel = true; }, 1, 6, 128, 1, 0},
        {"paper low", [](Falhas &f) { f.poucoPapel = true; }, 1, 6, 64, 0, 0},
        {"printer error", [](Falhas &f) { f.erro = true; }, 1, 6, 16, 1, 0},
        {"Z pending", [](Falhas &f) { f.zPendente = true; }, 1, 6, 0, 1, 66},
        {"date offset into yesterday's open day", [](Falhas &f) { f.deslocamentoSegundos = 86400; }, 1, 6, 0, 1, 66},
        {"next result", [](Falhas &f) { f.proximoResultado.insert("Bematech_FI_AbreCupom", -1); }, -1, 6, 0, 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.falha);
        // The printer is closed before its folder is removed. With the folder gone, abre() makes a
        // new printer, so no fault, open coupon or counter passes from one row to the next.
        ecf.reset();
        QDir(pasta.filePath("caixa")).removeRecursively();
        EmuladorEcf &e = abre(Fabricante::Bematech);
        BematechEmulada b(e);
        // A day already started, so that moving the clock leaves it pending.
        ASSERT_EQ(b.Bematech_FI_LeituraX(), 1);
        // Only now, after the X reading, or the fault would strike that reading instead of the
        // opening.
        falhas(c.liga);
        // Read after the X reading, so that only the opening can change it.
        const int coo = e.estado().coo;
        EXPECT_EQ(b.Bematech_FI_AbreCupom(""), c.resultado);
        // Starting at -1 shows that the call writes all four bytes, the zeros included.
        int ack = -1, st1 = -1, st2 = -1, st3 = -1;
        b.Bematech_FI_RetornoImpressoraMFD(ack, st1, st2, st3);
        EXPECT_EQ(ack, c.ack);
        EXPECT_EQ(st1, c.st1);
        EXPECT_EQ(st2, c.st2);
        EXPECT_EQ(st3, c.st3);
        // The coupon opened only if the result, ACK and ST2 are all good. Of these rows only low
        // paper passes, so every other one must leave the COO unchanged.
        const bool abriu = c.resultado == 1 && c.st2 == 0 && c.ack == 6;
        EXPECT_EQ(e.estado().coo, abriu ? coo + 1 : coo);
    }
}

TEST_F(Bematech, BusyAnswersTheGivenNumberOfTimesThenWorks)
{
    EmuladorEcf &e = abre(Fabricante::Bematech);
    BematechEmulada b(e);
    // Each busy answer uses up one of the count: two calls fail, the third works and the stored
    // count is back at 0.
    falhas([](Falhas &f) { f.ocupada = 2; });
    char coo[7];
    EXPECT_EQ(b.Bematech_FI_NumeroCupom(coo), 0);
    EXPECT_EQ(b.Bematech_FI_NumeroCupom(coo), 0);
    EXPECT_EQ(b.Bematech_FI_NumeroCupom(coo), 1);
    EXPECT_EQ(e.falhas().ocupada, 0);
    // A one-shot result is used once.
    falhas([](Falhas &f) { f.proximoResultado.insert("Bematech_FI_NumeroCupom", -27); });
    EXPECT_EQ(b.Bematech_FI_NumeroCupom(coo), -27);
    EXPECT_EQ(b.Bematech_FI_NumeroCupom(coo), 1);
}

TEST_F(Bematech, ReadsTheLastReductionAndWritesTheType60Reports)
{
    EmuladorEcf &e = abre(Fabricante::Bematech);
    BematechEmulada b(e);
    ASSERT_EQ(b.Bematech_FI_AbreCupom(""), 1);
    // The day holds one sale of 1234,56 and one of 5,00 that is cancelled, so the gross is 1239,56
    // and the net 1234,56.
    ASSERT_EQ(b.Bematech_FI_VendeItemDepartamento("1", "A", "01", "1234,56", "1,000", "0", "0", "03", "UN"), 1);
    ASSERT_EQ(b.Bematech_FI_VendeItemDepartamento("2", "B", "II", "5,00", "1,000", "0", "0", "03", "UN"), 1);
    ASSERT_EQ(b.Bematech_FI_CancelaItemGenerico("2"), 1);
    ASSERT_EQ(b.Bematech_FI_EfetuaFormaPagamento("Dinheiro", "1234,56"), 1);
    ASSERT_EQ(b.Bematech_FI_TerminaFechamentoCupom(""), 1);
    // The reductions read below and the day's reports need a closed day. The coupon took COO 1,
    // the reduction takes COO 2.
    ASSERT_EQ(b.Bematech_FI_ReducaoZ("", ""), 1);

    char dados[632];
    ASSERT_EQ(b.Bematech_FI_DadosUltimaReducao(dados), 1);
    // The date is day, month and two-digit year: 10 March 2026.
    EXPECT_EQ(QString::fromLatin1(dados).mid(595, 6), QStringLiteral("100326"));
    static char mfd[1279];
    ASSERT_EQ(b.Bematech_FI_DadosUltimaReducaoMFD(mfd), 1);
    // The positions in the remarks below count from 1, while mid() counts from 0, so position 330
    // is read at 329.
    const QString m = QString::fromLatin1(mfd);
    EXPECT_EQ(m.mid(329, 4), QStringLiteral("0001"));      // CRZ 330-333
    EXPECT_EQ(m.mid(13, 6), QStringLiteral("000002"));     // COO 14-19
    EXPECT_EQ(m.mid(3, 4), QStringLiteral("0001"));        // CRO 4-7
    EXPECT_EQ(m.mid(1272, 6), QStringLiteral("100326"));   // movement 1273-1278
    char data[7], hora[7];
    ASSERT_EQ(b.Bematech_FI_DataHoraReducao(data, hora), 1);
    EXPECT_STREQ(data, "100326");
    // The time is 10:00:00, the fixed clock, because the running time has not moved.
    EXPECT_STREQ(hora, "100000");

    ASSERT_EQ(b.Bematech_FI_RelatorioTipo60Mestre(), 1);
    // The report is read as soon as it is written, before the next one is asked for.
    const QStringList mestre = linhasDe(b.arquivoRetorno());
    // Finds the first line with the given text at column `de`, counted from 1. The last argument
    // is not used. Without a match it returns an empty text, so the check on it fails instead of
    // reading out of range.
    auto linha = [](const QStringList &l, const QString &inicio, int de, int) {
        for (const QString &x : l)
            if (x.mid(de - 1, inicio.size()) == inicio)
                return x;
        return QString();
    };
    ASSERT_FALSE(mestre.isEmpty());
    EXPECT_EQ(linha(mestre, "Tipo", 1, 4).mid(50, 2), QStringLiteral("60"));
    EXPECT_EQ(linha(mestre, "Subt", 1, 4).mid(51, 1), QStringLiteral("M"));
    EXPECT_EQ(linha(mestre, "Data", 1, 4).mid(44, 8), QStringLiteral("10/03/26"));
    // Matching from column 3 leaves the first two characters of the line out of the comparison.
    EXPECT_EQ(linha(mestre, "mero de s", 3, 11).mid(30, 22).trimmed(), QStringLiteral("BE091010100011200001"));
    EXPECT_EQ(linha(mestre, "mero do e", 3, 11).mid(48, 4), QStringLiteral("0001"));
    // The first document of the day is the coupon, and the last, on the next line, is the
    // reduction itself.
    EXPECT_EQ(linha(mestre, "COO i", 1, 5).mid(46, 6), QStringLiteral("000001"));
    EXPECT_EQ(linha(mestre, "COO f", 1, 5).mid(46, 6), QStringLiteral("000002"));
    EXPECT_EQ(linha(mestre, "Contador", 1, 8).mid(48, 4), QStringLiteral("0001"));
    EXPECT_EQ(linha(mestre, "Reinicio", 1, 8).mid(48, 4), QStringLiteral("0001"));
    // The gross sale keeps the cancelled item: 1.234,56 + 5,00.
    EXPECT_EQ(linha(mestre, "Venda Bruta", 1, 11).mid(30, 22), QStringLiteral("000.000.000.001.239,56"));
    // Equal to the gross sale, because this is the printer's first day.
    EXPECT_EQ(linha(mestre, "Totalizador", 1, 11).mid(30, 22), QStringLiteral("000.000.000.001.239,56"));

    ASSERT_EQ(b.Bematech_FI_RelatorioTipo60Analitico(), 1);
    const QStringList analitico = linhasDe(b.arquivoRetorno());
    EXPECT_EQ(linha(analitico, "Subt", 1, 4).mid(51, 1), QStringLiteral("A"));
    // The rate line has only the item that was not cancelled.
    EXPECT_EQ(linha(analitico, "1700", 1, 4).mid(30, 22), QStringLiteral("000.000.000.001.234,56"));
    // The cancelled 5,00 has a line of its own and is missing from the I. line, which is printed
    // with zeros.
    EXPECT_EQ(linha(analitico, "Cancel", 1, 6).mid(30, 22), QStringLiteral("000.000.000.000.005,00"));
    EXPECT_EQ(linha(analitico, "I.", 1, 2).mid(30, 22), QStringLiteral("000.000.000.000.000,00"));
    // With no discount that day there is no such line at all, unlike the zero line of I.
    EXPECT_TRUE(linha(analitico, "Descon", 1, 6).isEmpty());
}

TEST_F(Daruma, TheScriptedCouponAndTheCancellationOfTheLastOne)
{
    EmuladorEcf &e = abre(Fabricante::Daruma);
    DarumaEmulada d(e);
    AcessoDaruma acesso(d);
    const Contadores antes = Contadores::de(e);
    // Passes each result through the check as the till does, then hands it back for the ASSERT.
    // The check has to follow its call at once, because it reads the status that call left.
    auto chama = [&](int r) {
        acesso.RetornoDaruma = r;
        acesso.DarumaAnalisaRetorno();
        return r;
    };
    ASSERT_EQ(chama(d.Daruma_FI_AbreCupom("529.982.247-25")), 1);
    // Here the quantity comes before the price, with the number of price decimals between them.
    // The amounts are those of the Bematech coupon, so the same 39,97, 22,97 and 7,03 come out.
    ASSERT_EQ(chama(d.Daruma_FI_VendeItem("7891000100103", "ARROZ TIPO 1 5KG", "01", "F", "1,000", 2, "10,00", "$", "0")), 1);
    ASSERT_EQ(chama(d.Daruma_FI_VendeItem("7891000200200", "FEIJAO PRETO 1KG", "02", "I", "2", 2, "7,50", "$", "0")), 1);
    ASSERT_EQ(chama(d.Daruma_FI_VendeItem("7891000300300", "SABAO EM PO", "FF", "F", "3,000", 2, "4,99", "$", "0")), 1);
    ASSERT_EQ(chama(d.Daruma_FI_CancelaItemGenerico("2")), 1);
    ASSERT_EQ(chama(d.Daruma_FI_IniciaFechamentoCupom("D", "$", "2,00")), 1);
    ASSERT_EQ(chama(d.Daruma_FI_EfetuaFormaPagamentoDescricaoForma("Dinheiro", "10,00", "")), 1);
    ASSERT_EQ(chama(d.Daruma_FI_EfetuaFormaPagamentoDescricaoForma("Cheque", "20,00", " ")), 1);
    ASSERT_EQ(d.Daruma_FI_TerminaFechamentoCupom("Volte sempre"), 1);
    EXPECT_TRUE(dialogos->shown().empty());
    // The value left by the last checked payment; four zeros mean no error.
    EXPECT_EQ(acesso.erroExtendido, QStringLiteral("0000"));

    const Contadores depois = Contadores::de(e);
    EXPECT_EQ(depois.coo, antes.coo + 1);
    EXPECT_EQ(depois.ccf, antes.ccf + 1);
    EXPECT_EQ(depois.gt - antes.gt, 3997);
    const QString papel = bobina();
    for (const char *esperado : {"DARUMA FS700 MACH 2", "CPF/CNPJ consumidor: 529.982.247-25",
                                 "001 7891000100103 ARROZ TIPO 1 5KG 1,000UN X 10,00 T17", "CANCELAMENTO DO ITEM 002",
                                 "DESCONTO R$", "TROCO R$", "7,03", "Volte sempre", "FAB:DR0810BR000000012345"})
        EXPECT_TRUE(papel.contains(QString::fromUtf8(esperado))) << esperado;

    EXPECT_EQ(chama(d.Daruma_FI_CancelaCupom()), 1);
    EXPECT_EQ(Contadores::de(e).gt - antes.gt, 3997);
    // Unlike the Bematech library, this one reports the refusal in the result as well as in ST2.
    EXPECT_EQ(chama(d.Daruma_FI_CancelaCupom()), -27);
    EXPECT_EQ(acesso.st2, 4 | 1);
    // The extended error is the fault's number, filled with zeros to four digits.
    EXPECT_EQ(acesso.erroExtendido, QStringLiteral("%1").arg(numeroFalha(Falha::CancelamentoNaoPermitido), 4, 10, QLatin1Char('0')));
    EXPECT_TRUE(dialogos->shown().empty()) << "results below 1 show no box";
}

TEST_F(Daruma, TheCheckShowsItsBoxOnlyAboveOne)
{
    abre(Fabricante::Daruma);
    DarumaEmulada d(*ecf);
    AcessoDaruma acesso(d);
    // The results are set by hand, so this tests the check alone: success and failures up to 1
    // stay silent.
    for (int r : {1, 0, -1}) {
        acesso.RetornoDaruma = r;
        acesso.DarumaAnalisaRetorno();
        EXPECT_TRUE(dialogos->shown().empty()) << r;
    }
    falhas([](Falhas &f) { f.poucoPapel = true; });
    char coo[7];
    // Called only to leave status bytes for the box to show. Low paper gives ST1 = 64 while the
    // call itself still works.
    d.Daruma_FI_NumeroCupom(coo);
    acesso.RetornoDaruma = 2;
    acesso.DarumaAnalisaRetorno();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Daruma Framework Retorno do Metodo"));
    // The lines of the box are parted by a single carriage return.
    EXPECT_EQ(dialogos->shown()[0].text,
              QStringLiteral("Retorno do metodo = 2\rACK = 6\rST1 = 64\rST2 = 0\rErro extendido = 0000"));
}

TEST_F(Daruma, EachFaultGivesItsResultStatusAndExtendedError)
{
    struct Caso {
        const char *falha;
        std::function<void(Falhas &)> liga;
        int resultado;
        int ack, st1, st2;
        // The fault whose number the extended error must carry.
        Falha extendido;
    };
    // Off and busy give the same result and bytes here, so only the extended error tells them
    // apart. A command the printer refuses answers -27, where the Bematech library answers 1. Low
    // paper is no error, and the forced 7 comes back with good bytes.
    const std::vector<Caso> casos = {
        {"off", [](Falhas &f) { f.desligada = true; }, 0, 0, 0, 0, Falha::SemComunicacao},
        {"busy", [](Falhas &f) { f.ocupada = 3; }, 0, 0, 0, 0, Falha::Ocupada},
        {"NAK", [](Falhas &f) { f.nak = true; }, -27, 21, 0, 0, Falha::Nak},
        {"paper out", [](Falhas &f) { f.semPapel = true; }, -27, 6, 128, 1, Falha::SemPapel},
        {"paper low", [](Falhas &f) { f.poucoPapel = true; }, 1, 6, 64, 0, Falha::Nenhuma},
        {"printer error", [](Falhas &f) { f.erro = true; }, -27, 6, 16, 1, Falha::ErroImpressora},
        {"Z pending", [](Falhas &f) { f.zPendente = true; }, -27, 6, 0, 1, Falha::ZPendente},
        {"next result", [](Falhas &f) { f.proximoResultado.insert("Daruma_FI_AbreCupom", 7); }, 7, 6, 0, 0, Falha::Nenhuma},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.falha);
        // As in the Bematech table, each row gets a new printer in an emptied folder.
        ecf.reset();
        QDir(pasta.filePath("caixa")).removeRecursively();
        EmuladorEcf &e = abre(Fabricante::Daruma);
        DarumaEmulada d(e);
        AcessoDaruma acesso(d);
        falhas(c.liga);
        acesso.RetornoDaruma = d.Daruma_FI_AbreCupom("");
        EXPECT_EQ(acesso.RetornoDaruma, c.resultado);
        // The fields compared below are filled by this check, not by the opening.
        acesso.DarumaAnalisaRetorno();
        EXPECT_EQ(acesso.ack, c.ack);
        EXPECT_EQ(acesso.st1, c.st1);
        EXPECT_EQ(acesso.st2, c.st2);
        // The text of four digits is turned back into a number, so 0000 equals Falha::Nenhuma.
        EXPECT_EQ(acesso.erroExtendido.toInt(), numeroFalha(c.extendido));
    }
}

TEST_F(Daruma, TheSintegraFileHasTheType60Positions)
{
    EmuladorEcf &e = abre(Fabricante::Daruma);
    DarumaEmulada d(e);
    ASSERT_EQ(d.Daruma_FI_AbreCupom(""), 1);
    ASSERT_EQ(d.Daruma_FI_VendeItem("1", "A", "01", "F", "1,000", 2, "1234,56", "$", "0"), 1);
    ASSERT_EQ(d.Daruma_FI_VendeItem("2", "B", "FF", "F", "2,000", 2, "10,00", "$", "0"), 1);
    // The gross is 1234,56 + 2 x 10,00 = 1254,56, and the discount of 4,56 leaves exactly the
    // 1250,00 paid.
    ASSERT_EQ(d.Daruma_FI_IniciaFechamentoCupom("D", "$", "4,56"), 1);
    ASSERT_EQ(d.Daruma_FI_EfetuaFormaPagamento("Dinheiro", "1250,00"), 1);
    ASSERT_EQ(d.Daruma_FI_TerminaFechamentoCupom(""), 1);
    // The day is closed first, so that the file has a finished day to report.
    ASSERT_EQ(d.Daruma_FI_ReducaoZ("", ""), 1);
    // The period is given as day, month and four-digit year and covers the fixed date of 10 March.
    ASSERT_EQ(d.Daruma_Sintegra_GerarRegistrosArq("01032026", "31032026", "", "", "", "", "", "", "", "", "", "",
                                                  "", ""),
              1);
    // The library writes to the "C:\" folder, which is mapped to C inside the till folder.
    const QStringList l = linhasDe(pasta.filePath("C/SINTEGRA.TXT"));
    ASSERT_EQ(l.size(), 4); // 60M, then 60A of DESC, F and 1700
    const QString m = l[0];
    EXPECT_EQ(m.mid(0, 3), QStringLiteral("60M"));
    // In the file the date is turned round, with the year first.
    EXPECT_EQ(m.mid(3, 8), QStringLiteral("20260310"));
    EXPECT_EQ(m.mid(11, 20), QStringLiteral("DR0810BR000000012345"));
    EXPECT_EQ(m.mid(31, 3), QStringLiteral("001"));
    EXPECT_EQ(m.mid(34, 2), QStringLiteral("2D"));
    EXPECT_EQ(m.mid(36, 6), QStringLiteral("000001"));
    // The last document is the reduction, one after the only coupon.
    EXPECT_EQ(m.mid(42, 6), QStringLiteral("000002"));
    EXPECT_EQ(m.mid(48, 6), QStringLiteral("000001"));
    EXPECT_EQ(m.mid(54, 3), QStringLiteral("001"));
    // Sixteen digits in cents, before the discount. The grand total in the next field is the same,
    // as this is the first day.
    EXPECT_EQ(m.mid(57, 16), QStringLiteral("0000000000125456"));
    EXPECT_EQ(m.mid(73, 16), QStringLiteral("0000000000125456"));
    EXPECT_EQ(m.size(), 126);
    QMap<QString, QString> a;
    // The first line is the 60M already checked; the others are stored by their code, so their
    // order does not matter.
    for (const QString &x : l.mid(1)) {
        EXPECT_EQ(x.mid(0, 3), QStringLiteral("60A"));
        EXPECT_EQ(x.mid(3, 8), QStringLiteral("20260310"));
        EXPECT_EQ(x.mid(11, 20), QStringLiteral("DR0810BR000000012345"));
        // The code takes four columns, which is why F is looked up with three blanks after it. The
        // amount is twelve digits in cents.
        a.insert(x.mid(31, 4), x.mid(35, 12));
    }
    EXPECT_EQ(a.value("DESC"), QStringLiteral("000000000456"));
    // 4,56 spread: 1234,56 and 20,00 of 1254,56.
    EXPECT_EQ(a.value("F   "), QStringLiteral("000000001993"));
    // The share of the discount is 4,56 x 1234,56 / 1254,56 = 4,49, which leaves 1230,07. F bears
    // the other 0,07 and keeps 19,93, and the two add up to the 1250,00 paid.
    EXPECT_EQ(a.value("1700"), QStringLiteral("000000123007"));
}

TEST_F(Daruma, TheMirrorAndAtoCotepeFilesLandUnderTheCFolder)
{
    EmuladorEcf &e = abre(Fabricante::Daruma);
    DarumaEmulada d(e);
    // Gives the mirror a document to show; its title is looked for in the file below.
    ASSERT_EQ(d.Daruma_FI_LeituraX(), 1);
    // Both ends of the period are the fixed date, so the single day must be included.
    ASSERT_EQ(d.Daruma_FIMFD_DownloadDaMFD("10/03/26", "10/03/26"), 1);
    EXPECT_TRUE(linhasDe(pasta.filePath("C/ARQUIVOSRetorno.TXT")).join('\n').contains("LEITURA X"));
    ASSERT_EQ(d.Daruma_FIMFD_GerarAtoCotepePafData("01032026", "10032026"), 1);
    EXPECT_TRUE(QFile::exists(pasta.filePath("C/ATOCOTEPE_DARUMA.TXT")));
    // This new printer has made a single document, so there is no COO 5 to export and the call
    // answers -2.
    EXPECT_EQ(d.Daruma_FIMFD_GerarAtoCotepePafCOO("000005", "000005"), -2);
}
