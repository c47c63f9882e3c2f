#pragma once
// The PAF movement file of the till's fiscal printer ("Movimento por ECF"):
// for a period, R01 (the printer and the program), an R02 per Z reduction
// (60M row of this till), its R03 per totalizer above zero (the 60A rows of
// the same printer and day), an R04 and an R07 per fiscal coupon of this
// till (paid, or cancelled by the printer: "Cancelada" with its CCF) and an
// R05 per coupon line. A record whose live row differs from its
// copy in the PAF mirror tables, or has no copy there, carries "?" in its
// model field: the mirrors of R02 to R07 (R002, R004, ITENS_R004) are first
// brought up to date with what the programs wrote (EspelhosPaf.h), so a
// record shows "?" only for data another tool changed. Every value is bound;
// the till is compared as a number.
#include "core/Recusa.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

namespace Pdv {

inline constexpr int LarguraR01 = 310, LarguraR02 = 101, LarguraR03 = 72, LarguraR04 = 191, LarguraR05 = 268,
                     LarguraR07 = 106;

// The records, in the file's order. A value that does not fit its field is
// refused with the document and field named (nothing is to be written).
// Throws DbError.
Resultado<QStringList> registrosMovimentoEcf(QSqlDatabase principal, QSqlDatabase parametros, QDate de, QDate ate);

// "030904" + characters 7 to 20 of the printer's serial (letters and digits
// only) + `hoje` as ddmmyyyy + ".txt".
QString nomeArquivoMovimento(const QString &serieEcf, QDate hoje);

} // namespace Pdv
