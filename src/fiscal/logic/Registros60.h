#pragma once
// The type-60 data of the emulated printer's fiscal memory, as the vendor
// libraries write them to their result files: the Sintegra 60M/60A records
// of the reductions of a period (Daruma's SINTEGRA.TXT) and the 60M/60A
// reports of the last reduction (Bematech's RETORNO.TXT, labels from column
// 1 and values ending at column 52).
#include "fiscal/logic/EstadoEcf.h"

#include <QDate>
#include <QStringList>

namespace Ecf::Registros60 {

// Sintegra lines of the reductions in [de, ate]: each 60M then its 60A,
// 126 characters each.
QStringList sintegra(const Estado &e, QDate de, QDate ate);
// The reports of the last reduction; empty when there is none.
QStringList relatorioMestre(const Estado &e);
QStringList relatorioAnalitico(const Estado &e);

} // namespace Ecf::Registros60
