/*
 * Ranks products by quantity sold in one company over a period, and builds the heading for that
 * ranking. One SQL statement does the rounding, grouping, ordering and cutting to size; the loop
 * only copies its rows. The kind of ranking changes both the sort direction and which documents
 * are counted.
 */
#include "registers/logic/RankingVendas.h"

#include "core/Sql.h"

#include <cmath>

namespace RankingVendas {

// Each item's quantity is rounded before it is summed: 2.5 counts as 2 and 3.5 as 4, so two lines
// of 2.5 add up to 4, not 5.
QVector<Linha> calcula(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim, Tipo tipo, int fatias)
{
    // Halves to the even number: x.5 goes to the even one of its two
    // neighbours; anything else to the nearest.
    const QString arredondada = QStringLiteral(
        "CASE WHEN I.QUANTIDADE - FLOOR(I.QUANTIDADE) = 0.5 "
        "THEN FLOOR(I.QUANTIDADE) + ABS(MOD(FLOOR(I.QUANTIDADE), 2)) "
        "ELSE ROUND(I.QUANTIDADE, 0) END");
    const bool mais = tipo == Tipo::MaisVendidos;
    // A negative `fatias` becomes FIRST 0, which gives no rows. Both EXISTS tests filter without
    // joining, so they cannot multiply the item rows and inflate the sum.
    QString sql = QStringLiteral("SELECT FIRST %1 I.CODBARRAS, SUM(%2) AS QTD, MAX(O.DATA) AS DATA, "
                                 "MAX(I.DESCRICAO) AS DESCRICAO "
                                 "FROM ORCAMENTO O JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO "
                                 "WHERE O.CODEMPRESA = ? AND O.DATA BETWEEN ? AND ? "
                                 "AND I.CODBARRAS IS NOT NULL "
                                 "AND EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.CODPRODUTO = I.COD_ITEM) ")
                      .arg(qMax(0, fatias))
                      .arg(arredondada);
    if (mais)
        sql += QStringLiteral("AND O.IMPRESSAO = 'NF' AND O.QUITADO = 'S' "
                              "AND EXISTS (SELECT 1 FROM TIPODOCUMENTO TD WHERE TD.CODIGO = O.CODVENDA) ");
    // The 2 and 1 are positions in the SELECT list: the summed quantity, then the bar code, which
    // settles ties in a fixed order.
    sql += QStringLiteral("GROUP BY I.CODBARRAS ORDER BY 2 %1, 1").arg(mais ? QStringLiteral("DESC") : QStringLiteral("ASC"));

    QSqlQuery q = Sql::consulta(db, sql, {empresa, inicio, fim});
    QVector<Linha> linhas;
    while (q.next())
        linhas.append({q.value(0).toString(), q.value(3).toString(), std::llround(q.value(1).toDouble()),
                       q.value(2).toDate()});
    return linhas;
}

QString titulo(const QString &inicio, const QString &fim)
{
    return QStringLiteral("Movimentação de Vendas de Produtos Período de ") + inicio + QStringLiteral(" a ") + fim;
}

} // namespace RankingVendas
