/*
 * Computes one year's monthly totals for a finance chart. definicao() maps the chart to a table,
 * its columns and a condition; calcula() makes a single grouped query of them and spreads the
 * result over twelve slots, then adds title and month labels. Amounts stay in whole cents until
 * rotulo() turns them into text in whole reais.
 */
#include "finance/common/logic/GraficosFinanceiros.h"

#include "core/Sql.h"

#include <QDate>
#include <QLocale>
#include <QSqlQuery>

namespace GraficosFinanceiros {

namespace {

// The texts are placed into the SQL as they are, so they must remain program literals; anything
// variable belongs in valores, in the order of the ? marks in condicao.
struct Definicao {
    const char *tabela;
    const char *valor;    // the column summed
    const char *data;     // the column whose month and year count
    const char *condicao; // the chart's own condition, with its values bound
    QVariantList valores;
};

Definicao definicao(Grafico g)
{
    // Titles: type 1 payable, 2 receivable. The charts of all titles leave
    // the cancelled ones out.
    static const char *const todas = "CONT_CODIGO IS NOT NULL AND CONT_TIPOCONTA = ? "
                                     "AND CONT_SITUACAO IS DISTINCT FROM 'Cancelada'";
    // Type first, then situation: the value lists below must keep this order.
    static const char *const naSituacao = "CONT_CODIGO IS NOT NULL AND CONT_TIPOCONTA = ? AND CONT_SITUACAO = ?";
    switch (g) {
    case Grafico::ContasReceber:
        return {"CONTA", "CONT_VALOR", "CONT_DATAEMISSAO", todas, {2}};
    case Grafico::ContasPagar:
        return {"CONTA", "CONT_VALOR", "CONT_DATAEMISSAO", todas, {1}};
    // The date column decides the month a title falls in: issue date for all titles, due date for
    // open ones and payment date for paid ones.
    case Grafico::ReceberAberto:
        return {"CONTA", "CONT_VALOR", "CONT_DATAVENCIMENTO", naSituacao, {2, QStringLiteral("Nao Paga")}};
    case Grafico::PagarAberto:
        return {"CONTA", "CONT_VALOR", "CONT_DATAVENCIMENTO", naSituacao, {1, QStringLiteral("Nao Paga")}};
    case Grafico::ReceberPagas:
        return {"CONTA", "CONT_VALOR", "CONT_DATAPAGA", naSituacao, {2, QStringLiteral("Paga")}};
    case Grafico::ContasPagas:
        return {"CONTA", "CONT_VALOR", "CONT_DATAPAGA", naSituacao, {1, QStringLiteral("Paga")}};
    case Grafico::CaixaCreditos:
        return {"CAIXA", "CCREDITO", "DATA", "CODDOCUMENTO IS NOT NULL", {}};
    case Grafico::CaixaDebitos:
        return {"CAIXA", "DEBITO", "DATA", "CODDOCUMENTO IS NOT NULL", {}};
    case Grafico::Vendas:
        return {"ORCAMENTO", "VALORINICIAL", "DATA", "CODORCAMENTO IS NOT NULL AND QUITADO = ? AND IMPRESSAO = ?",
                {QStringLiteral("S"), QStringLiteral("NF")}};
    case Grafico::Entradas:
        return {"ENTRADAMERCADORIA", "VALORINICIAL", "DATA", "CODENTRADA IS NOT NULL AND STATUS = ?",
                {QStringLiteral("ENTRADA")}};
    }
    // Reached only by a value outside the enum. The condition 1 = 0 still makes a valid query,
    // which finds nothing and gives twelve zeros. Without a default case, compilers can warn when
    // a new chart is not handled above.
    return {"CAIXA", "CCREDITO", "DATA", "1 = 0", {}};
}

// The twelve labels of GRAFICO_CAIXA when it holds the rows 1 to 12 (an
// empty label takes the month's name), else the names.
QStringList rotulosDosMeses(QSqlDatabase db)
{
    QStringList meses = mesesPadrao();
    QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT GC_CODIGO, GC_MES_VIGENTE FROM GRAFICO_CAIXA "
                                                   "WHERE GC_CODIGO BETWEEN 1 AND 12"));
    // Labels are read into a copy so that the plain names remain to fall back on.
    QStringList lidos = meses;
    int encontrados = 0;
    while (q.next()) {
        const int mes = q.value(0).toInt();
        const QString rotulo = q.value(1).toString().trimmed();
        // Rows with an empty label count too; they only keep the month's own name.
        ++encontrados;
        // The BETWEEN in the query keeps mes within 1 to 12, so the index stays within the list.
        if (!rotulo.isEmpty())
            lidos[mes - 1] = rotulo;
    }
    // All or nothing: with 11 rows found, even the labels that were read are dropped, so the two
    // sets never mix.
    return encontrados == 12 ? lidos : meses;
}

} // namespace

