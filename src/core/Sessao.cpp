/*
 * Holds the session object, built empty on the first call.
 */
#include "core/Sessao.h"

Sessao &sessao()
{
    static Sessao s;
    return s;
}
