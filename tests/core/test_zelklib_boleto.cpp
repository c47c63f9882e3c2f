// Bank-slip routines: check digits, due-date factor, bar code, typeable line,
// the slip number counter and the drawn Interleaved 2 of 5 bar code.
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "core/ZelkBoleto.h"
#include "reports/CodigoBarras.h"
#include "support/ConfereBoleto.h"
#include "support/TestDb.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <atomic>

namespace {

// Turns a QString into a std::string so that a failed EXPECT_EQ prints readable text and the
// expected side can stay a plain C string.
std::string s(const QString &t) { return t.toStdString(); }

} // namespace

TEST(ZelkBoleto, CheckDigits)
{
    // The expected digit is text because the routine under test returns a QString, not a number.
    struct M10 {
        const char *digitos;
        const char *dv;
    };
    // Weights 2 and 1 alternate from the right and the digits of each product are added. For "9",
    // 9*2 = 18 gives 1+8 = 9, and 10-9 = 1. For "5", 10 gives 1, hence 9. A sum that is already a
    // multiple of 10 gives 0, and so does the empty string. The first three rows are the three
    // fields of the line expected in TypeableLine.
    const M10 m10[] = {
        {"001905009", "5"}, {"4014481606", "9"}, {"0680935031", "4"}, // a FEBRABAN example line
        {"0", "0"}, {"5", "9"}, {"9", "1"}, {"", "0"},
    };
    for (const M10 &c : m10) {
        SCOPED_TRACE(c.digitos);
        EXPECT_EQ(s(CalculaModulo10(QString::fromLatin1(c.digitos))), c.dv);
    }

    // `peso` is the highest weight before the cycle starts again at 2. With `resto` set the
    // routine returns the raw remainder, which can be the two characters "10"; without it, the
    // finished check digit.
    struct M11 {
        const char *digitos;
        int peso;
        bool resto;
        const char *result;
    };
    // Worked through for "5": 5*2 = 10, remainder 10, digit 11-10 = 1. For "6": 12 leaves 1, and
    // 11-1 = 10 is not a single digit, so the result is "0". The 43 digits of the first rows are
    // the TypeableLine code without its fifth character, the general digit 3.
    const M11 m11[] = {
        // general digit of the FEBRABAN example: remainder 8, digit 3
        {"0019373700000001000500940144816060680935031", 9, true, "8"},
        {"0019373700000001000500940144816060680935031", 9, false, "3"},
        // an NF-e access key
        {"5206043300991100250655012000000780026730161", 9, false, "5"},
        // remainder 0 and 1 give the digit 0
        {"0", 9, false, "0"},
        {"0", 9, true, "0"},
        {"5", 9, true, "10"},
        {"5", 9, false, "1"},
        {"6", 9, true, "1"},
        {"6", 9, false, "0"},
        // weights go back to 2 after the highest weight
        {"1111", 3, true, "10"},   // 1*2 + 1*3 + 1*2 + 1*3
        {"1111", 9, true, "3"},    // 2+3+4+5 = 14
    };
    for (const M11 &c : m11) {
        SCOPED_TRACE(std::string(c.digitos) + (c.resto ? " raw" : ""));
        EXPECT_EQ(s(CalculaModulo11(QString::fromLatin1(c.digitos), c.peso, c.resto)), c.result);
    }
}

TEST(ZelkBoleto, AmountFieldAndDueDateFactor)
{
    struct V {
        double valor;
        const char *campo;
    };
    // The field is ten digits of cents without a separator. The double nearest to 1.005 lies
    // slightly below it, so it gives 100 cents, while 0.125 is exact in binary and its half cent
    // rounds up to 13. 99999999.99 is the largest amount that fills the ten digits without
    // overflowing them.
    const V valores[] = {
        {1234.5, "0000123450"}, {0, "0000000000"},        {0.1 + 0.2, "0000000030"},
        {1.005, "0000000100"},  {0.125, "0000000013"},     {99999999.99, "9999999999"},
    };
    for (const V &v : valores) {
        SCOPED_TRACE(v.valor);
        EXPECT_EQ(s(FormataValorBoleto(v.valor)), v.campo);
    }

    struct F {
        QDate data;
        const char *fator;
    };
    // The factor counts days from 1997-10-07. After 9999 it goes back to 1000, not to 0, so it
    // keeps four digits: 2025-02-22 is 1000 and 2026-12-13, 659 days later, is 1659. The last two
    // rows cover the second restart, which comes 9000 days after the first.
    const F fatores[] = {
        {QDate(1997, 10, 7), "0"},     {QDate(1997, 10, 8), "1"},     {QDate(2000, 7, 3), "1000"},
        {QDate(2025, 2, 21), "9999"},  {QDate(2025, 2, 22), "1000"},  {QDate(2025, 2, 23), "1001"},
        {QDate(2026, 12, 13), "1659"}, {QDate(2049, 10, 13), "9999"}, {QDate(2049, 10, 14), "1000"},
    };
    for (const F &f : fatores) {
        SCOPED_TRACE(s(f.data.toString(Qt::ISODate)));
        EXPECT_EQ(s(FatorVencimento(f.data)), f.fator);
    }
}

