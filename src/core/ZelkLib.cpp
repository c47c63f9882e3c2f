/*
 * Helpers for texts, typed dates, raw printing, amounts in words, and the check digits of CPF,
 * CNPJ and state registrations. Most work on text and give back an unchanged text, an empty one or
 * false when the input does not fit; the date checks and the printing can also open a dialog. The
 * formatters and document checks first reduce their input to digits with SoNumeros, so typed
 * punctuation hardly matters to them. State registrations are checked against a table of rules, so
 * a new rule of a known kind is a new row. Nothing is kept between calls but constant tables and
 * patterns.
 */
#include "core/ZelkLib.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/RawPrinter.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>
#include <vector>

// ---------------------------------------------------------------- texts

QString SoNumeros(const QString &texto)
{
    QString digitos;
    digitos.reserve(texto.size());
    for (const QChar c : texto) {
        // Only ASCII digits are kept, so callers can count characters and use digitValue() knowing
        // each one is 0 to 9.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos.append(c);
    }
    return digitos;
}

namespace {
// Whether `texto` holds letters (a note such as "ramal 2" is printed as typed).
bool temLetras(const QString &texto)
{
    for (const QChar c : texto)
        if (c.isLetter())
            return true;
    return false;
}
} // namespace

// The digit count picks the shape: 8 and 9 have no area code, 10 and 11 do. "12345678901" gives
// "(12)34567-8901". Punctuation is dropped first, so a number already formatted comes out the
// same; any other count is returned as typed.
QString FormataTelefone(const QString &texto)
{
    if (temLetras(texto))
        return texto;
    const QString d = SoNumeros(texto);
    switch (d.size()) {
    case 8: return d.left(4) + QLatin1Char('-') + d.mid(4);
    case 9: return d.left(5) + QLatin1Char('-') + d.mid(5);
    case 10: return QLatin1Char('(') + d.left(2) + QLatin1Char(')') + d.mid(2, 4) + QLatin1Char('-') + d.mid(6);
    case 11: return QLatin1Char('(') + d.left(2) + QLatin1Char(')') + d.mid(2, 5) + QLatin1Char('-') + d.mid(7);
    default: return texto;
    }
}

// "12345678" gives "12345-678"; a text with letters or another count of digits is returned as
// typed.
QString FormataCEP(const QString &texto)
{
    const QString d = SoNumeros(texto);
    return d.size() == 8 && !temLetras(texto) ? d.left(5) + QLatin1Char('-') + d.mid(5) : texto;
}

// Cuts a long text and fills a short one on the right. The filler is added once per missing
// character, so only a filler of one character gives exactly `tamanho`: "ab" filled to 4 with "xy"
// becomes "abxyxy".
QString CompletaTexto(const QString &texto, int tamanho, const QString &preenchimento)
{
    // left() returns the whole text for a negative length, so without this a negative size would
    // cut nothing.
    if (tamanho < 0)
        tamanho = 0;
    QString resultado = texto.left(tamanho);
    for (qsizetype falta = tamanho - resultado.size(); falta > 0; --falta)
        resultado += preenchimento;
    return resultado;
}

