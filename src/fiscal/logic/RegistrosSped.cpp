/*
 * Builds the lines of a period from the fiscal memory in one pass, each line assembled from a list
 * of fields by one helper. While the reductions in the period are walked, the tax of the T totals
 * is summed, and that sum feeds the closing E110. The opening and closing records are written even
 * when no reduction falls in the period, with zero amounts in E110.
 */
#include "fiscal/logic/RegistrosSped.h"

namespace Ecf::RegistrosSped {

namespace {

// The sign is taken off first because integer division would lose it for small amounts: -5 / 100
// is 0, while this gives -0,05.
QString valor(qint64 centavos)
{
    const QString sinal = centavos < 0 ? QStringLiteral("-") : QString();
    const qint64 c = centavos < 0 ? -centavos : centavos;
    return sinal + QString::number(c / 100) + QLatin1Char(',') + QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
}

// An empty string still takes its place between two bars, so unused fields must be passed for the
// later ones to keep their positions.
QString registro(const QStringList &campos)
{
    return QLatin1Char('|') + campos.join(QLatin1Char('|')) + QLatin1Char('|');
}

QString data(QDate d)
{
    return d.toString(QStringLiteral("ddMMyyyy"));
}

// ICMS of an amount at a rate in hundredths of a percent (1700 = 17 %).
qint64 icms(qint64 centavos, int aliquota)
{
    // Adding 5000, half the divisor, rounds to the nearest centavo: 333 at 1700 is 566100, plus
    // 5000 is 571100, which gives 57.
    return (centavos * aliquota + 5000) / 10000;
}

} // namespace

QStringList efd(const Estado &e, QDate de, QDate ate, const QString &empresa, const QString &municipio)
{
    QStringList l;
    l << registro({QStringLiteral("0000"), QStringLiteral("008"), QStringLiteral("0"), data(de), data(ate),
                   empresa.trimmed(), e.id.cnpj, QString(), QString(), e.id.ie, municipio.trimmed(), QString(),
                   QString(), QStringLiteral("B"), QStringLiteral("1")});
    l << registro({QStringLiteral("C400"), QStringLiteral("2D"), e.id.modelo, e.id.serie, e.id.numeroCaixa});
    qint64 debitos = 0;
    for (const Reducao &r : e.memoriaFiscal) {
        if (r.movimento < de || r.movimento > ate)
            continue;
        l << registro({QStringLiteral("C405"), data(r.movimento), QString::number(r.cro), QString::number(r.crz),
                       QString::number(r.coo), valor(r.grandeTotal.centavos()), valor(r.vendaBruta.centavos())});
        // The C490 lines are held back here so that they follow the whole group of C420 lines of
        // the same reduction.
        QStringList analiticos;
        // Numbers the T totals of one reduction, starting again at 01 for the next. Zero totals
        // are skipped before the count moves, so the numbers have no gaps.
        int n = 0;
        for (auto it = r.totais.begin(); it != r.totais.end(); ++it) {
            const QString &k = it.key();
            const qint64 c = it.value().centavos();
            if (c == 0)
                continue;
            if (k.startsWith(QLatin1Char('T'))) {
                const int aliquota = k.mid(1).toInt();
                ++n;
                const QString indice = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
                // The first T1700 total becomes 01T1700, with 01 repeated as a field of its own.
                l << registro({QStringLiteral("C420"), indice + QLatin1Char('T') + k.mid(1), valor(c), indice,
                               QString()});
                const qint64 imposto = icms(c, aliquota);
                // The already rounded tax is added, so E110 agrees with the sum of the C490 lines.
                debitos += imposto;
                // The rate is in hundredths of a percent, so the money formatter also suits it:
                // 1700 prints as 17,00.
                analiticos << registro({QStringLiteral("C490"), QStringLiteral("000"), QStringLiteral("5102"),
                                        valor(aliquota), valor(c), valor(c), valor(imposto), QString()});
            } else if (k == QLatin1String("F") || k == QLatin1String("I") || k == QLatin1String("N")) {
                l << registro({QStringLiteral("C420"), k + QLatin1Char('1'), valor(c), QString(), QString()});
                const QString cst = k == QLatin1String("F") ? QStringLiteral("060")
                                    : k == QLatin1String("I") ? QStringLiteral("040")
                                                              : QStringLiteral("041");
                // These totals carry their amount but a zero rate, base and tax, and add nothing
                // to debitos.
                analiticos << registro({QStringLiteral("C490"), cst,
                                        k == QLatin1String("F") ? QStringLiteral("5405") : QStringLiteral("5102"),
                                        valor(0), valor(c), valor(0), valor(0), QString()});
            } else if (k == QLatin1String("CANC")) {
                l << registro({QStringLiteral("C420"), QStringLiteral("Can-T"), valor(c), QString(), QString()});
            } else if (k == QLatin1String("DESC")) {
                l << registro({QStringLiteral("C420"), QStringLiteral("DT"), valor(c), QString(), QString()});
            }
        }
        l << analiticos;
    }
    l << registro({QStringLiteral("E100"), data(de), data(ate)});
    // No credits or deductions are written, so the same sum stands as debit, balance and tax due.
    l << registro({QStringLiteral("E110"), valor(debitos), valor(0), valor(0), valor(0), valor(0), valor(0), valor(0),
                   valor(0), valor(0), valor(debitos), valor(0), valor(debitos), valor(0), valor(0)});
    return l;
}

} // namespace Ecf::RegistrosSped
