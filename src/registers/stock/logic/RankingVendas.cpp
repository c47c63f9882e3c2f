#include "registers/stock/logic/RankingVendas.h"

#include "core/Sql.h"

#include <cmath>

namespace RankingVendas {

QVector<Linha> calcula(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim, Tipo tipo, int fatias)
{
    // Halves to the even number: x.5 goes to the even one of its two
    // neighbours; anything else to the nearest.
    const QString arredondada = QStringLiteral(
        "CASE WHEN I.QUANTIDADE - FLOOR(I.QUANTIDADE) = 0.5 "
        "THEN FLOOR(I.QUANTIDADE) + ABS(MOD(FLOOR(I.QUANTIDADE), 2)) "
        "ELSE ROUND(I.QUANTIDADE, 0) END");
    const bool mais = tipo == Tipo::MaisVendidos;
    // The lines are summed per product and bar code first (a small sort),
    // then per bar code for the products still registered; the description
    // is read for the few ranked only.
    QString linhas = QStringLiteral("SELECT I.COD_ITEM AS PRODUTO, I.CODBARRAS AS CODBARRAS, SUM(%1) AS QTD, "
                                    "MAX(O.DATA) AS DATA "
                                    "FROM ORCAMENTO O JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO "
                                    "WHERE O.CODEMPRESA = ? AND O.DATA BETWEEN ? AND ? AND I.CODBARRAS IS NOT NULL ")
                         .arg(arredondada);
    if (mais)
        linhas += QStringLiteral("AND O.IMPRESSAO = 'NF' AND O.QUITADO = 'S' "
                                 "AND EXISTS (SELECT 1 FROM TIPODOCUMENTO TD WHERE TD.CODIGO = O.CODVENDA) ");
    // The company's documents of the period through their index, then each
    // one's lines by key. Left to itself the optimizer may read every line of
    // every company and look its document up, several times slower.
    linhas += QStringLiteral("GROUP BY I.COD_ITEM, I.CODBARRAS "
                             "PLAN SORT (JOIN (O INDEX (IX_ORCAMENTO_EMPRESA_DATA), I INDEX (PK_ITENS)))");
    const QString sql = QStringLiteral("SELECT FIRST %1 X.CODBARRAS, SUM(X.QTD) AS QTD, MAX(X.DATA) AS DATA, "
                                       "MAX(X.PRODUTO) AS PRODUTO FROM (%2) X "
                                       "WHERE EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.CODPRODUTO = X.PRODUTO) "
                                       "GROUP BY X.CODBARRAS ORDER BY 2 %3, 1")
                            .arg(qMax(0, fatias))
                            .arg(linhas, mais ? QStringLiteral("DESC") : QStringLiteral("ASC"));

    QSqlQuery q = Sql::consulta(db, sql, {empresa, inicio, fim});
    QVector<Linha> ranking;
    QVector<int> produtos;
    while (q.next()) {
        ranking.append({q.value(0).toString(), QString(), std::llround(q.value(1).toDouble()), q.value(2).toDate()});
        produtos.append(q.value(3).toInt());
    }
    q.finish();
    // The description of the product's last line with that bar code.
    for (int i = 0; i < ranking.size(); ++i)
        ranking[i].descricao = Sql::valor(db,
                                          QStringLiteral("SELECT FIRST 1 I.DESCRICAO FROM ITENS I WHERE I.COD_ITEM = ? "
                                                         "AND I.CODBARRAS = ? ORDER BY I.COD_ITE_OR DESC, I.COD_ID DESC"),
                                          {produtos[i], ranking[i].codigo})
                                   .toString();
    return ranking;
}

QString titulo(const QString &inicio, const QString &fim)
{
    return QStringLiteral("Movimentação de Vendas de Produtos Período de ") + inicio + QStringLiteral(" a ") + fim;
}

} // namespace RankingVendas
