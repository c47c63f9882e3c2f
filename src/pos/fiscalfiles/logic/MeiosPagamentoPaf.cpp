/*
 * Adds up what one till took in a period and lays the sums out as report lines. The typed interval
 * and till number are checked first, and a bad one ends in a refusal before the database is read.
 * Then the supplies, the sales per tender and the change are read for the company and the dates,
 * the rows of other tills are dropped in C++, and the sums are kept as Dinheiro. The lines are
 * appended in a fixed order that soImpressas relies on, since it counts the period and the
 * supplies as the first two.
 */
#include "pos/fiscalfiles/logic/MeiosPagamentoPaf.h"

#include "core/Dinheiro.h"
#include "core/Sql.h"

#include <QMap>

namespace Pdv {

namespace MeiosPagamentoInterno {

// The century is put in before parsing because Qt reads a two-digit year as 19yy: "150324" becomes
// "15032024", 15 March 2024. Anything but six digits gives an invalid date, which the caller tests
// for.
QDate dataIntervaloMeios(const QString &t)
{
    const QString v = t.trimmed();
    if (v.size() != 6)
        return QDate();
    for (QChar c : v)
        if (!c.isDigit())
            return QDate();
    return QDate::fromString(v.left(4) + QStringLiteral("20") + v.mid(4), QStringLiteral("ddMMyyyy"));
}

// Two decimals and a comma.
QString valorMeios(Dinheiro d)
{
    // The sign is set aside before dividing: -5 centavos must give "-0,05", and -5 / 100 is 0,
    // which would lose the minus.
    const qint64 c = d.centavos();
    const qint64 a = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char(',')
           + QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

// Compared as numbers, so "001" and "1" are the same till. An empty or non-numeric value belongs
// to no till.
bool mesmoCaixa(const QVariant &v, int caixa)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok && n == caixa;
}

} // namespace MeiosPagamentoInterno

Resultado<RelatorioMeiosPagamento> relatorioMeiosPagamento(QSqlDatabase db, const QString &inicio,
                                                           const QString &fim, const QString &caixaTexto, int empresa)
{
    using namespace MeiosPagamentoInterno;
    if (inicio.trimmed().isEmpty() || fim.trimmed().isEmpty())
        return Recusa{QStringLiteral("Campo de intervalos Não Pode Ser Vazio"), QStringLiteral("Edit3")};
    const QDate de = dataIntervaloMeios(inicio), ate = dataIntervaloMeios(fim);
    // When both dates are bad the first one is reported, and the field named is the one whose text
    // is quoted.
    if (!de.isValid() || !ate.isValid())
        return Recusa{QStringLiteral("Informe as datas do intervalo como ddmmaa (\"%1\" não é uma data).")
                          .arg(de.isValid() ? fim : inicio),
                      de.isValid() ? QStringLiteral("Edit4") : QStringLiteral("Edit3")};
    // Equal dates pass and give a one-day period.
    if (de > ate)
        return Recusa{QStringLiteral("A data inicial do intervalo (\"%1\") é posterior à data final (\"%2\").")
                          .arg(inicio.trimmed(), fim.trimmed()),
                      QStringLiteral("Edit4")};
    bool ok = false;
    const int caixa = caixaTexto.trimmed().toInt(&ok);
    // Without this stop a failed conversion would leave caixa at 0 and the report would gather the
    // rows of a till 0.
    if (!ok)
        return Recusa{QStringLiteral("O número do caixa no PAF (\"%1\") não está configurado.").arg(caixaTexto)};

    RelatorioMeiosPagamento r;
    r.linhas << QStringLiteral("Periodo_: ") + de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
                    + ate.toString(QStringLiteral("dd/MM/yyyy"));

    Dinheiro suprimento;
    {
        QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT CCREDITO, CX_PAF_NUM_CAIXA FROM CAIXA WHERE "
                                                       "CX_PAF_TIPO = 'C' AND DATA BETWEEN ? AND ? AND CODEMPRESA = ?"),
                                    {de, ate, empresa});
        while (Sql::proxima(q))
            if (mesmoCaixa(q.value(1), caixa))
                suprimento += Dinheiro::doBanco(q.value(0));
    }
    r.linhas << QStringLiteral("Suprimento    ") + valorMeios(suprimento);

    // Each fiscal document once, under its tender, when a sale plan names
    // that tender. A coupon cancelled (F4 on the open coupon, F12, or a
    // cancel after its close) paid nothing, and gave no change back.
    QMap<int, Dinheiro> porFinalizadora;
    QList<int> ordem;
    Dinheiro troco;
    {
        // EXISTS keeps a sale single even when several sale plans name its tender, where a join
        // would add it once per plan. COALESCE keeps sales with a null STATUS, which a bare <>
        // would drop.
        QSqlQuery q = Sql::consulta(
            db,
            QStringLiteral("SELECT O.PAF_COD_FINALIZADORA, O.VALORINICIAL, O.DESCONTO, O.PAF_NUM_CAIXA FROM ORCAMENTO O "
                           "JOIN TIPODOCUMENTO D ON D.CODIGO = O.CODDOCUMENTO WHERE O.IMPRESSAO = 'NF' AND "
                           "D.FISCAL = 'S' AND O.DATA BETWEEN ? AND ? AND O.CODEMPRESA = ? AND "
                           "COALESCE(O.STATUS, '') <> 'Cancelada' AND EXISTS (SELECT 1 "
                           "FROM TIPOVENDA T WHERE T.COD_FINALIZADORA = O.PAF_COD_FINALIZADORA) "
                           "ORDER BY O.PAF_COD_FINALIZADORA"),
            {de, ate, empresa});
        while (Sql::proxima(q)) {
            if (!mesmoCaixa(q.value(3), caixa))
                continue;
            const int f = q.value(0).toInt();
            if (!porFinalizadora.contains(f))
                ordem << f;
            // The discount comes off here: 100,00 with 10,00 off adds 90,00 to the tender.
            porFinalizadora[f] += Dinheiro::doBanco(q.value(1)) - Dinheiro::doBanco(q.value(2));
        }
        QSqlQuery t = Sql::consulta(db,
                                    QStringLiteral("SELECT VAL_TROCO, PAF_NUM_CAIXA FROM ORCAMENTO WHERE DATA BETWEEN ? "
                                                   "AND ? AND CODEMPRESA = ? AND COALESCE(STATUS, '') <> "
                                                   "'Cancelada'"),
                                    {de, ate, empresa});
        while (Sql::proxima(t))
            if (mesmoCaixa(t.value(1), caixa))
                troco += Dinheiro::doBanco(t.value(0));
    }
    static const char *const nomes[] = {"Dinheiro", "Cartao", "Cheque", "Prazo"};
    Dinheiro total;
    for (int f : std::as_const(ordem)) {
        // nomes is indexed by f - 1, so this range must follow its size and order. Other tenders
        // get no line and stay out of the total.
        if (f < 1 || f > 4)
            continue;
        const Dinheiro v = porFinalizadora.value(f);
        total += v;
        // Tender 1 with 90,00 gives "001 Dinheiro 90,00".
        r.linhas << QStringLiteral("%1 %2 ").arg(f, 3, 10, QLatin1Char('0')).arg(QString::fromLatin1(nomes[f - 1]))
                        + valorMeios(v);
    }
    // The change has its own line and is not taken off the grand total.
    r.linhas << QStringLiteral("TROCO    ") + valorMeios(troco);
    r.linhas << QStringLiteral("TOTAL_GERAL: ") + valorMeios(total);
    r.linhas << Sql::valor(db, QStringLiteral("SELECT FIRST 1 PAF_EAD FROM NEXT")).toString();
    return r;
}

} // namespace Pdv
