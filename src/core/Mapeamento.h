#pragma once
// A table's columns and the members of the typed row that holds them: one
// declared list of column, member and kind, read and bound by column name,
// in place of hand-written maps both ways and positional reads.
//
//     const Mapeamento::Coluna<Linha> Colunas[] = {
//         {"COD_ID", &Linha::id, Mapeamento::Chave},      // 0: no key yet (NULL)
//         {"DATA", &Linha::data},
//         {"CCREDITO", &Linha::credito, "Crédito"},         // an amount, named in its refusal
//         {"DESCRICAO", &Linha::descricao, nullptr, Mapeamento::VazioNulo},
//     };
//     Linha l = Mapeamento::daLinha<Linha>(Colunas, q);       // by the query's column names
//     Linha a = Mapeamento::daLinhaAparada<Linha>(Colunas, q); // the same, its texts trimmed
//     QVariant v = Mapeamento::valor(l, Colunas[1]);           // what is bound (NULL when absent)
//     QVariantMap m = Mapeamento::registro<Linha>(Colunas, l); // column -> value
//
// The kind is the member's type: a code (int; a key, Chave, writes 0 as
// NULL), a code that may be NULL (optional<int>), a date (invalid is NULL),
// money (Dinheiro, or optional<Dinheiro> when the column may be NULL; read
// to the nearest cent), a plain number (double, or optional<double>) or a
// text (a null text is NULL; with VazioNulo an empty one too).
#include "core/Dinheiro.h"
#include "core/Recusa.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace Mapeamento {

enum Nulo { NuloSoNulo, VazioNulo };
enum Tipo { Valor, Chave };

template <class T>
struct Coluna {
    using Membro = std::variant<int T::*, std::optional<int> T::*, QDate T::*, Dinheiro T::*,
                                std::optional<Dinheiro> T::*, double T::*, std::optional<double> T::*,
                                QString T::*>;
    template <class M>
    constexpr Coluna(const char *n, M T::*m) : nome(n), membro(m)
    {
    }
    template <class M>
    constexpr Coluna(const char *n, M T::*m, Tipo t) : nome(n), membro(m), tipo(t)
    {
    }
    template <class M>
    constexpr Coluna(const char *n, M T::*m, const char *r, Nulo nu = NuloSoNulo)
        : nome(n), membro(m), rotulo(r), nulo(nu)
    {
    }

    const char *nome;
    Membro membro;
    // An amount's name in the message that refuses it (the column's when none).
    const char *rotulo = nullptr;
    Nulo nulo = NuloSoNulo;
    Tipo tipo = Valor;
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
                return c.tipo == Chave && v <= 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v);
            else if constexpr (std::is_same_v<V, std::optional<int>>)
                return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
            else if constexpr (std::is_same_v<V, QDate>)
                return v.isValid() ? QVariant(v) : QVariant(QMetaType(QMetaType::QDate));
            else if constexpr (std::is_same_v<V, Dinheiro>)
                return v.paraBanco();
            else if constexpr (std::is_same_v<V, std::optional<Dinheiro>>)
                return v ? v->paraBanco() : QVariant(QMetaType(QMetaType::Double));
            else if constexpr (std::is_same_v<V, double>)
                return QVariant(v);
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
            else if constexpr (std::is_same_v<V, Dinheiro>)
                m = Dinheiro::doBanco(v);
            else if constexpr (std::is_same_v<V, std::optional<Dinheiro>>)
                m = ehNulo(v) ? std::nullopt : std::optional<Dinheiro>(Dinheiro::doBanco(v));
            else if constexpr (std::is_same_v<V, double>)
                m = v.toDouble();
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

// The table's column names, in its order.
template <class T>
QStringList nomes(Tabela<T> tabela)
{
    QStringList l;
    for (const Coluna<T> &c : tabela)
        l << QString::fromLatin1(c.nome);
    return l;
}

