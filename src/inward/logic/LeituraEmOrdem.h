#pragma once
// Reading a row by a declared column table (core/Mapeamento.h) from a
// statement that selects the table's columns in its order, as a SELECT
// built from Mapeamento::nomes does: no lookup of the columns by name, which
// costs the driver a trip to the database each time (a note's every item
// and product is read by one statement of its own).
#include "core/Mapeamento.h"

#include <QSqlQuery>

namespace LeituraEmOrdem {

// The columns of `tabela` from column `de` of `q`'s current row into
// `linha`; returns the column after them.
template <class T>
int preenche(T &linha, Mapeamento::Tabela<T> tabela, const QSqlQuery &q, int de)
{
    for (const Mapeamento::Coluna<T> &c : tabela)
        Mapeamento::poe(linha, c, q.value(de++));
    return de;
}

} // namespace LeituraEmOrdem
