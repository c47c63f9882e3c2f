/*
 * Joins PDF files, handed over whole and in page order, into one PDF written front to back to a
 * device. Each part is indexed through its cross-reference table, then its objects are copied with
 * new numbers while their offsets and the page numbers are collected. The page tree, catalogue and
 * information come from the first part and are written last, when all pages are known, followed by
 * a new table and trailer. The first part is held back until a second arrives, so a single part
 * goes out byte for byte. Parts are added one by one and the output is complete only after the
 * closing call; a failure on the way can leave it partly written.
 */
#include "reports/JuntaPdf.h"

#include <QHash>
#include <QIODevice>
#include <algorithm>
#include <optional>

namespace Relatorio {

namespace {

bool branco(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool delimitador(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}

// Nine digits at most, so the value fits an int: 999999999 is below 2147483647. A longer run is
// not taken for an object number.
bool digitos(const char *p, qsizetype n)
{
    if (n <= 0 || n > 9)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
    }
    return true;
}

// Reads the whole-number tokens of a text, for the cross-reference table,
// the trailer and references.
class Leitor {
public:
    // Works on [de, ate) of the array's own buffer without a copy, so the array must stay alive
    // and unchanged while the reader is in use.
    Leitor(const QByteArray &b, qsizetype de, qsizetype ate) : m_b(b.constData()), m_i(de), m_fim(ate) {}

    void pulaBrancos()
    {
        while (m_i < m_fim && branco(m_b[m_i]))
            ++m_i;
    }
    // The next token (a run of characters that are neither blanks nor
    // delimiters), or a single delimiter.
    QByteArray token()
    {
        // At the end of the range the token is empty and the position stays put. Loops over tokens
        // must therefore treat a failed read as the end, or they would not stop.
        pulaBrancos();
        const qsizetype de = m_i;
        if (m_i < m_fim && delimitador(m_b[m_i]))
            return QByteArray(m_b + m_i++, 1);
        while (m_i < m_fim && !branco(m_b[m_i]) && !delimitador(m_b[m_i]))
            ++m_i;
        return QByteArray(m_b + de, m_i - de);
    }
    // The token is consumed even when it is not a number. The test of the first character turns
    // away "+5" and "-5", which toLongLong would accept.
    std::optional<qint64> numero()
    {
        const QByteArray t = token();
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok || t.isEmpty() || t[0] < '0' || t[0] > '9')
            return std::nullopt;
        return v;
    }
    // "N G R": the object number of a reference.
    std::optional<int> referencia()
    {
        const auto n = numero();
        const auto g = numero();
        // The limit keeps the number within an int. A failed read leaves the position past the
        // tokens it tried, so callers give up rather than try again.
        if (!n || !g || *n > 99999999 || token() != "R")
            return std::nullopt;
        return int(*n);
    }
    qsizetype posicao() const { return m_i; }

private:
    const char *m_b;
    qsizetype m_i;
    qsizetype m_fim;
};

QString ilegivel(const char *detalhe)
{
    return QStringLiteral("uma parte do PDF não pôde ser lida (%1).").arg(QLatin1String(detalhe));
}

// Where the value of `chave` starts in the text [de, ate), or -1.
qsizetype valorDe(const QByteArray &b, qsizetype de, qsizetype ate, const char *chave)
{
    // A text search, not a dictionary parse: the first match in the range wins, at whatever depth.
    // The character after the key must end the name, so "/Count" does not match inside "/Counter".
    const QByteArray k(chave);
    for (qsizetype i = b.indexOf(k, de); i >= 0 && i + k.size() <= ate; i = b.indexOf(k, i + 1)) {
        const qsizetype depois = i + k.size();
        if (depois >= ate || branco(b[depois]) || delimitador(b[depois]))
            return depois;
    }
    return -1;
}

std::optional<int> referenciaDe(const QByteArray &b, qsizetype de, qsizetype ate, const char *chave)
{
    const qsizetype v = valorDe(b, de, ate, chave);
    if (v < 0)
        return std::nullopt;
    Leitor l(b, v, ate);
    return l.referencia();
}

} // namespace

// One part with an index over its bytes. Offsets count from the start of `bytes`, so the array
// must not change once le() has run. `objetos` is in file order, `paginas` holds object numbers in
// page order, and `info` is 0 when the trailer names no information object.
struct JuntaPdf::Lida {
    struct Objeto {
        int numero = 0;
        qsizetype corpo = 0;  // just after "N 0 obj"
        qsizetype fim = 0;    // where "endobj" starts
        qsizetype dados = -1; // where the word "stream" starts, for a stream
    };
    QByteArray bytes;
    qsizetype cabecalho = 0; // the header runs up to the first object
    std::vector<Objeto> objetos;
    int info = 0;
    int raiz = 0;
    int arvore = 0;
    int maior = 0;
    std::vector<int> paginas;

