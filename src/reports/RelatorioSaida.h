#pragma once
// Drawing laid-out report pages on a printer, into PDF, HTML and plain-text
// files, and into images for the preview.
#include "reports/RelatorioPagina.h"

#include <optional>

class QPrinter;

namespace Relatorio {

// Draws page `indice` (0-based) with the painter's origin at the page's
// top-left corner, on a device of `dpi` dots per inch.
void desenhaPagina(QPainter &painter, const Documento &doc, int indice, double dpi);
// The page as a white image at `dpi`.
QImage imagemDaPagina(const Documento &doc, int indice, double dpi);

enum class Formato { Pdf, Html, Texto };

// The export filters offered by every preview. Of the main window's filters
// (spreadsheet, PDF, rich text, XML, plain text, HTML) these are the ones
// written here; see docs/architecture.md for the others.
struct Filtro {
    Formato formato;
    QString descricao; // "Arquivo PDF"
    QString padroes;   // "*.pdf"
    QString extensao;  // "pdf"
};
const std::vector<Filtro> &filtros();
// The filters joined for a file dialog, as EscolhaArquivo takes them
// ("Arquivo PDF|*.pdf|Página HTML|*.html;*.htm|Texto|*.txt").
QString filtrosDialogo();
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
bool exporta(const Documento &doc, const QString &arquivo, Formato formato, QString *erro = nullptr,
             const Progresso &progresso = {});

// The pages as plain text: each text at the line and column nearest its
// place on the page, pages separated by a form feed.
QString textoSimples(const Documento &doc);
QString html(const Documento &doc);

// Prints the pages (the printer's page range when one was chosen).
bool imprime(const Documento &doc, QPrinter &printer, QString *erro = nullptr, const Progresso &progresso = {});

} // namespace Relatorio
