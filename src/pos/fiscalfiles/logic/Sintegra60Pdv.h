#pragma once
// The Sintegra 60 data of the till: the rows of TCONTASP that hold, per Z
// reduction, one 60M row (the printer's counters, gross sales and grand
// total) and 60A rows (the day's amount per tax totalizer). Two writers:
//
// - the Bematech import after a Z: the library writes its 60M and 60A
//   reports of the last reduction (labels from column 1, values ending at
//   column 52) to MFD/RETORNO.TXT, copied to SINT_M.TXT and SINT_A.TXT, and
//   its last-reduction data give the S60_R2 columns;
// - the Daruma import: the 60M/60A lines of the library's SINTEGRA.TXT, by
//   fixed positions.
//
// Both read and check the whole input first and then, in one transaction,
// replace the rows of the same printer (serial) and day: importing the same
// reduction again leaves one 60M row and one set of 60A rows. A file that is
// missing, foreign, cut short or holds a field that is not a number is
// refused with the reason and changes nothing.
#include "core/Recusa.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <functional>

class Transaction;

namespace Ecf {
class BematechApi;
class Delay;
} // namespace Ecf

namespace Pdv {

// One TCONTASP row: its S60_ columns and EMISSAO.
struct Linha60 {
    QVariantMap colunas;
    QString registro() const { return colunas.value(QStringLiteral("S60_REGISTRO")).toString(); }
    QString serie() const { return colunas.value(QStringLiteral("S60_SERIE")).toString(); }
    QString data() const { return colunas.value(QStringLiteral("S60_DATA")).toString(); }
};

struct Dados60 {
    QVector<Linha60> linhas; // 60M first, then its 60A rows
    QDate movimento;         // the day of the (last) 60M row
};

// The movement date of the last Bematech 60M report read, "dd/mm/yyyy"
// (empty until one was read): the fiscal menu's period when it was not
// typed.
QString &DataMovimento60M();

// The Bematech reports, as read from SINT_M.TXT and SINT_A.TXT (one text
// per line; the report's column n at index n - 1). One 60M
// row and one 60A row per totalizer above zero; the S60_R2 columns are not
// set here.
Resultado<Dados60> leRelatorios60Bematech(const QStringList &mestre, const QStringList &analitico);

// The 60M and 60A lines of a Daruma SINTEGRA.TXT whose day lies in
// [de, ate]; the file's other records are passed over.
Resultado<Dados60> leSintegraDaruma(const QStringList &linhas, QDate de, QDate ate);

// Replaces, inside `tx`, the rows of each serial and day in `dados` by its
// rows. Returns how many were written.
int gravaDados60(Transaction &tx, const Dados60 &dados);

// The lines of a text file as the printer libraries write it (one byte per
// character, CR LF or LF); false when it cannot be read.
bool leArquivoTexto(const QString &caminho, QStringList &linhas);

// The Bematech import after a Z reduction: asks the library for the two
// reports and the last reduction's data, and stores them. Returns the
// movement date read (also kept in DataMovimento60M). `delay` may be null;
// `status` hears which report is read ("Gerando Sintegra Tipo 60 M", "...
// 60 A").
Resultado<QDate> importaSintegra60Bematech(QSqlDatabase db, Ecf::BematechApi &api, Ecf::Delay *delay = nullptr,
                                           const std::function<void(const QString &)> &status = {});

// The Daruma import of `arquivo` (the library's SINTEGRA.TXT) for the days
// [de, ate]. Returns the rows written.
Resultado<int> importaSintegraDaruma(QSqlDatabase db, const QString &arquivo, QDate de, QDate ate);

} // namespace Pdv
