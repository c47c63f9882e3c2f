#include "registers/stock/logic/RankingVendas.h"

#include "core/AtualizacaoEsquema.h"
#include "core/Sql.h"

#include <QHash>
#include <QPair>

#include <algorithm>
#include <cmath>
#include <vector>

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

// The description of the product's last line with that bar code.
QString descricao(QSqlDatabase db, int produto, const QString &codigo)
{
    return Sql::valor(db,
                      QStringLiteral("SELECT FIRST 1 I.DESCRICAO FROM ITENS I WHERE I.COD_ITEM = ? "
                                     "AND I.CODBARRAS = ? ORDER BY I.COD_ITE_OR DESC, I.COD_ID DESC"),
                      {produto, codigo})
        .toString();
}

// A bar code as the database compares it: blanks at its end do not count.
QString barrasComparada(QString b)
{
    while (b.endsWith(QLatin1Char(' ')))
        b.chop(1);
    return b;
}

struct Soma {
    double quantidade = 0;
    qint64 informadas = 0; // lines with a quantity
    qint64 linhas = 0;
};

// The last day of the period on which `produto` sold `codigo` (under the
// ranking's conditions).
QDate ultimoDia(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim, bool mais, int produto,
                const QString &codigo)
{
    QString sql = QStringLiteral("SELECT MAX(O.DATA) FROM ITENS I JOIN ORCAMENTO O ON O.CODORCAMENTO = I.COD_ITE_OR "
                                 "WHERE I.COD_ITEM = ? AND I.CODBARRAS = ? AND O.CODEMPRESA = ? "
                                 "AND O.DATA BETWEEN ? AND ? ");
    if (mais)
        sql += DocumentosQuitados;
    sql += QStringLiteral("PLAN JOIN (I INDEX (IX_ITENS_PRODUTO), O INDEX (PK_ORCAMENTO))");
    return Sql::valor(db, sql, {produto, codigo, empresa, inicio, fim}).toDate();
}

// The ranking from the company's totals (RESUMO_VENDAS and the rows appended
// to them, registered products only) less its lines before and after the period, summed here: the
// products without a line left in the period drop out, then the products
// are summed per bar code and ranked as the statement over the lines ranks
// them (a sum without any quantity is NULL: last of the best sellers, first
// of the worst).
QVector<Linha> pelosTotais(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim, bool mais,
                           int fatias)
{
    // What the sales appended since goes into the totals first (when it
    // cannot now, the appended rows are read below all the same).
    AtualizacaoEsquema::consolidaResumoVendas(db);
    QHash<QPair<int, QString>, Soma> somas;
    const QString colunas = mais ? QStringLiteral("QUANTIDADE_Q, INFORMADAS_Q, LINHAS_Q")
                                 : QStringLiteral("QUANTIDADE, INFORMADAS, LINHAS");
    for (const QString &sql :
         {QStringLiteral("SELECT COD_ITEM, CODBARRAS, %1 FROM RESUMO_VENDAS WHERE CODEMPRESA = ? AND REGISTRADO = 1")
              .arg(colunas),
          QStringLiteral("SELECT M.COD_ITEM, M.CODBARRAS, %1 FROM RESUMO_VENDAS_MOVIMENTO M WHERE M.CODEMPRESA = ? "
                         "AND EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.CODPRODUTO = M.COD_ITEM)")
              .arg(colunas)}) {
        QSqlQuery q = Sql::consulta(db, sql, {empresa});
        while (Sql::proxima(q)) {
            Soma &s = somas[qMakePair(q.value(0).toInt(), barrasComparada(q.value(1).toString()))];
            s.quantidade += q.value(2).toDouble();
            s.informadas += q.value(3).toLongLong();
            s.linhas += q.value(4).toLongLong();
        }
    }
    for (const QString &fora : {QStringLiteral("O.DATA < ?"), QStringLiteral("O.DATA > ?")}) {
        QString sql = QStringLiteral("SELECT I.COD_ITEM, I.CODBARRAS, %1 "
                                     "FROM ORCAMENTO O JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO "
                                     "WHERE O.CODEMPRESA = ? AND %2 AND I.CODBARRAS IS NOT NULL ")
                          .arg(arredondada(), fora);
        if (mais)
            sql += DocumentosQuitados;
        sql += QStringLiteral("PLAN JOIN (O INDEX (IX_ORCAMENTO_EMPRESA_DATA), I INDEX (PK_ITENS))");
        QSqlQuery q = Sql::consulta(db, sql, {empresa, fora.contains(QLatin1Char('<')) ? inicio : fim});
        while (Sql::proxima(q)) {
            // A line of a product no longer registered has no total here.
            const auto it = somas.find(qMakePair(q.value(0).toInt(), barrasComparada(q.value(1).toString())));
            if (it == somas.end())
                continue;
            --it->linhas;
            if (!q.value(2).isNull()) {
                it->quantidade -= q.value(2).toDouble();
                --it->informadas;
            }
        }
    }

    struct PorBarras {
        QString codigo;
        double quantidade = 0;
        bool informada = false;
        int produto = 0; // the largest product code
        QVector<int> produtos;
    };
    QHash<QString, PorBarras> porBarras;
    for (auto it = somas.cbegin(); it != somas.cend(); ++it) {
        if (it->linhas <= 0)
            continue;
        PorBarras &b = porBarras[it.key().second];
        if (b.produtos.isEmpty() || it.key().first > b.produto)
            b.produto = it.key().first;
        b.codigo = it.key().second;
        b.produtos.append(it.key().first);
        if (it->informadas > 0) {
            b.quantidade += it->quantidade;
            b.informada = true;
        }
    }
    std::vector<PorBarras> ordem;
    ordem.reserve(size_t(porBarras.size()));
    for (auto it = porBarras.begin(); it != porBarras.end(); ++it)
        ordem.push_back(std::move(it.value()));
    auto antes = [mais](const PorBarras &a, const PorBarras &b) {
        if (a.informada != b.informada)
            return mais ? a.informada : !a.informada;
        if (a.informada && a.quantidade != b.quantidade)
            return mais ? a.quantidade > b.quantidade : a.quantidade < b.quantidade;
        return a.codigo.toUtf8() < b.codigo.toUtf8();
    };
    const size_t n = std::min(ordem.size(), size_t(qMax(0, fatias)));
    std::partial_sort(ordem.begin(), ordem.begin() + qsizetype(n), ordem.end(), antes);

    QVector<Linha> ranking;
    for (size_t i = 0; i < n; ++i) {
        const PorBarras &b = ordem[i];
        Linha l{b.codigo, descricao(db, b.produto, b.codigo), b.informada ? std::llround(b.quantidade) : 0, QDate()};
        for (int produto : b.produtos) {
            const QDate d = ultimoDia(db, empresa, inicio, fim, mais, produto, b.codigo);
            if (d.isValid() && (!l.data.isValid() || d > l.data))
                l.data = d;
        }
        ranking.append(l);
    }
    return ranking;
}

} // namespace

