#pragma once
// The till's Sintegra file: the period's records made by the shop's Sintegra
// writer with the till's rules (finance/fiscal/logic/Sintegra.h,
// leDadosCaixa), saved signed into the MFD folder under the PAF-ECF name.
//
// Nothing is written to the database: the documents and lines of the period
// are read into memory, so two tills can make their files at the same time
// and the shared counters stay as they are.
#include "finance/fiscal/logic/Sintegra.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace Pdv {

// "000003" + the first 15 characters of the printer's serial number + mmyy
// of `hoje` + ".TXT".
QString nomeArquivoSintegra(const QString &serie, const QDate &hoje);

// Saves `registros` as MFD/nomeArquivoSintegra(serie, hoje), signed, whole
// or not at all: every record must be 126 characters. False, with the
// reason shown, when it could not.
bool salvaArquivoSintegra(const QStringList &registros, const QString &serie, const QDate &hoje,
                          QString *caminhoGravado = nullptr);

} // namespace Pdv
