/*
 * Drives the report preview window as a user would, through its buttons, keys and zoom box, and
 * checks the document behind it. The window lays out the first page on construction and the rest
 * while the event loop runs, so the tests either look at it before that work ends or wait for it
 * with esperaPaginacao. Actions that need the whole report, such as going to the last page or
 * exporting, have to finish the layout themselves. File and printer dialogs are replaced by
 * callbacks that answer at once, and the written PDFs are checked by counting their pages.
 */
#include "core/EscolhaArquivo.h"
#include "core/EscolhaImpressora.h"
#include "reports/RelatorioPreview.h"
#include "reports/RelatorioSaida.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QProgressBar>
#include <QRegularExpression>

using namespace Relatorio;

namespace {

// Takes its rows from memory, so the total is known in advance and no table is needed. The row
// count decides how long the layout keeps running after the window opens, and 0 gives a valid
// empty listing.
Definicao listagem(int linhas)
{
    QList<QVariantList> valores;
    valores.reserve(linhas);
    for (int i = 1; i <= linhas; ++i)
        valores << QVariantList{i, QStringLiteral("MARCA %1").arg(i)};
    return listagemDeCadastro(QStringLiteral("Relatório do Cadastro de MARCAS"),
                              {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 25},
                               {QStringLiteral("Nome"), QStringLiteral("DESCRICAO"), 120}},
                              Dados::linhas({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")}, valores));
}

// Returns -1 if the file is missing, so comparing the result with a page count also proves that
// the file was written. The pattern's lookahead leaves out the /Pages node.
int paginasNoPdf(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(f.readAll()).count(pagina));
}

// Layout advances only while events are processed, so this loop pumps them until the preview
// reports the end. The 60 second limit turns a layout that hangs into a false result instead of a
// test that never ends.
bool esperaPaginacao(RelatorioPreview &preview)
{
    QElapsedTimer t;
    t.start();
    while (!preview.paginacaoTerminada() && t.elapsed() < 60000)
        QApplication::processEvents();
    // One more round after the end lets pending updates, such as the label and the progress bar,
    // take effect before the caller looks at them.
    QApplication::processEvents();
    return preview.paginacaoTerminada();
}

} // namespace

using RelatorioPreviewTest = DbTest;

TEST_F(RelatorioPreviewTest, OpensOnTheFirstPageWhileTheRestIsLaidOut)
{
    loginAdmin();
    // 20000 rows are far more than the first page takes, so the layout is certain to be unfinished
    // when the checks below run.
    RelatorioPreview preview(listagem(20000), OpcoesPreview::percentual(80));
    // The first page is there before the window has even run its loop.
    const auto doc = preview.documento();
    // These checks must come before any event processing, which would move the layout on.
    EXPECT_FALSE(preview.paginacaoTerminada());
    EXPECT_GE(doc->numeroPaginas(), 1);
    EXPECT_LT(doc->linhas, 1000);
    EXPECT_FALSE(preview.imagemAtual().isNull());
    EXPECT_TRUE(Ui::text(&preview, QStringLiteral("LblPagina")).startsWith(QStringLiteral("Página 1 de ")));
    // The trailing dots tell the user that the page total is still growing. They must be gone once
    // the layout has ended.
    EXPECT_TRUE(Ui::text(&preview, QStringLiteral("LblPagina")).endsWith(QStringLiteral("...")));

    preview.show();
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Relatório do Cadastro de MARCAS"));
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Ui::text(&preview, QStringLiteral("CboZoom")), QStringLiteral("80%"));
    EXPECT_EQ(preview.zoomAtual(), 80);
    auto *barra = Ui::find<QProgressBar>(&preview, QStringLiteral("ProgressoPaginacao"));
    ASSERT_TRUE(barra);
    EXPECT_TRUE(barra->isVisible());
    // The bar measures rows, not pages, because the number of pages isn't known until the end.
    EXPECT_EQ(barra->maximum(), 20000);
    Ui::grab(&preview, QStringLiteral("/tmp/relatorio_preview.png"));

