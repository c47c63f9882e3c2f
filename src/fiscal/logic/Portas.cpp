/*
 * Keeps one program-wide switch, on at the start, that decides whether DelayRelogio pauses through
 * Clock.
 */
#include "fiscal/logic/Portas.h"

#include "core/Clock.h"

namespace Ecf {

namespace {
bool g_pausas = true;
} // namespace

void usaPausasImpressora(bool usa)
{
    g_pausas = usa;
}

bool pausasImpressora()
{
    return g_pausas;
}

void DelayRelogio::pausa(int ms)
{
    if (g_pausas)
        Clock::pause(ms);
}

} // namespace Ecf
