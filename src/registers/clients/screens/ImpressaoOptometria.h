#pragma once
// The optical prescription's printouts: the evaluation sheet "AVALIAÇÃO
// VISUAL" (alone, or followed by the order ticket) and the order ticket
// with the client's tear-off stub. Each prints one page from one row: the
// client's NOME_CLI, RUA, BAIRRO, CIDADE, UF and the OPTOMETRIA columns.
#include "reports/RelatorioPagina.h"

#include <QSqlDatabase>
#include <QVariantMap>

namespace ImpressaoOptometria {

// The client's row with its prescription (empty prescription columns when
// it has none).
QVariantMap linhaDoCliente(QSqlDatabase db, int cliente);

Relatorio::Definicao avaliacaoVisual(const QVariantMap &linha, bool comTalao);
Relatorio::Definicao talao(const QVariantMap &linha);

} // namespace ImpressaoOptometria
