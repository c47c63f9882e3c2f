#pragma once
// The one way the sale screens print a stored sale document: the invoice
// form, the text note or the page print, as the document's transaction asks.
// The screens first write what printing changes on the document; this only
// prints.
#include <QString>

class QWidget;

namespace Venda {

// The pre-sale closing's print of document `codOrcamento` over `parent`, by
// its transaction's acronym: "NF" the invoice form (asked first); "PV" the
// text note when PARAMETROS.IMPRIMATRICIAL asks for the matrix printer,
// otherwise the page print, with "Exija a Nota Fiscal..." unless the
// transaction still leaves the stock alone ("ORCAMEN"); any other acronym
// prints nothing. False when nothing was printed or shown.
bool imprimeDocumentoVenda(QWidget *parent, int codOrcamento);

// The invoice form of `codOrcamento`. Mode "N" (the print button) asks
// "Deseja Imprimir Esta Nota?" and sends it to the printer chosen; an empty
// mode (after the NF-e text) only prepares it. False when it was not
// printed.
bool imprimeNotaFiscal(QWidget *parent, int codOrcamento, const QString &modo);

inline const QString ModoImprimir = QStringLiteral("N");
inline const QString PerguntaImprimeNota = QStringLiteral("Deseja Imprimir Esta Nota?");
inline const QString TituloImprimeNota = QStringLiteral("Impressão de Registros...");

} // namespace Venda
