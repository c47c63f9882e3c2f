#pragma once
// A month of the generated shop made ready for its fiscal files, as the
// shop itself does it: the month's invoices issued through the back
// office's NF-e text (those it accepts get their key and the figures the
// text writes back), and each till's printer lines for the SPED Fiscal
// file, the ones the fiscal menu's daily import stores in table SPED,
// written from the day's fiscal coupons and Z reduction so that they add up:
// each C420 is the sum of its C425 items, each C490 the sum of the C420s of
// its CST, CFOP and rate, and C405's gross sale the sum of its C420s.
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

namespace Bancada {

struct NotasEmitidas {
    int emitidas = 0;
    QStringList recusadas; // "number: why" of the invoices the text refused
};

// The invoices (transaction "NF") of [de, ate], closed as invoices (STATUS
// "NotaFiscal") and issued by the back office's NF-e text of company 1 with
// a key of their own. Throws DbError.
NotasEmitidas emiteNotasFiscais(QSqlDatabase db, QDate de, QDate ate);

// The printer lines of every till and day of [de, ate] that had a Z
// reduction (60M row); the number of rows written. Throws DbError.
int linhasImpressoraSped(QSqlDatabase db, QDate de, QDate ate);

} // namespace Bancada
