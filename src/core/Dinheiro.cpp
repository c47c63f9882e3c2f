/*
 * Converts money between doubles, database columns, typed text and whole cents, and formats it for
 * display. Amounts that arrive as doubles pass through one rounding function, which also enforces
 * the limit of MaximoCentavos; typed text is parsed as digits and never becomes a double. A
 * conversion that can fail returns an empty optional, which doCalculo() turns into a DbError for
 * callers that cannot go on without the amount.
 */
#include "core/Dinheiro.h"

#include "core/Transaction.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <cmath>

namespace {

// x in cents (already scaled), to a whole cent. A value within a millionth
// of a cent of a half counts as the half: 0.125 * 100 is 12.499999… in a
// double, and the shop means 12.5.
std::optional<qint64> arredondaCentavos(double x, Dinheiro::Arredonda modo)
{
    // Comes first because converting a NaN or an out-of-range double to qint64 is undefined.
    if (!std::isfinite(x) || std::fabs(x) > double(Dinheiro::MaximoCentavos))
        return std::nullopt;
    // floor() goes down for negatives too, so the fraction is never negative: -12.5 gives -13 and
    // 0.5.
    const double baixo = std::floor(x);
    const double fracao = x - baixo;
    double r;
    // On a half, 12.5 gives 12 with MeioPar and 13 with MeioParaLonge; -12.5 gives -12 and -13.
    // For a negative value the floor is already the one farther from zero.
    if (std::fabs(fracao - 0.5) < 1e-6) {
        if (modo == Dinheiro::Arredonda::MeioPar)
            r = std::fmod(baixo, 2.0) == 0.0 ? baixo : baixo + 1.0;
        else
            r = x < 0 ? baixo : baixo + 1.0;
    } else {
        r = std::round(x);
    }
    return qint64(r);
}

} // namespace

std::optional<Dinheiro> Dinheiro::deReais(double reais, Arredonda modo)
{
    // The product may fall just short of a half: 1.005 * 100 is 100.49999999999999, which the
    // tolerance still treats as 100.5.
    return deCentavos(reais * 100.0, modo);
}

std::optional<Dinheiro> Dinheiro::deCentavos(double centavos, Arredonda modo)
{
    const auto c = arredondaCentavos(centavos, modo);
    return c ? std::optional<Dinheiro>(Dinheiro(*c)) : std::nullopt;
}

// Never fails: an amount that is not finite or exceeds the limit reads as zero, just as NULL does.
Dinheiro Dinheiro::doBanco(const QVariant &coluna)
{
    if (coluna.isNull() || !coluna.isValid())
        return {};
    bool ok = false;
    const double v = coluna.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return {};
    const auto c = arredondaCentavos(v * 100.0, Arredonda::MeioParaLonge);
    return c ? Dinheiro(*c) : Dinheiro();
}

std::optional<Dinheiro> Dinheiro::doTexto(const QString &texto, bool aceitaNegativo)
{
    QString t = texto.trimmed();
    if (t.startsWith(QLatin1String("R$")))
        t = t.mid(2).trimmed();
    bool negativo = false;
    if (aceitaNegativo && t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t = t.mid(1).trimmed();
    }
    // Dots are accepted only as complete thousands groups: "1.234" is 1234 reais, while "1.23" and
    // "12.34" match nothing.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString inteiros = m.captured(1);
    inteiros.remove(QLatin1Char('.'));
    // Fourteen digits times 100 still fit in a qint64, so the sum below cannot overflow before it
    // is compared with the limit.
    if (inteiros.size() > 14)
        return std::nullopt;
    QString dec = m.captured(2);
    // Pads on the right, since one decimal means tenths: "3,5" becomes 3 and "50", or 350 cents.
    while (dec.size() < 2)
        dec += QLatin1Char('0');
    const qint64 c = inteiros.toLongLong() * 100 + dec.toLongLong();
    if (c > MaximoCentavos)
        return std::nullopt;
    return Dinheiro(negativo ? -c : c);
}

Dinheiro Dinheiro::doCalculo(const std::optional<Dinheiro> &calculado, const QString &oQue)
{
    if (!calculado)
        throw DbError(QStringLiteral("%1: os valores gravados não dão um valor em dinheiro (passam do limite de "
                                     "90.000.000.000.000,00 ou não são números).")
                          .arg(oQue));
    return *calculado;
}

QVariant Dinheiro::paraBanco() const { return QVariant(reais()); }

QString Dinheiro::texto() const
{
    // The sign is put back at the end. Dividing a negative amount directly would lose it below one
    // real: -50 cents has 0 whole reais but must show as "-0,50".
    const qint64 a = m_centavos < 0 ? -m_centavos : m_centavos;
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The cents are padded to two digits, so 1205 shows as "12,05".
    const QString t = br.toString(a / 100) + QLatin1Char(',') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return m_centavos < 0 ? QLatin1Char('-') + t : t;
}

QString Dinheiro::textoDe(double reais)
{
    if (const std::optional<Dinheiro> d = deReais(reais, Arredonda::MeioParaLonge))
        return d->texto();
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br.toString(reais, 'g', QLocale::FloatingPointShortest);
}

// Same steps as texto(), but QString::number() adds no thousands dots: 123456 cents gives
// "1234,56".
QString Dinheiro::textoSemMilhar() const
{
    const qint64 a = m_centavos < 0 ? -m_centavos : m_centavos;
    const QString t = QString::number(a / 100) + QLatin1Char(',') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return m_centavos < 0 ? QLatin1Char('-') + t : t;
}

// Multiplies the cents rather than the reais, so the product needs no further scaling before it is
// rounded. The result is empty when it leaves the allowed range.
std::optional<Dinheiro> Dinheiro::vezes(double fator, Arredonda modo) const
{
    return deCentavos(double(m_centavos) * fator, modo);
}

QVector<Dinheiro> Dinheiro::divide(int partes, Resto resto) const
{
    QVector<Dinheiro> r;
    if (partes < 1)
        return r;
    // Truncating division keeps the parts of a negative amount negative, and
    // the leftover cents the amount's own sign.
    const qint64 cada = m_centavos / partes;
    r.fill(Dinheiro(cada), partes);
    // One part takes the whole remainder: 10 cents in 4 parts is 2, 2, 2 and 4. For -100,00 in 3,
    // each part is -3333 cents and the remainder of -1 makes the last -3334.
    r[resto == Resto::NaUltima ? partes - 1 : 0].m_centavos += m_centavos - cada * partes;
    return r;
}
