/*
 * Reads elapsed milliseconds from CLOCK_BOOTTIME, or from a replacement function while one is
 * installed, and supplies the kernel's boot id.
 */
#include "fiscal/logic/RelogioEcf.h"

#include <QFile>
#include <ctime>

namespace Ecf::Relogio {

namespace {

std::function<qint64()> &doTeste()
{
    static std::function<qint64()> f;
    return f;
}

} // namespace

qint64 corrido()
{
    if (doTeste())
        return doTeste()();
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

QByteArray boot()
{
    // Read once and kept for the life of the process; if the file cannot be opened, the empty
    // result is kept too.
    static const QByteArray id = [] {
        QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
    }();
    return id;
}

void usaCorrido(std::function<qint64()> f)
{
    doTeste() = std::move(f);
}

} // namespace Ecf::Relogio