TEST(ZelkBoleto, TypeableLine)
{
    // The code splits into bank and currency "0019", general digit "3", factor "3737", amount
    // "0000000100" and 25 free digits. The line moves the free digits forward into three fields,
    // each closed by its own modulo 10 digit, and puts the general digit, factor and amount at the
    // end.
    const QString codigo = QStringLiteral("00193373700000001000500940144816060680935031");
    const QString linha = GeraLinhaDigitavel(codigo);
    EXPECT_EQ(s(linha), "00190.50095 40144.816069 06809.350314 3 37370000000100");
    // The way back drops the three field digits and restores the original order, so a digit moved
    // to a wrong place shows up here even if the line looks plausible.
    EXPECT_EQ(codigoDaLinha(linha), codigo);

    // A bar code of another length: the fields come from the fixed positions.
    EXPECT_EQ(s(GeraLinhaDigitavel(QStringLiteral("1049"))), "10496. 0. 0.  ");
}

// ---------------------------------------------------------------- with the database

namespace {

// Fixture for the tests that need a company row, a logged-in session and the NEXT counter. The
// tests set the bank data with `banco` and read the counter back with `nossoNumero`, to see
// whether a call took a number.
class Boleto : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the login would still run on a database that was not set up.
        if (HasFatalFailure())
            return;
        loginAdmin();
    }
    // Changes company 1 only. The arguments are variants so that a test can also store NULL.
    void banco(const QVariant &numero, const QVariant &codigo)
    {
        exec(QStringLiteral("UPDATE EMPRESA SET CE_NUM_BANCO = ?, CE_COD_EMP_BANCO = ? WHERE CODEMPRESA = 1"),
             {numero, codigo});
    }
    QString nossoNumero() { return scalar(QStringLiteral("SELECT NOSSO_NUMERO FROM NEXT")).toString(); }
};

} // namespace

// A company without bank 104 is not an error: the result is an empty code, with no exception and
// no dialog, and the counter stays at thirteen zeros.
TEST_F(Boleto, NoBarCodeUnlessTheBankIs104)
{
    // A null variant that still has the string type, so the bank column is set to NULL rather than
    // to an empty text.
    const QVariant semBanco{QMetaType(QMetaType::QString)};
    const QVariant bancos[] = {semBanco, QStringLiteral("001"), QStringLiteral("237"), QStringLiteral("10"),
                               QStringLiteral("399")};
    for (const QVariant &b : bancos) {
        SCOPED_TRACE(s(b.toString()));
        banco(b, QStringLiteral("123456"));
        EXPECT_EQ(s(GeraCodigoBarrasBoleto(QStringLiteral("10,00"), QDate(2026, 12, 20))), "");
        EXPECT_EQ(s(nossoNumero()), "0000000000000");
    }
    // A session company that does not exist gets none either.
    banco(QStringLiteral("104"), QStringLiteral("123456"));
    // Company 1 has valid bank data at this point, so an empty result shows that the lookup goes
    // by the session's company.
    sessao().EditCoEmpresa = QStringLiteral("99");
    EXPECT_EQ(s(GeraCodigoBarrasBoleto(QStringLiteral("10,00"), QDate(2026, 12, 20))), "");
    EXPECT_EQ(s(nossoNumero()), "0000000000000");
    EXPECT_TRUE(dialogs->shown().empty());
}

