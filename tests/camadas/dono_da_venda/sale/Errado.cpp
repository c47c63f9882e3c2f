// The sale's owner is a library over core alone: a finance header here would
// need a library that itself needs the owner.
#include "core/Sql.h"
#include "finance/titles/logic/Titulos.h"
