#pragma once
// The till's print of a stored sale document, chosen by its transaction's
// acronym from the back office's printouts (sales/document/screens):
// - "PV" or "OR" with PARAMETROS.IMPRIMATRICIAL set (and not "NAO"): the
//   text note sent to the matrix printer, then, when PARAMETROS.MENSAGEMFINAL
//   is "SIM" and the user wants it, its conference copy printed too;
// - "PV" or "OR" otherwise: the page print's preview, with "Exija a Nota
//   Fiscal..." unless the transaction leaves the stock alone ("ORCAMEN");
// - "NF": the invoice form in mode `modo` ("N" asks, then prints; empty
//   only prepares it);
// - anything else: nothing.
// The sale screen's print grant is the caller's.
#include <QString>

class QWidget;

namespace Pdv {

enum class ImpressaoVenda {
    Nenhuma,
    NotaTexto,    // the matrix note (and perhaps its conference copy)
    Pagina,       // the page print's preview
    NotaFiscal,   // the invoice form
};

// What the till prints for a document of acronym `sigla` with the switch
// IMPRIMATRICIAL `matricial`.
ImpressaoVenda impressaoDaVenda(const QString &sigla, const QString &matricial);

// Prints document `codigo` over `parent`; what it chose (Nenhuma also when
// the document cannot be read, the reason shown).
ImpressaoVenda imprimeVendaPdv(QWidget *parent, int codigo, const QString &modo);

} // namespace Pdv
