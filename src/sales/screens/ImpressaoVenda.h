#pragma once
// The one way the sale screens print a stored sale document: the invoice
// form, the text note or the page print, as the document's transaction asks.
// The screens first write what printing changes on the document; this only
// prints.
class QWidget;

namespace Venda {

// Prints document `codOrcamento` over `parent`. Until the printouts exist it
// says so and returns false.
bool imprimeDocumentoVenda(QWidget *parent, int codOrcamento);

inline constexpr const char *ImpressaoIndisponivel =
    "A impressão de notas e pré-vendas ainda não está disponível nesta instalação.";

} // namespace Venda
