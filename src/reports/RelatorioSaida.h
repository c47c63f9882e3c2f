#pragma once
// Drawing laid-out report pages on a printer, into PDF, HTML and plain-text
// files, and into images for the preview; and the report's values into a
// spreadsheet (.xlsx), rich text (.rtf) and XML.
#include "reports/RelatorioPagina.h"

#include <optional>

class QPrinter;

namespace Relatorio {

// Draws page `indice` (0-based) with the painter's origin at the page's
// top-left corner, on a device of `dpi` dots per inch.
void desenhaPagina(QPainter &painter, const Documento &doc, int indice, double dpi);
// The page as a white image at `dpi`.
QImage imagemDaPagina(const Documento &doc, int indice, double dpi);

enum class Formato { Pdf, Html, Texto, Planilha, Rtf, Xml };

// The export filters offered by every preview: PDF, HTML and plain text
// write the pages; spreadsheet, rich text and XML write the values the
// report laid out (Documento::dados), so they are offered only for reports
// that have them (not for a chart, nor a form put together by hand).
struct Filtro {
    Formato formato;
    QString descricao; // "Arquivo PDF"
    QString padroes;   // "*.pdf"
    QString extensao;  // "pdf"
};
const std::vector<Filtro> &filtros();
// The filters for a document: without values, the page formats only.
std::vector<Filtro> filtros(const Documento &doc);
// True for the formats written from the report's values.
bool formatoDeDados(Formato formato);
// The filters joined for a file dialog, as EscolhaArquivo takes them
// ("Arquivo PDF|*.pdf|Página HTML|*.html;*.htm|Texto|*.txt|...").
QString filtrosDialogo();
QString filtrosDialogo(const Documento &doc);
// The format of a file name by its extension.
std::optional<Formato> formatoDoArquivo(const QString &arquivo);

// Each export writes the whole file or, on a failure or a cancel, leaves no
// file behind. `erro` says why it failed.
//
// A PDF is written in parts of `paginasPorParte` pages, by as many threads
// as the machine has, and the parts are joined into one file: the same
// pages and parts give the same file, however many threads wrote it. A
// report whose drawings run code of its own is written in the caller's
// thread.
constexpr int PaginasPorParte = 100;
bool exportaPdf(const Documento &doc, const QString &arquivo, QString *erro = nullptr, const Progresso &progresso = {},
                int paginasPorParte = PaginasPorParte);
// Lays the rest of the report out and writes it to PDF at the same time (the
// pages are drawn by other threads as they come). A report that stops on an
// error or is cancelled leaves no file.
bool exportaPdf(Paginador &paginador, const QString &arquivo, QString *erro = nullptr, const Progresso &progresso = {},
                int paginasPorParte = PaginasPorParte);
bool exportaHtml(const Documento &doc, const QString &arquivo, QString *erro = nullptr, const Progresso &progresso = {});
bool exportaTexto(const Documento &doc, const QString &arquivo, QString *erro = nullptr, const Progresso &progresso = {});
// The values: one sheet with the letterhead and title on top, the column
// captions bold and frozen, typed cells (amounts and quantities as numbers
// in the report's mask, dates as dates, digit codes as text); cards and
// receipts as label/value rows; label sheets one label a row.
bool exportaPlanilha(const Documento &doc, const QString &arquivo, QString *erro = nullptr,
                     const Progresso &progresso = {});
// Rich text for word processors: a table per report grid, the letterhead
// and title on each page, page breaks where the report breaks.
bool exportaRtf(const Documento &doc, const QString &arquivo, QString *erro = nullptr, const Progresso &progresso = {});
// XML in the shape of reports/relatorio.xsd.
bool exportaXml(const Documento &doc, const QString &arquivo, QString *erro = nullptr, const Progresso &progresso = {});
bool exporta(const Documento &doc, const QString &arquivo, Formato formato, QString *erro = nullptr,
             const Progresso &progresso = {});

// The pages as plain text: each text at the line and column nearest its
// place on the page, pages separated by a form feed.
QString textoSimples(const Documento &doc);
QString html(const Documento &doc);

// Prints the pages (the printer's page range when one was chosen).
bool imprime(const Documento &doc, QPrinter &printer, QString *erro = nullptr, const Progresso &progresso = {});

} // namespace Relatorio
