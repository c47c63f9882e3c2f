// The report as rich text (RTF 1.x) for a word processor: the letterhead and
// the bold title on every page, a table per report grid with its captions,
// amounts set right, a page break where the report breaks, and the cards'
// label/value lines as paragraphs.
#include "reports/ArquivoDestino.h"
#include "reports/ExportaDados.h"
#include "reports/MedidaTexto.h"
#include "reports/RelatorioSaida.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace Relatorio {

namespace {

constexpr double TwipsPorMm = 1440.0 / 25.4;

// Windows-1252 byte of a character beyond Latin-1's control range, 0 when
// it has none.
unsigned char byteAnsi(char16_t u)
{
    if (u >= 0xA0 && u <= 0xFF)
        return static_cast<unsigned char>(u);
    static const char16_t extras[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                        0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        if (extras[i] == u && u != 0)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

// Text in RTF: the markup characters escaped, every character past ASCII as
// \uN with its Windows-1252 byte (or "?") for readers without Unicode.
void escapa(QByteArray &saida, const QString &texto)
{
    for (QChar ch : texto) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            saida += '\\';
            saida += char(u);
        } else if (u == '\n') {
            saida += "\\line ";
        } else if (u == '\t') {
            saida += "\\tab ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            saida += char(u);
        } else {
            saida += "\\u";
            saida += QByteArray::number(int(static_cast<qint16>(u)));
            const unsigned char b = byteAnsi(u);
            if (b) {
                static const char hex[] = "0123456789abcdef";
                saida += "\\'";
                saida += hex[b >> 4];
                saida += hex[b & 15];
            } else {
                saida += '?';
            }
        }
    }
}

class Rtf {
public:
    explicit Rtf(const Documento &doc) : m_doc(doc), m_dados(doc.dados), m_grade(doc.dados)
    {
        const QSizeF pagina = doc.tamanho();
        m_larguraUtil = int(std::lround((pagina.width() - 20) * TwipsPorMm));
    }

    bool escreve(QByteArray &saida, const Progresso &progresso)
    {
        const QSizeF pagina = m_doc.tamanho();
        saida += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n";
        saida += "{\\info{\\title ";
        escapa(saida, m_dados.titulo);
        saida += "}}\n";
        saida += "\\paperw" + QByteArray::number(std::lround(pagina.width() * TwipsPorMm)) + "\\paperh"
                 + QByteArray::number(std::lround(pagina.height() * TwipsPorMm)) + "\\margl" + QByteArray::number(Margem)
                 + "\\margr" + QByteArray::number(Margem) + "\\margt" + QByteArray::number(Margem) + "\\margb"
                 + QByteArray::number(Margem);
        if (m_doc.orientacao == QPageLayout::Landscape)
            saida += "\\landscape";
        saida += "\n\\f0\\fs16\n";
        if (!medeColunas(progresso))
            return false;
        // Each page of the report on a page of the word processor: a page
        // whose text would run past the bottom margin is written again in
        // a smaller size, and then with its lines closer, until it fits.
        const double altura = std::lround(pagina.height() * TwipsPorMm) - 2 * Margem;
        const auto &linhas = m_dados.linhas;
        const int total = int(linhas.size());
        QByteArray texto;
        int inicio = 0;
        while (true) {
            int fim = inicio;
            while (fim < total && linhas[size_t(fim)].tipo != LinhaDado::Tipo::Quebra)
                ++fim;
            const qsizetype filtros = m_filtros.size();
            for (size_t passo = 0; passo < std::size(Tamanhos) + 1; ++passo) {
                m_filtros.resize(filtros);
                m_escala = Tamanhos[std::min(passo, std::size(Tamanhos) - 1)];
                m_entrelinha = 1;
                if (passo == std::size(Tamanhos))
                    m_entrelinha = std::max(MenorEntrelinha, altura * Folga / m_altura);
                pagina_(texto, inicio, fim);
                if (m_altura <= altura * Folga)
                    break;
            }
            saida += texto;
            if (progresso && fim / Passo > inicio / Passo && !progresso(total + std::min(fim + 1, total), 2 * total))
                return false;
            if (fim >= total)
                break;
            // A break right after a table row is lost by some word
            // processors: the table is closed first and the break goes in a
            // paragraph of its own; both take next to no room.
            if (saida.endsWith("\\row\n"))
                saida += "\\pard\\plain\\f0\\fs2\\sl-40\\slmult0\\par\n";
            saida += "\\pard\\plain\\f0\\fs2\\sl-40\\slmult0\\page\\par\n";
            inicio = fim + 1;
        }
        saida += "\\pard\\plain\\f0\\fs2\\sl-40\\slmult0\\par\n}\n";
        return true;
    }

private:
    static constexpr int Passo = 2000; // rows between two reports of the progress
    static constexpr int Margem = 567; // twips, the report's 10 mm
    // The sizes a page is tried in (of the report's), down to three
    // quarters as the report sets a text too wide for its place; then the
    // lines closer, down to the face's own height.
    static constexpr double Tamanhos[] = {1.0, 15 / 16.0, 14 / 16.0, 13 / 16.0, 12 / 16.0};
    static constexpr double Entrelinha = 1.15; // a line's height for the size, as word processors set Arial
    static constexpr double MenorEntrelinha = 1.0 / Entrelinha;
    // Another reader's face and wrapping may take a little more than this one's.
    static constexpr double Folga = 0.97;