    std::vector<int> indice; // by object number: its place in `objetos`, or -1

    // Null for a number the part does not define. The pointer leads into `objetos` and holds as
    // long as that vector does not change.
    const Objeto *objeto(int numero) const
    {
        if (numero < 0 || size_t(numero) >= indice.size() || indice[size_t(numero)] < 0)
            return nullptr;
        return &objetos[size_t(indice[size_t(numero)])];
    }

    bool le(QString *motivo);
};

// Fills the index and refuses any layout the copy could not handle, with the reason in `motivo`.
// Nothing is written here, so a part that fails to read adds nothing to the output.
bool JuntaPdf::Lida::le(QString *motivo)
{
    const QByteArray &b = bytes;
    if (!b.startsWith("%PDF-")) {
        *motivo = ilegivel("sem cabeçalho");
        return false;
    }
    const qsizetype sx = b.lastIndexOf("startxref");
    if (sx < 0) {
        *motivo = ilegivel("sem tabela de referências");
        return false;
    }
    // The 9 is the length of "startxref". The offset after it must lead to the word "xref" earlier
    // in the file, so a part that has a cross-reference stream instead is refused.
    Leitor fimDoArquivo(b, sx + 9, b.size());
    const auto xref = fimDoArquivo.numero();
    if (!xref || *xref <= 0 || *xref >= sx || b.mid(*xref, 4) != "xref") {
        *motivo = ilegivel("tabela de referências fora do lugar");
        return false;
    }
    // The cross-reference table: sections of "first count", then one line
    // per object.
    std::vector<std::pair<qint64, int>> posicoes; // offset, object number
    Leitor tabela(b, *xref + 4, sx);
    qsizetype trailer = -1;
    // Ends at "trailer" or on an error: once the range runs out, numero() finds no token and the
    // table is refused.
    for (;;) {
        tabela.pulaBrancos();
        if (b.mid(tabela.posicao(), 7) == "trailer") {
            trailer = tabela.posicao() + 7;
            break;
        }
        const auto primeiro = tabela.numero();
        const auto quantos = tabela.numero();
        if (!primeiro || !quantos || *primeiro + *quantos > 10000000) {
            *motivo = ilegivel("tabela de referências");
            return false;
        }
        for (qint64 k = 0; k < *quantos; ++k) {
            const auto pos = tabela.numero();
            const auto geracao = tabela.numero();
            const QByteArray tipo = tabela.token();
            if (!pos || !geracao || (tipo != "n" && tipo != "f")) {
                *motivo = ilegivel("tabela de referências");
                return false;
            }
            if (tipo == "n") {
                // Generation 0 is required because the output declares all its objects as "N 0
                // obj". An object must also start before the table, whose place ends the last
                // object's range.
                if (*geracao != 0 || *pos <= 0 || *pos >= *xref) {
                    *motivo = ilegivel("referência fora do arquivo");
                    return false;
                }
                posicoes.emplace_back(*pos, int(*primeiro + k));
            }
        }
    }
    const auto raizLida = referenciaDe(b, trailer, sx, "/Root");
    const auto infoLida = referenciaDe(b, trailer, sx, "/Info");
    if (!raizLida) {
        *motivo = ilegivel("sem catálogo");
        return false;
    }
    raiz = *raizLida;
    info = infoLida.value_or(0);
    if (posicoes.empty()) {
        *motivo = ilegivel("sem objetos");
        return false;
    }

    // Each object runs from its place to the next object's (or the table).
    std::sort(posicoes.begin(), posicoes.end());
    cabecalho = qsizetype(posicoes.front().first);
    objetos.reserve(posicoes.size());
    for (size_t i = 0; i < posicoes.size(); ++i) {
        const qsizetype de = qsizetype(posicoes[i].first);
        const qsizetype ate = i + 1 < posicoes.size() ? qsizetype(posicoes[i + 1].first) : qsizetype(*xref);
        Leitor l(b, de, ate);
        const auto n = l.numero();
        const auto g = l.numero();
        if (!n || !g || *n != posicoes[i].second || l.token() != "obj") {
            *motivo = ilegivel("objeto fora do lugar");
            return false;
        }
        Objeto o;
        o.numero = posicoes[i].second;
        o.corpo = l.posicao();
        // Steps back over the blanks before the next object. "endobj" must be the last word of the
        // range, and `fim` is set at its first letter.
        qsizetype f = ate;
        while (f > o.corpo && branco(b[f - 1]))
            --f;
        if (f - o.corpo < 6 || b.mid(f - 6, 6) != "endobj") {
            *motivo = ilegivel("objeto sem fim");
            return false;
        }
        o.fim = f - 6;
        qsizetype e = o.fim;
        while (e > o.corpo && branco(b[e - 1]))
            --e;
        // An object is a stream when its text ends in "endstream". The first "stream" in the body
        // must come before that word; if the search finds just the one inside "endstream", at e -
        // 6, the part is refused.
        if (e - o.corpo >= 9 && b.mid(e - 9, 9) == "endstream") {
            o.dados = b.indexOf("stream", o.corpo);
            if (o.dados < 0 || o.dados >= e - 9) {
                *motivo = ilegivel("fluxo sem início");
                return false;
            }
        }
        maior = std::max(maior, o.numero);
        objetos.push_back(o);
    }
    // One place more than the highest number, so that number itself is a valid index. Numbers
    // without an object keep -1.
    indice.assign(size_t(maior) + 1, -1);
    for (size_t i = 0; i < objetos.size(); ++i)
        indice[size_t(objetos[i].numero)] = int(i);

    // The page tree: one node whose kids are the pages, in order.
    const Objeto *catalogo = objeto(raiz);
    const auto arvoreLida = catalogo ? referenciaDe(b, catalogo->corpo, catalogo->fim, "/Pages") : std::nullopt;
    const Objeto *no = arvoreLida ? objeto(*arvoreLida) : nullptr;
    if (!no) {
        *motivo = ilegivel("sem árvore de páginas");
        return false;
    }
    arvore = *arvoreLida;
    const qsizetype kids = valorDe(b, no->corpo, no->fim, "/Kids");
    const qsizetype count = valorDe(b, no->corpo, no->fim, "/Count");
    if (kids < 0 || count < 0) {
        *motivo = ilegivel("árvore de páginas");
        return false;
    }
    Leitor l(b, kids, no->fim);
    if (l.token() != "[") {
        *motivo = ilegivel("árvore de páginas");
        return false;
    }
    for (;;) {
        l.pulaBrancos();
        if (l.posicao() < no->fim && b[l.posicao()] == ']')
            break;
        const auto kid = l.referencia();
        const Objeto *pagina = kid ? objeto(*kid) : nullptr;
        // A kid must be an object of this part and none of the three that get fixed numbers in the
        // output, or the joined page list would point at one of those.
        if (!pagina || *kid == raiz || *kid == arvore || *kid == info) {
            *motivo = ilegivel("página desconhecida");
            return false;
        }
        paginas.push_back(*kid);
    }
    Leitor c(b, count, no->fim);
    // "/Count" is the number of pages below the node. Two kids with three pages each give 6
    // against 2 entries, and the part is refused.
    const auto total = c.numero();
    if (!total || *total != qint64(paginas.size()) || paginas.empty()) {
        // A tree of more than one level is not what the writer makes.
        *motivo = ilegivel("árvore de páginas");
        return false;
    }
    return true;
}

