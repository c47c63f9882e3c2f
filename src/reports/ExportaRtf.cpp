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
        m_saida = &saida;
        const QSizeF pagina = m_doc.tamanho();
        saida += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n";
        saida += "{\\info{\\title ";
        escapa(saida, m_dados.titulo);
        saida += "}}\n";
        saida += "\\paperw" + QByteArray::number(std::lround(pagina.width() * TwipsPorMm)) + "\\paperh"
                 + QByteArray::number(std::lround(pagina.height() * TwipsPorMm))
                 + "\\margl567\\margr567\\margt567\\margb567";
        if (m_doc.orientacao == QPageLayout::Landscape)
            saida += "\\landscape";
        saida += "\n\\f0\\fs16\n";
        if (!medeColunas(progresso))
            return false;
        cabecalhoDaPagina(true);
        const auto &linhas = m_dados.linhas;
        const int total = int(linhas.size());
        std::vector<LinhaSaida> rows;
        bool titulosFeitos = false;
        for (int i = 0; i < total; ++i) {
            const LinhaDado &l = linhas[size_t(i)];
            if (l.tipo == LinhaDado::Tipo::Quebra) {
                // A break right after a table row is lost by some word
                // processors: the table is closed first and the break goes
                // in a paragraph of its own.
                if (saida.endsWith("\\row\n"))
                    saida += "\\pard\\plain\\f0\\fs16\\par\n";
                saida += "\\pard\\plain\\f0\\fs16\\page\\par\n";
                cabecalhoDaPagina(false);
                titulosFeitos = false;
                continue;
            }
            if (l.tipo != LinhaDado::Tipo::Cabecalho && !titulosFeitos) {
                titulosDasColunas();
                titulosFeitos = true;
            }
            rows.clear();
            m_grade.converte(l, rows);
            for (const LinhaSaida &s : rows)
                linha(s);
            if (progresso && (i % Passo) == Passo - 1 && !progresso(total + i + 1, 2 * total))
                return false;
        }
        saida += "\\pard\\plain\\f0\\fs16\\par\n}\n";
        return true;
    }