    // The report's page `[inicio, fim)` of rows into `texto`; its height
    // (twips) in m_altura.
    void pagina_(QByteArray &texto, int inicio, int fim)
    {
        texto.clear();
        m_saida = &texto;
        m_altura = 40; // the break's paragraph left at the top
        cabecalhoDaPagina(inicio == 0);
        std::vector<LinhaSaida> rows;
        bool titulosFeitos = false;
        for (int i = inicio; i < fim; ++i) {
            const LinhaDado &l = m_dados.linhas[size_t(i)];
            if (l.tipo != LinhaDado::Tipo::Cabecalho && !titulosFeitos) {
                titulosDasColunas();
                titulosFeitos = true;
            }
            rows.clear();
            m_grade.converte(l, rows);
            for (const LinhaSaida &s : rows)
                linha(s);
        }
        m_altura += 80; // the paragraphs that close the table and hold the break
    }

    // The font size (half-points) of the page and its exact line height.
    QByteArray tamanho(int meiosPontos) const
    {
        const int fs = std::max(2, int(std::lround(meiosPontos * m_escala)));
        return "\\sl-" + QByteArray::number(alturaDaLinha(meiosPontos)) + "\\slmult0\\fs" + QByteArray::number(fs);
    }
    int alturaDaLinha(int meiosPontos) const
    {
        const int fs = std::max(2, int(std::lround(meiosPontos * m_escala)));
        return int(std::lround(fs * 10 * Entrelinha * m_entrelinha));
    }
    MedidaTexto &medida(int meiosPontos, bool negrito) const
    {
        return medidaDaFonte(fonte(std::max(2, int(std::lround(meiosPontos * m_escala))) / 2.0, negrito));
    }

    // How many lines a word processor breaks `texto` into at `largura`
    // twips, word by word (a word wider than the line broken in pieces).
    static int linhasDe(const QString &texto, double largura, MedidaTexto &m)
    {
        const double mm = std::max(1.0, largura * Folga / TwipsPorMm);
        if (texto.isEmpty() || m.cabe(texto, mm))
            return 1;
        static const QRegularExpression espacos(QStringLiteral("[ \\t]+"));
        const double espaco = m.largura(QStringLiteral(" "));
        int n = 1;
        double x = 0;
        for (const QString &palavra : texto.split(espacos, Qt::SkipEmptyParts)) {
            const double w = m.largura(palavra);
            if (x > 0 && x + espaco + w <= mm) {
                x += espaco + w;
                continue;
            }
            if (x > 0)
                ++n;
            const int pedacos = std::max(1, int(std::ceil(w / mm)));
            n += pedacos - 1;
            x = w - (pedacos - 1) * mm;
        }
        return n;
    }

    void paragrafo(const QString &texto, int meiosPontos, const char *estilo = "", bool negrito = false)
    {
        *m_saida += "\\pard\\plain\\f0" + tamanho(meiosPontos) + estilo;
        if (negrito)
            *m_saida += "\\b";
        *m_saida += ' ';
        escapa(*m_saida, texto);
        *m_saida += "\\par\n";
        m_altura += linhasDe(texto, m_larguraUtil, medida(meiosPontos, negrito)) * alturaDaLinha(meiosPontos);
    }

    void cabecalhoDaPagina(bool primeira)
    {
        if (m_dados.comTimbre) {
            bool nome = true;
            for (const QString &l : m_dados.timbre) {
                if (l.trimmed().isEmpty())
                    continue;
                paragrafo(l.trimmed(), nome ? 20 : 16, "", nome);
                nome = false;
            }
            if (!m_dados.titulo.isEmpty())
                paragrafo(m_dados.titulo, 24, "\\qc", true);
            if (!m_dados.subtitulo.isEmpty())
                paragrafo(m_dados.subtitulo, 16, "\\qc");
            if (primeira && m_dados.emissao.isValid())
                paragrafo(QStringLiteral("Emitido em: ") + m_dados.emissao.toString(QStringLiteral("dd/MM/yyyy")), 16, "\\qr");
        }
        for (const QString &f : m_filtros)
            paragrafo(f, 16);
    }