namespace {

// Copies the text of an object (not a stream's data) with each reference
// "N 0 R" to its number in the output, and each subset font's tag
// ("ABCDEF+Name") to one not used by another part: the parts' writers
// name their subsets alike.
class Renumera {
public:
    // One instance serves one part: `novo` and the tags already seen belong to that part. `fontes`
    // is the joiner's counter, shared by reference so that later parts go on from where it stands.
    Renumera(const std::vector<int> &novo, int &fontes) : m_novo(novo), m_fontes(fontes) {}

    // Goes through the text token by token so that only real references change: "1 0 R" inside a
    // string or a comment stays as it is. On false, `saida` is left with part of the text and must
    // be dropped.
    bool copia(const QByteArray &b, qsizetype de, qsizetype ate, QByteArray &saida)
    {
        const char *p = b.constData();
        qsizetype i = de;
        while (i < ate) {
            const char c = p[i];
            if (c == '(') {
                // A string, with nested brackets and escapes, copied as is.
                const qsizetype inicio = i++;
                int nivel = 1;
                while (i < ate && nivel > 0) {
                    // The escaped character is skipped, so "\)" does not close the string. In
                    // "(a(b)c)" the level goes 1, 2, 1, 0. An escape at the very end can carry `i`
                    // past `ate`, hence the std::min in the copy.
                    if (p[i] == '\\')
                        ++i;
                    else if (p[i] == '(')
                        ++nivel;
                    else if (p[i] == ')')
                        --nivel;
                    ++i;
                }
                if (nivel > 0)
                    return false;
                saida.append(p + inicio, std::min(i, ate) - inicio);
            } else if (c == '<' && i + 1 < ate && p[i + 1] == '<') {
                // Tested before the single "<", or a dictionary would be read as a hexadecimal
                // string and its references copied unchanged up to the next ">".
                saida.append("<<");
                i += 2;
            } else if (c == '<') {
                const qsizetype f = b.indexOf('>', i);
                if (f < 0 || f >= ate)
                    return false;
                saida.append(p + i, f + 1 - i);
                i = f + 1;
            } else if (c == '%') {
                qsizetype f = i;
                while (f < ate && p[f] != '\n' && p[f] != '\r')
                    ++f;
                saida.append(p + i, f - i);
                i = f;
            } else if (c == '/') {
                // Taken as one token with its slash, so digits in a name are not read as the start
                // of a reference.
                qsizetype f = i + 1;
                while (f < ate && !branco(p[f]) && !delimitador(p[f]))
                    ++f;
                nome(p + i + 1, f - i - 1, saida);
                i = f;
            } else if (branco(c) || delimitador(c)) {
                saida.append(c);
                ++i;
            } else {
                qsizetype f = i;
                while (f < ate && !branco(p[f]) && !delimitador(p[f]))
                    ++f;
                i = numeroOuReferencia(b, i, f, ate, saida);
                if (i < 0)
                    return false;
            }
        }
        return true;
    }

private:
    void nome(const char *n, qsizetype tamanho, QByteArray &saida)
    {
        saida.append('/');
        // A subset tag is six capitals and a plus sign, with at least one character of the font's
        // name after it. Other names are copied unchanged.
        bool etiqueta = tamanho > 7 && n[6] == '+';
        for (int k = 0; etiqueta && k < 6; ++k)
            etiqueta = n[k] >= 'A' && n[k] <= 'Z';
        if (!etiqueta) {
            saida.append(n, tamanho);
            return;
        }
        const QByteArray antiga(n, 6);
        // A tag seen before in this part gets the same replacement, so the font and its descriptor
        // still agree on the name.
        auto it = m_etiquetas.find(antiga);
        if (it == m_etiquetas.end()) {
            QByteArray nova(6, 'A');
            // Writes the counter in base 26, lowest digit first: 0 gives AAAAAA, 1 gives BAAAAA
            // and 27 gives BBAAAA. The increment sits in the loop's initialiser, so it happens
            // once per new tag.
            for (int k = 0, v = m_fontes++; k < 6; ++k, v /= 26)
                nova[k] = char('A' + v % 26);
            it = m_etiquetas.insert(antiga, nova);
        }
        saida.append(*it);
        saida.append(n + 6, tamanho - 6);
    }

