#pragma once
// The printed layouts of the sales reports (every kind but the purchases,
// which the purchases report prints) and of a client's deleted orders.
#include "sales/reports/logic/RelatorioVendas.h"
#include "reports/RelatorioPagina.h"

namespace ImpressaoVendas {

// What the screen hands over besides the statement.
struct Textos {
    QString periodoDe, periodoAte;  // the synthetic and commission kinds' period labels
    QString periodoVendas;          // "Vendas de: ..." of the sales with items
    QString situacao;               // the status list's text (transactions, movement)
    QString nfeNumero;              // EMPRESA.NFENUMERO, printed by the synthetic commission
    RelatorioVendas::BaseComissao base = RelatorioVendas::BaseComissao::Vendedor;
};

// The page report of a sales kind over `consulta` (RelatorioVendas::consulta).
Relatorio::Definicao relatorio(QSqlDatabase db, RelatorioVendas::Tipo tipo, const RelatorioVendas::Consulta &consulta,
                               const Textos &textos);

// A client's deleted orders: the company's names with its logo when
// `logomarca`, each order with its client and lines, the totals, and the
// signature footer when `assinatura`.
Relatorio::Definicao pedidosExcluidos(QSqlDatabase db, int cliente, bool logomarca, bool assinatura);

} // namespace ImpressaoVendas