QStringList mesesPadrao()
{
    return {QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"),
            QStringLiteral("ABRIL"),   QStringLiteral("MAIO"),      QStringLiteral("JUNHO"),
            QStringLiteral("JULHO"),   QStringLiteral("AGOSTO"),    QStringLiteral("SETEMBRO"),
            QStringLiteral("OUTUBRO"), QStringLiteral("NOVEMBRO"),  QStringLiteral("DEZEMBRO")};
}

QString tituloDe(Grafico g)
{
    switch (g) {
    case Grafico::ContasReceber:
        return QStringLiteral("Gráfico de Todas as Contas a Receber Anual");
    case Grafico::ContasPagar:
        return QStringLiteral("Gráfico de Todas as Contas a Pagar Anual");
    case Grafico::ReceberAberto:
        return QStringLiteral("Gráfico de Contas a Receber EM ABERTO Anual");
    case Grafico::PagarAberto:
        return QStringLiteral("Gráfico de Contas a Pagar EM ABERTO Anual");
    case Grafico::ReceberPagas:
        return QStringLiteral("Gráfico de Contas a Receber PAGAS Anual");
    case Grafico::ContasPagas:
        return QStringLiteral("Gráfico de Contas PAGAS Anual");
    case Grafico::CaixaCreditos:
        return QStringLiteral("Fluxo de Caixa - Gráfico de Créditos Anual");
    case Grafico::CaixaDebitos:
        return QStringLiteral("Fluxo de Caixa - Gráfico de Débitos Anual");
    case Grafico::Vendas:
        return QStringLiteral("VENDAS DE MERCADORIAS - Gráfico de Vendas Anual");
    case Grafico::Entradas:
        return QStringLiteral("COMPRAS DE MERCADORIAS - Gráfico de Entradas Anual");
    }
    return QString();
}

QString rotulo(qint64 centavos)
{
    // Rounds halves away from zero: 150 cents give 2, 149 give 1 and -150 give -2. Negatives are
    // rounded as positives and then negated, because integer division cuts towards zero and (-150
    // + 50) / 100 would give -1.
    const qint64 reais = centavos >= 0 ? (centavos + 50) / 100 : -((-centavos + 50) / 100);
    // Fixed to Brazilian format whatever the default locale is, so 123456789 cents read
    // "1.234.568".
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(reais);
}

Serie calcula(QSqlDatabase db, Grafico g, int ano)
{
    const Definicao d = definicao(g);
    // The year as a range of the date column, so an index on it can serve;
    // each row's amount summed in whole cents.
    const QString sql = QStringLiteral("SELECT EXTRACT(MONTH FROM %1) AS MES, "
                                       "SUM(CAST(ROUND(COALESCE(%2, 0) * 100, 0) AS BIGINT)) AS CENTAVOS "
                                       "FROM %3 WHERE %4 AND %1 >= ? AND %1 < ? GROUP BY 1")
                            .arg(QLatin1String(d.data), QLatin1String(d.valor), QLatin1String(d.tabela),
                                 QLatin1String(d.condicao));
    // The chart's own values go first because its condition stands before the date range in the
    // SQL.
    QVariantList valores = d.valores;
    // The end is the first day of the next year and is excluded. For 2024 that is from 01/01/2024
    // up to but not including 01/01/2025, so a time of day on 31 December still counts.
    valores << QDate(ano, 1, 1) << QDate(ano + 1, 1, 1);

    Serie s;
    s.titulo = tituloDe(g);
    // The query returns no row for a month without movement, so the zeros set here are what the
    // chart shows for it.
    s.centavos = QVector<qint64>(12, 0);
    QSqlQuery q = Sql::consulta(db, sql, valores);
    while (q.next()) {
        const int mes = q.value(0).toInt();
        if (mes >= 1 && mes <= 12)
            s.centavos[mes - 1] = q.value(1).toLongLong();
    }
    // Ends this query before rotulosDosMeses() runs another one on the same connection.
    q.finish();
    s.meses = rotulosDosMeses(db);
    return s;
}

} // namespace GraficosFinanceiros
