/*
 * Builds a fixed-width record by appending to one string: the constructor puts in the type, the
 * field methods add padded text in call order and return the object for chaining, and fecha hands
 * over the result once its length fits the layout. A value that cannot be written goes through
 * falha, which throws, so a half-built record does not leave the chain. The free functions read
 * query rows by column name, turn values into comparable text and filter text for file names.
 */
#include "pos/fiscalfiles/logic/RegistroPaf.h"

#include "core/Sql.h"

#include <QSqlRecord>
#include <cmath>

namespace Pdv {

RegistroPaf::RegistroPaf(const QString &tipo, const QString &documento) : m_tipo(tipo), m_documento(documento)
{
    m_linha = tipo;
}

void RegistroPaf::falha(const QString &campo, const QString &motivo) const
{
    QString onde = QStringLiteral("Registro %1").arg(m_tipo);
    if (!m_documento.isEmpty())
        onde += QStringLiteral(" (%1)").arg(m_documento);
    // The field methods call falha with no return after it: they rely on this throw to keep the
    // lines below from running.
    throw ErroRegistroPaf{QStringLiteral("%1, campo %2: %3.\nO arquivo não foi gerado.").arg(onde, campo, motivo)};
}

RegistroPaf &RegistroPaf::fixo(const QString &t)
{
    m_linha += t;
    return *this;
}

RegistroPaf &RegistroPaf::texto(const QString &t, int largura)
{
    // Cut first and padded after, so the field is exactly largura characters for any text, even an
    // empty one.
    QString v = t.left(largura);
    // A line break inside a field would split the record.
    for (QChar &c : v)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    m_linha += v.leftJustified(largura, QLatin1Char(' '));
    return *this;
}

RegistroPaf &RegistroPaf::centavos(qint64 c, int largura, const QString &campo)
{
    const bool negativo = c < 0;
    const QString digitos = QString::number(negativo ? -c : c);
    // The sign takes one position: -1234 in 8 positions gives "-0001234", and in 4 it is refused,
    // since 3 are left for its 4 digits.
    const int cabem = negativo ? largura - 1 : largura;
    if (digitos.size() > cabem)
        falha(campo, QStringLiteral("o valor %1 não cabe em %2 posições").arg(QString::number(double(c) / 100.0, 'f', 2)).arg(largura));
    m_linha += (negativo ? QStringLiteral("-") : QString()) + digitos.rightJustified(cabem, QLatin1Char('0'));
    return *this;
}

RegistroPaf &RegistroPaf::valor(double reais, int largura, const QString &campo)
{
    // The bound keeps reais * 100 within about 9.0e17, inside a qint64; NaN and infinity are kept
    // out because llround has no defined result for them.
    if (!std::isfinite(reais) || std::fabs(reais) > 9.0e15)
        falha(campo, QStringLiteral("valor inválido"));
    return centavos(std::llround(reais * 100.0), largura, campo); // half away from zero
}

RegistroPaf &RegistroPaf::contagem(qint64 n, int largura, const QString &campo)
{
    if (n < 0)
        falha(campo, QStringLiteral("número negativo (%1)").arg(n));
    const QString d = QString::number(n);
    if (d.size() > largura)
        falha(campo, QStringLiteral("o número %1 não cabe em %2 posições").arg(d).arg(largura));
    m_linha += d.rightJustified(largura, QLatin1Char('0'));
    return *this;
}

RegistroPaf &RegistroPaf::contagemTexto(const QString &t, int largura, const QString &campo)
{
    const QString v = t.trimmed();
    bool ok = !v.isEmpty();
    for (QChar c : v)
        ok = ok && c.isDigit() && c.unicode() < 128;
    if (!ok)
        falha(campo, QStringLiteral("\"%1\" não é um número").arg(t));
    QString d = v;
    // Leading zeros go before the width test, so "000123" fits 4 positions as "0123"; the last
    // digit stays, so "000" becomes "0".
    while (d.size() > 1 && d.front() == QLatin1Char('0'))
        d.remove(0, 1);
    if (d.size() > largura)
        falha(campo, QStringLiteral("o número %1 não cabe em %2 posições").arg(d).arg(largura));
    m_linha += d.rightJustified(largura, QLatin1Char('0'));
    return *this;
}

RegistroPaf &RegistroPaf::digitos(const QString &t, int largura, const QString &campo)
{
    // Separators are dropped and other characters refused: "012.345.678-90" in 14 positions
    // becomes "00001234567890".
    QString d;
    for (QChar c : t) {
        if (c.isDigit() && c.unicode() < 128)
            d += c;
        else if (!QStringLiteral(" ./-").contains(c))
            falha(campo, QStringLiteral("\"%1\" não é um número").arg(t));
    }
    while (d.size() > 1 && d.front() == QLatin1Char('0'))
        d.remove(0, 1);
    if (d.size() > largura)
        falha(campo, QStringLiteral("o número %1 não cabe em %2 posições").arg(t.trimmed()).arg(largura));
    m_linha += d.rightJustified(largura, QLatin1Char('0'));
    return *this;
}

RegistroPaf &RegistroPaf::data(const QDate &d, const QString &campo)
{
    if (!d.isValid())
        falha(campo, QStringLiteral("data vazia ou inválida"));
    m_linha += d.toString(QStringLiteral("yyyyMMdd"));
    return *this;
}

QString RegistroPaf::fecha(int largura) const
{
    // fixo adds its text unmeasured, so a wrong literal or a forgotten field shows up here. The
    // type counts in the width.
    if (m_linha.size() != largura)
        falha(QStringLiteral("(registro)"),
              QStringLiteral("o registro tem %1 caracteres e o leiaute pede %2").arg(m_linha.size()).arg(largura));
    return m_linha;
}

QString textoExibido(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3.
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

QVector<LinhaPaf> linhasPaf(QSqlDatabase db, const QString &sql, const QVariantList &valores)
{
    QVector<LinhaPaf> r;
    QSqlQuery q = Sql::consulta(db, sql, valores);
    const QSqlRecord campos = q.record();
    auto nomes = std::make_shared<QHash<QString, int>>();
    // Of two columns with the same name, the first one wins.
    for (int i = 0; i < campos.count(); ++i)
        if (!nomes->contains(campos.fieldName(i)))
            nomes->insert(campos.fieldName(i), i);
    while (Sql::proxima(q)) {
        LinhaPaf l{nomes, {}};
        l.valores.reserve(campos.count());
        for (int i = 0; i < campos.count(); ++i)
            l.valores.append(q.value(i));
        r.append(std::move(l));
    }
    return r;
}

QString soLetrasEDigitos(const QString &t)
{
    QString r;
    // The ASCII limit also drops accented letters.
    for (QChar c : t)
        if (c.unicode() < 128 && c.isLetterOrNumber())
            r += c;
    return r;
}

} // namespace Pdv