private:
    static constexpr int Passo = 2000; // rows between two reports of the progress

    void paragrafo(const QString &texto, const char *estilo)
    {
        *m_saida += "\\pard\\plain\\f0";
        *m_saida += estilo;
        *m_saida += ' ';
        escapa(*m_saida, texto);
        *m_saida += "\\par\n";
    }

    void cabecalhoDaPagina(bool primeira)
    {
        if (m_dados.comTimbre) {
            bool nome = true;
            for (const QString &l : m_dados.timbre) {
                if (l.trimmed().isEmpty())
                    continue;
                paragrafo(l.trimmed(), nome ? "\\fs20\\b" : "\\fs16");
                nome = false;
            }
            if (!m_dados.titulo.isEmpty())
                paragrafo(m_dados.titulo, "\\qc\\fs24\\b");
            if (!m_dados.subtitulo.isEmpty())
                paragrafo(m_dados.subtitulo, "\\qc\\fs16");
            if (primeira && m_dados.emissao.isValid())
                paragrafo(QStringLiteral("Emitido em: ") + m_dados.emissao.toString(QStringLiteral("dd/MM/yyyy")),
                          "\\qr\\fs16");
        }
        for (const QString &f : m_filtros)
            paragrafo(f, "\\fs16");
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

    // The right edges of the report's columns, in twips: where the report
    // puts them, but a column is widened where its longest value would not
    // fit on one line in the text's font (a 13-digit bar code split in two),
    // or its caption would break inside a word ("Quantidade" over a column
    // of short numbers). The room comes first from what is left up to the
    // right margin, then from the columns with more than they need. Every
    // `Passo` rows the progress is told (the measuring is the first half of
    // the work); false when the user cancelled.
    bool medeColunas(const Progresso &progresso)
    {
        const auto &cols = m_dados.colunas;
        const size_t n = cols.size();
        m_direitas.clear();
        if (n == 0)
            return true;
        constexpr double Margens = 2 * 60 + 40; // \trgaph on both sides and a little play
        std::vector<double> largura(n);
        double esquerda = 0;
        for (size_t i = 0; i < n; ++i) {
            const double direita = std::lround((cols[i].x + cols[i].largura) * TwipsPorMm) + 60;
            largura[i] = std::max(0.0, direita - esquerda);
            esquerda = direita;
        }
        // The widest detail value of each column, in mm at \fs16, and the
        // longest word of its caption in bold.
        std::vector<double> maior(n, 0);
        for (size_t i = 0; i < n; ++i) {
            for (const QString &palavra : cols[i].titulo.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                maior[i] = std::max(maior[i], medidaDaFonte(fonte(8, true)).largura(palavra));
        }
        MedidaTexto &medida = medidaDaFonte(fonte(8));
        std::vector<LinhaSaida> rows;
        const int total = int(m_dados.linhas.size());
        for (int k = 0; k < total; ++k) {
            const LinhaDado &l = m_dados.linhas[size_t(k)];
            if (progresso && (k % Passo) == Passo - 1 && !progresso(k + 1, 2 * total))
                return false;
            if (l.tipo != LinhaDado::Tipo::Detalhe)
                continue;
            rows.clear();
            m_grade.converte(l, rows);
            for (const LinhaSaida &r : rows) {
                for (size_t i = 0; !r.pares && i < r.celulas.size() && i < n; ++i) {
                    const QString &t = r.celulas[i].texto;
                    if (!t.isEmpty() && !medida.cabe(t, maior[i]))
                        maior[i] = medida.largura(t);
                }
            }
        }
        std::vector<double> precisa(n), nova = largura;
        double soma = 0, somaNova = 0, sobra = 0;
        for (size_t i = 0; i < n; ++i) {
            precisa[i] = maior[i] > 0 ? maior[i] * TwipsPorMm + Margens : 0;
            if (precisa[i] > largura[i])
                nova[i] = precisa[i];
            else
                sobra += largura[i] - precisa[i];
            soma += largura[i];
            somaNova += nova[i];
        }
        const double falta = somaNova - std::max(soma, double(m_larguraUtil));
        if (falta > 0 && sobra > 0) {
            const double parte = std::min(1.0, falta / sobra);
            for (size_t i = 0; i < n; ++i) {
                if (precisa[i] <= largura[i])
                    nova[i] -= (largura[i] - precisa[i]) * parte;
            }
        }
        double direita = 0;
        for (size_t i = 0; i < n; ++i) {
            direita += nova[i];
            m_direitas.push_back(int(std::lround(direita)));
        }
        return true;
    }

    void linhaDeTabela(const std::vector<CelulaDado> &celulas, const std::vector<bool> &direita, bool negrito,
                       bool titulo)
    {
        QByteArray &s = *m_saida;
        s += "\\trowd\\trgaph60\\trleft0";
        if (titulo)
            s += "\\trhdr";
        for (int b : bordas(int(celulas.size()))) {
            if (titulo)
                s += "\\clbrdrb\\brdrs\\brdrw10";
            s += "\\cellx" + QByteArray::number(b);
        }
        s += '\n';
        for (size_t i = 0; i < celulas.size(); ++i) {
            const CelulaDado &c = celulas[i];
            s += "\\pard\\plain\\intbl\\f0\\fs16";
            if (i < direita.size() && direita[i])
                s += "\\qr";
            if (negrito)
                s += "\\b";
            s += ' ';
            escapa(s, c.texto);
            s += "\\cell\n";
        }
        s += "\\row\n";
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
            o += "\\pard\\plain" + paradas + "\\f0\\fs18 " + texto + "\\par\n";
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
            paragrafo(t, "\\fs16");
            return;
        }
        if (s.pares) {
            pares(s);
            return;
        }
        if (m_dados.colunas.empty() && s.celulas.size() == 1) {
            paragrafo(s.celulas[0].texto, s.celulas[0].negrito ? "\\fs16\\b" : "\\fs16");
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