// Replaces one character by one, so the length and any column alignment stay as they were. It
// knows letters stored as a single accented character; a separate combining accent passes through
// unchanged.
QString RetiraAcento(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case u'"': case u'^': case u'`': case u'~':
        case 0x00A7: case 0x00A8: case 0x00AA: case 0x00B0: case 0x00B4: // § ¨ ª ° ´
            r += QLatin1Char(' ');
            break;
        // Each character is looked at once, so the double quote written here is not blanked by the
        // case above that turns a typed one into a space.
        case u'\'': r += QLatin1Char('"'); break;
        case 0x00C0: case 0x00C1: case 0x00C2: case 0x00C3: case 0x00C4: r += QLatin1Char('A'); break;
        case 0x00C7: r += QLatin1Char('C'); break;
        case 0x00C8: case 0x00C9: case 0x00CA: case 0x00CB: r += QLatin1Char('E'); break;
        case 0x00CC: case 0x00CD: case 0x00CE: case 0x00CF: r += QLatin1Char('I'); break;
        case 0x00D1: r += QLatin1Char('N'); break;
        case 0x00D2: case 0x00D3: case 0x00D4: case 0x00D5: case 0x00D6: r += QLatin1Char('O'); break;
        case 0x00D9: case 0x00DA: case 0x00DB: case 0x00DC: r += QLatin1Char('U'); break;
        case 0x00E0: case 0x00E1: case 0x00E2: case 0x00E3: case 0x00E4: r += QLatin1Char('a'); break;
        case 0x00E7: r += QLatin1Char('c'); break;
        case 0x00E8: case 0x00E9: case 0x00EA: case 0x00EB: r += QLatin1Char('e'); break;
        case 0x00EC: case 0x00ED: case 0x00EE: case 0x00EF: r += QLatin1Char('i'); break;
        case 0x00F1: r += QLatin1Char('n'); break;
        case 0x00F2: case 0x00F3: case 0x00F4: case 0x00F5: case 0x00F6: r += QLatin1Char('o'); break;
        case 0x00F9: case 0x00FA: case 0x00FB: case 0x00FC: r += QLatin1Char('u'); break;
        default: r += c; break;
        }
    }
    return r;
}

// Changes every dot, thousands marks included: "1234.56" gives "1234,56", but "1.234" gives
// "1,234".
QString TrocaPontoPorVirgula(const QString &texto)
{
    QString r = texto;
    r.replace(QLatin1Char('.'), QLatin1Char(','));
    return r;
}

QByteArray TextoWindows1252(const QString &texto)
{
    // Windows-1252 differs from Latin-1 only in 0x80-0x9F.
    static const char16_t alto[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        // In these two ranges the byte equals the Unicode value. U+0080 to U+009F are left out and
        // end as '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            // The place in the table gives the byte, 0x80 + i; an entry of 0 marks a byte without
            // a character.
            if (alto[i] != 0 && alto[i] == u) {
                byte = char(0x80 + i);
                break;
            }
        }
        bytes.append(byte);
    }
    return bytes;
}

// ---------------------------------------------------------------- dates

namespace {
// dd/mm/yyyy as the program reads typed dates: day and month with one or two
// digits; a two-digit year falls within the fifty years around today; without
// a year, the current one.
QDate leData(const QString &texto)
{
    // The slash is the only separator taken, and a year of one or three digits does not match.
    static const QRegularExpression formato(QStringLiteral("^(\\d{1,2})/(\\d{1,2})(?:/(\\d{4}|\\d{2}))?$"));
    const auto m = formato.match(texto.trimmed());
    if (!m.hasMatch())
        return {};
    const int anoAtual = Clock::today().year();
    int ano = anoAtual;
    const QString anoTexto = m.captured(3);
    if (anoTexto.size() == 4) {
        ano = anoTexto.toInt();
    } else if (anoTexto.size() == 2) {
        // Example with 2026 as the current year: base is 1976 and its century 1900, so "76" gives
        // 1976, while "75" gives 1975, below the base, and moves to 2075. The window is thus 1976
        // to 2075.
        const int base = anoAtual - 50;
        ano = anoTexto.toInt() + base / 100 * 100;
        if (ano < base)
            ano += 100;
    }
    // A year typed as "0000" is refused here, since QDate has no year 0.
    if (ano < 1)
        return {};
    // The pattern lets through impossible days such as 31/02; QDate makes them invalid, which is
    // why callers test isValid().
    return QDate(ano, m.captured(2).toInt(), m.captured(1).toInt());
}
} // namespace

// Not a silent test: an invalid text opens a dialog before false is returned.
bool DataValida(const QString &texto)
{
    if (leData(texto).isValid())
        return true;
    Dialogs::show(texto + QStringLiteral(" NÃO é data válida."));
    return false;
}

