#pragma once
// The till's SPED Fiscal file (EFD ICMS/IPI) for a period: blocks 0, C, D,
// E, G, H, 1 and 9, one record a line, "|" before and after every field.
//
// What goes in: the invoices ("NF") sold in the period and the fiscal
// goods-inward notes with their lines, their clients and suppliers (0150),
// the products they moved (0200) and the current stock of those products
// (H005/H010); the fiscal-coupon records C400 to C490 and the coupons' ICMS
// debit come from the printer's lines the fiscal menu imported day by day
// into table SPED.
//
// Rules kept here:
// - amounts are summed in cents and written with a decimal comma;
// - the products moved in the period are kept in memory (nothing is written
//   to the database: two runs never interfere);
// - 0200 and H010 come once per product; C190 once per CST, CFOP and rate of
//   a document, summed over its lines;
// - the printer's lines come in a stated order: by till number, then by day,
//   a day's lines in the order the import stored them; one C400 per printer
//   (consecutive days of the same printer share it);
// - every record has the field count of the layout, and every line written
//   is counted in its block's closing record, in 9900 and in 9999;
// - a value that would break the file (a "|" or a line break inside a
//   field, a participant's CPF/CNPJ that is neither, a rate that is not a
//   number, an NF-e key that is not 44 digits) stops the run with a message
//   naming the document and the field;
// - a document's levels agree: each C190 is the sum of its C170 lines (of
//   its CST, CFOP and rate) and the C100's amounts the sums of its C190s.
//   An invoice line's value, discount, ICMS base and ICMS are those its NF-e
//   text prints (the text's own routine works them out), an inward note's
//   line's come from its own figures. A document whose stored base or ICMS
//   (VAL_PAGO, TOTAL_ICMS) differs from its lines' is written as its lines
//   say and named in the end message;
// - an invoice without an NF-e key never reached the authorities: it is
//   left out of the file (with its client and products, when nothing else
//   brings them) and named in the end message.
#include "core/Recusa.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

namespace Pdv {

// The layout version of record 0000, from "vendral.ini" [SPED] VERSAO; "008"
// when unset. The records written are those of that layout (periods of 2014).
QString versaoLeiauteSped();

// The identification typed on the SPED screen.
struct IdentificacaoSped {
    // 0000 without the period: version, finality, company name, CNPJ, CPF,
    // UF, state registration, municipality code, municipal registration,
    // SUFRAMA, profile, activity.
    QStringList registro0000;
    // 0005: trade name, CEP, street, number, complement, district, phone,
    // fax, e-mail.
    QStringList registro0005;
    // 0100: accountant, CPF, CRC, CNPJ, CEP, street, number, complement,
    // district, phone, fax, e-mail, municipality code.
    QStringList registro0100;
};

// The lines of the file (without line ends) of [de, ate] for the session's
// company `empresa` (its NFECODCID decides the Simples Nacional CST). The
// documents the end message names (left out, or written as their lines
// say) go to `avisos`, one line each.
Resultado<QStringList> geraSpedFiscal(QSqlDatabase db, QDate de, QDate ate, int empresa,
                                      const IdentificacaoSped &id, QStringList *avisos = nullptr);

// The end message of a run: `texto`, then the first `maximo` of `avisos`
// and how many more there are.
QString mensagemFinalSped(const QString &texto, const QStringList &avisos, int maximo = 20);

// The number of fields of a record of the layout, its code included; 0 for
// a code the layout does not have.
int camposRegistroSped(const QString &registro);

// The file's name: "000003", the first 15 characters of the printer's
// serial number, the month and year of `dia` (mmyy) and "SPED.TXT".
QString nomeArquivoSped(const QString &serie, QDate dia);

} // namespace Pdv
