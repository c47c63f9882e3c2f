#pragma once
// The EFD lines of the emulated printer's fiscal memory, as the Bematech
// library writes them from a download of its MFD (SPED.TXT): the opening
// record 0000 with the period, the equipment (C400), one C405 per reduction
// of the period with its partial totalizers (C420) and its analytic lines
// (C490), and the ICMS of the period (E100, E110). Fields are separated by
// "|"; amounts have a comma and two decimals; dates are ddmmyyyy.
#include "fiscal/logic/EstadoEcf.h"

#include <QDate>
#include <QStringList>

namespace Ecf::RegistrosSped {

QStringList efd(const Estado &e, QDate de, QDate ate, const QString &empresa, const QString &municipio);

} // namespace Ecf::RegistrosSped
