#include "registers/stock/logic/RankingVendas.h"

#include "core/Sql.h"

#include <cmath>

namespace RankingVendas {

namespace {

// A line's quantity rounded to a whole number, halves to the even number:
// x.5 goes to the even one of its two neighbours; anything else to the
// nearest (a value this large is whole already).
QString arredondada()
{
    return QStringLiteral("CASE WHEN ABS(I.QUANTIDADE) >= 4503599627370496 THEN I.QUANTIDADE "
                          "WHEN I.QUANTIDADE - FLOOR(I.QUANTIDADE) = 0.5 "
                          "THEN FLOOR(I.QUANTIDADE) + ABS(MOD(FLOOR(I.QUANTIDADE), 2)) "
                          "ELSE ROUND(I.QUANTIDADE, 0) END");
}

// The documents that count for the best sellers: closed and settled, with a
// transaction that exists.
const QString DocumentosQuitados = QStringLiteral(
    "AND O.IMPRESSAO = 'NF' AND O.QUITADO = 'S' "
    "AND EXISTS (SELECT 1 FROM TIPODOCUMENTO TD WHERE TD.CODIGO = O.CODVENDA) ");

// The company's documents matching `condicao` (on O.DATA), counted up to `limite`.
qint64 documentos(QSqlDatabase db, int empresa, const QString &condicao, const QVariantList &datas, qint64 limite)
{
    QVariantList valores{empresa};
    valores += datas;
    return Sql::valor(db,
                      QStringLiteral("SELECT COUNT(*) FROM (SELECT FIRST %1 1 AS X FROM ORCAMENTO O "
                                     "WHERE O.CODEMPRESA = ? AND %2)")
                          .arg(qMax<qint64>(0, limite))
                          .arg(condicao),
                      valores)
        .toLongLong();
}

// The totals serve when they are kept in this database and fewer of the
// company's documents fall outside the period than inside it (each is
// counted only as far as the comparison needs).
bool totaisServem(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim)
{
    if (!Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'RESUMO_VENDAS'"))
             .toInt())
        return false;
    constexpr qint64 Limite = 20000;
    const qint64 fora = documentos(db, empresa, QStringLiteral("O.DATA < ?"), {inicio}, Limite)
                        + documentos(db, empresa, QStringLiteral("O.DATA > ?"), {fim}, Limite);
    if (fora >= Limite)
        return false;
    return documentos(db, empresa, QStringLiteral("O.DATA BETWEEN ? AND ?"), {inicio, fim}, fora + 1) > fora;
}

// Per product and bar code: PRODUTO, CODBARRAS, QTD (NULL when no line had
// a quantity) and DATA, the last day counted, from the lines of the period.
// The company's documents of the period through their index, then each
// one's lines by key. Left to itself the optimizer may read every line of
// every company and look its document up, several times slower.
QString porProdutoDasLinhas(bool mais)
{
    QString sql = QStringLiteral("SELECT I.COD_ITEM AS PRODUTO, I.CODBARRAS AS CODBARRAS, SUM(%1) AS QTD, "
                                 "MAX(O.DATA) AS DATA "
                                 "FROM ORCAMENTO O JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO "
                                 "WHERE O.CODEMPRESA = ? AND O.DATA BETWEEN ? AND ? AND I.CODBARRAS IS NOT NULL ")
                      .arg(arredondada());
    if (mais)
        sql += DocumentosQuitados;
    return sql + QStringLiteral("GROUP BY I.COD_ITEM, I.CODBARRAS "
                                "PLAN SORT (JOIN (O INDEX (IX_ORCAMENTO_EMPRESA_DATA), I INDEX (PK_ITENS)))");
}

// The same sums from the company's totals less its lines before and after
// the period; products without a line in the period are left out. DATA is
// not known here (NULL): it is read for the ranked few afterwards.
QString porProdutoDosTotais(bool mais)
{
    QString totais = QStringLiteral("SELECT V.COD_ITEM AS PRODUTO, V.CODBARRAS AS CODBARRAS, V.QUANTIDADE AS QTD, "
                                    "V.INFORMADAS AS INF, V.LINHAS AS LIN FROM RESUMO_VENDAS V WHERE V.CODEMPRESA = ? ");
    if (mais)
        totais += QStringLiteral("AND V.QUITADA = 1 AND V.SEM_VENDA = 0 "
                                 "AND EXISTS (SELECT 1 FROM TIPODOCUMENTO TD WHERE TD.CODIGO = V.CODVENDA) ");
    auto fora = [mais](const QString &condicao) {
        QString sql = QStringLiteral("SELECT I.COD_ITEM, I.CODBARRAS, -(%1), IIF(I.QUANTIDADE IS NULL, 0, -1), -1 "
                                     "FROM ORCAMENTO O JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO "
                                     "WHERE O.CODEMPRESA = ? AND %2 AND I.CODBARRAS IS NOT NULL ")
                          .arg(arredondada(), condicao);
        if (mais)
            sql += DocumentosQuitados;
        return sql + QStringLiteral("PLAN JOIN (O INDEX (IX_ORCAMENTO_EMPRESA_DATA), I INDEX (PK_ITENS))");
    };
    return QStringLiteral("SELECT R.PRODUTO AS PRODUTO, R.CODBARRAS AS CODBARRAS, "
                          "CASE WHEN SUM(R.INF) > 0 THEN SUM(R.QTD) END AS QTD, CAST(NULL AS DATE) AS DATA "
                          "FROM (%1 UNION ALL %2 UNION ALL %3) R "
                          "GROUP BY R.PRODUTO, R.CODBARRAS HAVING SUM(R.LIN) > 0")
        .arg(totais, fora(QStringLiteral("O.DATA < ?")), fora(QStringLiteral("O.DATA > ?")));
}

// The last day of the period on which a registered product sold `codigo`
// (under the ranking's conditions), for a bar code ranked from the totals.
QDate ultimoDia(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim, bool mais, const QString &codigo)
{
    QSqlQuery produtos = Sql::consulta(db,
                                       QStringLiteral("SELECT DISTINCT V.COD_ITEM FROM RESUMO_VENDAS V "
                                                      "WHERE V.CODBARRAS = ? AND V.CODEMPRESA = ?"),
                                       {codigo, empresa});
    QVector<int> codigos;
    while (produtos.next())
        codigos.append(produtos.value(0).toInt());
    produtos.finish();
    QString sql = QStringLiteral("SELECT MAX(O.DATA) FROM ITENS I JOIN ORCAMENTO O ON O.CODORCAMENTO = I.COD_ITE_OR "
                                 "WHERE I.COD_ITEM = ? AND I.CODBARRAS = ? AND O.CODEMPRESA = ? "
                                 "AND O.DATA BETWEEN ? AND ? "
                                 "AND EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.CODPRODUTO = I.COD_ITEM) ");
    if (mais)
        sql += DocumentosQuitados;
    sql += QStringLiteral("PLAN JOIN (I INDEX (IX_ITENS_PRODUTO), O INDEX (PK_ORCAMENTO))");
    QDate ultimo;
    for (int produto : std::as_const(codigos)) {
        const QDate d = Sql::valor(db, sql, {produto, codigo, empresa, inicio, fim}).toDate();
        if (d.isValid() && (!ultimo.isValid() || d > ultimo))
            ultimo = d;
    }
    return ultimo;
}

} // namespace

QVector<Linha> calcula(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim, Tipo tipo, int fatias,
                       Leitura leitura)
{
    const bool mais = tipo == Tipo::MaisVendidos;
    // The totals less what lies outside the period hold only for a period
    // with both ends.
    const bool periodo = inicio.isValid() && fim.isValid() && inicio <= fim;
    const bool totais = periodo
                        && (leitura == Leitura::Totais
                            || (leitura == Leitura::Automatica && totaisServem(db, empresa, inicio, fim)));
    // The sums per product and bar code, then per bar code for the products
    // still registered; the description is read for the few ranked only.
    const QString sql = QStringLiteral("SELECT FIRST %1 X.CODBARRAS, SUM(X.QTD) AS QTD, MAX(X.DATA) AS DATA, "
                                       "MAX(X.PRODUTO) AS PRODUTO FROM (%2) X "
                                       "WHERE EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.CODPRODUTO = X.PRODUTO) "
                                       "GROUP BY X.CODBARRAS ORDER BY 2 %3, 1")
                            .arg(qMax(0, fatias))
                            .arg(totais ? porProdutoDosTotais(mais) : porProdutoDasLinhas(mais),
                                 mais ? QStringLiteral("DESC") : QStringLiteral("ASC"));

    QSqlQuery q = totais ? Sql::consulta(db, sql, {empresa, empresa, inicio, empresa, fim})
                         : Sql::consulta(db, sql, {empresa, inicio, fim});
    QVector<Linha> ranking;
    QVector<int> produtos;
    while (q.next()) {
        ranking.append({q.value(0).toString(), QString(), std::llround(q.value(1).toDouble()), q.value(2).toDate()});
        produtos.append(q.value(3).toInt());
    }
    q.finish();
    for (int i = 0; i < ranking.size(); ++i) {
        // The description of the product's last line with that bar code.
        ranking[i].descricao = Sql::valor(db,
                                          QStringLiteral("SELECT FIRST 1 I.DESCRICAO FROM ITENS I WHERE I.COD_ITEM = ? "
                                                         "AND I.CODBARRAS = ? ORDER BY I.COD_ITE_OR DESC, I.COD_ID DESC"),
                                          {produtos[i], ranking[i].codigo})
                                   .toString();
        if (totais)
            ranking[i].data = ultimoDia(db, empresa, inicio, fim, mais, ranking[i].codigo);
    }
    return ranking;
}

QString titulo(const QString &inicio, const QString &fim)
{
    return QStringLiteral("Movimentação de Vendas de Produtos Período de ") + inicio + QStringLiteral(" a ") + fim;
}

} // namespace RankingVendas
