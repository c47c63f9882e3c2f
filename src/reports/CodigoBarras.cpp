/*
 * Turns text into lists of narrow and wide elements and paints them as bars: Interleaved 2 of 5 in
 * fixed units, Code 39 stretched over a given rectangle. Each drawing function gets its full
 * element list first, so text that yields no elements returns false before the painter is touched.
 * The lists hold widths only; colour follows from position, as bars and spaces alternate starting
 * from a bar.
 */
#include "reports/CodigoBarras.h"

#include "core/ZelkBoleto.h"

#include <QPainter>

bool DesenhaCodigoBarras(const QString &digitos, QPainter &superficie)
{
    const std::vector<bool> elementos = ElementosI25(digitos);
    if (elementos.empty())
        return false;
    superficie.save();
    // Hard edges keep the 3 to 1 ratio; a smoothed edge would blur narrow bars into their spaces.
    superficie.setRenderHint(QPainter::Antialiasing, false);
    superficie.fillRect(QRect(1, 0, 2000, 80), Qt::white);
    int x = 0;
    bool barra = true;
    for (const bool largo : elementos) {
        const int largura = largo ? 3 : 1;
        if (barra)
            superficie.fillRect(QRect(x, 0, largura, 80), Qt::black);
        x += largura;
        barra = !barra;
    }
    superficie.restore();
    return true;
}

namespace {

// The symbol table: for each character its nine elements from the first bar,
// '1' for a wide one.
struct SimboloCode39 {
    char caractere;
    const char *elementos;
};

// ElementosCode39 reads exactly nine characters of each string, so a row must never be shorter.
constexpr SimboloCode39 TabelaCode39[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"},
};

const char *simboloCode39(QChar c)
{
    for (const auto &s : TabelaCode39)
        if (c == QLatin1Char(s.caractere))
            return s.elementos;
    return nullptr;
}

} // namespace

std::vector<bool> ElementosCode39(const QString &texto)
{
    std::vector<bool> r;
    if (texto.isEmpty())
        return r;
    // Nine elements and a gap per character; the last has no gap, so "*A*" gives 29 elements.
    r.reserve(size_t(texto.size()) * 10);
    for (int i = 0; i < texto.size(); ++i) {
        const char *s = simboloCode39(texto.at(i));
        // One character outside the table drops what was gathered, so no partial code is drawn.
        // Lower case is not folded and fails here too.
        if (!s)
            return {};
        // A character starts and ends on a bar, so this gap takes the space's turn and the next
        // character starts on a bar again.
        if (i > 0)
            r.push_back(false); // the narrow gap between characters
        for (int e = 0; e < 9; ++e)
            r.push_back(s[e] == '1');
    }
    return r;
}

bool DesenhaCode39(const QString &texto, QPainter &superficie, const QRectF &area)
{
    const std::vector<bool> elementos = ElementosCode39(texto);
    if (elementos.empty() || area.width() <= 0 || area.height() <= 0)
        return false;
    // The width is counted in narrow units first: "*A*" has 3 x 15 units and 2 gaps, 47 in all, so
    // an area 94 wide gives a module of 2.
    int unidades = 0;
    for (const bool largo : elementos)
        unidades += largo ? 3 : 1;
    const double modulo = area.width() / unidades;
    superficie.save();
    superficie.setRenderHint(QPainter::Antialiasing, false);
    superficie.fillRect(area, Qt::white);
    double x = area.left();
    bool barra = true;
    for (const bool largo : elementos) {
        const double largura = (largo ? 3 : 1) * modulo;
        if (barra)
            superficie.fillRect(QRectF(x, area.top(), largura, area.height()), Qt::black);
        x += largura;
        barra = !barra;
    }
    superficie.restore();
    return true;
}
