/*
 * Reads one day's ORCAMENTO rows into plain structs and, separately, adds up amounts that a caller
 * already holds as displayed text, so a screen can total what it shows without a second query.
 */
#include "pos/day/logic/FechamentoCaixa.h"

#include "core/Mapeamento.h"
#include "core/Sql.h"

namespace FechamentoCaixa {

namespace {

// These names match the SELECT list in vendasDoDia; a new field of Linha needs both.
const Mapeamento::Coluna<Linha> ColunasVendaDoDia[] = {
    {"NRCUPOM", &Linha::cupom},
    {"VALORINICIAL", &Linha::valor},
    {"TIPOVENDA", &Linha::tipoVenda},
    {"VENDEDOR", &Linha::vendedor},
};

} // namespace

QVector<Linha> vendasDoDia(QSqlDatabase db, const QDate &dia)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT NRCUPOM, VALORINICIAL, TIPOVENDA, VENDEDOR FROM ORCAMENTO "
                                               "WHERE DATA = ? ORDER BY DATA"),
                                {dia});
    QVector<Linha> linhas;
    const Mapeamento::Leitor<Linha> le(ColunasVendaDoDia, q);
    while (Sql::proxima(q))
        linhas.push_back(le(q));
    return linhas;
}

Dinheiro somaTextos(const QStringList &textos)
{
    Dinheiro soma;
    for (const QString &t : textos) {
        QString filtrado;
        // The thousands dots fall away here: "1.234,56" is read as "1234,56".
        for (const QChar c : t) {
            if (c.isDigit() || c == QLatin1Char(','))
                filtrado += c;
        }
        soma += Dinheiro::doTexto(filtrado).value_or(Dinheiro());
    }
    return soma;
}

} // namespace FechamentoCaixa
