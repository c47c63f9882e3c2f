#pragma once
// A table's columns and the members of the typed row that holds them: one
// declared list of column, member and kind, read and bound by column name,
// in place of hand-written maps both ways and positional reads.
//
//     const Mapeamento::Coluna<Linha> Colunas[] = {
//         {"DATA", &Linha::data},
//         {"CCREDITO", &Linha::credito, "Crédito"},   // an amount, named in its refusal
//         {"DESCRICAO", &Linha::descricao, nullptr, Mapeamento::VazioNulo},
//     };
//     Linha l = Mapeamento::daLinha<Linha>(Colunas, q);       // by the query's column names
//     QVariant v = Mapeamento::valor(l, Colunas[1]);           // what is bound (NULL when absent)
//
// The kind is the member's type: a code (int, or optional<int> when the
// column may be NULL), a date (invalid is NULL), an amount (optional
// Dinheiro, read to the nearest cent), a plain number (optional<double>) or
// a text (a null text is NULL; with VazioNulo an empty one too).
#include "core/Dinheiro.h"
#include "core/Recusa.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cmath>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace Mapeamento {

enum Nulo { NuloSoNulo, VazioNulo };

template <class T>
struct Coluna {
    using Membro = std::variant<int T::*, std::optional<int> T::*, QDate T::*, std::optional<Dinheiro> T::*,
                                std::optional<double> T::*, QString T::*>;
    const char *nome;
    Membro membro;
    // An amount's name in the message that refuses it (the column's when none).
    const char *rotulo = nullptr;
    Nulo nulo = NuloSoNulo;
};

template <class T>
using Tabela = std::span<const Coluna<T>>;

inline bool ehNulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

// The value bound to the column: NULL of the column's type when the member
// holds nothing.
template <class T>
QVariant valor(const T &linha, const Coluna<T> &c)
{
    return std::visit(
        [&](auto membro) -> QVariant {
            const auto &v = linha.*membro;
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, int>)
                return v;
            else if constexpr (std::is_same_v<V, std::optional<int>>)
                return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
            else if constexpr (std::is_same_v<V, QDate>)
                return v.isValid() ? QVariant(v) : QVariant(QMetaType(QMetaType::QDate));
            else if constexpr (std::is_same_v<V, std::optional<Dinheiro>>)
                return v ? v->paraBanco() : QVariant(QMetaType(QMetaType::Double));
            else if constexpr (std::is_same_v<V, std::optional<double>>)
                return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
            else {
                const bool nulo = c.nulo == VazioNulo ? v.isEmpty() : v.isNull();
                return nulo ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v);
            }
        },
        c.membro);
}

// Puts a stored value (NULL included) into the member.
template <class T>
void poe(T &linha, const Coluna<T> &c, const QVariant &v)
{
    std::visit(
        [&](auto membro) {
            auto &m = linha.*membro;
            using V = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<V, int>)
                m = v.toInt();
            else if constexpr (std::is_same_v<V, std::optional<int>>)
                m = ehNulo(v) ? std::nullopt : std::optional<int>(v.toInt());
            else if constexpr (std::is_same_v<V, QDate>)
                m = v.toDate();
            else if constexpr (std::is_same_v<V, std::optional<Dinheiro>>)
                m = ehNulo(v) ? std::nullopt : std::optional<Dinheiro>(Dinheiro::doBanco(v));
            else if constexpr (std::is_same_v<V, std::optional<double>>)
                m = ehNulo(v) ? std::nullopt : std::optional<double>(v.toDouble());
            else
                m = ehNulo(v) ? QString() : v.toString();
        },
        c.membro);
}

template <class T>
const Coluna<T> *coluna(Tabela<T> tabela, QStringView nome)
{
    for (const Coluna<T> &c : tabela)
        if (nome.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The columns of a row map (a column missing from the map reads as NULL).
template <class T>
T doRegistro(Tabela<T> tabela, const QVariantMap &m, T linha = T())
{
    for (const Coluna<T> &c : tabela)
        poe(linha, c, m.value(QLatin1String(c.nome)));
    return linha;
}

template <class T>
QVariantMap registro(Tabela<T> tabela, const T &linha)
{
    QVariantMap m;
    for (const Coluna<T> &c : tabela)
        m.insert(QLatin1String(c.nome), valor(linha, c));
    return m;
}

// Reads the rows of one query by its column names, found once: columns the
// statement does not select keep what the row handed in holds.
template <class T>
class Leitor {
public:
    Leitor(Tabela<T> tabela, const QSqlQuery &q)
    {
        const QSqlRecord r = q.record();
        for (const Coluna<T> &c : tabela)
            if (const int i = r.indexOf(QLatin1String(c.nome)); i >= 0)
                m_colunas.push_back({&c, i});
    }
    T operator()(const QSqlQuery &q, T linha = T()) const
    {
        for (const auto &[c, i] : m_colunas)
            poe(linha, *c, q.value(i));
        return linha;
    }

private:
    std::vector<std::pair<const Coluna<T> *, int>> m_colunas;
};

// The query's current row, by its column names.
template <class T>
T daLinha(Tabela<T> tabela, const QSqlQuery &q, T linha = T())
{
    return Leitor<T>(tabela, q)(q, std::move(linha));
}

// An amount a column cannot keep to the cent (beyond Dinheiro::MaximoCentavos
// either way) is refused, naming its field; any other column passes.
template <class T>
Resultado<> confereValor(const T &linha, const Coluna<T> &c)
{
    const auto *m = std::get_if<std::optional<Dinheiro> T::*>(&c.membro);
    if (!m || !(linha.**m))
        return {};
    const qint64 centavos = (linha.**m)->centavos();
    if (centavos <= Dinheiro::MaximoCentavos && centavos >= -Dinheiro::MaximoCentavos)
        return {};
    return Recusa{QStringLiteral("%1: \"%2\" passa do limite de %3.")
                      .arg(QString::fromUtf8(c.rotulo ? c.rotulo : c.nome), (linha.**m)->texto(),
                           Dinheiro::deCentavos(Dinheiro::MaximoCentavos).texto())};
}

// The first amount of the row that confereValor refuses.
template <class T>
Resultado<> confereValores(Tabela<T> tabela, const T &linha)
{
    for (const Coluna<T> &c : tabela)
        if (Resultado<> r = confereValor(linha, c); !r)
            return r;
    return {};
}

} // namespace Mapeamento