    // The rest is laid out while the window is open.
    ASSERT_TRUE(esperaPaginacao(preview));
    // doc was fetched before the layout went on, so this also shows that the preview keeps filling
    // the same document.
    ASSERT_TRUE(doc->completo);
    EXPECT_EQ(doc->linhas, 20000);
    const int n = doc->numeroPaginas();
    EXPECT_GT(n, 100);
    EXPECT_FALSE(barra->isVisible());
    EXPECT_EQ(Ui::text(&preview, QStringLiteral("LblPagina")), QStringLiteral("Página 1 de %1").arg(n));

    Ui::click(&preview, QStringLiteral("BtnProxima"));
    EXPECT_EQ(preview.paginaAtual(), 2);
    Ui::click(&preview, QStringLiteral("BtnUltima"));
    EXPECT_EQ(preview.paginaAtual(), n);
    // On the last page there is nothing to go forward to, so the button has to be disabled.
    EXPECT_FALSE(Ui::find<QWidget>(&preview, QStringLiteral("BtnProxima"))->isEnabled());
    Ui::key(&preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.paginaAtual(), n - 1);
    Ui::click(&preview, QStringLiteral("BtnPrimeira"));
    EXPECT_EQ(preview.paginaAtual(), 1);

    // Zoomed to the whole page, the page fits the window.
    auto *zoom = Ui::find<QComboBox>(&preview, QStringLiteral("CboZoom"));
    // Picks the entry by its text. findText gives -1 for an unknown text, which would clear the
    // selection instead of changing the zoom.
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("Página inteira")));
    const QWidget *area = Ui::find<QWidget>(&preview, QStringLiteral("AreaFolha"));
    // The image is in device pixels and the widget height in logical ones, so the ratio is divided
    // out to keep the check right on high-density screens.
    EXPECT_LE(preview.imagemAtual().height() / preview.imagemAtual().devicePixelRatio(), area->height());

    // "Exportar" writes the chosen file.
    QString filtrosOferecidos;
    QString arquivo = folder() + QStringLiteral("/marcas.pdf");
    // Stands in for the file dialog and records the filters it was offered. The file name is
    // captured by reference, so assigning arquivo later changes the answer to the next click.
    EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &filtros, const QString &) {
        filtrosOferecidos = filtros;
        return arquivo;
    });
    Ui::click(&preview, QStringLiteral("BtnExportar"));
    EXPECT_TRUE(filtrosOferecidos.contains(QStringLiteral("*.pdf")));
    EXPECT_TRUE(filtrosOferecidos.contains(QStringLiteral("*.html")));
    EXPECT_TRUE(filtrosOferecidos.contains(QStringLiteral("*.txt")));
    EXPECT_EQ(paginasNoPdf(arquivo), n);
    EXPECT_TRUE(dialogs->shown().empty());

    // The old .xls extension isn't among the written formats, although .xlsx is. The export has to
    // refuse with a message and create nothing.
    arquivo = folder() + QStringLiteral("/marcas.xls");
    Ui::click(&preview, QStringLiteral("BtnExportar"));
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Formato de arquivo não suportado"))) << dialogs->last().toStdString();
    EXPECT_FALSE(QFile::exists(arquivo));
}