// The columns of a row map (a column missing from the map reads as NULL).
template <class T>
T doRegistro(Tabela<T> tabela, const QVariantMap &m, T linha = T())
{
    for (const Coluna<T> &c : tabela)
        poe(linha, c, m.value(QLatin1String(c.nome)));
    return linha;
}

// Every column of the table, column -> value.
template <class T>
QVariantMap registro(Tabela<T> tabela, const T &linha)
{
    QVariantMap m;
    for (const Coluna<T> &c : tabela)
        m.insert(QLatin1String(c.nome), valor(linha, c));
    return m;
}

// How a reader hands over the texts it reads: as stored, or without the
// blanks around them (CHAR columns come padded, and most forms and rules
// compare and print them without; a NULL stays a null text).
enum Textos { TextosGuardados, TextosAparados };

// Reads the rows of one query by its column names, found once: columns the
// statement does not select keep what the row handed in holds.
template <class T>
class Leitor {
public:
    Leitor(Tabela<T> tabela, const QSqlQuery &q, Textos textos = TextosGuardados) : m_textos(textos)
    {
        const QSqlRecord r = q.record();
        for (const Coluna<T> &c : tabela)
            if (const int i = r.indexOf(QLatin1String(c.nome)); i >= 0)
                m_colunas.push_back({&c, i});
    }
    T operator()(const QSqlQuery &q, T linha = T()) const
    {
        for (const auto &[c, i] : m_colunas) {
            poe(linha, *c, q.value(i));
            if (m_textos == TextosAparados)
                if (const auto *m = std::get_if<QString T::*>(&c->membro))
                    linha.**m = (linha.**m).trimmed();
        }
        return linha;
    }

private:
    std::vector<std::pair<const Coluna<T> *, int>> m_colunas;
    Textos m_textos;
};

// Every row of a query as typed rows (the columns found once).
template <class T>
QList<T> linhas(Tabela<T> tabela, QSqlQuery &q)
{
    QList<T> r;
    const Leitor<T> le(tabela, q);
    while (q.next())
        r.append(le(q));
    return r;
}

// The columns of `tabela` from column `de` of `q`'s current row into
// `linha`, for a statement that selects the table's columns in its order (a
// SELECT built from nomes): no lookup of the columns by name, which costs the
// driver a trip to the database each time. Returns the column after them.
template <class T>
int preenche(T &linha, Tabela<T> tabela, const QSqlQuery &q, int de)
{
    for (const Coluna<T> &c : tabela)
        poe(linha, c, q.value(de++));
    return de;
}

// The query's current row, by its column names.
template <class T>
T daLinha(Tabela<T> tabela, const QSqlQuery &q, T linha = T())
{
    return Leitor<T>(tabela, q)(q, std::move(linha));
}

// The query's current row, by its column names, its texts trimmed.
template <class T>
T daLinhaAparada(Tabela<T> tabela, const QSqlQuery &q, T linha = T())
{
    return Leitor<T>(tabela, q, TextosAparados)(q, std::move(linha));
}

// An amount a column cannot keep to the cent (beyond Dinheiro::MaximoCentavos
// either way) is refused, naming its field; any other column passes.
template <class T>
Resultado<> confereValor(const T &linha, const Coluna<T> &c)
{
    std::optional<Dinheiro> d;
    if (const auto *m = std::get_if<std::optional<Dinheiro> T::*>(&c.membro))
        d = linha.**m;
    else if (const auto *m2 = std::get_if<Dinheiro T::*>(&c.membro))
        d = linha.**m2;
    if (!d)
        return {};
    const qint64 centavos = d->centavos();
    if (centavos <= Dinheiro::MaximoCentavos && centavos >= -Dinheiro::MaximoCentavos)
        return {};
    return Recusa{QStringLiteral("%1: \"%2\" passa do limite de %3.")
                      .arg(QString::fromUtf8(c.rotulo ? c.rotulo : c.nome), d->texto(),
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