    // Copies the token at [i, f), renumbered when it begins a reference
    // "N G R"; where the copy goes on from, or -1 for a reference to an
    // object the part does not have.
    qsizetype numeroOuReferencia(const QByteArray &b, qsizetype i, qsizetype f, qsizetype ate, QByteArray &saida)
    {
        const char *p = b.constData();
        if (digitos(p + i, f - i)) {
            qsizetype g = f;
            while (g < ate && branco(p[g]))
                ++g;
            qsizetype gf = g;
            while (gf < ate && p[gf] >= '0' && p[gf] <= '9')
                ++gf;
            qsizetype r = gf;
            while (r < ate && branco(p[r]))
                ++r;
            // The R must stand alone, so a longer word that begins with R does not count. In "[1 2
            // 0 R]" the token 1 is followed by 2 and then 0, not R, and is copied as it is; the 2
            // then starts a reference.
            if (gf > g && r > gf && r < ate && p[r] == 'R' && (r + 1 == ate || branco(p[r + 1]) || delimitador(p[r + 1]))) {
                const qint64 antigo = QByteArray(p + i, f - i).toLongLong();
                // A zero in `novo` marks a number the part has no object for.
                if (antigo < 0 || antigo >= qint64(m_novo.size()) || m_novo[size_t(antigo)] <= 0)
                    return -1;
                saida.append(QByteArray::number(m_novo[size_t(antigo)]));
                // The rest of the reference is copied with its own spacing. With 7 mapped to 42,
                // "7 0 R" becomes "42 0 R".
                saida.append(p + f, r + 1 - f);
                return r + 1;
            }
        }
        saida.append(p + i, f - i);
        return f;
    }

