#pragma once
// The data exports as readers of their own see them: the spreadsheet's
// cells through openpyxl, the XML's rows through Python's parser, and any
// other program's output (pandoc, xmllint).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

namespace exportadados {

struct Resultado {
    int codigo = -1;
    QByteArray saida;
    QByteArray erros;
};

inline Resultado roda(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted()) {
        ADD_FAILURE() << programa.toStdString()
                      << " is missing (Debian packages python3-openpyxl, pandoc and libxml2-utils)";
        return {};
    }
    p.waitForFinished(120000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// Every filled cell of the first sheet with its type ('s', 'n', 'd'), number
// format and boldness, the frozen panes and the column widths, as openpyxl
// reads them.
inline const char *const LePlanilha = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
cells = []
for row in ws.iter_rows():
    for c in row:
        if c.value is None:
            continue
        v = c.value
        if hasattr(v, 'isoformat'):
            v = v.isoformat()
        cells.append({'r': c.row, 'c': c.column, 'v': v, 't': c.data_type, 'f': c.number_format, 'b': bool(c.font.b)})
widths = {k: v.width for k, v in ws.column_dimensions.items()}
print(json.dumps({'sheets': wb.sheetnames, 'freeze': ws.freeze_panes, 'widths': widths, 'cells': cells}, ensure_ascii=False))
)PY";

struct Planilha {
    QJsonObject raiz;
    QMap<QPair<int, int>, QJsonObject> celulas;

    QJsonObject celula(int linha, int coluna) const { return celulas.value({linha, coluna}); }
    // The first row holding `texto` in any cell (0 when none).
    int linhaCom(const QString &texto) const
    {
        int melhor = 0;
        for (auto it = celulas.cbegin(); it != celulas.cend(); ++it) {
            if (it.value().value(QStringLiteral("v")).toString() == texto && (melhor == 0 || it.key().first < melhor))
                melhor = it.key().first;
        }
        return melhor;
    }
    int ultimaLinha() const
    {
        int n = 0;
        for (auto it = celulas.cbegin(); it != celulas.cend(); ++it)
            n = std::max(n, it.key().first);
        return n;
    }
};

inline Planilha lePlanilha(const QString &arquivo)
{
    const Resultado r = roda(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(LePlanilha), arquivo});
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    Planilha p;
    p.raiz = QJsonDocument::fromJson(r.saida).object();
    for (const QJsonValue &v : p.raiz.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject o = v.toObject();
        p.celulas.insert({o.value(QStringLiteral("r")).toInt(), o.value(QStringLiteral("c")).toInt()}, o);
    }
    return p;
}

// The XML's body as Python's own parser reads it: each row (linha, group
// header and footer, totals) with its fields as [column, label, type, value].
inline const char *const LeXml = R"PY(
import json, sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
out = []
def campos(e):
    return [[c.get('coluna'), c.get('rotulo'), c.get('tipo'), c.text or '', c.get('texto')] for c in e.findall('campo')]
def anda(e, nivel):
    for f in e:
        if f.tag == 'grupo':
            anda(f, nivel + 1)
        elif f.tag in ('linha', 'cabecalho', 'rodape', 'etiqueta'):
            out.append({'tag': f.tag, 'nivel': nivel, 'campos': campos(f)})
anda(root.find('corpo'), 0)
t = root.find('totais')
if t is not None:
    out.append({'tag': 'totais', 'nivel': 0, 'campos': campos(t)})
print(json.dumps({'titulo': root.get('titulo'), 'emissao': root.get('emissao'),
                  'colunas': [c.get('titulo') for c in root.findall('colunas/coluna')],
                  'filtros': [[x.text for x in l.findall('campo')] for l in root.findall('filtros/linha')],
                  'timbre': [l.text for l in root.findall('timbre/linha')], 'linhas': out}, ensure_ascii=False))
)PY";

inline QJsonObject leXml(const QString &arquivo)
{
    const Resultado r = roda(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(LeXml), arquivo});
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    return QJsonDocument::fromJson(r.saida).object();
}

} // namespace exportadados
