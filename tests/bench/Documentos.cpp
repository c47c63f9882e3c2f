/*
 * Produces repeatable random digits and completes them into document numbers with valid check
 * digits. Aleatorio is a counter put through a mixing function, started from a seed and a stream
 * name, and the generators draw their free digits from it. The state registrations are driven by a
 * table: regras() holds prefixes, weights and method for each state, calcula() works out one
 * digit, and inscricaoEstadual() joins them. The functions that take digit strings expect plain
 * digits and do not check them.
 */
#include "Documentos.h"

#include <QHash>

#include <vector>

namespace GeradorDados {

namespace {
// Shifts and multiplications spread each input bit over the whole word. Unsigned overflow is
// intended and wraps modulo 2^64, and since each step can be undone, different inputs give
// different results.
std::uint64_t mistura(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t fnv1a(const char *texto)
{
    std::uint64_t h = 0xCBF29CE484222325ULL;
    // The cast to an unsigned byte keeps the hash equal on compilers where char is signed and
    // where it is not.
    for (; *texto; ++texto)
        h = (h ^ std::uint8_t(*texto)) * 0x100000001B3ULL;
    return h;
}

int valor(QChar c)
{
    return c.unicode() - u'0';
}
} // namespace

// The seed is mixed before the name's hash is joined to it and the result is mixed again, so
// neighbouring seeds such as 1 and 2 do not start neighbouring streams. Renaming a stream changes
// everything drawn from it.
Aleatorio::Aleatorio(std::uint64_t semente, const char *fluxo)
    : m_estado(mistura(mistura(semente + 0x9E3779B97F4A7C15ULL) ^ fnv1a(fluxo)))
{
}

std::uint64_t Aleatorio::proximo()
{
    // The state itself just advances by an odd constant and so visits all 2^64 values before
    // repeating; the randomness comes from mixing it on the way out.
    m_estado += 0x9E3779B97F4A7C15ULL;
    return mistura(m_estado);
}

QString Aleatorio::digitos(int quantos)
{
    QString s(quantos, Qt::Uninitialized);
    for (int i = 0; i < quantos; ++i)
        s[i] = QChar(u'0' + int(abaixo(10)));
    return s;
}

int digitoModulo11(const QString &digitos, int pesoMaximo)
{
    // Weights run from the right, starting at 2. For "12" the sum is 2*2 + 1*3 = 7, the remainder
    // is 7 and the digit is 4. Remainders 0 and 1 would give 11 and 10, which do not fit in one
    // digit, and become 0.
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += valor(digitos.at(i)) * peso;
        if (++peso > pesoMaximo)
            peso = 2;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

QString cpf(Aleatorio &a)
{
    QString base;
    do
        base = a.digitos(9);
    while (base == QString(9, base.at(0))); // 111.111.111-11 and the like are refused everywhere
    // Nine digits use weights 2 to 10 and ten digits use 2 to 11, so limits of 11 and 12 are not
    // passed and the weights do not start over. The second digit also covers the first, which must
    // therefore be appended before it.
    base += QChar(u'0' + digitoModulo11(base, 11));
    base += QChar(u'0' + digitoModulo11(base, 12));
    return base;
}

QString cnpj(Aleatorio &a, int filial)
{
    QString base;
    do
        base = a.digitos(8);
    while (base == QString(8, base.at(0)));
    // The branch fills four places, so branch 2 becomes "0002". Both check digits follow on the
    // twelve digits, the second one counting the first.
    base += QStringLiteral("%1").arg(filial, 4, 10, QLatin1Char('0'));
    base += QChar(u'0' + digitoModulo11(base, 9));
    base += QChar(u'0' + digitoModulo11(base, 9));
    return base;
}

QString cnpj(Aleatorio &a)
{
    return cnpj(a, 1);
}

// ---------------------------------------------------------------- state registrations

namespace {

enum class Metodo {
    Mod11,      // r = sum % 11; 0 when r < 2, else 11 - r
    Mod11Vezes10, // (sum * 10) % 11, 10 gives 0 (AL, RN)
    Resto11,    // sum % 11, its last digit (SP)
    Mod10,      // (10 - sum % 10) % 10 (BA)
    Mod10Somados, // the same over the digit sums of the products (MG)
    Rondonia,   // 11 - sum % 11, less 10 when 10 or more
    Roraima,    // sum % 9
};

// The weights line up with the number from its left end and may stop before its last digit. A
// digit not yet computed must lie beyond them or have weight 0.
struct Digito {
    int posicao; // 1-based position of the check digit
    std::vector<int> pesos; // weights of the digits from the first on (0: not counted)
    Metodo metodo;
};

struct Regra {
    const char *uf;
    int tamanho;
    QStringList prefixos; // one is drawn; the rest of the number is random
    std::vector<Digito> digitos; // in the order they are computed
};

int calcula(const QString &n, const Digito &d)
{
    int soma = 0;
    for (size_t i = 0; i < d.pesos.size(); ++i) {
        const int p = valor(n.at(qsizetype(i))) * d.pesos[i];
        // For the method that sums digits, a product such as 2 * 8 = 16 counts as 1 + 6 = 7.
        soma += d.metodo == Metodo::Mod10Somados ? p / 10 + p % 10 : p;
    }
    switch (d.metodo) {
    case Metodo::Mod11: {
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    }
    case Metodo::Mod11Vezes10: return soma * 10 % 11 % 10;
    case Metodo::Resto11: return soma % 11 % 10;
    case Metodo::Mod10:
    case Metodo::Mod10Somados: return (10 - soma % 10) % 10;
    case Metodo::Rondonia: {
        // A sum divisible by 11 gives 11 and then 1, and a remainder of 1 gives 10 and then 0,
        // unlike Mod11, where both give 0.
        const int r = 11 - soma % 11;
        return r >= 10 ? r - 10 : r;
    }
    case Metodo::Roraima: return soma % 9;
    }
    return 0;
}

const std::vector<int> Pesos9a2 = {9, 8, 7, 6, 5, 4, 3, 2};
const std::vector<int> Pesos13Primeiro = {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
const std::vector<int> Pesos13Segundo = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

const std::vector<Regra> &regras()
{
    // Built once, on the first call. The order inside a rule's digit list matters where one check
    // digit enters the sum of another: for BA position 8 is computed first, and the weights for
    // position 7 skip that place with a 0 and count position 8 with weight 2.
    static const std::vector<Regra> r = {
        {"AC", 13, {"01"}, {{12, Pesos13Primeiro, Metodo::Mod11}, {13, Pesos13Segundo, Metodo::Mod11}}},
        {"AL", 9, {"240", "243", "245", "247", "248"}, {{9, Pesos9a2, Metodo::Mod11Vezes10}}},
        // Numbers from 03019023 on: neither the extra weight nor the special digit applies.
        {"AP", 9, {"0302", "0303", "0305", "0308"}, {{9, Pesos9a2, Metodo::Mod11}}},
        {"AM", 9, {"04", "05", "06", "07"}, {{9, Pesos9a2, Metodo::Mod11}}},
        // Eight digits; the second check digit comes first, and the first
        // digit of the number picks modulo 10 or 11.
        {"BA", 8, {"0", "1", "2", "3", "4", "5", "8"},
         {{8, {7, 6, 5, 4, 3, 2}, Metodo::Mod10}, {7, {8, 7, 6, 5, 4, 3, 0, 2}, Metodo::Mod10}}},
        {"BA", 8, {"6", "7", "9"},
         {{8, {7, 6, 5, 4, 3, 2}, Metodo::Mod11}, {7, {8, 7, 6, 5, 4, 3, 0, 2}, Metodo::Mod11}}},
        {"CE", 9, {"06"}, {{9, Pesos9a2, Metodo::Mod11}}},
        {"DF", 13, {"07"}, {{12, Pesos13Primeiro, Metodo::Mod11}, {13, Pesos13Segundo, Metodo::Mod11}}},
        {"ES", 9, {"08"}, {{9, Pesos9a2, Metodo::Mod11}}},
        {"GO", 9, {"11", "15"}, {{9, Pesos9a2, Metodo::Mod11}}},
        {"MA", 9, {"12"}, {{9, Pesos9a2, Metodo::Mod11}}},
        {"MT", 11, {"13"}, {{11, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, Metodo::Mod11}}},
        {"MS", 9, {"28"}, {{9, Pesos9a2, Metodo::Mod11}}},
        // Municipality (3), number (6), order (2): the first digit is modulo
        // 10 over the digit sums with a 0 put after the municipality.
        {"MG", 13, {"062", "186", "367", "433", "518", "686", "701"},
         {{12, {1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 2}, Metodo::Mod10Somados},
          {13, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}, Metodo::Mod11}}},
        {"PA", 9, {"15"}, {{9, Pesos9a2, Metodo::Mod11}}},
        {"PB", 9, {"16"}, {{9, Pesos9a2, Metodo::Mod11}}},
        {"PR", 10, {"1", "2", "3", "4", "9"},
         {{9, {3, 2, 7, 6, 5, 4, 3, 2}, Metodo::Mod11}, {10, {4, 3, 2, 7, 6, 5, 4, 3, 2}, Metodo::Mod11}}},
        {"PE", 9, {"0", "1", "2", "4", "5"},
         {{8, {8, 7, 6, 5, 4, 3, 2}, Metodo::Mod11}, {9, {9, 8, 7, 6, 5, 4, 3, 2}, Metodo::Mod11}}},
        {"PI", 9, {"19"}, {{9, Pesos9a2, Metodo::Mod11}}},
        {"RJ", 8, {"1", "2", "7", "8"}, {{8, {2, 7, 6, 5, 4, 3, 2}, Metodo::Mod11}}},
        {"RN", 9, {"20"}, {{9, Pesos9a2, Metodo::Mod11Vezes10}}},
        // Municipality code (3) first.
        {"RS", 10, {"001", "029", "096", "124", "224", "343", "431", "467"},
         {{10, {2, 9, 8, 7, 6, 5, 4, 3, 2}, Metodo::Mod11}}},
        {"RO", 14, {"00000000", "00000001"}, {{14, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, Metodo::Rondonia}}},
        {"RR", 9, {"24"}, {{9, {1, 2, 3, 4, 5, 6, 7, 8}, Metodo::Roraima}}},
        {"SC", 9, {"25", "26"}, {{9, Pesos9a2, Metodo::Mod11}}},
        {"SP", 12, {"1", "2", "3", "4", "5", "6", "7"},
         {{9, {1, 3, 4, 5, 6, 7, 8, 10}, Metodo::Resto11},
          {12, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}, Metodo::Resto11}}},
        {"SE", 9, {"27"}, {{9, Pesos9a2, Metodo::Mod11}}},
        {"TO", 9, {"29"}, {{9, Pesos9a2, Metodo::Mod11}}},
    };
    return r;
}
} // namespace

const QStringList &unidadesFederativas()
{
    static const QStringList ufs = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                    "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    return ufs;
}

QString inscricaoEstadual(Aleatorio &a, const QString &uf)
{
    std::vector<const Regra *> daUf;
    for (const Regra &r : regras())
        if (uf == QLatin1String(r.uf))
            daUf.push_back(&r);
    // An acronym without a rule gives the word for an exempt taxpayer instead of a number.
    if (daUf.empty())
        return QStringLiteral("ISENTO");
    // States with two rules (BA) pick by the first digit: draw among all
    // prefixes of the state.
    int total = 0;
    for (const Regra *r : daUf)
        total += int(r->prefixos.size());
    // One draw picks rule and prefix together, so each prefix of the state is equally likely. BA
    // has 7 prefixes in its first rule and 3 in its second: a draw of 8 passes the first rule,
    // leaves 1 and picks the second rule's "7".
    int n = int(a.abaixo(std::uint64_t(total)));
    const Regra *regra = daUf.front();
    for (const Regra *r : daUf) {
        if (n < r->prefixos.size()) {
            regra = r;
            break;
        }
        n -= int(r->prefixos.size());
    }
    QString numero = regra->prefixos.at(n);
    // The check digit places are filled with random digits too and then overwritten below, so the
    // number has its full length before calcula() reads it.
    numero += a.digitos(regra->tamanho - int(numero.size()));
    for (const Digito &d : regra->digitos)
        numero[d.posicao - 1] = QChar(u'0' + calcula(numero, d));
    return numero;
}

// ---------------------------------------------------------------- bar codes, cities, NF-e

int digitoEan13(const QString &dozeDigitos)
{
    // Weights alternate 1 and 3 from the left. "789100000000" sums 7 + 24 + 9 + 3 = 43, which
    // gives 7; the outer % 10 turns the 10 of a round sum into 0.
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += valor(dozeDigitos.at(i)) * (i % 2 == 0 ? 1 : 3);
    return (10 - soma % 10) % 10;
}

QString ean13(const QString &dozeDigitos)
{
    return dozeDigitos + QChar(u'0' + digitoEan13(dozeDigitos));
}

int digitoMunicipio(const QString &seisDigitos)
{
    // Weights alternate 1 and 2 and two-digit products count as the sum of their digits. "355030"
    // gives 3 + 1 + 5 + 0 + 3 + 0 = 12 and so the digit 8, making 3550308.
    int soma = 0;
    for (int i = 0; i < 6; ++i) {
        const int p = valor(seisDigitos.at(i)) * (i % 2 == 0 ? 1 : 2);
        soma += p / 10 + p % 10;
    }
    return (10 - soma % 10) % 10;
}

int codigoIbgeUf(const QString &uf)
{
    static const QHash<QString, int> codigos = {
        {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17}, {"MA", 21}, {"PI", 22},
        {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27}, {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32},
        {"RJ", 33}, {"SP", 35}, {"PR", 41}, {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};
    // An unknown acronym gives 0, which chaveNfe() would write as "00".
    return codigos.value(uf, 0);
}

QString chaveNfe(const QString &uf, int ano, int mes, const QString &cnpjEmitente, int serie, int numero, Aleatorio &a)
{
    // State, year, month and a 14-digit CNPJ make 20 digits; model 55, series and number bring
    // them to 34, the next nine to 43, and the check digit to 44. Padding does not shorten, so a
    // series above 999 or a number above nine digits would make the key too long.
    QString chave = QStringLiteral("%1%2%3%4")
                        .arg(codigoIbgeUf(uf), 2, 10, QLatin1Char('0'))
                        .arg(ano % 100, 2, 10, QLatin1Char('0'))
                        .arg(mes, 2, 10, QLatin1Char('0'))
                        .arg(cnpjEmitente);
    chave += QStringLiteral("55%1%2").arg(serie, 3, 10, QLatin1Char('0')).arg(numero, 9, 10, QLatin1Char('0'));
    chave += QLatin1Char('1') + a.digitos(8);
    chave += QChar(u'0' + digitoModulo11(chave, 9));
    return chave;
}

} // namespace GeradorDados