// Month first in the result. For an invalid date the user sees two messages, the one from
// DataValida and then this one, and the caller gets an empty text.
QString DataParaSQL(const QString &data)
{
    if (!DataValida(data)) {
        Dialogs::show(QStringLiteral("Mensagem da Função !\n\nData Invalida"));
        return {};
    }
    // Written from the date itself, so that "1/2/2026" gives 02/01/2026.
    return leData(data).toString(QStringLiteral("MM/dd/yyyy"));
}

// Sends the text to RawPrinter as bytes in Windows-1252. On failure the reason goes to `erro` when
// the caller gave one and to a dialog otherwise, so a caller passing `erro` must show it itself.
bool ImprimeLPT1(const QString &texto, QString *erro)
{
    // Line breaks reach the printer as CR LF whatever the caller used.
    QString linhas = texto;
    // CR LF is first reduced to LF; otherwise the next step would turn an existing "\r\n" into
    // "\r\r\n".
    linhas.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    linhas.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));

    QByteArray bytes;
    // The control bytes are added to the buffer directly, around the converted text, and stay out
    // of the line-break and character conversion.
    bytes.append('\x0F');
    bytes.append(TextoWindows1252(linhas));
    bytes.append('\x12');
    bytes.append("\r\n");
    // With the break just above, sixteen line breaks follow the text.
    for (int i = 0; i < 15; ++i)
        bytes.append("\r\n");

    QString motivo;
    if (RawPrinter::write(bytes, &motivo))
        return true;
    if (erro)
        *erro = motivo;
    else
        Dialogs::error(motivo);
    return false;
}

// ---------------------------------------------------------------- amounts in words

QString CentenaPorExtenso(const QString &centena)
{
    // Entry 0 of each table is empty, so a zero digit adds no word and "000" gives an empty text,
    // which ValorPorExtenso tests for.
    static const char *const unidades[] = {"", "Um", "Dois", "Tres", "Quatro", "Cinco",
                                           "Seis", "Sete", "Oito", "Nove"};
    // Indexed by the units digit of 11 to 19. Ten itself is not here: it comes from dezenas[1].
    static const char *const dez[] = {"", "Onze", "Doze", "Treze", "Quatorze", "Quinze",
                                      "Dezesseis", "Dezessete", "Dezoito", "Dezenove"};
    static const char *const dezenas[] = {"", "Dez", "Vinte", "Trinta", "Quarenta", "Cinquenta",
                                          "Sessenta", "Setenta", "Oitenta", "Noventa"};
    static const char *const centenas[] = {"", "Cento", "Duzentos", "Trezentos", "Quatrocentos",
                                           "Quinhentos", "Seiscentos", "Setecentos", "Oitocentos",
                                           "Novecentos"};
    // Digits are read from the left, and a missing or non-digit place counts as 0. A short text
    // must therefore be padded on the left first: "5" alone reads as 500.
    auto digito = [&](int i) {
        const QChar c = i < centena.size() ? centena.at(i) : QLatin1Char('0');
        return c.isDigit() ? c.digitValue() : 0;
    };
    const int a = digito(0), b = digito(1), c = digito(2);

    QString dezena, unidade, cento;
    // 11 to 19 are one word, kept in `unidade` with `dezena` empty so that a single " e " joins
    // it: "115" gives "Cento e Quinze".
    if (b == 1 && c != 0) {
        unidade = QString::fromLatin1(dez[c]);
    } else {
        dezena = QString::fromLatin1(dezenas[b]);
        unidade = QString::fromLatin1(unidades[c]);
    }
    // Exactly 100 has a word of its own; 101 is "Cento e Um".
    if (a == 1 && dezena.isEmpty() && unidade.isEmpty())
        cento = QStringLiteral("cem");
    else
        cento = QString::fromLatin1(centenas[a]);

    // " e " goes only between parts that exist: "234" gives "Duzentos e Trinta e Quatro", "204"
    // gives "Duzentos e Quatro".
    QString r = cento;
    if (!cento.isEmpty() && (!dezena.isEmpty() || !unidade.isEmpty()))
        r += QStringLiteral(" e ");
    r += dezena;
    if (!dezena.isEmpty() && !unidade.isEmpty())
        r += QStringLiteral(" e ");
    r += unidade;
    return r;
}

