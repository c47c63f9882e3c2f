// The report's bands and values as XML (UTF-8), in the shape of
// reports/relatorio.xsd: the title and letterhead, the filters under the
// title, the columns, the body with the groups nested as the report opens
// and closes them, and the totals.
#include "reports/ArquivoDestino.h"
#include "reports/ExportaDados.h"
#include "reports/RelatorioSaida.h"

#include <QDir>
#include <QXmlStreamWriter>

namespace Relatorio {

namespace {

QString nomeDoTipo(CelulaDado::Tipo t)
{
    switch (t) {
    case CelulaDado::Tipo::Numero:
        return QStringLiteral("numero");
    case CelulaDado::Tipo::Data:
        return QStringLiteral("data");
    case CelulaDado::Tipo::DataHora:
        return QStringLiteral("dataHora");
    default:
        return QStringLiteral("texto");
    }
}

// Qt alignment is a set of flags, so each side is tested as a bit and vertical flags are ignored.
// Right is tested before centre, and whatever has neither, a justified column included, comes out
// as "esquerda".
QString nomeDoAlinhamento(int a)
{
    if (a & Qt::AlignRight)
        return QStringLiteral("direita");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("centro");
    return QStringLiteral("esquerda");
}

// XML 1.0 has no place for most control characters.
QString semControles(const QString &t)
{
    QString r;
    r.reserve(t.size());
    // Goes by UTF-16 unit. Both halves of a surrogate pair are above 0x20, so characters outside
    // the basic plane pass through whole.
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= 0x20 || u == '\t' || u == '\n' || u == '\r')
            r += c;
    }
    return r;
}

// Writes one captured report in a single pass over its lines. escreve() converts each line to rows
// through m_grade, banda() wraps a band's rows in an element, and campos() and campo() write the
// cells. An instance serves for one document, since the writer and m_grupos keep their state, and
// the data and the device must outlive it.
class Xml {
public:
    Xml(const DadosRelatorio &dados, QIODevice *saida) : m_dados(dados), m_grade(dados), m_w(saida)
    {
        m_w.setAutoFormatting(true);
        m_w.setAutoFormattingIndent(1);
    }

