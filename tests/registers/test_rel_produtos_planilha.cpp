// The product listing grouped by category, opened from the product report
// screen as the user opens it and exported to a spreadsheet from its
// preview, read back with openpyxl: bar codes as text, prices as numbers in
// the money format, the category rows and their quantities, the grand total.
#include "core/EscolhaArquivo.h"
#include "registers/RelProdutosFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Every filled cell of the first sheet as openpyxl reads it.
QJsonArray celulasDaPlanilha(const QString &arquivo)
{
    // Prints one JSON object per filled cell: row and column counted from 1, value, type ('s'
    // text, 'n' number), number format and bold. Dates are turned into ISO text because json
    // cannot write them.
    static const char *const script = R"PY(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
out = []
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            v = c.value.isoformat() if hasattr(c.value, 'isoformat') else c.value
            out.append({'r': c.row, 'c': c.column, 'v': v, 't': c.data_type, 'f': c.number_format, 'b': bool(c.font.b)})
print(json.dumps(out, ensure_ascii=False))
)PY";
    QProcess p;
    // With -c the script itself is argv[0], so the file arrives as sys.argv[1], as the script
    // expects.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), arquivo});
    // The order matters: the exit code means something only once the process has started and
    // finished. A script that raises, for instance when openpyxl is not installed, exits with a
    // code other than 0.
    if (!p.waitForStarted() || !p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read " << arquivo.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        // The empty array lets the caller go on to its own ASSERT on the caption row, which then
        // stops the test.
        return {};
    }
    // Output that is not valid JSON gives an empty array as well.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

} // namespace

