#pragma once
// The walk over a program's screens: every registered screen is opened and
// each of its numeric fields is given numbers no field may take; each must be
// refused with a message (Enter and Tab alike, the text left for the user to
// correct) and nothing may be written to the shop database.
//
// A numeric field is a line edit that carries the checked number
// (ui/CampoNumerico.h, property "vendralNumero"): the register binding and
// the document base give it to every line edit bound to a numeric column,
// the screens to their other quantities, prices, amounts and rates. A line
// edit with another numeric validator (QIntValidator, QDoubleValidator) is
// listed apart, so that none slips by unchecked.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

namespace PasseioNumerico {

// What the walk types into each field.
const QStringList &Impossiveis();

struct Relatorio {
    QStringList telas;          // the screens opened
    int campos = 0;             // numeric fields walked
    QStringList falhas;         // "screen/field: value: what went wrong"
    QStringList semVerificacao; // line edits with a numeric validator of their own
};

// Every line of the shop database, table by table: equal before and after
// means nothing was written.
QString fotografia(QSqlDatabase db);

// Every file under `pasta` (hidden ones and subfolders too), relative and
// sorted: equal before and after means no file was written or left there.
QStringList arquivosSob(const QString &pasta);

// The numeric fields of `tela`, and the line edits with another numeric validator.
QList<QLineEdit *> camposNumericos(QWidget *tela);
QList<QLineEdit *> outrosNumericos(QWidget *tela);

// Opens each registered screen (its instance freed afterwards), walks its
// numeric fields and reports. Message boxes are answered "no" while it runs.
Relatorio percorreTelas(QSqlDatabase db, QWidget *pai);

} // namespace PasseioNumerico