    // Returns false when `progresso` asks to stop or the writer reports an error. A stop leaves
    // elements open and the document unfinished, so the caller must not keep that output.
    bool escreve(const Progresso &progresso)
    {
        m_w.writeStartDocument();
        m_w.writeStartElement(QStringLiteral("relatorio"));
        m_w.writeAttribute(QStringLiteral("titulo"), semControles(m_dados.titulo));
        // The writer accepts attributes only while the start tag is still open, so both attributes
        // of the root must come before its first child.
        if (m_dados.emissao.isValid())
            m_w.writeAttribute(QStringLiteral("emissao"), m_dados.emissao.toString(Qt::ISODate));
        QStringList timbre;
        // Blank lines are dropped before the test below, so a letterhead made only of blanks
        // leaves no empty element.
        for (const QString &l : m_dados.timbre) {
            if (!l.trimmed().isEmpty())
                timbre << l.trimmed();
        }
        if (m_dados.comTimbre && !timbre.isEmpty()) {
            m_w.writeStartElement(QStringLiteral("timbre"));
            for (const QString &l : timbre)
                m_w.writeTextElement(QStringLiteral("linha"), semControles(l));
            m_w.writeEndElement();
        }
        if (!m_dados.subtitulo.isEmpty())
            m_w.writeTextElement(QStringLiteral("subtitulo"), semControles(m_dados.subtitulo));

        const auto &linhas = m_dados.linhas;
        const int total = int(linhas.size());
        std::vector<LinhaSaida> rows;
        // Shared by both loops: the first stops at the first line that is not a heading, and the
        // body goes on from there. A heading line met later falls to the default case and is not
        // written.
        int i = 0;
        // The lines under the title (the filters) come first.
        bool filtros = false;
        for (; i < total && linhas[size_t(i)].tipo == LinhaDado::Tipo::Cabecalho; ++i) {
            rows.clear();
            m_grade.converte(linhas[size_t(i)], rows);
            for (const LinhaSaida &s : rows) {
                if (!temCampos(s))
                    continue;
                // Opened at the first row that has a value, so a report without filters gets no
                // empty element. The same flag decides whether there is anything to close after
                // the loop.
                if (!filtros)
                    m_w.writeStartElement(QStringLiteral("filtros"));
                filtros = true;
                m_w.writeStartElement(QStringLiteral("linha"));
                campos(s);
                m_w.writeEndElement();
            }
        }
        if (filtros)
            m_w.writeEndElement();
        if (!m_dados.colunas.empty()) {
            m_w.writeStartElement(QStringLiteral("colunas"));
            for (size_t c = 0; c < m_dados.colunas.size(); ++c) {
                const ColunaDado &col = m_dados.colunas[c];
                m_w.writeStartElement(QStringLiteral("coluna"));
                // Counted from 1, the same numbering campos() gives to "coluna", so a field can be
                // matched to its column.
                m_w.writeAttribute(QStringLiteral("numero"), QString::number(c + 1));
                m_w.writeAttribute(QStringLiteral("titulo"), semControles(col.titulo));
                m_w.writeAttribute(QStringLiteral("alinhamento"), nomeDoAlinhamento(col.alinhamento));
                if (!col.formato.isEmpty())
                    m_w.writeAttribute(QStringLiteral("formato"), col.formato);
                m_w.writeEndElement();
            }
            m_w.writeEndElement();
        }
        m_w.writeStartElement(QStringLiteral("corpo"));
        bool totais = false;
        for (; i < total; ++i) {
            const LinhaDado &l = linhas[size_t(i)];
            rows.clear();
            m_grade.converte(l, rows);
            switch (l.tipo) {
            case LinhaDado::Tipo::CabecalhoGrupo:
                // A new group ends its siblings and whatever is nested in them. With 1, 2 and 3
                // open, a header of level 2 closes 3 and 2, and the new element lands inside 1.
                fechaGrupos(l.nivel);
                m_w.writeStartElement(QStringLiteral("grupo"));
                m_w.writeAttribute(QStringLiteral("nivel"), QString::number(std::max(1, int(l.nivel))));
                m_grupos.push_back(l.nivel);
                banda(QStringLiteral("cabecalho"), rows);
                break;
            case LinhaDado::Tipo::RodapeGrupo:
                // Closes just the deeper groups, because the footer belongs inside its own group's
                // element. With 1, 2 and 3 open, a footer of level 2 closes 3, is written into 2,
                // and then 2 is closed.
                fechaGrupos(l.nivel + 1);
                // A footer whose group is not open is dropped. Closing an element for it would end
                // a parent instead and unbalance the rest of the document.
                if (!m_grupos.empty() && m_grupos.back() == l.nivel) {
                    banda(QStringLiteral("rodape"), rows);
                    m_w.writeEndElement();
                    m_grupos.pop_back();
                }
                break;
            case LinhaDado::Tipo::Resumo:
                // The first summary line ends the groups and the body. Later ones add their fields
                // to the same "totais" element.
                if (!totais) {
                    fechaGrupos(0);
                    m_w.writeEndElement(); // corpo
                    totais = true;
                    m_w.writeStartElement(QStringLiteral("totais"));
                }
                for (const LinhaSaida &s : rows)
                    campos(s);
                break;
            case LinhaDado::Tipo::Detalhe:
            case LinhaDado::Tipo::Etiqueta:
                if (totais)
                    break; // nothing of the body after the totals
                // The last argument keeps the element of a detail line or label that has no
                // values, whereas a group's header or footer without values is left out.
                banda(l.tipo == LinhaDado::Tipo::Etiqueta ? QStringLiteral("etiqueta") : QStringLiteral("linha"), rows,
                      true);
                break;
            default:
                break;
            }
            // Asked once in 2000 lines: at i = 1999 it reports 2000 lines done. The count includes
            // the filter lines, since `i` carries on from the first loop.
            if (progresso && (i % 2000) == 1999 && !progresso(i + 1, total))
                return false;
        }
        // One element is open under the root here, "corpo" or "totais". Only "corpo" can need its
        // groups closed first, as the first summary line has already done that for "totais".
        if (!totais) {
            fechaGrupos(0);
            m_w.writeEndElement(); // corpo
        } else {
            m_w.writeEndElement(); // totais
        }
        m_w.writeEndElement(); // relatorio
        m_w.writeEndDocument();
        return !m_w.hasError();
    }

private:
    static bool temCampos(const LinhaSaida &s)
    {
        for (const CelulaDado &c : s.celulas) {
            if (!c.vazia())
                return true;
        }
        return false;
    }

    // Closes open groups from the innermost outwards while their level is `nivel` or deeper. Each
    // entry of m_grupos stands for one open "grupo" element, so the pop and the end tag must stay
    // together. Zero closes them all, levels being zero or more.
    void fechaGrupos(int nivel)
    {
        while (!m_grupos.empty() && m_grupos.back() >= nivel) {
            m_w.writeEndElement();
            m_grupos.pop_back();
        }
    }

