// Text, date and document routines of the helper library.
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/RawPrinter.h"
#include "core/ZelkLib.h"
#include "admin/logic/EnderecoLocal.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Replaces the three things the library shares with the whole program, the dialogs, the clock and
// the printer device, so the routines run without a window, a real date or a printer. They are
// global settings, not members, so what SetUp puts in place TearDown has to take back, or later
// tests in the same process would still see it.
class ZelkLib : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages are recorded instead of waiting for someone to close them; the tests read them
        // through this pointer.
        dialogs = ScriptedDialogs::install();
        // The date cases rely on this day: "13/12" without a year must become 13 December 2026.
        // Moving the clock means changing those expectations.
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        // A fatal failure here keeps the test body from running, so nothing is printed to a path
        // that does not exist.
        ASSERT_TRUE(dir.isValid());
        sink = dir.path() + QStringLiteral("/LPT1.out");
        // The printer port becomes a plain file, so the exact bytes sent can be read back by
        // printed().
        RawPrinter::setDevice(sink);
    }
    void TearDown() override
    {
        Dialogs::setProvider(nullptr);
        Clock::setFixed({});
        RawPrinter::setDevice({});
    }
    QByteArray printed() const
    {
        // Nothing printed yet means no file, which reads as an empty array and not as an error.
        QFile f(sink);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::shared_ptr<ScriptedDialogs> dialogs;
    // Each test has its own folder, removed with the fixture, so a test starts with nothing on the
    // port.
    QTemporaryDir dir;
    QString sink;
};

// Converts to UTF-8 so the result can be compared with the literals and a failure prints readable
// text.
std::string paraStd(const QString &t) { return t.toStdString(); }

} // namespace