QVector<Linha> calcula(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim, Tipo tipo, int fatias,
                       Leitura leitura)
{
    const bool mais = tipo == Tipo::MaisVendidos;
    // The totals less what lies outside the period hold only for a period
    // with both ends.
    const bool periodo = inicio.isValid() && fim.isValid() && inicio <= fim;
    if (periodo
        && (leitura == Leitura::Totais || (leitura == Leitura::Automatica && totaisServem(db, empresa, inicio, fim))))
        return pelosTotais(db, empresa, inicio, fim, mais, fatias);

    // The lines are summed per product and bar code first (a small sort),
    // then per bar code for the products still registered; the description
    // is read for the few ranked only.
    const QString sql = QStringLiteral("SELECT FIRST %1 X.CODBARRAS, SUM(X.QTD) AS QTD, MAX(X.DATA) AS DATA, "
                                       "MAX(X.PRODUTO) AS PRODUTO FROM (%2) X "
                                       "WHERE EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.CODPRODUTO = X.PRODUTO) "
                                       "GROUP BY X.CODBARRAS ORDER BY 2 %3, 1")
                            .arg(qMax(0, fatias))
                            .arg(porProdutoDasLinhas(mais), mais ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    QSqlQuery q = Sql::consulta(db, sql, {empresa, inicio, fim});
    QVector<Linha> ranking;
    QVector<int> produtos;
    while (q.next()) {
        ranking.append({q.value(0).toString(), QString(), std::llround(q.value(1).toDouble()), q.value(2).toDate()});
        produtos.append(q.value(3).toInt());
    }
    q.finish();
    for (int i = 0; i < ranking.size(); ++i)
        ranking[i].descricao = descricao(db, produtos[i], ranking[i].codigo);
    return ranking;
}

QString titulo(const QString &inicio, const QString &fim)
{
    return QStringLiteral("Movimentação de Vendas de Produtos Período de ") + inicio + QStringLiteral(" a ") + fim;
}

} // namespace RankingVendas
