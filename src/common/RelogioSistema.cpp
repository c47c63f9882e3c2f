/*
 * Sets the computer's clock through a replaceable RelogioSistema, by default RelogioReal, which
 * calls clock_settime. A reference from relogioSistema() is valid only while that clock object
 * lives, so it should not be kept across setRelogioSistema.
 */
#include "RelogioSistema.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

class RelogioReal : public RelogioSistema {
public:
    bool ajusta(const QDateTime &momento, QString *erro) override
    {
        if (!momento.isValid()) {
            if (erro)
                *erro = QStringLiteral("Data ou hora inválida.");
            return false;
        }
        timespec ts{};
        // Seconds since 1970 in UTC, whatever the time zone of `momento`; milliseconds are
        // dropped.
        ts.tv_sec = time_t(momento.toSecsSinceEpoch());
        ts.tv_nsec = 0;
        if (clock_settime(CLOCK_REALTIME, &ts) == 0)
            return true;
        // errno is saved at once because building the message could change it.
        const int codigo = errno;
        if (erro) {
            if (codigo == EPERM || codigo == EACCES)
                *erro = QStringLiteral("Este programa não tem permissão para alterar a data e a hora do computador.");
            else
                *erro = QString::fromLocal8Bit(std::strerror(codigo));
        }
        return false;
    }
};

std::shared_ptr<RelogioSistema> &atual()
{
    static std::shared_ptr<RelogioSistema> relogio = std::make_shared<RelogioReal>();
    return relogio;
}

} // namespace

RelogioSistema &relogioSistema()
{
    return *atual();
}

std::shared_ptr<RelogioSistema> setRelogioSistema(std::shared_ptr<RelogioSistema> relogio)
{
    auto anterior = atual();
    atual() = relogio ? std::move(relogio) : std::make_shared<RelogioReal>();
    return anterior;
}
