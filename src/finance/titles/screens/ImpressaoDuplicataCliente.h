#pragma once
// The four prints of a sale's open receivables (one record per title): the
// bank slip, the booklet, the wallet duplicate and the receipt. The rows are
// the titles with their client, the charges and texts worked out by
// finance/titles/logic/DuplicatasCliente; the company is the sale's.
#include "reports/RelatorioPagina.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace ImpressaoDuplicataCliente {

enum class Tipo { Boleto, Carne, Carteira, Recibo };

// The print `tipo` of the open titles of sale `codVenda`. Throws DbError
// when the rows cannot be read.
Relatorio::Definicao definicao(Tipo tipo, int codVenda);

// The rows the prints place, one per open title (the computed texts under
// the names the layouts use). Throws DbError.
QList<QVariantMap> linhas(int codVenda);

// The bank's name and the logo printed for its code (CE_NUM_BANCO): "001",
// "004", "104", "237", "341" and "399" have their own; any other code the
// form's plain one (empty name).
QString nomeDoBanco(const QString &codigo);
QImage logoDoBanco(const QString &codigo);

} // namespace ImpressaoDuplicataCliente