    const std::vector<int> &m_novo;
    int &m_fontes;
    QHash<QByteArray, QByteArray> m_etiquetas;
};

} // namespace

JuntaPdf::JuntaPdf(QIODevice &saida) : m_saida(saida) {}

// All output passes through here, so m_posicao equals the bytes written so far. The offsets in the
// final table rest on that, and they count from the first byte written here. `motivo` must not be
// null.
bool JuntaPdf::grava(const QByteArray &bytes, QString *motivo)
{
    if (m_saida.write(bytes) != bytes.size()) {
        *motivo = m_saida.errorString();
        if (motivo->isEmpty())
            *motivo = QStringLiteral("falha ao gravar.");
        return false;
    }
    m_posicao += bytes.size();
    return true;
}

bool JuntaPdf::acrescenta(const QByteArray &parte, QString *motivo)
{
    ++m_partes;
    if (m_partes == 1) {
        m_primeira = parte;
        return true;
    }
    // With a second part the output has to be rebuilt, so the held one is now read and written
    // first. Its bytes before the first object become the output's header.
    if (m_partes == 2) {
        Lida primeira;
        primeira.bytes = std::move(m_primeira);
        m_primeira.clear();
        if (!primeira.le(motivo))
            return false;
        // Slot 0 is the table's free entry and 1 to 3 are fixed, so the first copied object gets
        // number 4.
        m_posicoes.assign(4, 0); // 1 information, 2 catalogue, 3 page tree
        if (!grava(primeira.bytes.left(primeira.cabecalho), motivo) || !escreveParte(primeira, true, motivo))
            return false;
    }
    Lida lida;
    lida.bytes = parte;
    return lida.le(motivo) && escreveParte(lida, false, motivo);
}

bool JuntaPdf::escreveParte(const Lida &parte, bool primeira, QString *motivo)
{
    // The part's objects get the output's next numbers; its information,
    // catalogue and page tree are the output's own.
    std::vector<int> novo(size_t(parte.maior) + 1, 0);
    // The whole map is made before any text is copied, because an object may refer to one that
    // comes later in the file.
    for (const Lida::Objeto &o : parte.objetos) {
        if (o.numero == parte.info)
            novo[size_t(o.numero)] = 1;
        else if (o.numero == parte.raiz)
            novo[size_t(o.numero)] = 2;
        else if (o.numero == parte.arvore)
            novo[size_t(o.numero)] = 3;
        else {
            // The next number is the size of m_posicoes, and adding a slot at once reserves it.
            // The offset is filled in when the object is written.
            novo[size_t(o.numero)] = int(m_posicoes.size());
            m_posicoes.push_back(0);
        }
    }
    // Pages are added in the order of the parts, and this list becomes the kids of the joined page
    // tree.
    for (const int p : parte.paginas)
        m_paginas.push_back(novo[size_t(p)]);

    Renumera renumera(novo, m_fontes);
    const QString invalido = ilegivel("referência a objeto desconhecido");
    QByteArray bloco;
    for (const Lida::Objeto &o : parte.objetos) {
        const int n = novo[size_t(o.numero)];
        // References are renumbered only up to the word "stream". The data after it is copied raw,
        // since binary bytes could look like a reference and a change would no longer agree with
        // the stream's length.
        const qsizetype fimDoTexto = o.dados >= 0 ? o.dados : o.fim;
        QByteArray texto;
        if (!renumera.copia(parte.bytes, o.corpo, fimDoTexto, texto)) {
            *motivo = invalido;
            return false;
        }
        // These three are kept from the first part and written by fecha(). In later parts their
        // text is still checked by copia() but then dropped; pages that refer to their own tree
        // now refer to object 3.
        if (n <= 3) {
            if (primeira) {
                if (n == 1)
                    m_info = texto;
                else if (n == 2)
                    m_catalogo = texto;
                else
                    m_arvore = texto;
            }
            continue;
        }
        // The block is not written yet, so its size is added: with 1000 bytes out and 250 waiting,
        // the object starts at 1250. This must run before the object's number is appended.
        m_posicoes[size_t(n)] = m_posicao + bloco.size();
        bloco += QByteArray::number(n);
        bloco += " 0 obj";
        bloco += texto;
        bloco.append(parte.bytes.constData() + fimDoTexto, o.fim - fimDoTexto);
        bloco += "endobj\n";
        // Written out once it passes 1 MiB, which limits how much waits in memory beyond the last
        // object added.
        if (bloco.size() > (1 << 20)) {
            if (!grava(bloco, motivo))
                return false;
            bloco.clear();
        }
    }
    return grava(bloco, motivo);
}

