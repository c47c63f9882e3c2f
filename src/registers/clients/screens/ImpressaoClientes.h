#pragma once
// The client reports (analytic record cards, the synthetic list and the
// birthday list) over a selection of RelatorioClientes, and the route
// listing "Listagem de Clientes".
#include "registers/clients/logic/RelatorioClientes.h"
#include "reports/RelatorioPagina.h"

#include <QSqlDatabase>

namespace ImpressaoClientes {

enum class Tipo { Analitico, Sintetico, Aniversariantes };

Relatorio::Definicao relatorio(QSqlDatabase db, Tipo tipo, const RelatorioClientes::Consulta &selecao);
Relatorio::Definicao listagemRota(QSqlDatabase db, const RelatorioClientes::Consulta &selecao);

} // namespace ImpressaoClientes
