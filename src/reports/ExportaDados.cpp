#include "reports/ExportaDados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Relatorio {

namespace {

// What a number mask such as "###,##0.00", "0.000" or "R$ 0.00" asks for.
struct Mascara {
    bool numerica = false;
    int casas = 0;
    bool casasFixas = true;
    bool milhares = false;
    QString antes, depois;
};

Mascara leMascara(const QString &completa)
{
    Mascara m;
    const MascaraNumero n = leMascaraNumero(completa);
    if (!n.temNumero || !n.temDigito)
        return m;
    m.numerica = true;
    m.antes = n.prefixo;
    m.depois = n.sufixo;
    m.milhares = n.milhares;
    m.casas = n.maxDecimais;
    m.casasFixas = n.minDecimais == n.maxDecimais;
    return m;
}

bool ehNumero(int tipo)
{
    switch (tipo) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool ehInteiro(int tipo)
{
    return ehNumero(tipo) && tipo != QMetaType::Double && tipo != QMetaType::Float;
}

// The mask shows hours (Delphi's "hh", "nn").
bool mascaraComHoras(const QString &m)
{
    return m.contains(QLatin1Char('h'), Qt::CaseInsensitive) || m.contains(QLatin1Char('n'));
}

} // namespace

GradeDados::GradeDados(const DadosRelatorio &dados) : m_dados(dados) {}

CelulaDado GradeDados::celula(const CampoDado &campo) const
{
    CelulaDado c;
    if (campo.modelo >= m_dados.modelos.size())
        return c;
    const ModeloCampo &m = m_dados.modelos[campo.modelo];
    c.texto = m_dados.texto(campo);
    c.direita = (m.alinhamento & Qt::AlignRight) != 0;
    c.negrito = m.negrito;
    if (c.texto.isEmpty())
        return c;
    c.tipo = CelulaDado::Tipo::Texto;
    c.valor = c.texto;
    if (!m.temValor) {
        c.rotulo = true;
        return c;
    }
    c.prefixo = m.prefixo;
    const QVariant &v = campo.valor;
    if (!v.isValid() || v.isNull())
        return c;
    const int tipo = v.metaType().id();
    if (tipo == QMetaType::QDate || tipo == QMetaType::QDateTime) {
        const bool horas = tipo == QMetaType::QDateTime && (m.formato.isEmpty() || mascaraComHoras(m.formato));
        c.tipo = horas ? CelulaDado::Tipo::DataHora : CelulaDado::Tipo::Data;
        c.valor = tipo == QMetaType::QDate ? QVariant(v.toDate()) : QVariant(v.toDateTime());
        if (c.tipo == CelulaDado::Tipo::Data && tipo == QMetaType::QDateTime)
            c.valor = v.toDateTime().date();
        c.prefixo = m.prefixo;
        return c;
    }
    const Mascara mask = leMascara(m.formato);
    double numero = 0;
    bool numerico = false;
    if (ehNumero(tipo)) {
        numero = v.toDouble();
        numerico = std::isfinite(numero);
    } else if (tipo == QMetaType::QString && mask.numerica) {
        // A text printed through a number mask is a number (digit-only codes
        // without a mask stay text: a bar code must not turn into 7.89E+12).
        numero = v.toString().trimmed().toDouble(&numerico);
        numerico = numerico && std::isfinite(numero);
    }
    if (!numerico)
        return c;
    c.tipo = CelulaDado::Tipo::Numero;
    c.valor = numero;
    c.prefixo = m.prefixo;
    if (mask.numerica) {
        c.comMascara = true;
        c.casas = mask.casas;
        c.casasFixas = mask.casasFixas;
        c.milhares = mask.milhares;
        c.antes = mask.antes;
        c.depois = mask.depois;
    } else if (ehInteiro(tipo)) {
        c.comMascara = true; // an integer as it is
        c.casas = 0;
    }
    return c;
}

int GradeDados::colunaPorPosicao(const ModeloCampo &m) const
{
    const auto &cols = m_dados.colunas;
    if (cols.empty())
        return -1;
    // The element stands under the column its aligned edge is nearest to: a
    // sum set right under "Valor", a label set left from the margin.
    const double esquerda = m.area.left();
    const double direita = m.area.right();
    const double centro = m.area.center().x();
    int melhor = 0;
    double distancia = 1e18;
    for (size_t i = 0; i < cols.size(); ++i) {
        const ColunaDado &c = cols[i];
        double d;
        if (m.alinhamento & Qt::AlignRight)
            d = std::fabs(direita - (c.x + c.largura));
        else if (m.alinhamento & Qt::AlignHCenter)
            d = (centro >= c.x && centro <= c.x + c.largura) ? 0 : std::fabs(centro - (c.x + c.largura / 2));
        else
            d = std::fabs(esquerda - c.x);
        if (d < distancia - 1e-6) {
            distancia = d;
            melhor = int(i);
        }
    }
    return melhor;
}

int GradeDados::colunaAlinhada(const ModeloCampo &m) const
{
    // A value belongs to a column when it is set as the column's own values
    // are: its aligned edge on the column's (a sum right under "Valor", a
    // group's name from the column's left), or centred inside it.
    constexpr double Folga = 1.5; // mm
    const int c = colunaPorPosicao(m);
    if (c < 0)
        return -1;
    const ColunaDado &col = m_dados.colunas[size_t(c)];
    bool alinhado;
    if (m.alinhamento & Qt::AlignRight)
        alinhado = std::fabs(m.area.right() - (col.x + col.largura)) <= Folga;
    else if (m.alinhamento & Qt::AlignHCenter)
        alinhado = m.area.center().x() >= col.x - Folga && m.area.center().x() <= col.x + col.largura + Folga;
    else
        alinhado = std::fabs(m.area.left() - col.x) <= Folga;
    return alinhado ? c : -1;
}

std::vector<std::vector<GradeDados::Posto>> GradeDados::linhasVisuais(const LinhaDado &linha) const
{
    std::vector<Posto> postos;
    for (const CampoDado &campo : linha.campos) {
        if (campo.modelo >= m_dados.modelos.size())
            continue;
        CelulaDado c = celula(campo);
        if (!c.vazia())
            postos.push_back({&m_dados.modelos[campo.modelo], std::move(c)});
    }
    // Visual lines: texts whose tops are within half a line of each other,
    // each read from the left.
    std::stable_sort(postos.begin(), postos.end(), [](const Posto &a, const Posto &b) {
        return a.m->area.top() < b.m->area.top();
    });
    std::vector<std::vector<Posto>> linhas;
    double topo = -1e18;
    for (Posto &p : postos) {
        const double meia = std::max(0.5, p.m->area.height() / 2);
        if (linhas.empty() || p.m->area.top() - topo > meia) {
            linhas.emplace_back();
            topo = p.m->area.top();
        }
        linhas.back().push_back(std::move(p));
    }
    for (auto &l : linhas)
        std::stable_sort(l.begin(), l.end(), [](const Posto &a, const Posto &b) { return a.m->area.left() < b.m->area.left(); });
    return linhas;
}

bool GradeDados::porColunas(std::vector<std::vector<Posto>> &linhas, const LinhaDado &linha,
                            std::vector<LinhaSaida> &saida) const
{
    // Each line of the band is a row of the table when every value stands
    // under a column of its own, in the page's order, and every fixed text
    // finds a free column between its neighbours; otherwise (a block of
    // totals three to a line, a party's address) nothing is placed here.
    const int n = colunasDoRelatorio();
    std::vector<std::vector<int>> colunas(linhas.size());
    for (size_t l = 0; l < linhas.size(); ++l) {
        const std::vector<Posto> &ps = linhas[l];
        std::vector<int> &cs = colunas[l];
        cs.assign(ps.size(), -1);
        int anterior = -1;
        for (size_t i = 0; i < ps.size(); ++i) {
            if (ps[i].c.rotulo)
                continue;
            const ModeloCampo &m = *ps[i].m;
            const int c = m.coluna >= 0 && m.coluna < n ? m.coluna : colunaAlinhada(m);
            if (c <= anterior)
                return false;
            cs[i] = anterior = c;
        }
        // The fixed texts: nearest the column they stand under, after what
        // is left of them and leaving a column for each text up to the next
        // value.
        int minimo = 0;
        for (size_t i = 0; i < ps.size(); ++i) {
            if (!ps[i].c.rotulo) {
                minimo = cs[i] + 1;
                continue;
            }
            int maximo = n - 1;
            for (size_t k = i + 1; k < ps.size(); ++k) {
                if (!ps[k].c.rotulo) {
                    maximo = cs[k] - 1;
                    break;
                }
            }
            for (size_t k = i + 1; k < ps.size() && ps[k].c.rotulo; ++k)
                --maximo;
            if (minimo > maximo)
                return false;
            cs[i] = std::clamp(colunaPorPosicao(*ps[i].m), minimo, maximo);
            minimo = cs[i] + 1;
        }
    }
    for (size_t l = 0; l < linhas.size(); ++l) {
        LinhaSaida s;
        s.tipo = linha.tipo;
        s.nivel = linha.nivel;
        s.celulas.assign(size_t(n), CelulaDado());
        for (size_t i = 0; i < linhas[l].size(); ++i)
            s.celulas[size_t(colunas[l][i])] = std::move(linhas[l][i].c);
        saida.push_back(std::move(s));
    }
    return true;
}

namespace {

// "Total: " printed with its value: the prefix becomes the value's label
// and leaves the value's own text.
CelulaDado separaRotulo(CelulaDado &c)
{
    CelulaDado r;
    r.tipo = CelulaDado::Tipo::Texto;
    r.texto = c.prefixo.trimmed();
    r.valor = r.texto;
    r.rotulo = true;
    r.negrito = c.negrito;
    if (c.texto.startsWith(c.prefixo))
        c.texto = c.texto.mid(c.prefixo.size());
    c.prefixo.clear();
    if (c.tipo == CelulaDado::Tipo::Texto) {
        if (c.texto.trimmed().isEmpty())
            c = CelulaDado();
        else
            c.valor = c.texto;
    }
    return r;
}

} // namespace

void GradeDados::emPares(std::vector<std::vector<Posto>> &linhas, const LinhaDado &linha, int porLinha,
                         std::vector<LinhaSaida> &saida) const
{
    // Each label with the value right after it on its line (a value printed
    // with its label is split in two); a line goes on in the next row where
    // it has more cells than `porLinha`, never between a label and its value.
    for (std::vector<Posto> &l : linhas) {
        LinhaSaida s;
        const auto poe = [&](std::vector<CelulaDado> &&unidade) {
            if (!s.celulas.empty() && int(s.celulas.size() + unidade.size()) > porLinha) {
                saida.push_back(std::move(s));
                s = LinhaSaida();
            }
            s.tipo = linha.tipo;
            s.nivel = linha.nivel;
            s.pares = true;
            for (CelulaDado &c : unidade)
                s.celulas.push_back(std::move(c));
        };
        for (size_t i = 0; i < l.size(); ++i) {
            CelulaDado &c = l[i].c;
            std::vector<CelulaDado> unidade;
            if (c.rotulo) {
                c.texto = c.texto.trimmed();
                c.valor = c.texto;
                unidade.push_back(std::move(c));
                if (i + 1 < l.size() && !l[i + 1].c.rotulo && l[i + 1].c.prefixo.isEmpty()) {
                    unidade.push_back(std::move(l[i + 1].c));
                    ++i;
                } else {
                    // A blank value keeps its cell: the next label must not
                    // land where this one's value goes.
                    unidade.emplace_back();
                }
            } else if (!c.prefixo.trimmed().isEmpty()) {
                // A blank value printed after its label ("Desconto: ") keeps
                // its empty cell too.
                unidade.push_back(separaRotulo(c));
                unidade.push_back(std::move(c));
            } else {
                unidade.push_back(std::move(c));
            }
            poe(std::move(unidade));
        }
        if (!s.celulas.empty())
            saida.push_back(std::move(s));
    }
}

void GradeDados::bandaLivre(const LinhaDado &linha, std::vector<LinhaSaida> &saida) const
{
    std::vector<std::vector<Posto>> linhas = linhasVisuais(linha);
    if (linhas.empty())
        return;
    // A band of one line is a row of a table (a receipt's text line, a
    // label, a listing laid out by hand): its texts side by side.
    if (linhas.size() == 1 || linha.tipo == LinhaDado::Tipo::Etiqueta) {
        LinhaSaida s;
        s.tipo = linha.tipo;
        s.nivel = linha.nivel;
        for (auto &l : linhas)
            for (Posto &p : l)
                s.celulas.push_back(std::move(p.c));
        saida.push_back(std::move(s));
        return;
    }
    // A card: each label with its value, a row each.
    emPares(linhas, linha, 1, saida);
}

void GradeDados::converte(const LinhaDado &linha, std::vector<LinhaSaida> &saida) const
{
    switch (linha.tipo) {
    case LinhaDado::Tipo::Final:
        return;
    case LinhaDado::Tipo::Quebra: {
        LinhaSaida s;
        s.tipo = linha.tipo;
        saida.push_back(std::move(s));
        return;
    }
    default:
        break;
    }
    if (linha.campos.empty()) {
        // A group's mark with nothing printed: the writers still nest by it.
        LinhaSaida s;
        s.tipo = linha.tipo;
        s.nivel = linha.nivel;
        saida.push_back(std::move(s));
        return;
    }
    if (colunasDoRelatorio() > 0 && linha.tipo != LinhaDado::Tipo::Etiqueta
        && linha.tipo != LinhaDado::Tipo::Cabecalho) {
        const int n = colunasDoRelatorio();
        // A row of the columns' own values (a listing's detail): each in its column.
        const bool proprias = std::all_of(linha.campos.begin(), linha.campos.end(), [&](const CampoDado &c) {
            return c.modelo < m_dados.modelos.size() && m_dados.modelos[c.modelo].coluna >= 0
                   && m_dados.modelos[c.modelo].coluna < n;
        });
        if (proprias) {
            LinhaSaida s;
            s.tipo = linha.tipo;
            s.nivel = linha.nivel;
            s.celulas.assign(size_t(n), CelulaDado());
            for (const CampoDado &campo : linha.campos)
                s.celulas[size_t(m_dados.modelos[campo.modelo].coluna)] = celula(campo);
            saida.push_back(std::move(s));
            return;
        }
        std::vector<std::vector<Posto>> linhas = linhasVisuais(linha);
        if (linhas.empty()) {
            LinhaSaida s;
            s.tipo = linha.tipo;
            s.nivel = linha.nivel;
            saida.push_back(std::move(s));
            return;
        }
        // Under the columns, or as label/value pairs within the columns'
        // width (never two to a column, never past the last one); a line of
        // captions among them, one over each column, stays a row of the table.
        if (porColunas(linhas, linha, saida))
            return;
        for (std::vector<Posto> &l : linhas) {
            std::vector<std::vector<Posto>> uma(1);
            uma[0] = std::move(l);
            const bool legendas = int(uma[0].size()) == n
                                  && std::all_of(uma[0].begin(), uma[0].end(), [](const Posto &p) { return p.c.rotulo; });
            if (!legendas || !porColunas(uma, linha, saida))
                emPares(uma, linha, std::max(2, n), saida);
        }
        return;
    }
    bandaLivre(linha, saida);
}

QString valorCanonico(const CelulaDado &c)
{
    switch (c.tipo) {
    case CelulaDado::Tipo::Numero: {
        const double v = c.valor.toDouble();
        if (std::fabs(v) < 1e15 && v == std::trunc(v))
            return QString::number(qint64(v));
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", v);
        QString t = QString::fromLatin1(buf);
        if (t.contains(QLatin1Char('e'))) {
            std::snprintf(buf, sizeof buf, "%.6f", v);
            t = QString::fromLatin1(buf);
        }
        return t;
    }
    case CelulaDado::Tipo::Data:
        return c.valor.toDate().toString(Qt::ISODate);
    case CelulaDado::Tipo::DataHora:
        return c.valor.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    case CelulaDado::Tipo::Texto:
        return c.texto;
    case CelulaDado::Tipo::Vazia:
        break;
    }
    return {};
}

} // namespace Relatorio
