/*
 * Turns typed text into numbers and tests numbers against a Regra, answering with a message that
 * is empty when the value stands. Text goes through le, which parses with numero and then hands
 * the value to recusa; a value that is already a number enters through confere, which uses the
 * same recusa, so both paths refuse alike. The small builders prepare the usual rules, while
 * daColuna derives one from the Firebird catalogue and keeps the column types in a table shared
 * under a mutex.
 */
#include "core/Numero.h"

#include "core/Sql.h"
#include "core/Transaction.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace Numero {
namespace {

const QLocale &brasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// The number as the shop writes it in a message ("120.000.000.000.000",
// "0,125"; "1E+308" when huge).
QString escrito(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    const bool grande = !std::isfinite(v) || std::fabs(v) >= 1e21;
    return brasil().toString(v, grande ? 'g' : 'f', QLocale::FloatingPointShortest);
}

QString limite(double v)
{
    // A whole limit is shown without decimals, any other with two: 100 gives "100", 9999999.99
    // gives "9.999.999,99".
    if (v == std::floor(v))
        return brasil().toString(v, 'f', 0);
    return brasil().toString(v, 'f', 2);
}

QString semValor(const Regra &r)
{
    if (!r.semValor.isEmpty())
        return r.semValor;
    return QStringLiteral("%1: informe um valor maior que zero.").arg(r.rotulo);
}

// More decimals than `casas`: the value times 10^casas is not whole (within
// the double's own rounding of a typed decimal).
bool casasDemais(double v, int casas)
{
    if (casas < 0)
        return false;
    // With 2 decimals, 0.125 becomes 12.5, which is 0.5 away from a whole number and is refused;
    // 1.15 becomes 114.99999999999999, close enough to 115 to pass. Above 1e9 the tolerance grows
    // in proportion to the scaled value, because the spacing between doubles grows too.
    const double x = std::fabs(v) * std::pow(10.0, casas);
    return std::fabs(x - std::round(x)) > 1e-6 * std::max(1.0, x * 1e-9);
}

} // namespace

Regra valor(const QString &rotulo)
{
    Regra r;
    r.rotulo = rotulo;
    r.casas = 2;
    return r;
}

Regra preco(const QString &rotulo)
{
    Regra r;
    r.rotulo = rotulo;
    // Only zero is ruled out here; casas stays at -1, so a unit price may carry any number of
    // decimals.
    r.zero = false;
    return r;
}

Regra quantidade(const QString &rotulo, bool inteira)
{
    Regra r;
    r.rotulo = rotulo;
    r.maximo = MaximoQuantidade;
    r.zero = false;
    r.inteiro = inteira;
    return r;
}

Regra percentual(const QString &rotulo, double maximo)
{
    Regra r;
    r.rotulo = rotulo;
    r.maximo = maximo;
    r.casas = 2;
    return r;
}

Regra inteiro(const QString &rotulo, double maximo)
{
    Regra r;
    r.rotulo = rotulo;
    r.maximo = maximo;
    r.inteiro = true;
    return r;
}

