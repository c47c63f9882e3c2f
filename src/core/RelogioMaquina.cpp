/*
 * Sets the operating system's clock through a replaceable object. relogioMaquina() hands out the
 * installed one, at first a RelogioReal, and setRelogioMaquina swaps it. The reference handed out
 * does not keep its object alive, so it should not be held across a swap.
 */
#include "core/RelogioMaquina.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

class RelogioReal : public RelogioMaquina {
public:
    bool ajusta(const QDateTime &momento, QString *erro) override
    {
        if (!momento.isValid()) {
            if (erro)
                *erro = QStringLiteral("Data ou hora inválida.");
            return false;
        }
        timespec ts{};
        // The conversion turns the date and time into seconds since the epoch in UTC, which
        // CLOCK_REALTIME counts; milliseconds are dropped.
        ts.tv_sec = time_t(momento.toSecsSinceEpoch());
        ts.tv_nsec = 0;
        if (clock_settime(CLOCK_REALTIME, &ts) == 0)
            return true;
        // Copied at once, because later library calls may overwrite errno.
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

std::shared_ptr<RelogioMaquina> &relogioAtual()
{
    static std::shared_ptr<RelogioMaquina> relogio = std::make_shared<RelogioReal>();
    return relogio;
}

} // namespace

RelogioMaquina &relogioMaquina()
{
    return *relogioAtual();
}

std::shared_ptr<RelogioMaquina> setRelogioMaquina(std::shared_ptr<RelogioMaquina> relogio)
{
    auto anterior = relogioAtual();
    relogioAtual() = relogio ? std::move(relogio) : std::make_shared<RelogioReal>();
    return anterior;
}