// Records the offset and writes the opening of the object. The body has to be written straight
// after it, before any other object.
bool JuntaPdf::novoObjeto(int numero, QString *motivo)
{
    m_posicoes[size_t(numero)] = m_posicao;
    return grava(QByteArray::number(numero) + " 0 obj", motivo);
}

bool JuntaPdf::fecha(QString *motivo)
{
    if (m_partes == 0) {
        *motivo = QStringLiteral("o relatório não tem páginas.");
        return false;
    }
    if (m_partes == 1) {
        const QByteArray so = std::move(m_primeira);
        m_primeira.clear();
        return grava(so, motivo);
    }
    // The first part's page tree, with every part's pages as its kids.
    const qsizetype kids = valorDe(m_arvore, 0, m_arvore.size(), "/Kids");
    const qsizetype abre = kids < 0 ? -1 : m_arvore.indexOf('[', kids);
    const qsizetype fechaKids = abre < 0 ? -1 : m_arvore.indexOf(']', abre);
    if (fechaKids < 0) {
        *motivo = ilegivel("árvore de páginas");
        return false;
    }
    // Keeps the tree's text up to and including "[" and resumes at "]", so the node's other
    // entries stay those of the first part.
    QByteArray arvore = m_arvore.left(abre + 1);
    arvore.reserve(m_arvore.size() + qsizetype(m_paginas.size()) * 12);
    arvore += '\n';
    for (const int p : m_paginas) {
        arvore += QByteArray::number(p);
        arvore += " 0 R\n";
    }
    arvore += m_arvore.mid(fechaKids);
    // Searched for in the new text, because the longer list moves "/Count" when it stands after
    // "/Kids".
    const qsizetype count = valorDe(arvore, 0, arvore.size(), "/Count");
    if (count < 0) {
        *motivo = ilegivel("árvore de páginas");
        return false;
    }
    Leitor l(arvore, count, arvore.size());
    l.pulaBrancos();
    const qsizetype de = l.posicao();
    if (!l.numero()) {
        *motivo = ilegivel("árvore de páginas");
        return false;
    }
    // Replaces the digits alone: "/Count 5" becomes "/Count 12" for twelve pages. The reader's
    // position is taken before the array changes, and the reader is not used after that.
    arvore.replace(de, l.posicao() - de, QByteArray::number(qsizetype(m_paginas.size())));

    // Without information in the first part, object 1 is not written. Its offset stays 0, the
    // table marks it free and the trailer does not name it.
    if (!m_info.isEmpty() && (!novoObjeto(1, motivo) || !grava(m_info + "endobj\n", motivo)))
        return false;
    if (!novoObjeto(2, motivo) || !grava(m_catalogo + "endobj\n", motivo))
        return false;
    if (!novoObjeto(3, motivo) || !grava(arvore + "endobj\n", motivo))
        return false;

    // Taken before the table is written, as "startxref" must give the offset of the word "xref".
    const qint64 xref = m_posicao;
    QByteArray tabela;
    tabela.reserve(qsizetype(m_posicoes.size()) * 20 + 100);
    tabela += "xref\n0 " + QByteArray::number(qsizetype(m_posicoes.size())) + "\n";
    tabela += "0000000000 65535 f \n";
    // An entry must be exactly 20 bytes, since readers find it by multiplying: ten digits, a
    // blank, five digits, a blank, the letter, a blank and the line end. Offset 1234 becomes
    // "0000001234 00000 n ".
    for (size_t i = 1; i < m_posicoes.size(); ++i) {
        if (m_posicoes[i] > 0)
            tabela += QByteArray::number(m_posicoes[i]).rightJustified(10, '0') + " 00000 n \n";
        else
            tabela += "0000000000 65535 f \n"; // no information in the first part
    }
    // "/Size" is the highest object number plus one, which is the size of m_posicoes because slot
    // 0 is counted.
    tabela += "trailer\n<<\n/Size " + QByteArray::number(qsizetype(m_posicoes.size())) + "\n";
    if (!m_info.isEmpty())
        tabela += "/Info 1 0 R\n";
    tabela += "/Root 2 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return grava(tabela, motivo);
}

} // namespace Relatorio
