/*
 * Builds a read-only table and fills it from a listing held in memory, turning each value into
 * text by its type. cria() fixes the columns from a list of field and title pairs, and mostra()
 * must be given the same list, because cells are placed by position in it. Row r of the grid is
 * row r of the listing, so a caller can go from the current row back to its data.
 */
#include "sales/booklet/screens/GradeListagem.h"

#include "core/Dinheiro.h"

#include <QDate>
#include <QHeaderView>
#include <QTableWidget>

namespace GradeListagem {

QTableWidget *cria(const QString &nome, const Colunas &colunas, QWidget *pai)
{
    auto *g = new QTableWidget(0, int(colunas.size()), pai);
    g->setObjectName(nome);
    QStringList titulos;
    for (const auto &c : colunas)
        titulos << c.second;
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->setTabKeyNavigation(false);
    // Column widths from the first rows: measuring a month of rows would cost
    // more than reading them.
    g->horizontalHeader()->setResizeContentsPrecision(50);
    return g;
}

void mostra(QTableWidget *grade, const Colunas &colunas, const Cobranca::Listagem &l, const QSet<QString> &semMoeda)
{
    // Each field is looked up once here instead of once per cell. A field the listing lacks gives
    // -1, and its column stays blank.
    QList<int> indices;
    for (const auto &c : colunas)
        indices << int(l.campos.indexOf(c.first));
    grade->setUpdatesEnabled(false);
    grade->clearContents();
    grade->setRowCount(int(l.linhas.size()));
    for (int r = 0; r < l.linhas.size(); ++r)
        for (int k = 0; k < indices.size(); ++k) {
            const QVariant v = indices[k] >= 0 ? l.linhas[r].value(indices[k]) : QVariant();
            QString texto;
            const int tipo = v.metaType().id();
            // Null is tested first: a null double still reports the Double type and would
            // otherwise be formatted as an amount.
            if (v.isNull())
                texto.clear();
            else if (tipo == QMetaType::QDate)
                texto = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else if (tipo == QMetaType::Double && !semMoeda.contains(colunas[k].first))
                texto = Dinheiro::doBanco(v).texto();
            else
                texto = v.toString();
            auto *item = new QTableWidgetItem(texto);
            if (tipo == QMetaType::Double || tipo == QMetaType::Int || tipo == QMetaType::LongLong)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grade->setItem(r, k, item);
        }
    grade->setUpdatesEnabled(true);
    // An empty listing keeps the column widths it had and selects nothing.
    if (!l.linhas.isEmpty()) {
        grade->resizeColumnsToContents();
        grade->selectRow(0);
    }
}

} // namespace GradeListagem
