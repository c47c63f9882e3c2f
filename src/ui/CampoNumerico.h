#pragma once
// The screen half of a checked number (core/Numero.h): a line edit that
// takes a quantity, price, amount, percentage or rate gets its rule here.
//
//     CampoNumerico::instala(DBEdit18, Numero::quantidade(QStringLiteral("Qtde"), false));
//     ...
//     if (!CampoNumerico::confereTodos(this)) return;   // before OK or a save
//     const std::optional<double> q = CampoNumerico::valor(DBEdit18);
//
// While the text breaks the rule the field is refused: Enter and Tab show the
// message (naming the field) and leave the focus in the field with the text
// selected, however often they are pressed; the field's returnPressed and
// editingFinished are not emitted (its validator holds the text as
// unfinished), so the screen's own handlers never see the value; a dialog's
// default button is not pressed by that Enter. The text can still be typed
// and corrected. confere/confereTodos refuse the same way at a commit point
// (OK, "&Gravar") whatever way the focus left the field.
//
// A managed field carries the property "vendralNumero" (true): tests find
// the numeric fields of a screen by it. The register binding (TabelaDados)
// and the document base (TFrmDocumentoBase) manage every line edit bound to
// a numeric column with the column's rule (Numero::daColuna); a screen
// manages its other numeric fields itself.
#include "core/Numero.h"

#include <QList>
#include <initializer_list>
#include <optional>

class QLineEdit;
class QWidget;

namespace CampoNumerico {

inline const char *const Propriedade = "vendralNumero";

// Puts rule `r` on `edit` (again: replaces the rule).
void instala(QLineEdit *edit, const Numero::Regra &r);
bool gerenciado(const QWidget *w);
std::optional<Numero::Regra> regra(const QWidget *w);

// The field's text by its rule (no message).
Numero::Leitura le(const QLineEdit *edit);
// The value when the field holds a valid one (nothing when empty or refused).
std::optional<double> valor(const QLineEdit *edit);

// True when the field's text stands (or the field is not managed). Otherwise
// shows the refusal over the field's window, brings the field's tab page
// into view, puts the focus back in the field with its text selected and
// returns false.
bool confere(QLineEdit *edit);
// confere() on each of `edits` in order, on tab pages not in view too;
// stops at the first refused.
bool confere(std::initializer_list<QLineEdit *> edits);
bool confere(const QList<QLineEdit *> &edits);
// confere() on every managed field of `janela` that the user can type in
// (visible, enabled, not read-only); stops at the first refused.
bool confereTodos(QWidget *janela);

// The managed fields of `janela` (tests, the commit points).
QList<QLineEdit *> campos(QWidget *janela);

} // namespace CampoNumerico
