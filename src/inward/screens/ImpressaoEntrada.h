#pragma once
// The goods-inward note print: the company's letterhead, the note's header
// (control number, supplier with address, date, invoice number, CFOP,
// carrier, freight), one line per item with the product's location, the
// totals, the note's remarks and the signature line. Offered by "Con&firmar
// Dados " of the goods-inward screen.
#include "core/Recusa.h"
#include "reports/RelatorioPagina.h"

#include <QSqlDatabase>

namespace ImpressaoEntrada {

inline const QString Titulo = QStringLiteral("============== Entrada de Mercadorias =============");

// The report of note `codEntrada`; refused when the note is gone (another
// workstation deleted it).
Resultado<Relatorio::Definicao> definicao(QSqlDatabase db, int codEntrada);

} // namespace ImpressaoEntrada
