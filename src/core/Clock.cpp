/*
 * Answers date and time from one source, the moment held in g_fixed when valid and the system
 * clock otherwise, and provides two waits: one scaled that handles events, one unscaled that does
 * not.
 */
#include "core/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace Clock {
namespace {
QDateTime g_fixed;
double g_pauseFactor = 1.0;
} // namespace

QDateTime now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

QTime time()
{
    return now().time();
}

void setFixed(const QDateTime &moment)
{
    g_fixed = moment;
}

void pause(int ms)
{
    // Truncated to whole milliseconds: 1 ms at factor 0.5 gives 0.
    const int wait = int(ms * g_pauseFactor);
    if (wait <= 0)
        return;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < wait) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void backOff(unsigned microseconds)
{
    QThread::usleep(microseconds);
}

void setPauseFactor(double factor)
{
    g_pauseFactor = factor < 0 ? 0 : factor;
}

} // namespace Clock