TEST_F(RelatorioPreviewTest, LastPageAndPrintingWaitForTheWholeReport)
{
    loginAdmin();
    // The argument false asks for a normal window instead of a maximized one, which is checked
    // just below.
    RelatorioPreview preview(listagem(5000), OpcoesPreview::larguraDaPagina(false));
    preview.show();
    EXPECT_FALSE(preview.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Ui::text(&preview, QStringLiteral("CboZoom")), QStringLiteral("Largura da página"));
    ASSERT_FALSE(preview.paginacaoTerminada());
    // No events are processed by the test between this click and the next check, so the handler
    // itself must finish the layout before it moves to the last page.
    Ui::click(&preview, QStringLiteral("BtnUltima"));
    EXPECT_TRUE(preview.paginacaoTerminada());
    const auto doc = preview.documento();
    EXPECT_EQ(preview.paginaAtual(), doc->numeroPaginas());
    QStringList ultima;
    for (const auto &t : doc->textos(doc->numeroPaginas()))
        ultima << t.texto;
    EXPECT_TRUE(ultima.contains(QStringLiteral("MARCA 5000")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("Final do Relatorio")));

    // Printing goes through the same pages (a PDF printer here).
    QPrinter printer(QPrinter::HighResolution);
    // With the PDF format no real printer is needed, and the output can be counted like an
    // exported file.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString arquivo = folder() + QStringLiteral("/impresso.pdf");
    printer.setOutputFileName(arquivo);
    QString erro;
    ASSERT_TRUE(preview.imprime(printer, &erro)) << erro.toStdString();
    EXPECT_EQ(paginasNoPdf(arquivo), doc->numeroPaginas());
    printer.setOutputFileName(folder() + QStringLiteral("/intervalo.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    // The range is counted from 1 and includes both ends, so 2 to 3 is two pages.
    printer.setFromTo(2, 3);
    ASSERT_TRUE(preview.imprime(printer, &erro)) << erro.toStdString();
    EXPECT_EQ(paginasNoPdf(folder() + QStringLiteral("/intervalo.pdf")), 2);
}

// "&Imprimir" asks the print chooser for the printer and the pages (the
// whole report offered) and prints what was chosen; a cancel prints nothing.
TEST_F(RelatorioPreviewTest, PrintingAsksThePrintChooserForPrinterAndPages)
{
    loginAdmin();
    RelatorioPreview preview(listagem(300), OpcoesPreview::percentual(100, false));
    preview.show();
    ASSERT_TRUE(esperaPaginacao(preview));
    const int n = preview.documento()->numeroPaginas();
    // The chooser below asks for pages 2 to 3, which must exist for the count of two to mean
    // anything.
    ASSERT_GE(n, 3);
    const QString arquivo = folder() + QStringLiteral("/escolhida.pdf");
    int oferecidas = 0;
    bool aceita = false;
    // Sets up the printer completely before answering, even when the answer is a cancel. A missing
    // file after the first click therefore shows that the return value was respected. aceita is
    // captured by reference, so one chooser serves both clicks.
    EscolhaImpressora::setEscolhedor([&](QWidget *, QPrinter &printer, int paginas) {
        oferecidas = paginas;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(arquivo);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return aceita;
    });
    Ui::click(&preview, QStringLiteral("BtnImprimir"));
    EXPECT_EQ(oferecidas, n);
    EXPECT_FALSE(QFile::exists(arquivo));

    aceita = true;
    Ui::click(&preview, QStringLiteral("BtnImprimir"));
    EXPECT_EQ(paginasNoPdf(arquivo), 2);
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();
}

// The export dialog offers the formats that are written, as Qt shows them.
TEST(RelatorioSaidaFiltros, TheExportDialogOffersTheWrittenFormats)
{
    // Double semicolons separate the filters in Qt's notation. The order matters too, since the
    // strings are compared whole.
    EXPECT_EQ(EscolhaArquivo::filtroQt(filtrosDialogo()),
              QStringLiteral("Arquivo PDF (*.pdf);;Página HTML (*.html *.htm);;Texto (*.txt);;Planilha do Excel (*.xlsx);;"
                             "Texto formatado RTF (*.rtf);;Arquivo XML (*.xml)"));
    // The format is found by extension without regard to case, so A.XLSX has to work like a.xlsx.
    for (const char *nome : {"a.xlsx", "A.XLSX", "a.rtf", "a.xml"})
        EXPECT_TRUE(formatoDoArquivo(QString::fromLatin1(nome)).has_value()) << nome;
    EXPECT_FALSE(formatoDoArquivo(QStringLiteral("a.xls")).has_value());
}

TEST_F(RelatorioPreviewTest, ExportingBeforeTheLayoutEndsWritesEveryPage)
{
    // "Exportar" pressed while the preview is still laying the report out:
    // the rest is laid out as the file is written, and both end complete.
    loginAdmin();
    RelatorioPreview preview(listagem(5000), OpcoesPreview::percentual(100, false));
    preview.show();
    // If the layout were already over at this point, the test would no longer cover an export that
    // starts during it.
    ASSERT_FALSE(preview.paginacaoTerminada());
    const QString arquivo = folder() + QStringLiteral("/junto.pdf");
    EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &, const QString &) { return arquivo; });
    Ui::click(&preview, QStringLiteral("BtnExportar"));
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();
    // Checked right after the click without waiting, so the export must have completed the layout
    // on its own.
    ASSERT_TRUE(preview.paginacaoTerminada());
    const auto doc = preview.documento();
    EXPECT_TRUE(doc->completo);
    EXPECT_EQ(doc->linhas, 5000);
    EXPECT_EQ(paginasNoPdf(arquivo), doc->numeroPaginas());
    EXPECT_EQ(Ui::text(&preview, QStringLiteral("LblPagina")), QStringLiteral("Página 1 de %1").arg(doc->numeroPaginas()));
    EXPECT_TRUE(Ui::text(&preview, QStringLiteral("LblProgresso")).startsWith(QStringLiteral("Gravado em")));
}

