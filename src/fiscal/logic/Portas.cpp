#include "fiscal/logic/Portas.h"

#include "core/Clock.h"

namespace Ecf {

void DelayRelogio::pausa(int ms)
{
    Clock::pause(ms);
}

} // namespace Ecf
