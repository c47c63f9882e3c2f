#pragma once
// What a new row of each table starts with: its key and the defaults that
// every screen's "new" gets (dates, time, session company and user, the
// account-kind texts of a new title...). Keys from NEXT counters are taken
// here, so calling this consumes the counter value.
#include <QString>
#include <QVariantMap>

namespace NovoRegistro {

// Column -> value for a new row of `tabela`. A table without defaults gives
// an empty map. Throws DbError when a key cannot be read.
QVariantMap Padroes(const QString &tabela);

// The time of day as it is stored in the HORA text columns.
QString horaTexto();

} // namespace NovoRegistro
