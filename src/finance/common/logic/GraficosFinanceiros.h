#pragma once
// The yearly bar charts of the finance screens: the six title charts of the
// finance reports (all titles by issue month, the open ones by due month,
// the paid ones by payment month, receivables and payables) and the cash
// book's credits and debits by month.
//
// Each chart is one grouped statement with its values bound, read into
// memory; nothing is written, so two workstations drawing charts at the same
// moment each get their own (GRAFICO_CAIXA is only read, for the month
// labels). Months without rows are 0. Cancelled titles ("Cancelada") are
// never counted: the open and paid charts take one situation only, and the
// charts of all titles count the open, paid and returned ones.
//
// The cash charts add up the rows of every company and till of the year
// that carry a document code (CODDOCUMENTO not null).
//
// The sales-report screen draws two more: the settled closed sale documents
// (QUITADO "S", IMPRESSAO "NF") and the goods-inward notes whose STATUS is
// "ENTRADA", by the month of their date, summing VALORINICIAL.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace GraficosFinanceiros {

enum class Grafico {
    ContasReceber, // receivables by issue month
    ContasPagar,   // payables by issue month
    ReceberAberto, // open receivables by due month
    PagarAberto,   // open payables by due month
    ReceberPagas,  // paid receivables by payment month
    ContasPagas,   // paid payables by payment month
    CaixaCreditos, // cash credits by month
    CaixaDebitos,  // cash debits by month
    Vendas,        // settled closed sales by month
    Entradas,      // goods inward by month
};

struct Serie {
    QString titulo;
    QStringList meses;        // 12 labels, January first
    QVector<qint64> centavos; // 12 sums in cents, January first
};

// The chart `g` of the year `ano`. Throws DbError with the database's text.
Serie calcula(QSqlDatabase db, Grafico g, int ano);

// The chart's title ("Gráfico de Todas as Contas a Receber Anual"...).
QString tituloDe(Grafico g);

// A bar's value as the chart marks it: whole reais with the thousands
// grouped, halves away from zero (123456 cents -> "1.235").
QString rotulo(qint64 centavos);

// The month names used when GRAFICO_CAIXA does not hold its twelve rows.
QStringList mesesPadrao();

} // namespace GraficosFinanceiros