    // A band's values in one element (written even when empty if `sempre`).
    void banda(const QString &nome, const std::vector<LinhaSaida> &rows, bool sempre = false)
    {
        bool algo = false;
        for (const LinhaSaida &s : rows)
            algo = algo || temCampos(s);
        if (!algo && !sempre)
            return;
        m_w.writeStartElement(nome);
        for (const LinhaSaida &s : rows)
            campos(s);
        m_w.writeEndElement();
    }

    void campo(const CelulaDado &c, int coluna, const QString &rotulo)
    {
        m_w.writeStartElement(QStringLiteral("campo"));
        if (coluna > 0)
            m_w.writeAttribute(QStringLiteral("coluna"), QString::number(coluna));
        if (!rotulo.isEmpty())
            m_w.writeAttribute(QStringLiteral("rotulo"), semControles(rotulo));
        m_w.writeAttribute(QStringLiteral("tipo"), nomeDoTipo(c.tipo));
        const QString canonico = valorCanonico(c);
        // The text as shown is added only when it differs from the canonical value, so a reader
        // can have both without repeating equal ones. Text cells never get it.
        if (c.tipo != CelulaDado::Tipo::Texto && canonico != c.texto)
            m_w.writeAttribute(QStringLiteral("texto"), semControles(c.texto));
        m_w.writeCharacters(semControles(canonico));
        m_w.writeEndElement();
    }

    void campos(const LinhaSaida &s)
    {
        if (s.pares) {
            // Each value with its label; a label or a value alone as it is.
            for (size_t i = 0; i < s.celulas.size(); ++i) {
                const CelulaDado &c = s.celulas[i];
                // A label takes the next cell as its value if that one is not a label too, and the
                // extra step of `i` keeps the value from being written twice. For label A, label
                // B, value 5, A goes out alone as a field and 5 carries B as its "rotulo". A
                // labelled value is written even when empty.
                if (c.rotulo && i + 1 < s.celulas.size() && !s.celulas[i + 1].rotulo) {
                    campo(s.celulas[i + 1], 0, c.texto);
                    ++i;
                } else if (!c.vazia()) {
                    campo(c, 0, QString());
                }
            }
            return;
        }
        // Position means a column only for rows laid out on the report's columns. Heading and
        // label rows have their own layout, so their fields go without a number.
        const bool porColuna = !m_dados.colunas.empty() && s.tipo != LinhaDado::Tipo::Cabecalho
                               && s.tipo != LinhaDado::Tipo::Etiqueta;
        // Empty cells are skipped but still counted: with values in the first and third cells, the
        // fields are numbered 1 and 3.
        for (size_t i = 0; i < s.celulas.size(); ++i) {
            if (!s.celulas[i].vazia())
                campo(s.celulas[i], porColuna ? int(i) + 1 : 0, QString());
        }
    }

    const DadosRelatorio &m_dados;
    GradeDados m_grade;
    QXmlStreamWriter m_w;
    // Levels rise strictly from front to back, because a header closes everything at its level or
    // deeper before it is added.
    std::vector<int> m_grupos; // levels of the open groups
};

} // namespace

bool exportaXml(const Documento &doc, const QString &arquivo, QString *erro, const Progresso &progresso)
{
    // Puts the reason into the full message when the caller gave a place for it, and returns false
    // so that each check can end in one statement.
    const auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(arquivo), motivo);
        return false;
    };
    if (!doc.dados.capturados)
        return falha(QStringLiteral("este relatório não tem dados para um arquivo XML."));
    if (doc.numeroPaginas() == 0)
        return falha(QStringLiteral("o relatório não tem páginas."));
    ArquivoDestino file(arquivo);
    if (!file.prepara())
        return falha(file.motivo());
    // The Xml object is a temporary, so its stream writer is gone before confirma() runs. A false
    // result is reported with the file's own reason if the file failed, and as a cancellation
    // otherwise.
    if (!Xml(doc.dados, &file).escreve(progresso))
        return falha(file.falhou() ? file.motivo() : QStringLiteral("exportação cancelada."));
    if (!file.confirma())
        return falha(file.motivo());
    // Reports completion once the file is confirmed. The answer is ignored, as there is nothing
    // left to cancel.
    if (progresso)
        progresso(int(doc.dados.linhas.size()), int(doc.dados.linhas.size()));
    return true;
}

} // namespace Relatorio
