#pragma once
// The emulated printer's detail memory (its MFD): every document it issued
// (coupons, cancellations, readings, reductions, non-fiscal documents) with
// its COO, date and printed lines. The roll (BobinaEcf.h) already keeps
// every printed line, in order and across restarts, so the history is read
// from it: a document begins at the header the printer prints for it (the
// rule line, brand and model, CNPJ, IE, then the date, time and COO) and
// runs until the next header. The MFD mirror, the binary downloads and the
// Ato COTEPE 17/04 file are all built from this history and from the fiscal
// memory.
#include "fiscal/logic/EstadoEcf.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Ecf {

struct DocumentoMfd {
    int coo = 0;
    QDate data;
    QString hora;      // hh:mm:ss
    QString titulo;    // "CUPOM FISCAL", "LEITURA X", ...
    QStringList linhas;
};

// The documents of the roll's lines, in the order they were issued.
QVector<DocumentoMfd> documentosMfd(const QStringList &bobina);

// An interval of the MFD: by date (inclusive) or by COO (inclusive).
struct IntervaloMfd {
    bool porCoo = false;
    QDate de, ate;
    int cooDe = 0, cooAte = 0;
    bool contem(const DocumentoMfd &d) const;
    // "DD/MM/AAAA A DD/MM/AAAA" or "COO 000012 A 000015".
    QString texto() const;
};

// The mirror of the MFD: a heading with the printer and the interval, then
// every document of the interval as printed.
QStringList espelhoMfd(const Estado &estado, const QStringList &bobina, const IntervaloMfd &intervalo);

// The MFD file in the record kinds of the Ato COTEPE 17/04 layout, one
// fixed-width record a line: E01 the printer (serial, brand, model, kind),
// E02 the user (CNPJ, IE), E12 each Z reduction of the interval (serial,
// CRZ, COO, CRO, movement date, gross sales in cents), E14 each coupon of
// the interval (serial, COO, date, time), E16 each other document (serial,
// COO, date, time, title).
QStringList atoCotepeMfd(const Estado &estado, const QStringList &bobina, const IntervaloMfd &intervalo);

// Where the Bematech library leaves the Ato COTEPE file, inside the
// program's MFD folder: "TDM" + serial + "97771_" + start + "_" + end, each
// part reduced to its letters and digits, ".txt".
QString nomeAtoCotepeBematech(const QString &serie, const QString &inicial, const QString &final);

} // namespace Ecf
