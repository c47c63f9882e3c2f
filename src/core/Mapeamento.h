#pragma once
// One declared mapping between a table's columns and a typed struct's
// members: a table of column, member and kind, read and written by the same
// two functions instead of a hand-written map each way.
//
//     const Mapeamento::Coluna<Linha> ColunasLinha[] = {
//         {"COD_ID", &Linha::id, Mapeamento::Chave},   // 0: no key yet (NULL)
//         {"QUANTIDADE", &Linha::quantidade},
//         {"VALOR_TOTAL", &Linha::valorTotal},          // money to the cent
//     };
//     QVariantMap colunas = Mapeamento::colunas(linha, ColunasLinha);
//     Linha l = Mapeamento::de<Linha>(registro, ColunasLinha);
//
// The kind follows the member's type: an int (NULL read as 0), an int that
// may be absent (std::optional<int>, NULL both ways), a double, a text (a
// null text is NULL), a date (an invalid date is NULL) and money
// (core/Dinheiro.h, written as the column's decimal). A key (Chave) writes 0
// as NULL.
#include "core/Dinheiro.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <span>
#include <variant>

namespace Mapeamento {

enum Tipo { Valor, Chave };

template <class T>
struct Coluna {
    using Membro = std::variant<int T::*, std::optional<int> T::*, double T::*, QString T::*, QDate T::*,
                                Dinheiro T::*>;
    const char *nome;
    Membro membro;
    Tipo tipo = Valor;
};

namespace detalhe {
inline bool nulo(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}
template <class>
inline constexpr bool sempreFalso = false;
} // namespace detalhe

// The value column `c` of `v` is written as.
template <class T>
QVariant valor(const T &v, const Coluna<T> &c)
{
    return std::visit(
        [&](auto membro) -> QVariant {
            const auto &x = v.*membro;
            using M = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<M, int>)
                return c.tipo == Chave && x <= 0 ? QVariant() : QVariant(x);
            else if constexpr (std::is_same_v<M, std::optional<int>>)
                return x ? QVariant(*x) : QVariant();
            else if constexpr (std::is_same_v<M, double>)
                return QVariant(x);
            else if constexpr (std::is_same_v<M, QString>)
                return x.isNull() ? QVariant() : QVariant(x);
            else if constexpr (std::is_same_v<M, QDate>)
                return x.isValid() ? QVariant(x) : QVariant();
            else if constexpr (std::is_same_v<M, Dinheiro>)
                return x.paraBanco();
            else
                static_assert(detalhe::sempreFalso<M>);
        },
        c.membro);
}

// Column `c` of `v` set from the stored value `dado`.
template <class T>
void define(T &v, const Coluna<T> &c, const QVariant &dado)
{
    std::visit(
        [&](auto membro) {
            auto &x = v.*membro;
            using M = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<M, int>)
                x = dado.toInt();
            else if constexpr (std::is_same_v<M, std::optional<int>>)
                x = detalhe::nulo(dado) ? std::nullopt : std::optional<int>(dado.toInt());
            else if constexpr (std::is_same_v<M, double>)
                x = dado.toDouble();
            else if constexpr (std::is_same_v<M, QString>)
                x = dado.toString();
            else if constexpr (std::is_same_v<M, QDate>)
                x = dado.toDate();
            else if constexpr (std::is_same_v<M, Dinheiro>)
                x = Dinheiro::doBanco(dado);
            else
                static_assert(detalhe::sempreFalso<M>);
        },
        c.membro);
}

// Every column of the table, column -> value.
template <class T>
QVariantMap colunas(const T &v, std::span<const Coluna<T>> tabela)
{
    QVariantMap m;
    for (const Coluna<T> &c : tabela)
        m.insert(QString::fromLatin1(c.nome), valor(v, c));
    return m;
}

// The typed value of the columns in `m` (a column not in `m` reads as NULL).
template <class T>
T de(const QVariantMap &m, std::span<const Coluna<T>> tabela)
{
    T v{};
    for (const Coluna<T> &c : tabela)
        define(v, c, m.value(QLatin1String(c.nome)));
    return v;
}

// The typed value of the query's current row: the table's columns the
// statement selected, found by name (the others keep their defaults).
template <class T>
T daLinha(const QSqlQuery &q, std::span<const Coluna<T>> tabela, T v = T{})
{
    const QSqlRecord r = q.record();
    for (const Coluna<T> &c : tabela) {
        const int i = r.indexOf(QLatin1String(c.nome));
        if (i >= 0)
            define(v, c, q.value(i));
    }
    return v;
}

// The table's column names, in its order.
template <class T>
QStringList nomes(std::span<const Coluna<T>> tabela)
{
    QStringList l;
    for (const Coluna<T> &c : tabela)
        l << QString::fromLatin1(c.nome);
    return l;
}

} // namespace Mapeamento
