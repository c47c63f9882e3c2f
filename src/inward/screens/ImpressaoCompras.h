#pragma once
// The purchases report: the goods-inward notes of a selection, one block per
// note with its payables ("Compras ") or with its item lines ("Compras e
// Itens"), and the totals of the selection. The sales-report screen builds
// the selection and the title and calls it; it is never shown as a screen.
//
//     ResumoProduto::SelecaoCompras s;
//     s.filtro = " AND EN.CODEMPRESA = ? AND EN.DATA BETWEEN ? AND ?";
//     s.valores = {empresa, d1, d2};
//     ImpressaoCompras::mostra(ImpressaoCompras::Layout::Compras, s,
//                              "Relatório de Compra  " + t1 + " a " + t2, this);
#include "registers/stock/logic/ResumoProduto.h"
#include "reports/RelatorioPagina.h"

class QWidget;

namespace ImpressaoCompras {

enum class Layout {
    Compras,       // "Compras ": each note with its payables (CONTA) and the totals
    ComprasEItens, // "Compras e Itens": each note with its item lines
};

// The report of the selection. Reads the three sums at once; throws DbError.
Relatorio::Definicao definicao(QSqlDatabase db, Layout layout, const ResumoProduto::SelecaoCompras &selecao,
                               const QString &titulo);

// Previews it (Letter, portrait, maximised, the whole page); a failure shows
// its message and returns false.
bool mostra(Layout layout, const ResumoProduto::SelecaoCompras &selecao, const QString &titulo,
            QWidget *parent = nullptr);

} // namespace ImpressaoCompras
