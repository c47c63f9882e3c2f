#pragma once
// The printouts of the collection control and of the collectors'
// commissions, over the rows the screens listed (held in memory, so the
// report shows exactly the listing).
#include "reports/RelatorioPagina.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace ImpressaoCobranca {

// The collector's sheet, one block per listed instalment, with the sale's
// products block (`comProdutos`) or without it (the three-copies sheet).
Relatorio::Definicao fichaCobrador(const QStringList &campos, const QList<QVariantList> &linhas, bool comProdutos);

// The collection letter per client (rows ordered by client), each client on
// a page of its own when `paginaPorCliente`.
Relatorio::Definicao cartaCobranca(const QStringList &campos, const QList<QVariantList> &linhas, bool paginaPorCliente);

// The collector's commission report with the count of rows and the total
// commission.
Relatorio::Definicao comissoes(const QStringList &campos, const QList<QVariantList> &linhas, const QString &cobrador);

} // namespace ImpressaoCobranca
