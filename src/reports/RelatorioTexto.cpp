/*
 * Lays out lines of text as fixed-width pages and turns those pages into the byte stream a matrix
 * printer takes. paginas() does all the layout; linhas() flattens its result, and bytes() encodes
 * it and adds control characters and page filling before imprime() sends it. The pages are
 * computed anew on each call, so a change to the width, the page length or the header function
 * shows in the next call.
 */
#include "reports/RelatorioTexto.h"

#include "core/RawPrinter.h"

namespace Relatorio {

QString ajusta(const QString &texto, int largura, Qt::Alignment alinhamento)
{
    if (largura <= 0)
        return QString();
    QString t = texto;
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.remove(QLatin1Char('\r'));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A text of exactly the width also leaves here, so falta below is at least 1. A text that is
    // too long loses its end whatever the alignment.
    if (t.size() >= largura)
        return t.left(largura);
    const int falta = largura - int(t.size());
    if (alinhamento & Qt::AlignRight)
        return QString(falta, QLatin1Char(' ')) + t;
    // An odd remainder goes to the right: "abc" in 8 columns leaves 5 blanks, 2 before and 3
    // after.
    if (alinhamento & Qt::AlignHCenter)
        return QString(falta / 2, QLatin1Char(' ')) + t + QString(falta - falta / 2, QLatin1Char(' '));
    return t + QString(falta, QLatin1Char(' '));
}

LinhaTexto &LinhaTexto::coloca(int coluna, const QString &texto, int largura, Qt::Alignment alinhamento)
{
    if (coluna < 0)
        return *this;
    const QString t = ajusta(texto, largura < 0 ? int(texto.size()) : largura, alinhamento);
    // The range replaced below must exist, so the line first grows with blanks: 4 characters at
    // column 10 of a 6-character line append 8.
    if (m_texto.size() < coluna + t.size())
        m_texto += QString(coluna + t.size() - m_texto.size(), QLatin1Char(' '));
    m_texto.replace(coluna, t.size(), t);
    return *this;
}

QString LinhaTexto::texto() const
{
    QString t = m_texto;
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

QByteArray paraWindows1252(const QString &texto)
{
    // The characters of 0x80-0x9F in Windows-1252; the rest of 0x00-0xFF is
    // Latin-1.
    static const char16_t especiais[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            r.append(char(u));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i) {
            // The position gives the byte: a match at index 18 yields 0x80 + 18 = 0x92.
            if (especiais[i] && especiais[i] == u) {
                b = char(0x80 + i);
                break;
            }
        }
        r.append(b);
    }
    return r;
}

std::vector<QStringList> RelatorioTexto::paginas() const
{
    auto corta = [this](const QString &l) {
        QString t = l;
        t.remove(QLatin1Char('\r'));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (largura > 0 && t.size() > largura)
            t.truncate(largura);
        return t;
    };
    auto cabecalhoDe = [this, &corta](int pagina) {
        QStringList c;
        if (cabecalho) {
            for (const QString &l : cabecalho(pagina))
                c << corta(l);
        }
        return c;
    };

    std::vector<QStringList> paginas;
    // The first page exists even without detail lines, so back() has a page to return and an empty
    // report still prints its header.
    paginas.push_back(cabecalhoDe(1));
    // A page must hold at least one line after its header, or no page
    // length is kept at all.
    const int comprimento =
        linhasPorPagina > 0 && linhasPorPagina > int(paginas.back().size()) ? linhasPorPagina : 0;
    auto novaPagina = [&] { paginas.push_back(cabecalhoDe(int(paginas.size()) + 1)); };

    for (const QString &l : m_corpo) {
        // Tested before a line is added, so a body that exactly fills its last page opens no empty
        // page after it.
        if (comprimento && int(paginas.back().size()) >= comprimento)
            novaPagina();
        paginas.back() << corta(l);
    }
    if (!rodape.isEmpty()) {
        // The footer moves as a whole only if it fits under a fresh header. With 60 lines a page,
        // 58 used, a footer of 4 and a header of 5, 62 > 60 and 9 <= 60, so it moves; a footer too
        // long for that runs on line by line.
        if (comprimento && int(paginas.back().size() + rodape.size()) > comprimento &&
            int(cabecalhoDe(int(paginas.size()) + 1).size() + rodape.size()) <= comprimento)
            novaPagina();
        for (const QString &l : rodape) {
            if (comprimento && int(paginas.back().size()) >= comprimento)
                novaPagina();
            paginas.back() << corta(l);
        }
    }
    return paginas;
}

QStringList RelatorioTexto::linhas() const
{
    QStringList r;
    for (const QStringList &p : paginas())
        r << p;
    return r;
}

QByteArray RelatorioTexto::bytes() const
{
    const std::vector<QStringList> ps = paginas();
    const QByteArray fim = paraWindows1252(finalDeLinha);
    QByteArray r;
    if (condensado)
        r.append(CondensadoLiga);
    for (size_t p = 0; p < ps.size(); ++p) {
        for (const QString &l : ps[p]) {
            r.append(paraWindows1252(l));
            r.append(fim);
        }
        // The last page gets neither a form feed nor blank lines, so the paper stops after its
        // last line.
        const bool ultima = p + 1 == ps.size();
        if (!ultima && linhasPorPagina > 0) {
            if (saltoComFormFeed) {
                r.append(SaltoDePagina);
            } else {
                for (int n = int(ps[p].size()); n < linhasPorPagina; ++n)
                    r.append(fim);
            }
        }
    }
    if (condensado)
        r.append(CondensadoDesliga);
    return r;
}

bool RelatorioTexto::imprime(QString *erro) const
{
    return RawPrinter::write(bytes(), erro);
}

} // namespace Relatorio
