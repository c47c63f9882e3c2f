#pragma once
// The goods-inward note print: the company's letterhead, the note's header
// (control number, supplier with address, date, invoice number, CFOP,
// carrier, freight), one line per item with the product's location, the
// totals, the note's remarks and the signature line. Offered by "Con&firmar
// Dados " of the goods-inward screen.
#include "reports/RelatorioPagina.h"

#include <QSqlDatabase>

namespace ImpressaoEntrada {

inline const QString Titulo = QStringLiteral("============== Entrada de Mercadorias =============");

// The report of note `codEntrada`. Throws DbError when the note cannot be read.
Relatorio::Definicao definicao(QSqlDatabase db, int codEntrada);

// The pieces the sale prints share with this one: a bold caption with its
// value beside it, and a total right-aligned against `direita` (the line
// `y` moves down one line).
void rotuloValor(std::vector<Relatorio::Elemento> &banda, double x, double y, double largura, const QString &rotulo,
                 const QString &valor);
void total(std::vector<Relatorio::Elemento> &banda, double direita, double &y, const QString &rotulo,
           const QString &valor);

} // namespace ImpressaoEntrada
