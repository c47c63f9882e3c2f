#pragma once
// Rows read by their column maps with the texts of the map trimmed: the
// CHAR columns come padded with blanks, and the forms and rules compare and
// print them without. Texts kept as stored are read apart.
#include "core/Mapeamento.h"

#include <QSqlQuery>
#include <variant>

namespace LeituraAparada {

// The row's texts of the table without the blanks around them (a NULL stays
// a null text).
template <class T>
T aparaTextos(Mapeamento::Tabela<T> tabela, T linha)
{
    for (const Mapeamento::Coluna<T> &c : tabela)
        if (const auto *m = std::get_if<QString T::*>(&c.membro))
            linha.**m = (linha.**m).trimmed();
    return linha;
}

// The query's current row by the table's column names, its texts trimmed.
template <class T>
T daLinha(Mapeamento::Tabela<T> tabela, const QSqlQuery &q, T linha = T())
{
    return aparaTextos<T>(tabela, Mapeamento::daLinha<T>(tabela, q, std::move(linha)));
}

} // namespace LeituraAparada