// Runs real slips through the whole path: amount text and due date to bar code, bar code to
// typeable line, and the line back to the bar code. The counter starts at zero, so the nth slip of
// the loop must carry the number n.
TEST_F(Boleto, SlipsBeforeAndAfterTheFactorRestart)
{
    banco(QStringLiteral("104"), QStringLiteral("123456"));
    struct Case {
        const char *valor;
        QDate vencimento;
        const char *codigo;
    };
    // The first two rows are one day apart on either side of the factor restart: 9999, then 1000.
    // Rows with an empty code are checked for structure only; they cover an amount without
    // decimals, an amount with spaces and a single decimal, and a due date whose factor is 0.
    const Case cases[] = {
        {"1234,50", QDate(2025, 2, 21), "10496999900001234501123456240000000000000001"},
        {"1234,50", QDate(2025, 2, 22), "10491100000001234501123456240000000000000002"},
        // bodies whose remainder is 1 and 0: the general digit is 1, never 0
        {"1,06", QDate(2025, 2, 22), "10491100000000001061123456240000000000000003"},
        {"1,05", QDate(2025, 2, 22), "10491100000000001051123456240000000000000004"},
        {"10", QDate(2026, 12, 13), ""},
        {" 0,5 ", QDate(1997, 10, 7), ""},
    };
    QSet<QString> numeros;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.valor) + " " + s(c.vencimento.toString(Qt::ISODate)));
        const QString codigo = GeraCodigoBarrasBoleto(QString::fromLatin1(c.valor), c.vencimento);
        ++n;
        if (*c.codigo) {
            EXPECT_EQ(s(codigo), c.codigo);
        }
        // Fatal, because the fixed positions read below exist only in a code of 44 digits.
        ASSERT_EQ(codigo.size(), 44);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{44}$")).match(codigo).hasMatch());
        // Position 4 holds the general digit, which is never 0 in a slip, unlike the plain modulo
        // 11 digit.
        EXPECT_NE(codigo.at(4), QLatin1Char('0'));
        EXPECT_EQ(codigo.mid(0, 4), QStringLiteral("1049"));
        // These twelve digits are a "1", the company code 123456 and the fixed "24000"; the slip
        // number fills the 13 positions after them.
        EXPECT_EQ(codigo.mid(19, 12), QStringLiteral("112345624000"));
        EXPECT_EQ(codigo.mid(31), QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0')));
        // The general digit checks the whole code (remainder 0 and 1 give 1).
        EXPECT_TRUE(digitoGeralConfere(codigo));
        // Keeps the last 18 digits, "24000" plus the slip number, so the set ends up smaller than
        // `n` if two slips share a number.
        numeros.insert(codigo.mid(26, 18));

        const QString linha = GeraLinhaDigitavel(codigo);
        // The 44 digits of the code plus one check digit for each of the three fields.
        EXPECT_EQ(QString(linha).remove(QLatin1Char(' ')).remove(QLatin1Char('.')).size(), 47);
        EXPECT_TRUE(digitosDaLinhaConferem(linha)) << s(linha);
        EXPECT_EQ(codigoDaLinha(linha), codigo);
    }
    EXPECT_EQ(numeros.size(), n);
    EXPECT_EQ(s(nossoNumero()), "0000000000006"); // the last number given
    EXPECT_TRUE(dialogs->shown().empty());
}

// A company code at the bank of other than six digits would give a bar code
// of other than 44 digits, which no bank reads: refused, no number taken.
TEST_F(Boleto, ACompanyCodeOfAnotherLengthIsRefused)
{
    // Too short, too long and empty, around the required six digits.
    for (const char *codigo : {"1234", "1234567", ""}) {
        SCOPED_TRACE(codigo);
        banco(QStringLiteral("104"), QString::fromLatin1(codigo));
        // A try block instead of EXPECT_THROW, because the text of the error is compared too.
        // ADD_FAILURE does not throw, so a call that returns normally is reported and the counter
        // is still checked.
        try {
            GeraCodigoBarrasBoleto(QStringLiteral("5,00"), QDate(2026, 12, 20));
            ADD_FAILURE() << "no refusal";
        } catch (const BoletoError &e) {
            EXPECT_EQ(e.text(), MensagemCodigoCedente(QString::fromLatin1(codigo)));
        }
        EXPECT_EQ(s(nossoNumero()), "0000000000000");
    }
    // Leading zeros count as digits. The second value has six characters as well, but one is a
    // space, so length alone does not make a code valid.
    EXPECT_TRUE(CodigoCedenteValido(QStringLiteral("000123")));
    EXPECT_FALSE(CodigoCedenteValido(QStringLiteral("00012 ")));
}