    // Right edges of the cells of a row of `n` cells, in twips.
    std::vector<int> bordas(int n) const
    {
        std::vector<int> r;
        const auto &cols = m_dados.colunas;
        if (!cols.empty()) {
            int direita = 0;
            for (int i = 0; i < n; ++i) {
                if (i < int(cols.size()))
                    direita = m_direitas[size_t(i)];
                else
                    direita += int(std::lround(20 * TwipsPorMm));
                // The last column may end on the margin: the cell does too.
                r.push_back(std::min(direita, m_larguraUtil));
            }
            return r;
        }
        for (int i = 1; i <= n; ++i)
            r.push_back(m_larguraUtil * i / std::max(1, n));
        return r;
    }

    // The right edges of the report's columns, in twips. Each column keeps
    // at least the longest word of its caption and its longest value that
    // must not break (an amount, a date, a code of digits, a word); where
    // the page has room, it gets the room the report gives it or its longest
    // value on one line. Where the columns pass the margin, the room comes
    // first from what columns have beyond their longest value, then from the
    // texts, which wrap inside their cells; the table never passes the
    // margin. Every `Passo` rows the progress is told (the measuring is the
    // first half of the work); false when the user cancelled.
    bool medeColunas(const Progresso &progresso)
    {
        const auto &cols = m_dados.colunas;
        const size_t n = cols.size();
        m_direitas.clear();
        if (n == 0)
            return true;
        std::vector<double> largura(n);
        double esquerda = 0;
        for (size_t i = 0; i < n; ++i) {
            const double direita = std::lround((cols[i].x + cols[i].largura) * TwipsPorMm) + 60;
            largura[i] = std::max(0.0, direita - esquerda);
            esquerda = direita;
        }
        // In mm at \fs16: the widest piece of each column that must stay on
        // one line, and its widest value whole.
        std::vector<double> inteira(n, 0), toda(n, 0);
        static const QRegularExpression espacos(QStringLiteral("\\s+"));
        MedidaTexto &negrito = medidaDaFonte(fonte(8, true));
        for (size_t i = 0; i < n; ++i) {
            for (const QString &palavra : cols[i].titulo.split(espacos, Qt::SkipEmptyParts))
                inteira[i] = std::max(inteira[i], negrito.largura(palavra));
        }
        MedidaTexto &medida = medidaDaFonte(fonte(8));
        const auto mede = [&](const QString &t, double &maior) {
            if (!t.isEmpty() && !medida.cabe(t, maior))
                maior = medida.largura(t);
        };
        std::vector<LinhaSaida> rows;
        const int total = int(m_dados.linhas.size());
        for (int k = 0; k < total; ++k) {
            const LinhaDado &l = m_dados.linhas[size_t(k)];
            if (progresso && (k % Passo) == Passo - 1 && !progresso(k + 1, 2 * total))
                return false;
            if (l.tipo == LinhaDado::Tipo::Cabecalho || l.tipo == LinhaDado::Tipo::Quebra)
                continue;
            rows.clear();
            m_grade.converte(l, rows);
            for (const LinhaSaida &r : rows) {
                for (size_t i = 0; !r.pares && i < r.celulas.size() && i < n; ++i) {
                    const CelulaDado &c = r.celulas[i];
                    if (c.vazia())
                        continue;
                    if (c.tipo != CelulaDado::Tipo::Texto) {
                        // Amounts, quantities and dates, totals included.
                        mede(c.texto, inteira[i]);
                        mede(c.texto, toda[i]);
                    } else if (l.tipo == LinhaDado::Tipo::Detalhe) {
                        // A group's name or a label may span the row; the
                        // detail's texts are the column's own.
                        mede(c.texto, toda[i]);
                        // Its words, when the whole text would not already fit.
                        if (!medida.cabe(c.texto, inteira[i])) {
                            for (const QString &palavra : c.texto.split(espacos, Qt::SkipEmptyParts))
                                mede(palavra, inteira[i]);
                        }
                    }
                }
            }
        }
        // The gaps on both sides of the text (\trgaph) and a little play for
        // a face of the reader's that runs wider than this one.
        const auto emTwips = [](double mm) { return mm > 0 ? mm * 1.02 * TwipsPorMm + 2 * 60 + 40 : 0.0; };
        std::vector<double> minima(n), uma(n), nova(n);
        double soma = 0;
        for (size_t i = 0; i < n; ++i) {
            minima[i] = emTwips(inteira[i]);
            uma[i] = std::max(minima[i], emTwips(toda[i]));
            nova[i] = std::max(largura[i], uma[i]);
            soma += nova[i];
        }
        // Down to each column's floor, each giving in proportion to what it
        // has above it, until the table is within the margin.
        const auto cede = [&](const std::vector<double> &piso) {
            double excesso = soma - m_larguraUtil, folga = 0;
            if (excesso <= 0)
                return;
            for (size_t i = 0; i < n; ++i)
                folga += std::max(0.0, nova[i] - piso[i]);
            if (folga <= 0)
                return;
            const double parte = std::min(1.0, excesso / folga);
            soma = 0;
            for (size_t i = 0; i < n; ++i) {
                nova[i] -= std::max(0.0, nova[i] - piso[i]) * parte;
                soma += nova[i];
            }
        };
        cede(uma);
        cede(minima);
        cede(std::vector<double>(n, 0)); // not even that fits: every column gives alike
        double direita = 0;
        for (size_t i = 0; i < n; ++i) {
            direita += nova[i];
            m_direitas.push_back(int(std::min(std::floor(direita), double(m_larguraUtil))));
        }
        return true;
    }