std::optional<double> numero(const QString &texto)
{
    // An amount shown with its currency ("R$ 103,00") or a rate with its
    // sign ("5,00 %") reads as the number.
    QString t = texto.trimmed();
    if (t.startsWith(QLatin1String("R$")))
        t = t.mid(2).trimmed();
    if (t.endsWith(QLatin1Char('%')))
        t = t.chopped(1).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The Brazilian reading has to come first: "1.234" is then 1234. "1234.56" does not fit its
    // groups of three, fails there and is read with a decimal point instead.
    double v = brasil().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<double> numeroDaPesquisa(const QString &texto, bool milharEmGrupos)
{
    static const QRegularExpression comVirgula(QStringLiteral("^[0-9.]*,[0-9]*$"));
    static const QRegularExpression comVirgulaEmGrupos(
        QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3})*,[0-9]*$|^[0-9]*,[0-9]*$"));
    static const QRegularExpression comPonto(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    QString t = texto;
    // "1.234,5" becomes "1234.5" under either pattern. "12.34,5" gives 1234.5 with the loose one
    // and nothing with the grouped one. Without a comma the dot is a decimal point, so "1.234" is
    // 1.234.
    if ((milharEmGrupos ? comVirgulaEmGrupos : comVirgula).match(t).hasMatch())
        t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    else if (!comPonto.match(t).hasMatch())
        return std::nullopt;
    // A lone comma has become a point by now and is caught here as well.
    if (t.isEmpty() || t == QLatin1String("."))
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> aliquota(const QString &texto)
{
    // Not numero(): "12.000" in a rate column is twelve, not twelve thousand.
    QString t = texto.trimmed();
    if (t.isEmpty())
        return 0.0;
    // Since each comma turns into a point, text with both marks such as "1.234,5" ends up with two
    // points and fails to convert.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString recusa(double v, const Regra &r, const QString &digitado)
{
    const QString citado = digitado.trimmed().isEmpty() ? escrito(v) : digitado.trimmed();
    // This test comes first because NaN compares false with everything and would pass the sign,
    // zero and limit tests below.
    if (!std::isfinite(v))
        return QStringLiteral("%1: \"%2\" não é um número válido.").arg(r.rotulo, citado);
    // The order decides the message for a negative value: semValor wins when zero is refused too,
    // then seNegativo, then the usual text. For -1 under quantidade(), which sets neither, the
    // usual text is given.
    if (v < 0 && !r.negativo && !r.zero && !r.semValor.isEmpty())
        return r.semValor; // "not above zero" in the field's own words
    if (v < 0 && !r.negativo && !r.seNegativo.isEmpty())
        return r.seNegativo;
    if (v < 0 && !r.negativo)
        return QStringLiteral("%1: \"%2\" não pode ser negativo.").arg(r.rotulo, citado);
    if (v == 0 && !r.zero)
        return semValor(r);
    // The absolute value is compared, so a rule that takes negatives is limited to -maximo at the
    // other end.
    if (std::fabs(v) > r.maximo)
        return QStringLiteral("%1: \"%2\" passa do limite de %3.").arg(r.rotulo, citado, limite(r.maximo));
    if (r.inteiro && v != std::floor(v))
        return QStringLiteral("%1: \"%2\" deve ser um número inteiro.").arg(r.rotulo, citado);
    if (!r.inteiro && casasDemais(v, r.casas))
        return QStringLiteral("%1: \"%2\" tem mais de %3 casas decimais.").arg(r.rotulo, citado).arg(r.casas);
    return {};
}

Leitura le(const QString &texto, const Regra &r)
{
    Leitura l;
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        // Accepted empty text returns ok() with no valor, so callers must look at valor before
        // using it.
        if (!r.vazio)
            l.recusa = semValor(r);
        return l;
    }
    const std::optional<double> v = numero(t);
    if (!v) {
        l.recusa = QStringLiteral("%1: \"%2\" não é um número válido.").arg(r.rotulo, t);
        return l;
    }
    l.recusa = recusa(*v, r, t);
    if (l.ok())
        l.valor = *v;
    return l;
}

Resultado<> confere(double v, const Regra &r)
{
    const QString m = recusa(v, r);
    if (!m.isEmpty())
        return Recusa{m};
    return {};
}

Resultado<> confereValor(const Dinheiro &v, const QString &rotulo)
{
    // The cents are turned back into reais, 12345 into 123.45, so that the limit and messages are
    // in the same unit as typed amounts.
    return confere(double(v.centavos()) / 100.0, valor(rotulo));
}

Resultado<> confereValores(std::initializer_list<std::pair<std::optional<Dinheiro>, QString>> valores)
{
    for (const auto &[v, rotulo] : valores)
        if (v)
            if (Resultado<> r = confereValor(*v, rotulo); !r)
                return r;
    return {};
}

std::optional<Regra> daColuna(QSqlDatabase db, const QString &tabela, const QString &coluna, const QString &rotulo,
                              bool negativo)
{
    struct Tipo {
        int tipo = 0;
        int precisao = 0;
        int escala = 0;
    };
    static QMutex trava;
    static QHash<QString, std::optional<Tipo>> tipos;
    // The database name is part of the key because the table is shared by all connections of the
    // process, and two databases may declare the same column differently.
    const QString chave = db.databaseName() + QLatin1Char('|') + tabela.toUpper() + QLatin1Char('.') + coluna.toUpper();
    std::optional<Tipo> tipo;
    {
        // The lock is held through the query, so threads asking for the same column at once cause
        // one catalogue read.
        QMutexLocker l(&trava);
        const auto it = tipos.constFind(chave);
        if (it != tipos.constEnd())
            tipo = *it;
        else {
            QSqlQuery q(db);
            q.prepare(QStringLiteral(
                "SELECT F.RDB$FIELD_TYPE, F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE FROM RDB$RELATION_FIELDS RF "
                "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?"));
            q.addBindValue(tabela.toUpper());
            q.addBindValue(coluna.toUpper());
            if (!q.exec())
                return std::nullopt; // not kept: a connection that fails now may answer later
            if (q.next())
                tipo = Tipo{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
            // A column that was not found is kept too, as nothing, and is not looked up again
            // while the program runs.
            tipos.insert(chave, tipo);
        }
    }
    if (!tipo)
        return std::nullopt;
    Regra r;
    r.rotulo = rotulo;
    r.negativo = negativo;
    // Firebird stores the scale as a negative number: -2 means two decimals.
    const int casas = -tipo->escala;
    switch (tipo->tipo) {
    case 10: // FLOAT
    case 27: // DOUBLE PRECISION
        r.maximo = MaximoValor;
        return r;
    case 7:  // SMALLINT
    case 8:  // INTEGER
    case 16: // BIGINT
        if (casas > 0) {
            // NUMERIC/DECIMAL(p, s): the declared digits; a precision the
            // catalogue lacks is the storage's own.
            const int p = tipo->precisao > 0 ? tipo->precisao : (tipo->tipo == 7 ? 4 : tipo->tipo == 8 ? 9 : 18);
            r.casas = casas;
            // NUMERIC(9, 2) gives 10^7 - 0.01 = 9999999.99, the largest value its digits can
            // write.
            r.maximo = std::pow(10.0, p - casas) - std::pow(10.0, -casas);
            return r;
        }
        r.inteiro = true;
        // BIGINT stops at 9e15, just under 2^53, because a double cannot hold every whole number
        // beyond that.
        r.maximo = tipo->tipo == 7 ? 32767.0 : tipo->tipo == 8 ? 2147483647.0 : 9e15;
        return r;
    default:
        return std::nullopt;
    }
}

} // namespace Numero
