#pragma once
// Pieces the title screens share: look-up combos of code and text (never
// listing the placeholder rows 0), dd/mm/yyyy date edits (F1 puts today),
// amounts typed with the decimal comma, and the F8 searches of a client
// and of a supplier on the common search dialog.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace CamposTitulo {

// Fills `combo` with an empty item (nothing chosen) and the rows of `sql`
// (code, text), keeping the chosen code when it is still listed.
void preenche(QComboBox *combo, QSqlDatabase db, const QString &sql, const QVariantList &valores = {});
// Chooses `codigo`; a code not listed is looked up with `sqlNome` (its text
// by code) and added when found; 0, empty or unknown choose nothing.
void escolhe(QComboBox *combo, const QVariant &codigo, const QString &sqlNome = QString());
// The chosen code (null when nothing is chosen).
QVariant codigo(const QComboBox *combo);

// A date edit "dd/mm/yyyy" named `nome`; F1 puts today's date.
QLineEdit *data(const QString &nome, QWidget *parent = nullptr);
void mostraData(QLineEdit *edit, const QVariant &data);
// The typed date: null when the edit is blank, invalid when it is not a date.
QVariant leData(const QLineEdit *edit, bool *ok);

// Amounts: shown with two decimals and the comma; read from "1.234,56",
// "1234,56" or "1234.56" (nullopt when it is not a number).
QString moeda(const QVariant &valor);
std::optional<double> leValor(const QString &texto);

// The F8 searches: the chosen client's / supplier's code (nullopt when the
// user gave up or chose nothing; the message when the code is gone).
// `trecho`: the supplier keys include "Consulta por Trecho".
std::optional<int> pesquisaCliente(QWidget *parent);
std::optional<int> pesquisaFornecedor(QWidget *parent, bool trecho);
// The account headings' search by "Código" or "Nome".
std::optional<int> pesquisaEspecificacao(QWidget *parent);

} // namespace CamposTitulo