TEST_F(ZelkLib, ValorPorExtensoGivesTheWordsOfTheAmount)
{
    struct Case {
        double valor;
        const char *extenso;
    };
    // The texts are compared to the last character. Whole amounts end in a full stop and amounts
    // with cents do not; exactly 100 is "cem", but 101 starts with "Cento". 1234.56 splits into
    // thousands 1, hundreds 234 and cents 56, each group with its own words. The limit applies to
    // the amount as given: 999999.991 is over it and is not rounded down to 999999.99 first.
    const Case cases[] = {
        {1, "Um Real."},
        {0.50, "Cinquenta Centavos"},
        {2000, "Dois Mil Reais."},
        {100, "cem Reais."},
        {101, "Cento e Um Reais."},
        {1234.56, "Um Mil, Duzentos e Trinta e Quatro Reais, e Cinquenta e Seis Centavos"},
        {1005, "Um Mil,  e Cinco Reais."},
        {0.01, "Um Centavo"},
        {1.01, "Um Real, e Um Centavo"},
        {15, "Quinze Reais."},
        {10, "Dez Reais."},
        {110, "Cento e Dez Reais."},
        {1000, "Um Mil Reais."},
        {1001, "Um Mil,  e Um Reais."},
        {1000.50, "Um Mil Reais, e Cinquenta Centavos"},
        {21.10, "Vinte e Um Reais, e Dez Centavos"},
        {317.19, "Trezentos e Dezessete Reais, e Dezenove Centavos"},
        {200000, "Duzentos Mil Reais."},
        {999999.99, "Novecentos e Noventa e Nove Mil, Novecentos e Noventa e Nove Reais, e Noventa e Nove Centavos"},
        // outside 0 < amount <= 999999.99: nothing
        {0, ""},
        {-5, ""},
        {999999.991, ""},
        {1000000, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(paraStd(ValorPorExtenso(c.valor)), c.extenso);
    }
    // The routine behind each group of three digits takes them as text. Its "cem" is the one seen
    // in "cem Reais.", and a group of zeros adds no words.
    EXPECT_EQ(paraStd(CentenaPorExtenso(QStringLiteral("100"))), "cem");
    EXPECT_EQ(paraStd(CentenaPorExtenso(QStringLiteral("000"))), "");
}

TEST_F(ZelkLib, CPFAndCNPJAreCheckedByTheirDigits)
{
    struct Case {
        const char *texto;
        bool valido;
    };
    // Punctuation does not matter, but both check digits do: -24 alters the second digit of a
    // valid CPF and -15 the first, and the CNPJ rows do the same. For 529.982.247 the weights 10
    // to 2 give 295, remainder 9 by 11, digit 2; with that digit added, the weights 11 to 2 give
    // 347, remainder 6, digit 5. Texts of 10 or 12 digits fit neither document.
    const Case cases[] = {
        {"52998224725", true},         {"529.982.247-25", true},     {"111.444.777-35", true},
        {"11222333000181", true},      {"11.222.333/0001-81", true}, {"11.444.777/0001-61", true},
        {"11111111111", true}, // one repeated digit passes the published rule
        {"529.982.247-24", false},     {"529.982.247-15", false},    {"11.222.333/0001-80", false},
        {"11.222.333/0001-71", false}, {"1234567890", false},        {"123456789012", false},
        {"", false},                   {"abc", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(ValidaCPFCNPJ(QString::fromLatin1(c.texto)), c.valido);
    }
}

TEST_F(ZelkLib, StateRegistrationOfEveryRowAndOneDigitAltered)
{
    // A valid registration of each row of the table; the same with one check
    // digit altered must be refused.
    struct Case {
        const char *uf;
        const char *valida;
        // States with two check digits may need a row for each, as MG, PR and PE have, since a
        // routine that ignored one of them would pass with the other alone. In São Paulo the
        // altered digit is the ninth, not the last.
        const char *alterada;
    };
    // Two states need more than one row because the rule depends on the number. Bahia works out
    // its second digit first: 123456 with weights 7 to 2 gives 77, remainder 7 by 10, digit 3.
    // Amapá adds a constant that changes with the range: 03012340 sums 64, plus 5 is 69, remainder
    // 3 by 11, digit 8; 03018000 sums 70, plus 9 is 79, remainder 2, digit 9.
    const Case cases[] = {
        {"AC", "012345601", "012345602"},
        {"AC", "01.004.823/001-12", "01.004.823/001-13"},
        {"AL", "240000048", "240000049"},
        {"AP", "030123408", "030123409"},        // up to 30170009
        {"AP", "030123459", "030123458"},
        {"AP", "030180009", "030180008"},        // between the ranges
        {"AP", "030200008", "030200007"},        // from 30190230
        {"AM", "99.999.999-0", "99.999.999-1"},
        {"BA", "123456-63", "123456-64"},        // modulo 10
        {"BA", "612345-57", "612345-58"},        // modulo 11
        {"CE", "06000001-5", "06000001-6"},
        {"DF", "07300001001-09", "07300001001-00"},
        {"ES", "999999990", "999999991"},
        {"GO", "10.987.654-7", "10.987.654-8"},
        {"GO", "108700071", "108700072"},        // remainder rule with 1
        {"GO", "108700070", "108700079"},        // remainder rule with 0
        {"MA", "12000038-5", "12000038-6"},
        {"MT", "0013000001-9", "0013000001-0"},
        {"MS", "283115947", "283115948"},
        {"MG", "062.307.904/0081", "062.307.904/0082"},
        {"MG", "062.307.904/0081", "062.307.904/0181"}, // first check digit altered
        {"PA", "15-999999-5", "15-999999-6"},
        {"PB", "06000001-5", "06000001-6"},
        {"PR", "123.45678-50", "123.45678-51"},
        {"PR", "123.45678-50", "123.45678-40"},
        {"PE", "18.1.001.0000004-9", "18.1.001.0000004-0"},
        {"PE", "0321418-40", "0321418-41"},
        {"PE", "0321418-40", "0321418-30"},
        {"PI", "012345679", "012345670"},
        {"RJ", "99.999.99-3", "99.999.99-4"},
        {"RN", "20.040.040-1", "20.040.040-2"},
        {"RN", "20.0.040.040-0", "20.0.040.040-1"},
        {"RS", "224/3658792", "224/3658793"},
        {"RO", "101.62521-3", "101.62521-4"},
        {"RO", "0000000062521-3", "0000000062521-4"},
        {"RR", "24006628-1", "24006628-2"},
        {"SC", "251.040.852", "251.040.853"},
        {"SP", "110.042.490.114", "110.042.491.114"},
        {"SE", "27123456-3", "27123456-4"},
        {"TO", "290227836", "290227837"},
    };
    for (const Case &c : cases) {
        // Names both numbers, as either of the two checks below may be the one that fails.
        SCOPED_TRACE(std::string(c.uf) + " " + c.valida + " / " + c.alterada);
        const QString uf = QString::fromLatin1(c.uf);
        EXPECT_TRUE(ValidaInscricaoEstadual(QString::fromLatin1(c.valida), uf, true));
        EXPECT_FALSE(ValidaInscricaoEstadual(QString::fromLatin1(c.alterada), uf, true));
    }
}

TEST_F(ZelkLib, StateRegistrationSpecialCases)
{
    struct Case {
        const char *texto;
        const char *uf;
        bool valida;
    };
    // The words for exempt or in progress are accepted in place of a number, whatever their case
    // and outer spaces. EX takes an empty text or zeros but refuses a real registration, while a
    // state refuses an empty one. The long run of nines does not fit a 64-bit integer, so a
    // conversion that overflows must end as invalid.
    const Case cases[] = {
        {"ISENTO", "SP", true},
        {" isento ", "MG", true},
        {"ISENTO", "EX", true},
        {"EM ANDAMENTO", "RJ", true},
        {"", "EX", true},
        {"00000000000000", "EX", true},
        {"110042490114", "EX", false},
        {"", "SP", false},
        {"   ", "SP", false},
        // São Paulo: the second row checks only the ninth digit
        {"110.042.490.115", "SP", true},
        // a registration of the wrong length or of another state
        {"11004249011", "SP", false},
        {"110042490114", "RJ", false},
        {"110042490114", "XX", false},
        // Amapá reads the whole text as a number: anything else is invalid
        {"03.012.345-9", "AP", false},
        {"03012345A", "AP", false},
        {"99999999999999999999999", "AP", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.texto) + " " + c.uf);
        EXPECT_EQ(ValidaInscricaoEstadual(QString::fromLatin1(c.texto), QString::fromLatin1(c.uf)), c.valida);
    }
    // The answer is the return value alone; checked once after the loop, this covers every case
    // above.
    EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(ZelkLib, DatesInAndOutOfRange)
{
    struct Case {
        const char *texto;
        const char *sql; // empty: not a date
    };
    // Input is day first and output month first, so 01/02/2026 becomes 02/01/2026. A missing year
    // is the clock's, and two digits fall between 1976 and 2075: 76 gives 1976 and 75 gives 2075.
    // Three digits are refused. Single-digit days and outer spaces are accepted, but points as
    // separators or a time after the date are not.
    const Case cases[] = {
        {"13/12/2026", "12/13/2026"}, {"01/02/2026", "02/01/2026"}, {"29/02/2024", "02/29/2024"},
        {"31/12/9999", "12/31/9999"}, {"1/2/2026", "02/01/2026"},   {" 07/10/1997 ", "10/07/1997"},
        {"29/02/2025", ""},           {"31/04/2026", ""},           {"32/01/2026", ""},
        {"00/01/2026", ""},           {"01/13/2026", ""},           {"01/00/2026", ""},
        {"  /  /    ", ""},           {"", ""},                     {"2026-12-13", ""},
        {"13/12/26", "12/13/2026"},   {"01/01/76", "01/01/1976"},   {"31/12/75", "12/31/2075"},
        {"13/12", "12/13/2026"},      {"13/12/202", ""},            {"13.12.2026", ""},           {"13/12/2026 10:00", ""},
        {"01/01/0000", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.texto);
        const QString texto = QString::fromLatin1(c.texto);
        // The expected SQL text also says whether the date is valid, so the table needs no second
        // column that could disagree with it.
        const bool valida = *c.sql != '\0';

        dialogs->clear();
        EXPECT_EQ(DataValida(texto), valida);
        if (valida) {
            EXPECT_TRUE(dialogs->shown().empty());
        } else {
            // The message repeats the text as it was given, spaces included, even for an empty
            // mask.
            EXPECT_EQ(dialogs->texts(), QStringList{texto + QStringLiteral(" NÃO é data válida.")});
        }

        // Cleared again so that the messages of DataValida are not counted as those of
        // DataParaSQL.
        dialogs->clear();
        EXPECT_EQ(paraStd(DataParaSQL(texto)), c.sql);
        if (valida) {
            EXPECT_TRUE(dialogs->shown().empty());
        } else {
            // two messages, the second on separate lines
            EXPECT_EQ(dialogs->texts(), (QStringList{texto + QStringLiteral(" NÃO é data válida."),
                                                     QStringLiteral("Mensagem da Função !\n\nData Invalida")}));
        }
    }
}

TEST_F(ZelkLib, TextRoutines)
{
    struct Pad {
        const char *texto;
        int n;
        const char *fill;
        const char *result;
    };
    // The fill is added once for each missing character, whatever its own length: "AB" to 5 lacks
    // 3, so "-=" is added three times and the result has 8 characters. A longer text is cut to the
    // size, and a size of zero or less gives an empty text.
    const Pad pads[] = {
        {"ABC", 5, " ", "ABC  "}, {"ABCDEF", 3, " ", "ABC"},  {"ABC", 3, " ", "ABC"},
        {"", 3, "0", "000"},      {"AB", 5, "-=", "AB-=-=-="}, // two-character fill: longer than N
        {"AB", 5, "", "AB"},      {"ABC", 0, "x", ""},        {"ABC", -1, "x", ""},
    };
    for (const Pad &p : pads) {
        SCOPED_TRACE(std::string(p.texto) + "/" + std::to_string(p.n) + "/" + p.fill);
        EXPECT_EQ(paraStd(CompletaTexto(QString::fromLatin1(p.texto), p.n, QString::fromLatin1(p.fill))), p.result);
    }

    struct Pair {
        QString in;
        QString out;
    };
    // One character replaces one, so the length is kept. The apostrophe becomes a double quote
    // while a double quote becomes a space, so the result of one replacement must not go through
    // the other: D'AVILA would lose its mark. Characters outside the list, such as º and Å, stay
    // as they are.
    const Pair acentos[] = {
        {QStringLiteral("ÀÁÂÃÄ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ"), QStringLiteral("AAAAA C EEEE IIII N OOOOO UUUU")},
        {QStringLiteral("àáâãä ç èéêë ìíîï ñ òóôõö ùúûü"), QStringLiteral("aaaaa c eeee iiii n ooooo uuuu")},
        {QStringLiteral("D'AVILA"), QStringLiteral("D\"AVILA")},
        {QStringLiteral("\"^`~§¨ª°´"), QStringLiteral("         ")},
        {QStringLiteral("Rua Nº 5 - Å ý ÿ 1/2"), QStringLiteral("Rua Nº 5 - Å ý ÿ 1/2")},
        {QStringLiteral("JOÃO D'ÁVILA"), QStringLiteral("JOAO D\"AVILA")},
        {QString(), QString()},
    };
    for (const Pair &p : acentos) {
        SCOPED_TRACE(paraStd(p.in));
        EXPECT_EQ(paraStd(RetiraAcento(p.in)), paraStd(p.out));
    }

    EXPECT_EQ(paraStd(TrocaPontoPorVirgula(QStringLiteral("1.234.5,6"))), "1,234,5,6");
    EXPECT_EQ(paraStd(SoNumeros(QStringLiteral("(11) 9.8765-4321 ext"))), "11987654321");
    EXPECT_EQ(paraStd(SoNumeros(QStringLiteral("ABC"))), "");
    // The accented letters, the euro sign and the dash each take one byte of the code page; a
    // character it does not have becomes a question mark.
    EXPECT_EQ(TextoWindows1252(QStringLiteral("Ação €–漢")), QByteArray("A\xE7\xE3o \x80\x96?"));
}

// Phones and CEPs as printed: a mobile's nine digits split 5 + 4, a fixed
// line's eight 4 + 4; anything else printed as stored.
TEST_F(ZelkLib, PhonesAndCepsArePrintedInTheirFormat)
{
    // Each stored text goes through both routines, which choose by the number of digits and not by
    // the marks: (85)9876-54321 has 11, so the phone is split again after the area code, while the
    // CEP, which needs 8, leaves it alone. The 0800 row has 12 digits with its extension and fits
    // neither format.
    const struct {
        const char *guardado, *telefone, *cep;
    } casos[] = {
        {"85987654321", "(85)98765-4321", "85987654321"},
        {"8538765432", "(85)3876-5432", "8538765432"},
        {"(85)9876-54321", "(85)98765-4321", "(85)9876-54321"},
        {"987654321", "98765-4321", "987654321"},
        {"38765432", "3876-5432", "38765-432"},
        {"60000000", "6000-0000", "60000-000"},
        {"60000-000", "6000-0000", "60000-000"},
        {"0800 123 4567 ramal 2", "0800 123 4567 ramal 2", "0800 123 4567 ramal 2"},
        {"123", "123", "123"},
        {"", "", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.guardado);
        EXPECT_EQ(paraStd(FormataTelefone(QString::fromLatin1(c.guardado))), c.telefone);
        EXPECT_EQ(paraStd(FormataCEP(QString::fromLatin1(c.guardado))), c.cep);
    }
}

TEST_F(ZelkLib, IPLocalIsAnAddressOfThisWorkstation)
{
    const QString ip = IPLocal();
    // An empty address is a valid answer on a machine without a network, so the test is skipped
    // there instead of failing.
    if (ip.isEmpty())
        GTEST_SKIP() << "no network address besides the loopback";
    QHostAddress address;
    ASSERT_TRUE(address.setAddress(ip));
    EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol);
    EXPECT_FALSE(address.isLoopback());
    // The address depends on the machine, so it is compared with what Qt lists for it and not with
    // a fixed value.
    EXPECT_TRUE(QNetworkInterface::allAddresses().contains(address));
}

TEST_F(ZelkLib, ImprimeLPT1SendsTheRawBytes)
{
    ASSERT_TRUE(ImprimeLPT1(QStringLiteral("PRÉ-VENDA Nº 12\nTotal: 1.234,56\r\nFim")));
    // The text goes out in Windows-1252, one byte for É and one for º. A lone line feed gains its
    // carriage return, and a pair already there is not doubled. The byte 0F comes before the text,
    // 12 and a line end after it, then 15 empty lines.
    const QByteArray esperado = QByteArray("\x0F") + "PR\xC9-VENDA N\xBA 12\r\nTotal: 1.234,56\r\nFim" + "\x12\r\n"
                                + QByteArray("\r\n").repeated(15);
    EXPECT_EQ(printed(), esperado);
    EXPECT_TRUE(dialogs->shown().empty());

    // A second print follows the first one on the port.
    ASSERT_TRUE(ImprimeLPT1(QString()));
    // The port is added to, not overwritten. An empty text still sends its frame: 4 bytes and 15
    // line ends, 34 bytes in all.
    EXPECT_EQ(printed(), esperado + QByteArray("\x0F\x12\r\n") + QByteArray("\r\n").repeated(15));
}

TEST_F(ZelkLib, ImprimeLPT1ReportsAPrinterThatCannotBeWritten)
{
    // The folder does not exist, so opening the device fails without needing a real printer fault.
    RawPrinter::setDevice(dir.path() + QStringLiteral("/sem-pasta/LPT1"));

    QString erro;
    EXPECT_FALSE(ImprimeLPT1(QStringLiteral("texto"), &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("sem-pasta/LPT1"))) << paraStd(erro);
    // A caller that passes a place for the reason shows it itself, so no dialog may appear as
    // well.
    EXPECT_TRUE(dialogs->shown().empty());

    // Without a place for the reason, the routine shows it itself.
    EXPECT_FALSE(ImprimeLPT1(QStringLiteral("texto")));
    // Fatal on purpose: front() on an empty list would be undefined.
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown().front().kind, Dialogs::Kind::Error);
    // Both ways of reporting must give the same reason, so the text kept from the first call is
    // the expected one.
    EXPECT_EQ(dialogs->last(), erro);
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/sem-pasta/LPT1")));
}