// A slip made again keeps its bank, company code and number; a code that is
// not of 44 digits takes the company's bank and code and keeps its number.
TEST_F(Boleto, ASlipMadeAgainForANewValueAndDueDate)
{
    // The same company data the old code is built from. It is passed on only where the old code
    // cannot supply it.
    const CedenteBoleto cedente{QStringLiteral("104"), QStringLiteral("123456")};
    const QString antigo = MontaCodigoBarrasBoleto(cedente, Dinheiro::deCentavos(1000), QDate(2026, 12, 20),
                                                   QStringLiteral("0000000000042"));
    // No company data is given: bank, company code and number 42 have to come out of the old
    // 44-digit code, while amount, factor and general digit are made anew.
    const QString novo = RefazCodigoBarrasBoleto(antigo, std::nullopt, Dinheiro::deCentavos(2550), QDate(2027, 1, 20));
    EXPECT_EQ(novo, MontaCodigoBarrasBoleto(cedente, Dinheiro::deCentavos(2550), QDate(2027, 1, 20),
                                            QStringLiteral("0000000000042")));
    EXPECT_TRUE(digitoGeralConfere(novo));
    // Built with a four-digit company code, so the slip number starts at position 28 instead of
    // 31. Number 42 must still be found.
    const QString curto = QStringLiteral("1049100000000010001123424000") + QStringLiteral("0000000000042"); // 41 digits
    EXPECT_EQ(RefazCodigoBarrasBoleto(curto, cedente, Dinheiro::deCentavos(2550), QDate(2027, 1, 20)), novo);
    // A short code with no company data leaves nothing to take the bank and company code from, so
    // it is refused.
    EXPECT_THROW(RefazCodigoBarrasBoleto(curto, std::nullopt, Dinheiro::deCentavos(2550), QDate(2027, 1, 20)),
                 BoletoError);
    // The old code is complete here; the negative amount alone causes the refusal.
    EXPECT_THROW(RefazCodigoBarrasBoleto(antigo, std::nullopt, Dinheiro::deCentavos(-1), QDate(2027, 1, 20)),
                 BoletoError);
}

