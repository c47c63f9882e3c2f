#pragma once
// The printed forms of the product report screen: the listings (margin,
// by category, by supplier, inventories, expiry, fiscal, checks, price table)
// and the five label sheets, declared over the rows of the report's query.
#include "reports/RelatorioPagina.h"
#include "registers/products/logic/RelatorioProdutos.h"

namespace ImpressaoProdutos {

// The listing of `tipo` (any kind but the labels and the price increase).
// `semPreco`: the general check shows "N.Original" instead of the price.
Relatorio::Definicao listagem(RelatorioProdutos::Tipo tipo, Relatorio::Dados dados, bool semPreco = false);

// The label sheet of `tipo`, its first product in slot `inicio` (the slots
// before it stay empty). `oferta`: the price labels print "OFERTA:".
Relatorio::Etiquetas etiquetas(RelatorioProdutos::Tipo tipo, Relatorio::Dados dados, int inicio,
                               bool oferta = false);

// The Code 39 text of a product's bar code: "*" + code + "*".
QString textoCode39(const QVariant &codigoBarras);

} // namespace ImpressaoProdutos
