#pragma once
// The text of a Firebird client-library status vector, line by line.
#include <QString>
#include <ibase.h>

QString FirebirdStatusText(const ISC_STATUS *status);
