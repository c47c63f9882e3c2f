/*
 * Hands out one shared session, created empty at first use.
 */
#include "core/Session.h"

Sessao &sessao()
{
    static Sessao s;
    return s;
}