    void linhaDeTabela(const std::vector<CelulaDado> &celulas, const std::vector<bool> &direita, bool negrito,
                       bool titulo)
    {
        QByteArray &s = *m_saida;
        s += "\\trowd\\trgaph60\\trleft0\\trpaddt0\\trpaddft3\\trpaddb0\\trpaddfb3";
        if (titulo)
            s += "\\trhdr";
        const std::vector<int> b = bordas(int(celulas.size()));
        for (int borda : b) {
            if (titulo)
                s += "\\clbrdrb\\brdrs\\brdrw10";
            s += "\\cellx" + QByteArray::number(borda);
        }
        s += '\n';
        const QByteArray fonteDaCelula = tamanho(16);
        MedidaTexto &m = medida(16, negrito);
        int linhas = 1;
        for (size_t i = 0; i < celulas.size(); ++i) {
            const CelulaDado &c = celulas[i];
            s += "\\pard\\plain\\intbl\\f0" + fonteDaCelula;
            if (i < direita.size() && direita[i])
                s += "\\qr";
            if (negrito)
                s += "\\b";
            s += ' ';
            escapa(s, c.texto);
            s += "\\cell\n";
            if (!c.texto.isEmpty()) {
                const int largura = b[i] - (i > 0 ? b[i - 1] : 0) - 2 * 60;
                linhas = std::max(linhas, linhasDe(c.texto, largura, m));
            }
        }
        s += "\\row\n";
        m_altura += linhas * alturaDaLinha(16) + (titulo ? 20 : 0);
    }

    void titulosDasColunas()
    {
        if (m_dados.colunas.empty())
            return;
        std::vector<CelulaDado> cs;
        std::vector<bool> direita;
        for (const ColunaDado &c : m_dados.colunas) {
            CelulaDado t;
            t.tipo = CelulaDado::Tipo::Texto;
            t.texto = c.titulo;
            cs.push_back(std::move(t));
            direita.push_back((c.alinhamento & Qt::AlignRight) != 0);
        }
        linhaDeTabela(cs, direita, true, true);
    }

    // Label/value pairs: each label in bold with its value after it, and
    // each pair on a tab stop of its own, a gap after the end of the pair
    // before it as this font measures it (a bare tab goes to the next default
    // stop, which may fall right where the value ends). A pair that would
    // pass the right margin starts the next line.
    struct Par {
        const CelulaDado *rotulo = nullptr;
        const CelulaDado *valor = nullptr;
        double largura = 0; // mm
    };

