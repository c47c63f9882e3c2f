/*
 * Picks the workstation's IPv4 address by walking the network interfaces that are up, running and
 * not loopback.
 */
#include "admin/logic/EnderecoLocal.h"

#include <QHostAddress>
#include <QNetworkInterface>

QString IPLocal()
{
    QString ultimo;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // Each match overwrites the one before, so the last address found is returned; with no
            // match the string stays empty.
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                ultimo = ip.toString();
        }
    }
    return ultimo;
}