// Example: 1234.56 becomes "001234.56", split into "001", "234" and "56", and gives "Um Mil,
// Duzentos e Trinta e Quatro Reais, e Cinquenta e Seis Centavos".
QString ValorPorExtenso(double valor)
{
    // Written as a negation so that NaN is refused along with zero and negatives. The upper limit
    // is what the six places before the dot can hold.
    if (!(valor > 0) || valor > 999999.99)
        return {};
    // "000000.00", rounded to the cent as the amount is shown elsewhere.
    const long long centavos = std::llround(static_cast<long double>(valor) * 100.0L);
    const QString s = QStringLiteral("%1.%2")
                          .arg(centavos / 100, 6, 10, QLatin1Char('0'))
                          .arg(centavos % 100, 2, 10, QLatin1Char('0'));
    // Place 6 is the dot, so the cents start at 7.
    const QString milhar = s.mid(0, 3), unidade = s.mid(3, 3), centavo = s.mid(7, 2);

    const QString M = CentenaPorExtenso(milhar);
    const QString C = CentenaPorExtenso(unidade);
    // The zero in front makes three digits, so the cents land in the tens and units places.
    const QString K = CentenaPorExtenso(QLatin1Char('0') + centavo);

    QString R = M;
    // With nothing after the thousands the currency name is written here, and the test for "000"
    // further down keeps it from being added twice.
    if (!M.isEmpty())
        R += unidade == QLatin1String("000") ? QStringLiteral(" Mil Reais") : QStringLiteral(" Mil, ");
    if (!R.isEmpty() && !C.isEmpty()) {
        // The link is added when the last three digits are 001 to 009, or when there are no cents:
        // 1005.50 and 1200.00 get it, 1234.56 does not.
        if ((s.mid(3, 2) == QLatin1String("00") && s.at(5) != QLatin1Char('0')) || K.isEmpty())
            R += QStringLiteral(" e ");
    }
    if (!M.isEmpty() || !C.isEmpty())
        R += C;
    // Singular only when the whole part is exactly 1; 1001 takes the plural.
    if (M.isEmpty() && unidade == QLatin1String("001"))
        R += QStringLiteral(" Real");
    else if (unidade != QLatin1String("000"))
        R += QStringLiteral(" Reais");
    // Whole amounts end with a full stop, amounts with cents do not.
    if (K.isEmpty())
        return R + QLatin1Char('.');
    // Below one real the cents stand alone, without the ", e " that joins them to the reais: 0.01
    // gives "Um Centavo".
    if (M.isEmpty() && C.isEmpty())
        R = K;
    else
        R += QStringLiteral(", e ") + K;
    R += centavo == QLatin1String("01") ? QStringLiteral(" Centavo") : QStringLiteral(" Centavos");
    return R;
}

// ---------------------------------------------------------------- CPF / CNPJ

namespace {
// Weights rise from 2 at the right; for a CNPJ they go back to 2 after 9, for a CPF they run on to
// 10 or 11. The CPF base "123456789" sums 210, remainder 1, so 11 - 1 = 10 becomes 0.
int digitoCPFCNPJ(const QString &base, bool cnpj)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = base.size() - 1; i >= 0; --i) {
        soma += base.at(i).digitValue() * peso;
        ++peso;
        if (cnpj && peso > 9)
            peso = 2;
    }
    const int d = 11 - soma % 11;
    return d >= 10 ? 0 : d;
}
} // namespace

// Punctuation is ignored, and the digit count alone tells a CPF (11) from a CNPJ (14).
bool ValidaCPFCNPJ(const QString &texto)
{
    const QString n = SoNumeros(texto);
    if (n.size() != 11 && n.size() != 14)
        return false;
    const bool cnpj = n.size() == 14;
    QString base = n.left(n.size() - 2);
    const int d1 = digitoCPFCNPJ(base, cnpj);
    // The second digit is computed over the base plus the first computed digit, not the typed one.
    // With both compared below, a wrong first digit still fails.
    base += QChar(u'0' + d1);
    const int d2 = digitoCPFCNPJ(base, cnpj);
    return n.at(n.size() - 2).digitValue() == d1 && n.at(n.size() - 1).digitValue() == d2;
}

