#pragma once
// Every text field takes at most the characters of the column it is saved to
// (core/TamanhoTexto.h reads the sizes from the database): a line edit gets
// its maximum length, a memo is cut to the limit as text is typed or pasted,
// an editable combo box limits its line edit. A masked edit keeps the length
// its mask gives. The bound controls get their column's size from their
// binding (TabelaDados, TFrmDocumentoBase); a free field that a screen saves
// to a column is declared here by the screen:
//
//     Form::limitaPelaColuna(EditHistorico, "CONTA", "HISTORICO");
#include <QString>

class QWidget;

namespace Form {

// Limits `campo` to `maximo` characters (a smaller limit it already has
// stays).
void limitaCaracteres(QWidget *campo, int maximo);
// Limits `campo` to the size of `tabela`.`coluna` on the shop database and
// remembers the column (colunaDoCampo). False when the column is not a text
// column of the table or the database is not connected.
bool limitaPelaColuna(QWidget *campo, const QString &tabela, const QString &coluna);
// The limit in characters (0: none) and the column ("TABELA.COLUNA", empty
// when none was declared).
int limiteCaracteres(const QWidget *campo);
QString colunaDoCampo(const QWidget *campo);

} // namespace Form
