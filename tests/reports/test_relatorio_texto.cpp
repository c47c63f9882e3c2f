#include "core/RawPrinter.h"
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioPreview.h"
#include "reports/RelatorioTexto.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

using namespace Relatorio;

namespace {

QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A note in the manner of the pre-sale note: a header with the page number
// on every page, one line per item at fixed columns, a footer at the end.
RelatorioTexto nota(int itens, int linhasPorPagina)
{
    RelatorioTexto r;
    r.largura = 106;
    r.linhasPorPagina = linhasPorPagina;
    r.condensado = true;
    r.cabecalho = [](int pagina) {
        return QStringList{LinhaTexto().coloca(2, QStringLiteral("LOJA DE TESTE LTDA"), 51).coloca(80, QStringLiteral("Pagina"))
                               .coloca(90, QString::number(pagina), 4, Qt::AlignRight),
                           QString(103, QLatin1Char('-')),
                           LinhaTexto().coloca(2, QStringLiteral("Cod. Produto")).coloca(16, QStringLiteral("Descricao"))
                               .coloca(93, QStringLiteral("Total"), 12, Qt::AlignRight)};
    };
    for (int i = 1; i <= itens; ++i) {
        r.adiciona(LinhaTexto()
                       .coloca(2, QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')), 13)
                       .coloca(16, QStringLiteral("ITEM %1 ÇÃO").arg(i), 51)
                       .coloca(93, formata(i * 1.5, QStringLiteral("0.00")), 12, Qt::AlignRight));
    }
    r.rodape = {QStringLiteral("  OBS: ENTREGAR À TARDE"), LinhaTexto().coloca(80, QStringLiteral("Total :")).coloca(93, QStringLiteral("99,00"), 12, Qt::AlignRight),
                QStringLiteral("  Exija a Nota Fiscal (Este Documento nao tem validade Fiscal)")};
    return r;
}

} // namespace

TEST(RelatorioTexto, FieldsSitAtTheirCharacterPositions)
{
    struct Caso {
        int coluna;
        const char *texto;
        int largura;
        Qt::Alignment alinhamento;
        const char *esperado;
    };
    const Caso casos[] = {
        {0, "ABC", -1, Qt::AlignLeft, "ABC"},
        {3, "ABC", 5, Qt::AlignLeft, "   ABC"},
        {3, "ABC", 5, Qt::AlignRight, "     ABC"},
        {0, "ABC", 7, Qt::AlignHCenter, "  ABC"},
        {2, "ABCDEFGH", 4, Qt::AlignLeft, "  ABCD"},      // cut to its field
        {2, "ABCDEFGH", 4, Qt::AlignRight, "  ABCD"},
        {0, "A\tB\nC", -1, Qt::AlignLeft, "A B C"},       // no control characters from data
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(LinhaTexto().coloca(c.coluna, QString::fromUtf8(c.texto), c.largura, c.alinhamento).texto(),
                  QString::fromUtf8(c.esperado))
            << c.texto;
    }
    // Later fields overwrite earlier ones only where they overlap.
    EXPECT_EQ(LinhaTexto().coloca(0, QStringLiteral("1234567890")).coloca(3, QStringLiteral("xy")).texto(),
              QStringLiteral("123xy67890"));
}

TEST(RelatorioTexto, PagesKeepTheirLengthHeaderAndFooter)
{
    const RelatorioTexto r = nota(20, 10);
    const auto paginas = r.paginas();
    // 3 header lines + 7 items per page; the footer needs a page of its own
    // after the last 6 items.
    ASSERT_EQ(paginas.size(), 4u);
    QStringList itens;
    for (size_t p = 0; p < paginas.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_LE(paginas[p].size(), 10);
        EXPECT_TRUE(paginas[p][0].endsWith(QStringLiteral("Pagina       %1").arg(p + 1))) << paginas[p][0].toStdString();
        for (const QString &l : paginas[p]) {
            EXPECT_LE(l.size(), 106);
            if (l.startsWith(QStringLiteral("  789")))
                itens << l.mid(16, 51).trimmed();
        }
    }
    ASSERT_EQ(itens.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(itens[i], QStringLiteral("ITEM %1 ÇÃO").arg(i + 1));
    EXPECT_EQ(paginas.back().mid(3), r.rodape);
    EXPECT_EQ(paginas[2].size(), 9); // 3 + 6 items: the footer did not fit

    // The item line at its columns: code from column 2, total right-aligned
    // to column 104.
    const QString primeira = paginas[0][3];
    EXPECT_EQ(primeira.mid(2, 13), QStringLiteral("7890000000001"));
    EXPECT_EQ(primeira.mid(93, 12), QStringLiteral("        1,50"));

    // 999 lines: the whole note on one page.
    EXPECT_EQ(nota(20, 999).paginas().size(), 1u);
    EXPECT_EQ(nota(20, 0).paginas().size(), 1u);
    // A page length that cannot hold more than the header is not kept.
    EXPECT_EQ(nota(20, 3).paginas().size(), 1u);
}

TEST(RelatorioTexto, PrinterBytesCarryControlCharactersAndPageLength)
{
    const RelatorioTexto r = nota(20, 10);
    const QByteArray b = r.bytes();
    ASSERT_FALSE(b.isEmpty());
    EXPECT_EQ(b.front(), CondensadoLiga);
    EXPECT_EQ(b.back(), CondensadoDesliga);
    // Full pages are filled up to their length with blank lines; the last
    // one is not.
    const QList<QByteArray> linhas = b.mid(1, b.size() - 2).split('\n');
    EXPECT_EQ(linhas.size() - 1, 10 + 10 + 10 + 6);
    EXPECT_TRUE(linhas[10].contains("Pagina       2")); // page 2 starts on line 11
    EXPECT_TRUE(linhas[29] == "\r");                   // page 3 has 9 lines and a blank filler
    EXPECT_TRUE(linhas[30].contains("Pagina       4"));
    for (int i = 0; i + 1 < linhas.size(); ++i)
        EXPECT_TRUE(linhas[i].endsWith('\r')) << i;
    // Windows-1252: accents as single bytes.
    EXPECT_TRUE(b.contains("ITEM 1 \xC7\xC3O"));
    EXPECT_TRUE(b.contains("ENTREGAR \xC0 TARDE"));
    EXPECT_EQ(paraWindows1252(QStringLiteral("R€ “x” ✓")), QByteArray("R\x80 \x93x\x94 ?"));

    RelatorioTexto ff = nota(20, 10);
    ff.saltoComFormFeed = true;
    ff.condensado = false;
    const QByteArray bf = ff.bytes();
    EXPECT_EQ(bf.count(SaltoDePagina), 3);
    EXPECT_NE(bf.front(), CondensadoLiga);
}

using RelatorioTextoImpressao = DbTest;

TEST_F(RelatorioTextoImpressao, PrintsRawAndReportsAPrinterThatCannotBeWritten)
{
    const RelatorioTexto r = nota(5, 999);
    QFile::remove(RawPrinter::device());
    QString erro;
    ASSERT_TRUE(r.imprime(&erro)) << erro.toStdString();
    EXPECT_EQ(conteudo(RawPrinter::device()), r.bytes());

    // The text preview shows the lines and prints them with "&Imprimir".
    {
        RelatorioTextoPreview preview(r, QStringLiteral("Vendral - Emissão Pré Venda"));
        preview.show();
        const QString mostrado = Ui::text(&preview, QStringLiteral("TextoPreview"));
        EXPECT_TRUE(mostrado.contains(QStringLiteral("ITEM 5 ÇÃO")));
        EXPECT_EQ(mostrado.split(QLatin1Char('\n')), r.linhas());
        Ui::grab(&preview, QStringLiteral("/tmp/relatorio_texto_preview.png"));
        QFile::remove(RawPrinter::device());
        Ui::click(&preview, QStringLiteral("BtnImprimir"));
        EXPECT_TRUE(preview.impresso());
        EXPECT_EQ(conteudo(RawPrinter::device()), r.bytes());
    }

    // A device that cannot be opened: the reason, and nothing reported as
    // printed.
    RawPrinter::setDevice(folder() + QStringLiteral("/nao/existe/LPT1"));
    erro.clear();
    EXPECT_FALSE(r.imprime(&erro));
    EXPECT_FALSE(erro.isEmpty());
    RelatorioTextoPreview preview(r, QStringLiteral("Vendral - Emissão Pré Venda"));
    preview.show();
    Ui::click(&preview, QStringLiteral("BtnImprimir"));
    EXPECT_FALSE(preview.impresso());
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(dialogs->last(), erro);
}

TEST(RelatorioTexto, LinesGoIntoAPageReportOfTheGivenWidth)
{
    const QStringList linhas = {QStringLiteral("RECIBO"), QStringLiteral("Recebemos de FULANO"), QString(),
                                QStringLiteral("a quantia de R$ 10,00")};
    const Definicao d = textoCorrido(QStringLiteral("Visualização de Impressão ..."), linhas, 72);
    const auto doc = gera(d);
    ASSERT_TRUE(doc->completo);
    QStringList impressas;
    double topoAnterior = -1;
    for (const auto &t : doc->textos()) {
        EXPECT_EQ(t.banda, QStringLiteral("Detalhe"));
        EXPECT_DOUBLE_EQ(t.area.width(), 72);
        EXPECT_GT(t.area.top(), topoAnterior);
        topoAnterior = t.area.top();
        impressas << t.texto;
    }
    EXPECT_EQ(impressas, (QStringList{linhas[0], linhas[1], linhas[3]}));
}
