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

void GradeDados::porColunas(const LinhaDado &linha, LinhaSaida &s) const
{
    const int n = colunasDoRelatorio();
    s.celulas.assign(size_t(n), CelulaDado());
    std::vector<std::pair<int, CelulaDado>> rotulos;
    // Values first, each under its column; then the fixed texts, moved to
    // the nearest free column when a value took theirs.
    for (const CampoDado &campo : linha.campos) {
        if (campo.modelo >= m_dados.modelos.size())
            continue;
        const ModeloCampo &m = m_dados.modelos[campo.modelo];
        CelulaDado c = celula(campo);
        if (c.vazia())
            continue;
        const int col = m.coluna >= 0 && m.coluna < n ? m.coluna : colunaPorPosicao(m);
        if (c.rotulo) {
            rotulos.emplace_back(col, std::move(c));
            continue;
        }
        if (s.celulas[size_t(col)].vazia()) {
            s.celulas[size_t(col)] = std::move(c);
        } else {
            // Two values in one column's space: the later one goes after.
            s.celulas.push_back(std::move(c));
        }
    }
    for (auto &[col, c] : rotulos) {
        int livre = -1;
        for (int d = 0; d < int(s.celulas.size()) && livre < 0; ++d) {
            if (col - d >= 0 && s.celulas[size_t(col - d)].vazia())
                livre = col - d;
            else if (col + d < int(s.celulas.size()) && s.celulas[size_t(col + d)].vazia())
                livre = col + d;
        }
        if (livre >= 0) {
            s.celulas[size_t(livre)] = std::move(c);
        } else if (s.celulas[size_t(col)].tipo == CelulaDado::Tipo::Texto) {
            CelulaDado &t = s.celulas[size_t(col)];
            t.texto += QLatin1Char(' ') + c.texto;
            t.valor = t.texto;
        } else {
            s.celulas.push_back(std::move(c));
        }
    }
    while (!s.celulas.empty() && s.celulas.back().vazia() && int(s.celulas.size()) > n)
        s.celulas.pop_back();
}

void GradeDados::bandaLivre(const LinhaDado &linha, std::vector<LinhaSaida> &saida) const
{
    struct Posto {
        const ModeloCampo *m;
        CelulaDado c;
    };
    std::vector<Posto> postos;
    for (const CampoDado &campo : linha.campos) {
        if (campo.modelo >= m_dados.modelos.size())
            continue;
        CelulaDado c = celula(campo);
        if (!c.vazia())
            postos.push_back({&m_dados.modelos[campo.modelo], std::move(c)});
    }
    if (postos.empty())
        return;
    // Visual lines: texts whose tops are within half a line of each other.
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
    // A card: each value with the label before it on its line.
    const auto poe = [&](CelulaDado rotulo, CelulaDado valor) {
        LinhaSaida s;
        s.tipo = linha.tipo;
        s.nivel = linha.nivel;
        s.par = true;
        s.celulas.push_back(std::move(rotulo));
        s.celulas.push_back(std::move(valor));
        saida.push_back(std::move(s));
    };
    const auto comoRotulo = [](const QString &t) {
        CelulaDado r;
        r.tipo = CelulaDado::Tipo::Texto;
        r.texto = t.trimmed();
        r.valor = r.texto;
        r.rotulo = true;
        return r;
    };
    for (auto &l : linhas) {
        for (size_t i = 0; i < l.size(); ++i) {
            CelulaDado &c = l[i].c;
            if (c.rotulo) {
                const bool seguido = i + 1 < l.size() && !l[i + 1].c.rotulo;
                if (seguido) {
                    CelulaDado valor = std::move(l[i + 1].c);
                    poe(std::move(c), std::move(valor));
                    ++i;
                } else {
                    poe(std::move(c), CelulaDado());
                }
                continue;
            }
            if (!c.prefixo.isEmpty()) {
                // "Total: " printed with its value: the prefix is the label.
                const QString rotulo = c.prefixo;
                c.prefixo.clear();
                if (c.tipo == CelulaDado::Tipo::Texto) {
                    c.texto = c.texto.mid(rotulo.size());
                    c.valor = c.texto;
                }
                poe(comoRotulo(rotulo), std::move(c));
            } else {
                poe(CelulaDado(), std::move(c));
            }
        }
    }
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
        LinhaSaida s;
        s.tipo = linha.tipo;
        s.nivel = linha.nivel;
        porColunas(linha, s);
        saida.push_back(std::move(s));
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