TEST_F(RelatorioPreviewTest, AReportThatCannotBeReadOpensNoWindow)
{
    // Only the title and the columns of this empty listing are used. Its source is replaced in
    // each half of the test.
    Definicao d = listagem(0);
    d.dados = Dados::consulta(db(), QStringLiteral("SELECT * FROM NAO_EXISTE"));
    // With a source that can't be opened there is no page to show: mostra returns false and one
    // error box gives the reason.
    EXPECT_FALSE(RelatorioPreview::mostra(d));
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown().front().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("NAO_EXISTE")));

    // One that breaks down half-way stays open with what it has and says so.
    class Quebra : public Cursor {
    public:
        bool abre(QString *) override { return true; }
        // Delivers 3000 rows and then fails, late enough that the first page is already shown and
        // the failure arrives while the rest is laid out.
        bool proxima(Linha &l, QString *erro) override
        {
            if (++n > 3000) {
                *erro = QStringLiteral("conexão perdida");
                return false;
            }
            static const auto campos = std::make_shared<const Linha::Campos>(
                Linha::Campos{{QStringLiteral("CODIGO"), 0}, {QStringLiteral("DESCRICAO"), 1}});
            l = Linha(campos, {n, QStringLiteral("X")});
            return true;
        }
        int n = 0;
    };
    d.dados = Dados::cursor([] { return std::make_unique<Quebra>(); });
    // Empties the list of shown dialogs, so that the message checked below can only come from the
    // second report.
    dialogs->clear();
    RelatorioPreview preview(d, OpcoesPreview::percentual(100, false));
    preview.show();
    // The preview counts as finished after a failure as well, otherwise this wait would run into
    // its time limit.
    ASSERT_TRUE(esperaPaginacao(preview));
    QApplication::processEvents();
    EXPECT_GT(preview.documento()->numeroPaginas(), 1);
    EXPECT_EQ(dialogs->last(), QStringLiteral("O relatório ficou incompleto: conexão perdida"));
    EXPECT_TRUE(Ui::text(&preview, QStringLiteral("LblProgresso")).contains(QStringLiteral("incompleto")));
    EscolhaArquivo::setEscolhedor(
        [this](QWidget *, const QString &, const QString &) { return folder() + QStringLiteral("/parcial.pdf"); });
    // Exporting an incomplete report must repeat the message and write nothing, so that a partial
    // file isn't taken for the whole report.
    Ui::click(&preview, QStringLiteral("BtnExportar"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("O relatório ficou incompleto: conexão perdida"));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/parcial.pdf")));
}
