#pragma once
// The stock screen's printed listing ("Estoque =", "Listagem de produtos"):
// bar code, name, stock, cost and sale prices, stock times sale price and
// the profits, with the totals of cost, sale, profit and quantity at its end.
#include "registers/stock/logic/ControleEstoque.h"
#include "reports/RelatorioPagina.h"

namespace ImpressaoEstoque {

// The listing of the rows of the stock search `c`.
Relatorio::Definicao listagem(const ControleEstoque::Consulta &c);

} // namespace ImpressaoEstoque