// The input has to be checked before the counter moves, otherwise each refused slip would leave a
// hole in the numbering.
TEST_F(Boleto, BadInputTakesNoNumber)
{
    banco(QStringLiteral("104"), QStringLiteral("123456"));
    struct Case {
        const char *valor;
        QDate vencimento;
    };
    // A point as thousands separator is refused, not skipped. 100000000,00 is 10000000000 cents,
    // eleven digits for a field of ten. The last two rows are a null date and the day before the
    // factor's day 0, which would give -1.
    const Case cases[] = {
        {"abc", QDate(2026, 12, 20)},      {"", QDate(2026, 12, 20)},
        {"-10,00", QDate(2026, 12, 20)},   {"1.234,56", QDate(2026, 12, 20)},
        {"12,3,4", QDate(2026, 12, 20)},   {"100000000,00", QDate(2026, 12, 20)},
        {"10,00", QDate()},                {"10,00", QDate(1997, 10, 6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.valor);
        try {
            GeraCodigoBarrasBoleto(QString::fromLatin1(c.valor), c.vencimento);
            ADD_FAILURE() << "no error";
        } catch (const BoletoError &e) {
            EXPECT_FALSE(e.text().isEmpty());
        }
        EXPECT_EQ(s(nossoNumero()), "0000000000000");
    }
    // A company code at the bank with letters cannot go into a bar code.
    banco(QStringLiteral("104"), QStringLiteral("12A456"));
    // The code has six characters, so it is the letter that causes the refusal and not the length.
    EXPECT_THROW(GeraCodigoBarrasBoleto(QStringLiteral("10,00"), QDate(2026, 12, 20)), BoletoError);
    EXPECT_EQ(s(nossoNumero()), "0000000000000");
}

TEST_F(Boleto, ACounterThatIsNotANumberFailsClearly)
{
    banco(QStringLiteral("104"), QStringLiteral("123456"));
    // The last two values are numeric: one has 14 digits, the other is the highest 13-digit
    // number, whose successor no longer fits the field.
    const char *valores[] = {"ABC", "", "12 34", "99999999999999", "9999999999999"};
    for (const char *v : valores) {
        SCOPED_TRACE(v);
        exec(QStringLiteral("UPDATE NEXT SET NOSSO_NUMERO = ?"), {QString::fromLatin1(v)});
        try {
            GeraCodigoBarrasBoleto(QStringLiteral("10,00"), QDate(2026, 12, 20));
            ADD_FAILURE() << "no error";
        } catch (const BoletoError &e) {
            // The message has to name the column, so that whoever reads it knows which value to
            // correct.
            EXPECT_TRUE(e.text().contains(QStringLiteral("NOSSO_NUMERO"))) << s(e.text());
        }
        // The bad value is left as it was found; the failed call does not reset or overwrite it.
        EXPECT_EQ(s(nossoNumero()), v);
    }
    // A counter that was cleared by hand (NULL) fails the same way.
    exec(QStringLiteral("UPDATE NEXT SET NOSSO_NUMERO = NULL"));
    EXPECT_THROW(GeraCodigoBarrasBoleto(QStringLiteral("10,00"), QDate(2026, 12, 20)), BoletoError);

    // Shorter counters are read as numbers and written back with 13 digits.
    exec(QStringLiteral("UPDATE NEXT SET NOSSO_NUMERO = '41'"));
    EXPECT_EQ(s(GeraCodigoBarrasBoleto(QStringLiteral("10,00"), QDate(2026, 12, 20)).mid(31)), "0000000000042");
    EXPECT_EQ(s(nossoNumero()), "0000000000042");
}

// The number has to be committed apart from the caller's transaction. A rollback then leaves a
// gap, here number 1, but a number already given out does not come back for another slip.
TEST_F(Boleto, TheCounterStaysTakenWhenTheCallersTransactionRollsBack)
{
    banco(QStringLiteral("104"), QStringLiteral("123456"));
    Transaction t(DM->IBDatabase1());
    EXPECT_EQ(GeraCodigoBarrasBoleto(QStringLiteral("10,00"), QDate(2026, 12, 20)).size(), 44);
    t.rollback();
    EXPECT_EQ(s(nossoNumero()), "0000000000001");
    EXPECT_EQ(GeraCodigoBarrasBoleto(QStringLiteral("10,00"), QDate(2026, 12, 20)).size(), 44);
    EXPECT_EQ(s(nossoNumero()), "0000000000002");
}

// Two connections take numbers at the same time from the one row in NEXT. Reading and raising the
// counter must act as one step, or both sides could read the same value and give it out twice.
TEST_F(Boleto, TwoWorkstationsNeverGetTheSameNumber)
{
    banco(QStringLiteral("104"), QStringLiteral("123456"));
    constexpr int porEstacao = 60;

    // The other workstation takes numbers on its own connection while this
    // one makes slips.
    QStringList outros;
    // Written by the other thread and read here only after wait(), as is `outros`, so neither
    // needs a lock.
    QString erroOutro;
    // Atomic because both threads touch it while running. It holds this side back until the other
    // has its connection, so that the two loops overlap.
    std::atomic<bool> pronto{false};
    // Read before the thread starts, since a Qt database connection may only be used in the thread
    // that created it.
    const QString caminho = DM->IBDatabase1().databaseName();
    QThread *outra = QThread::create([&] {
        // Connection names are global in Qt, and reusing one would replace the existing
        // connection.
        const QString nome = QStringLiteral("outra-") + QUuid::createUuid().toString();
        {
            QString erro;
            // Lives in an inner block so that the handle is gone before removeDatabase, which
            // otherwise warns that the connection is still in use.
            QSqlDatabase db = TDM::openConnection(nome, caminho, &erro);
            if (!db.isOpen()) {
                erroOutro = erro;
                // Set on failure too, or the main thread would wait forever.
                pronto = true;
                return;
            }
            pronto = true;
            // An exception must not leave the thread function, as that would end the program. The
            // text is kept and checked after the join.
            try {
                for (int i = 0; i < porEstacao; ++i)
                    outros << ProximoNossoNumero(db);
            } catch (const DbError &e) {
                erroOutro = e.text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
    });
    outra->start();
    while (!pronto)
        QThread::msleep(1);

    QStringList meus;
    for (int i = 0; i < porEstacao; ++i) {
        // A failure is recorded and the loop goes on. Leaving the test here would destroy the
        // locals that the other thread still uses by reference.
        try {
            meus << GeraCodigoBarrasBoleto(QStringLiteral("10,00"), QDate(2026, 12, 20)).mid(31);
        } catch (const DbError &e) {
            ADD_FAILURE() << s(e.text());
        }
    }
    outra->wait();
    delete outra;
    ASSERT_TRUE(erroOutro.isEmpty()) << s(erroOutro);

    QSet<QString> todos;
    for (const QString &n : meus + outros)
        todos.insert(n);
    EXPECT_EQ(meus.size(), porEstacao);
    EXPECT_EQ(outros.size(), porEstacao);
    // 120 distinct values mean no overlap between the two lists and no repeat within either.
    EXPECT_EQ(todos.size(), 2 * porEstacao);
    // Ending at exactly 120 also shows that no number was skipped.
    EXPECT_EQ(s(nossoNumero()), s(QStringLiteral("%1").arg(2 * porEstacao, 13, 10, QLatin1Char('0'))));
}

// ---------------------------------------------------------------- drawing

namespace {

// Grey is neither bar nor space, so an untouched pixel can be told from one painted white.
const QRgb Fundo = qRgb(0x80, 0x80, 0x80);

// Reads row `y` of the image from x 0: widths of alternating black and white
// runs (starting with black) up to the first pixel that is neither.
std::vector<int> corridas(const QImage &img, int y)
{
    std::vector<int> w;
    // Starting as black keeps the bars at even indices: a row that begins with white first gets a
    // black run of width 0.
    bool preto = true;
    int largura = 0;
    for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        const bool ehPreto = p == qRgb(0, 0, 0);
        if (!ehPreto && p != qRgb(255, 255, 255))
            break;
        if (ehPreto == preto) {
            ++largura;
        } else {
            w.push_back(largura);
            preto = ehPreto;
            largura = 1;
        }
    }
    // Adds the run still open at the end, so the result has at least one element; a row that is
    // grey from x 0 gives a single 0.
    w.push_back(largura);
    return w;
}

// Decodes Interleaved 2 of 5 from the run widths (1 narrow, 3 wide); empty
// and a failure when the pattern is broken.
QString decodifica(const std::vector<int> &w, bool *ok)
{
    // The index is the digit. Each pattern has five elements, two of them wide, so a digit takes
    // 2*3 + 3*1 = 9 units.
    static const char *const padroes[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                            "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    *ok = false;
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        if (w[i] != 1 && w[i] != 3)
            return {};
    }
    // start 1 1 1 1, stop 3 1 1, then the white area to the end
    if (w.size() < 8 || w[0] != 1 || w[1] != 1 || w[2] != 1 || w[3] != 1)
        return {};
    // The size check above guarantees at least eight runs, so the subtractions from this unsigned
    // index cannot wrap.
    const size_t fim = w.size() - 1; // last run: the white rest
    if (w[fim - 3] != 3 || w[fim - 2] != 1 || w[fim - 1] != 1)
        return {};
    // Takes off the four start and three stop runs. "1234" gives 28 runs: `fim` is 27 and the body
    // 20, ten for each pair of digits.
    const size_t corpo = fim - 3 - 4;
    if (corpo % 10 != 0)
        return {};
    // Reads every second run from `inicio`, because the first digit of a pair is in the bars and
    // the second in the spaces between them. Gives -1 when the five widths match no digit.
    auto digito = [&](size_t inicio) -> int {
        QByteArray p;
        for (int k = 0; k < 5; ++k)
            p.append(w[inicio + 2 * size_t(k)] == 3 ? 'w' : 'n');
        for (int d = 0; d < 10; ++d)
            if (p == padroes[d])
                return d;
        return -1;
    };
    // Start and stop alone are valid and give an empty text with `ok` true, so a caller needs `ok`
    // to tell that from a broken pattern.
    QString digitos;
    for (size_t i = 4; i < 4 + corpo; i += 10) {
        const int a = digito(i), b = digito(i + 1);
        if (a < 0 || b < 0)
            return {};
        digitos += QString::number(a) + QString::number(b);
    }
    *ok = true;
    return digitos;
}

// The image is larger than the drawn area of 2001 by 80 pixels, which leaves a grey margin to show
// anything painted outside it.
QImage desenha(const QString &digitos, bool *desenhou = nullptr)
{
    QImage img(2100, 100, QImage::Format_RGB32);
    img.fill(Fundo);
    QPainter p(&img);
    const bool r = DesenhaCodigoBarras(digitos, p);
    // The painter has to finish before the image is handed back and read.
    p.end();
    if (desenhou)
        *desenhou = r;
    return img;
}

} // namespace

// Draws the digits and reads the pixels back with `corridas` and `decodifica`, which do not use
// the drawing code, so a wrong pattern cannot confirm itself.
TEST(ZelkBoletoDesenho, BarsReadBackToTheDigits)
{
    struct Case {
        const char *digitos;
        const char *lidos;
    };
    const Case cases[] = {
        {"10496999900001234501123456240000000000000001", "10496999900001234501123456240000000000000001"},
        {"0123456789", "0123456789"},
        {"12345", "1234"}, // the odd last digit is left out
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.digitos);
        bool desenhou = false;
        const QImage img = desenha(QString::fromLatin1(c.digitos), &desenhou);
        ASSERT_TRUE(desenhou);
        // every row of the bars reads the same
        for (int y : {0, 40, 79}) {
            SCOPED_TRACE(y);
            const std::vector<int> w = corridas(img, y);
            bool ok = false;
            EXPECT_EQ(s(decodifica(w, &ok)), c.lidos);
            EXPECT_TRUE(ok);
            // width: start 4 + 18 per pair + stop 5, then white up to x 2000
            int largura = 0;
            for (size_t i = 0; i + 1 < w.size(); ++i)
                largura += w[i];
            // For 44 digits: 4 + 18*22 + 5 = 405. For "12345" only two pairs are drawn: 4 + 36 + 5
            // = 45.
            EXPECT_EQ(largura, 4 + 18 * int(qstrlen(c.lidos) / 2) + 5);
            // The white area covers x 0 to 2000 inclusive, hence 2001 pixels.
            EXPECT_EQ(largura + w.back(), 2001);
        }
        // nothing drawn below y 79 or beyond x 2000
        EXPECT_EQ(img.pixel(0, 80), Fundo);
        EXPECT_EQ(img.pixel(1000, 80), Fundo);
        EXPECT_EQ(img.pixel(2001, 0), Fundo);
        EXPECT_EQ(img.pixel(2000, 79), qRgb(255, 255, 255));
    }
}

TEST(ZelkBoletoDesenho, FollowsThePaintersCoordinates)
{
    // A printer or a preview scales and moves the painter: the bars follow.
    QImage img(4300, 200, QImage::Format_RGB32);
    img.fill(Fundo);
    QPainter p(&img);
    p.translate(10, 20);
    p.scale(2, 2);
    ASSERT_TRUE(DesenhaCodigoBarras(QStringLiteral("0123456789"), p));
    p.end();
    // With an offset of 10, 20 and a scale of 2, the first narrow bar covers x 10 and 11 and the
    // first space starts at 12. The height of 80 becomes 160, so the bars end at y 179.
    EXPECT_EQ(img.pixel(9, 20), Fundo);
    EXPECT_EQ(img.pixel(10, 20), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(11, 179), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(12, 20), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(10, 180), Fundo);
}

TEST(ZelkBoletoDesenho, NonDigitsDrawNothing)
{
    // Starts as true so that the false checked below must come from the drawing call.
    bool desenhou = true;
    const QImage img = desenha(QStringLiteral("12A4"), &desenhou);
    EXPECT_FALSE(desenhou);
    // A valid code would have a black bar at the first point and white at the second; both being
    // grey shows that the refusal comes before any painting.
    EXPECT_EQ(img.pixel(0, 0), Fundo);
    EXPECT_EQ(img.pixel(500, 40), Fundo);
}
