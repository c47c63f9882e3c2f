/*
 * Supplies the cash closing with the day's ORCAMENTO rows and with the total of amounts given as
 * text.
 */
#include "pos/logic/FechamentoCaixa.h"

#include "core/Sql.h"

namespace FechamentoCaixa {

QVector<Linha> vendasDoDia(QSqlDatabase db, const QDate &dia)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT NRCUPOM, VALORINICIAL, TIPOVENDA, VENDEDOR FROM ORCAMENTO "
                                               "WHERE DATA = ? ORDER BY DATA"),
                                {dia});
    QVector<Linha> linhas;
    while (Sql::proxima(q))
        linhas.push_back({q.value(0).toString(), Dinheiro::doBanco(q.value(1)), q.value(2).toString(),
                          q.value(3).toString()});
    return linhas;
}

// Keeps only digits and commas before parsing, so "R$ 1.234,56" becomes "1234,56". A text that
// still does not parse, such as an empty one, adds zero instead of stopping the sum.
Dinheiro somaTextos(const QStringList &textos)
{
    Dinheiro soma;
    for (const QString &t : textos) {
        QString filtrado;
        for (const QChar c : t) {
            if (c.isDigit() || c == QLatin1Char(','))
                filtrado += c;
        }
        soma += Dinheiro::doTexto(filtrado).value_or(Dinheiro());
    }
    return soma;
}

} // namespace FechamentoCaixa
