#include "fiscal/logic/Portas.h"

#include "core/Clock.h"

#include <ctime>

namespace Ecf {

void DelayRelogio::pausa(int ms)
{
    Clock::pause(ms);
}

bool AjusteRelogioSistema::ajusta(const QDateTime &momento)
{
    if (!momento.isValid())
        return false;
    const qint64 ms = momento.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long(ms % 1000) * 1000000L;
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

} // namespace Ecf
