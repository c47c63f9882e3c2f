#pragma once
// Every row of a query as typed rows, read through the table's declared
// columns (found once for the whole query).
#include "core/Mapeamento.h"

#include <QList>
#include <QSqlQuery>

namespace Cadastros {

template <class T>
QList<T> linhas(Mapeamento::Tabela<T> tabela, QSqlQuery &q)
{
    QList<T> r;
    const Mapeamento::Leitor<T> le(tabela, q);
    while (q.next())
        r.append(le(q));
    return r;
}

} // namespace Cadastros
