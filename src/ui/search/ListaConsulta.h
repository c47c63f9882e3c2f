#pragma once
// Combo boxes bound to look-up lists (core/Listas.h). A screen binds each of
// its look-up combos once to a statement and how it shows the rows, then
// refreshes them whenever it needs the rows as they are now (when it is shown,
// after a register saved a row, when the combo opens):
//
//     ListaConsulta::liga(DBLookupTipoConta, Listas::tiposConta(), {.vazio = true});
//     ListaConsulta::liga(DBLookupBanco, Listas::bancos(), {.vazio = true});
//     ...
//     ListaConsulta::atualiza({DBLookupTipoConta, DBLookupBanco}, this);
//
// A refresh reads every statement once (combos bound to the same statement
// share its rows), empties each combo, puts its rows back and chooses its
// current item as the binding says. A list that cannot be read leaves its
// combo as it was.
#include "core/Listas.h"

#include <QList>
#include <QPair>

class QComboBox;
class QWidget;

namespace ListaConsulta {

// What a combo shows as its current item after a refresh.
enum class Atual {
    Mantem,           // the key it had when still listed; else the empty entry, or nothing
    MantemOuPrimeiro, // the key it had (nothing when it is gone); the first row when it had none
    Nenhum,           // nothing chosen
    Ultimo,           // the last row
    Livre,            // as filling leaves it (the first item): the screen chooses afterwards
};

// How an item keeps the key (the first column) of its row.
enum class Chave {
    Valor,        // as read
    Texto,        // as text, so that a code of any numeric type finds it
    TextoAparado, // as text without the blanks around it
    Nenhuma,      // no key: a list of texts
};

struct Opcoes {
    // An empty first entry without a key, standing for "nothing chosen".
    bool vazio = false;
    Atual atual = Atual::Mantem;
    Chave chave = Chave::Valor;
    // The column shown.
    int texto = 1;
    // Further columns kept with each item: (column, item data role).
    QList<QPair<int, int>> papeis{};
};

// Binds `combo` to the rows of `consulta`; binding it again replaces the
// statement (new values) and the options. Nothing is read until a refresh.
// Returns `combo`, so that a screen can bind and refresh in one statement.
QComboBox *liga(QComboBox *combo, const Listas::Consulta &consulta, const Opcoes &opcoes = {});

// Refreshes the bound combos of `combos` from the shop database, in order
// (without a data module there is nothing to read: they stay as they are).
// Throws DbError at the first list that cannot be read (the ones before it
// are refreshed, the rest left as they were).
void atualiza(const QList<QComboBox *> &combos);
// The same, showing the database's text over `pai` for each list that cannot
// be read and going on with the others; false when any failed.
bool atualiza(const QList<QComboBox *> &combos, QWidget *pai);

} // namespace ListaConsulta
