#pragma once
// The pre-sale note for the matrix printer: condensed print, 106 characters
// a line, every text at a fixed column, a 13-line header on every page (the
// company's lines, the print date and page in a box, the document and the
// client), one line per item and the totals after the last. The page length
// in lines is the main window's "Confp.ini" setting. After the note the shop
// may print a conference copy for picking the goods: the same document with
// the products' locations instead of prices.
#include "reports/RelatorioTexto.h"
#include "sales/document/logic/ImpressosVenda.h"

#include <QDate>

class QWidget;

namespace NotaTexto {

constexpr int Largura = 106;
constexpr int LinhasCabecalho = 13;

inline const QString Titulo = QStringLiteral("Vendral - Emissão Pré Venda");
inline const QString PerguntaConferencia = QStringLiteral("Deseja Imprimir Comprovante de Conferência ?");
inline const QString TituloConferencia = QStringLiteral("[VENDRAL] - Impressão de Comprovante.");
inline const QString NotaConferencia = QStringLiteral("* NOTA CONFERENCIA *");

// The note of `d` printed on `impressao`; `conferencia` the copy without prices.
Relatorio::RelatorioTexto nota(const ImpressosVenda::Documento &d, bool conferencia, int linhasPorPagina,
                               const QDate &impressao);

// Prints the note of `d`: its preview (from which it goes to the printer)
// and, when PARAMETROS.MENSAGEMFINAL is "SIM" and the user wants it, the
// conference copy's.
void imprime(QWidget *parent, const ImpressosVenda::Documento &d);

} // namespace NotaTexto