TEST_F(RelProdutosTest, GroupedListingExportsToASpreadsheet)
{
    auto form = abre<TFrmRelProdutos>();
    Ui::click(form.get(), QStringLiteral("RB2"));
    const QString arquivo = folder() + QStringLiteral("/produtos.xlsx");
    // Shared with the preview, so the document outlives the preview window.
    std::shared_ptr<const Relatorio::Documento> doc;
    // Set up before the click on BitBtn1, because that click opens the modal preview and does not
    // return until it closes.
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *preview = qobject_cast<RelatorioPreview *>(w);
            ASSERT_TRUE(preview);
            // Takes the place of the file dialog, which would otherwise wait for a user. The
            // lambda refers to arquivo, which lives until the end of the test.
            EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &, const QString &) { return arquivo; });
            Ui::click(preview, QStringLiteral("BtnExportar"));
            doc = preview->documento();
            // Ends the modal loop, so the click that opened the preview can return.
            preview->close();
        },
        "RelatorioPreview");
    Ui::click(form.get(), QStringLiteral("BitBtn1"));
    // Also catches a preview that never opened, or a callback that stopped at its own ASSERT,
    // which leaves only the lambda.
    ASSERT_TRUE(doc);
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();
    // Keeps a copy for looking at when the variable names a folder. QFile::copy does not
    // overwrite, so an earlier copy there stays.
    if (const QString shots = qEnvironmentVariable("VENDRAL_SHOTS"); !shots.isEmpty())
        QFile::copy(arquivo, shots + QStringLiteral("/produtos_por_categoria.xlsx"));

    const QJsonArray cells = celulasDaPlanilha(arquivo);
    // Row, then column, then cell. QMap keeps its keys sorted, which gives linhaCom the topmost
    // match and makes lastKey the last filled row.
    QMap<int, QMap<int, QJsonObject>> linhas;
    for (const QJsonValue &v : cells) {
        const QJsonObject o = v.toObject();
        linhas[o.value(QStringLiteral("r")).toInt()][o.value(QStringLiteral("c")).toInt()] = o;
    }
    // First row holding exactly this text, or 0, which is no row since the sheet counts from 1.
    // toString() on a JSON number is empty, so only text cells can match.
    const auto linhaCom = [&](const QString &texto) {
        for (auto it = linhas.cbegin(); it != linhas.cend(); ++it)
            for (const QJsonObject &c : it.value())
                if (c.value(QStringLiteral("v")).toString() == texto)
                    return it.key();
        return 0;
    };

    // The captions, bold, as the report's columns.
    const int cab = linhaCom(QStringLiteral("Código"));
    ASSERT_GT(cab, 0);
    const QStringList titulos = {QStringLiteral("Código"),      QStringLiteral("Nome"),
                                 QStringLiteral("Preço Custo"), QStringLiteral("Preço Venda"),
                                 QStringLiteral("Quantidade"),  QStringLiteral("Marg.Bruta"),
                                 QStringLiteral("Custo x Quant"), QStringLiteral("Qtd. x Preço Venda")};
    for (int c = 0; c < titulos.size(); ++c) {
        // Titles count from 0 and sheet columns from 1, hence the c + 1.
        EXPECT_EQ(linhas[cab][c + 1].value(QStringLiteral("v")).toString(), titulos[c]);
        EXPECT_TRUE(linhas[cab][c + 1].value(QStringLiteral("b")).toBool());
    }

    // Each listed product: its bar code as text, its prices and the cost and
    // sale values of its stock as numbers in the money format.
    for (const ProdutoFixo *p : listados([](const ProdutoFixo &) { return true; })) {
        SCOPED_TRACE(p->descricao);
        // Finding the row already needs the bar code to be text: stored as a number it would give
        // 0 and fail the next line.
        const int r = linhaCom(QString::fromLatin1(p->barras));
        ASSERT_GT(r, cab);
        const auto &l = linhas[r];
        EXPECT_EQ(l[1].value(QStringLiteral("t")).toString(), QStringLiteral("s"));
        EXPECT_EQ(l[2].value(QStringLiteral("v")).toString(), QString::fromLatin1(p->descricao));
        // The stock is optional in the fixture; reading it unchecked rests on listados returning
        // products that have one.
        const double q = *p->estoque;
        // Sheet column and expected value: cost, sale price, then each of them times the stock.
        // These are compared as numbers, so the displayed rounding plays no part.
        const std::pair<int, double> valores[] = {{3, p->custo}, {4, p->venda}, {7, p->custo * q}, {8, p->venda * q}};
        for (const auto &[col, valor] : valores) {
            EXPECT_EQ(l[col].value(QStringLiteral("t")).toString(), QStringLiteral("n")) << col;
            EXPECT_NEAR(l[col].value(QStringLiteral("v")).toDouble(), valor, 1e-9) << col;
            EXPECT_EQ(l[col].value(QStringLiteral("f")).toString(), QStringLiteral("#,##0.00")) << col;
        }
        // The quantity is checked for its value only, not for the money format.
        EXPECT_NEAR(l[5].value(QStringLiteral("v")).toDouble(), q, 1e-9);
    }

    // Each category's row, its products under it, its quantity after them.
    for (const auto &[categoria, codigo] : {std::pair{"BEBIDAS", 1}, std::pair{"LIMPEZA", 2}}) {
        SCOPED_TRACE(categoria);
        const int r = linhaCom(QString::fromLatin1(categoria));
        ASSERT_GT(r, cab);
        EXPECT_TRUE(linhas[r][1].value(QStringLiteral("b")).toBool());
        // The same choice of products as the report should make for this group, worked out from
        // the fixture.
        const auto produtos = listados([&](const ProdutoFixo &p) { return p.categoria == codigo; });
        double quantidade = 0;
        for (const ProdutoFixo *p : produtos)
            quantidade += *p->estoque;
        // One row per product and then the footer: a header in row 10 with three products puts the
        // footer in row 14. An extra or missing product row moves it and fails the checks below.
        const int rodape = r + int(produtos.size()) + 1;
        // Without this flag a footer with no number in it would pass, as the loop would compare
        // nothing.
        bool achou = false;
        for (const QJsonObject &c : linhas[rodape]) {
            if (c.value(QStringLiteral("t")).toString() == QStringLiteral("n")) {
                EXPECT_DOUBLE_EQ(c.value(QStringLiteral("v")).toDouble(), quantidade);
                achou = true;
            }
        }
        EXPECT_TRUE(achou);
        // The label may stand in whatever column the layout gives it.
        EXPECT_TRUE(std::any_of(linhas[rodape].cbegin(), linhas[rodape].cend(), [](const QJsonObject &c) {
            return c.value(QStringLiteral("v")).toString() == QStringLiteral("Quantidade Agrupada :");
        }));
    }
    const int total = linhaCom(QStringLiteral("Quantidade Total"));
    // The grand total must be the last filled row. A missing one gives 0 and fails too.
    EXPECT_EQ(total, linhas.lastKey());
}