// ---------------------------------------------------------------- state registration

namespace {

// The rule for one check digit. Weights are matched to the digits from the left, with 0 for a
// place that does not enter the sum, such as the check digit itself; `metodo` picks the formula in
// confere().
struct DigitoIE {
    int posicao = 0; // 1-based position of the check digit; 0: none
    std::vector<int> pesos;
    char metodo = 'E';
    int modulo = 11;
};

// One accepted form of registration: a state key, a digit count and up to two check digits. `g` is
// the digit used when the formula gives 11, and it also enters the sum of method 'C'.
struct LinhaIE {
    const char *uf;
    int digitos;
    DigitoIE primeiro;
    DigitoIE segundo;
    int g;
};

// Rows with the same key and digit count are alternatives, and passing one of them is enough. An
// empty second rule has position 0, which confere() accepts. The keys "AP<", "AP=" and "AP>" are
// not states: ValidaInscricaoEstadual builds them from the number. In the BA rows digit 8 is
// checked first, because digit 7 is computed with digit 8 in its sum.
const std::vector<LinhaIE> &tabelaIE()
{
    static const std::vector<LinhaIE> t = {
        {"AC", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"AC", 13, {12, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 0, 0}, 'E', 11},
         {13, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, 0},
        {"AL", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'T', 11}, {}, 0},
        {"AP<", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'C', 11}, {}, 0},  // up to 30170009
        {"AP=", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'C', 11}, {}, 1},  // other numbers
        {"AP>", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},  // from 30190230
        {"AM", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"BA", 8, {8, {7, 6, 5, 4, 3, 2, 0, 0}, 'E', 10}, {7, {8, 7, 6, 5, 4, 3, 0, 2}, 'E', 10}, 0},
        {"BA", 8, {8, {7, 6, 5, 4, 3, 2, 0, 0}, 'E', 11}, {7, {8, 7, 6, 5, 4, 3, 0, 2}, 'E', 11}, 0},
        {"CE", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"DF", 13, {12, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 0, 0}, 'E', 11},
         {13, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, 0},
        {"ES", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"GO", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 1},
        {"GO", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"MA", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"MT", 11, {11, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"MS", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"MG", 13, {12, {1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 2, 0, 0}, 'S', 10},
         {13, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, 0},
        {"PA", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"PB", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"PR", 10, {9, {3, 2, 7, 6, 5, 4, 3, 2, 0, 0}, 'E', 11},
         {10, {4, 3, 2, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, 0},
        {"PE", 14, {14, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 1},
        {"PI", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"RJ", 8, {8, {2, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"RN", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'T', 11}, {}, 0},
        {"RS", 10, {10, {2, 9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"RO", 9, {9, {0, 0, 0, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 1},
        {"RO", 14, {14, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 1},
        {"RR", 9, {9, {1, 2, 3, 4, 5, 6, 7, 8, 0}, 'D', 9}, {}, 0},
        {"SC", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"SP", 12, {9, {1, 3, 4, 5, 6, 7, 8, 10, 0, 0, 0, 0}, 'D', 11},
         {12, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2, 0}, 'D', 11}, 0},
        {"SP", 12, {9, {1, 3, 4, 5, 6, 7, 8, 10, 0, 0, 0, 0}, 'D', 11}, {}, 0},
        {"SE", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"TO", 9, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, {}, 0},
        {"PE", 9, {8, {8, 7, 6, 5, 4, 3, 2, 0, 0}, 'E', 11}, {9, {9, 8, 7, 6, 5, 4, 3, 2, 0}, 'E', 11}, 0},
        {"RN", 10, {10, {10, 9, 8, 7, 6, 5, 4, 3, 2, 0}, 'T', 11}, {}, 0},
    };
    return t;
}

// Example with method 'E', modulo 11 and weights 9 down to 2: "123456789" sums 156, remainder 2,
// and 11 - 2 = 9 matches the last digit.
bool confere(const QString &digitos, const DigitoIE &d, int g)
{
    if (d.posicao == 0)
        return true;
    int soma = 0;
    for (qsizetype i = 0; i < digitos.size() && i < qsizetype(d.pesos.size()); ++i) {
        int produto = digitos.at(i).digitValue() * d.pesos[size_t(i)];
        // Adds up the two digits of the product: 8 x 2 = 16 counts as 1 + 6 = 7, the same as 16 -
        // 9.
        if (d.metodo == 'S' && produto >= 10)
            produto -= 9;
        soma += produto;
    }
    int r = 0;
    switch (d.metodo) {
    case 'D': r = soma % d.modulo; break;
    // For modulo 11 this equals 11 minus the remainder, except that remainder 0 gives 0 directly
    // and not 11: remainder 3 gives 30 % 11 = 8.
    case 'T': r = (10 * soma) % d.modulo; break;
    case 'C': r = d.modulo - (soma + 4 * g + 5) % d.modulo; break;
    default: r = d.modulo - soma % d.modulo; break; // E, S
    }
    // Formulas that subtract from the modulus can give 10 or 11, and neither is a digit. 10
    // becomes 0 under every method; 11 becomes the row's `g`.
    if (r == 10)
        r = 0;
    else if (r == 11)
        r = g;
    return digitos.at(d.posicao - 1).digitValue() == r;
}

} // namespace

bool ValidaInscricaoEstadual(const QString &inscricao, const QString &uf, bool pulaValidacao)
{
    // Whether or not the caller asks to skip it, only lengths and check
    // digits are checked; every caller asks for that.
    Q_UNUSED(pulaValidacao);
    const QString texto = inscricao.trimmed().toUpper();
    // These two words are accepted for every state, before the state is looked at.
    if (texto == QLatin1String("ISENTO") || texto == QLatin1String("EM ANDAMENTO"))
        return true;
    // Must come before the empty test below, since "EX" is the one case where an empty text is
    // valid.
    if (uf == QLatin1String("EX"))
        return texto.isEmpty() || texto == QLatin1String("00000000000000");
    if (texto.isEmpty())
        return false;

    QString estado = uf;
    if (uf == QLatin1String("AP")) {
        // The range of the whole number picks the Amapá rule; a text that is
        // not a plain number is simply not a valid registration.
        static const QRegularExpression numero(QStringLiteral("^[0-9]+$"));
        bool ok = false;
        // toLongLong also clears `ok` when the number is too large, so an endless run of digits is
        // refused. Unlike the other states, punctuation is not dropped for this one.
        const qlonglong valor = numero.match(texto).hasMatch() ? texto.toLongLong(&ok) : 0;
        if (!ok)
            return false;
        // The check digit is part of the compared value and leading zeros do not count:
        // "030170009" reads as 30170009 and still takes "AP<". "AP=" covers 30170010 to 30190229.
        if (valor <= 30170009)
            estado = QStringLiteral("AP<");
        else if (valor >= 30190230)
            estado = QStringLiteral("AP>");
        else
            estado = QStringLiteral("AP=");
    }

    // The cut at 30 counts characters as typed, punctuation included, before the digits are picked
    // out.
    const QString digitos = SoNumeros(texto.left(30));
    for (const LinhaIE &linha : tabelaIE()) {
        // The state must match the key exactly, in capitals, as `uf` is not trimmed or converted.
        // An unknown state, or a digit count without a row, ends in false.
        if (estado != QLatin1String(linha.uf) || digitos.size() != linha.digitos)
            continue;
        if (confere(digitos, linha.primeiro, linha.g) && confere(digitos, linha.segundo, linha.g))
            return true;
    }
    return false;
}

// In alphabetical order after an empty first entry, so "AC" is at index 1. "EX", which
// ValidaInscricaoEstadual accepts, is not in the list.
const QStringList &SiglasUF()
{
    static const QStringList siglas{
        QString(),          QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"),
        QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"),
        QStringLiteral("PB"), QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"),
        QStringLiteral("RN"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
        QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
    return siglas;
}