    void pares(const LinhaSaida &s)
    {
        std::vector<Par> ps;
        for (size_t i = 0; i < s.celulas.size(); ++i) {
            Par p;
            if (s.celulas[i].rotulo) {
                p.rotulo = &s.celulas[i];
                if (i + 1 < s.celulas.size() && !s.celulas[i + 1].rotulo)
                    p.valor = &s.celulas[++i];
            } else {
                p.valor = &s.celulas[i];
            }
            if (p.rotulo)
                p.largura += medidaDaFonte(m_fonteRotulo).largura(p.rotulo->texto);
            if (p.valor)
                p.largura += medidaDaFonte(m_fontePar).largura(p.rotulo ? QLatin1Char(' ') + p.valor->texto : p.valor->texto);
            ps.push_back(p);
        }
        // Another face of the reader's may run a little wider than this one.
        constexpr double Folga = 4, Sobra = 1.05; // mm, factor
        const double util = m_larguraUtil / TwipsPorMm;
        QByteArray &o = *m_saida;
        size_t i = 0;
        while (i < ps.size()) {
            // The pairs of one line and their stops.
            QByteArray texto, paradas;
            double x = ps[i].largura * Sobra;
            escrevePar(texto, ps[i]);
            size_t j = i + 1;
            for (; j < ps.size(); ++j) {
                const double inicio = x + Folga;
                if (inicio + ps[j].largura * Sobra > util)
                    break;
                paradas += "\\tx" + QByteArray::number(std::lround(inicio * TwipsPorMm));
                texto += "\\tab ";
                escrevePar(texto, ps[j]);
                x = inicio + ps[j].largura * Sobra;
            }
            o += "\\pard\\plain" + paradas + "\\f0" + tamanho(18) + ' ' + texto + "\\par\n";
            m_altura += std::max(1, int(std::ceil(x / util))) * alturaDaLinha(18);
            i = j;
        }
    }

    static void escrevePar(QByteArray &o, const Par &p)
    {
        if (p.rotulo) {
            o += "{\\b ";
            escapa(o, p.rotulo->texto);
            o += "}";
            if (p.valor)
                o += ' ';
        }
        if (p.valor)
            escapa(o, p.valor->texto);
    }

    void linha(const LinhaSaida &s)
    {
        bool algo = false;
        for (const CelulaDado &c : s.celulas)
            algo = algo || !c.vazia();
        if (!algo)
            return;
        if (s.tipo == LinhaDado::Tipo::Cabecalho) {
            QStringList partes;
            for (const CelulaDado &c : s.celulas) {
                if (!c.vazia())
                    partes << c.texto;
            }
            const QString t = partes.join(QStringLiteral("  "));
            m_filtros << t;
            paragrafo(t, 16);
            return;
        }
        if (s.pares) {
            pares(s);
            return;
        }
        if (m_dados.colunas.empty() && s.celulas.size() == 1) {
            paragrafo(s.celulas[0].texto, 16, "", s.celulas[0].negrito);
            return;
        }
        std::vector<bool> direita;
        for (size_t i = 0; i < s.celulas.size(); ++i) {
            const CelulaDado &c = s.celulas[i];
            bool d = c.direita || c.tipo == CelulaDado::Tipo::Numero;
            if (c.vazia() && i < m_dados.colunas.size())
                d = (m_dados.colunas[i].alinhamento & Qt::AlignRight) != 0;
            direita.push_back(d);
        }
        const bool negrito = s.tipo == LinhaDado::Tipo::CabecalhoGrupo || s.tipo == LinhaDado::Tipo::RodapeGrupo
                             || s.tipo == LinhaDado::Tipo::Resumo;
        linhaDeTabela(s.celulas, direita, negrito, false);
    }

    const Documento &m_doc;
    const DadosRelatorio &m_dados;
    GradeDados m_grade;
    QByteArray *m_saida = nullptr;
    int m_larguraUtil = 0;
    std::vector<int> m_direitas; // right edges of the report's columns (twips)
    QStringList m_filtros; // repeated under the title of every page
    double m_escala = 1;     // the page's size, of the report's
    double m_entrelinha = 1; // the page's line height, of the size's
    double m_altura = 0;     // twips the page takes so far
    const QFont m_fonteRotulo = fonte(9, true); // the pairs' (\fs18)
    const QFont m_fontePar = fonte(9);
};

} // namespace

bool exportaRtf(const Documento &doc, const QString &arquivo, QString *erro, const Progresso &progresso)
{
    const auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(arquivo), motivo);
        return false;
    };
    if (!doc.dados.capturados)
        return falha(QStringLiteral("este relatório não tem dados para um texto formatado."));
    if (doc.numeroPaginas() == 0)
        return falha(QStringLiteral("o relatório não tem páginas."));
    QByteArray conteudo;
    if (!Rtf(doc).escreve(conteudo, progresso))
        return falha(QStringLiteral("exportação cancelada."));
    ArquivoDestino file(arquivo);
    if (!file.prepara() || file.write(conteudo) != conteudo.size() || !file.confirma())
        return falha(file.motivo());
    if (progresso)
        progresso(int(doc.dados.linhas.size()), int(doc.dados.linhas.size()));
    return true;
}

} // namespace Relatorio
