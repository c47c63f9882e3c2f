/*
 * Sends bytes to the printer's sink, which write opens and closes on each call. The path comes
 * from device(): the one stored by setDevice, or the setting when that is empty.
 */
#include "core/RawPrinter.h"

#include "core/Config.h"

#include <QFile>

namespace RawPrinter {
namespace {
QString g_device;
}

QString device()
{
    return g_device.isEmpty() ? Config::rawPrinterDevice() : g_device;
}

void setDevice(const QString &path)
{
    g_device = path;
}

bool write(const QByteArray &bytes, QString *errorText)
{
    QFile sink(device());
    // Append keeps what is already there when the sink is an ordinary file.
    if (!sink.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (errorText)
            *errorText = QStringLiteral("Impressora não disponível (%1): %2").arg(sink.fileName(), sink.errorString());
        return false;
    }
    const qint64 written = sink.write(bytes);
    const bool flushed = sink.flush();
    sink.close();
    // A short write, a failed flush or an error on closing all count as failure, even though some
    // bytes may already have gone out.
    if (written != bytes.size() || !flushed || sink.error() != QFileDevice::NoError) {
        if (errorText)
            *errorText = QStringLiteral("Falha ao enviar para a impressora (%1): %2").arg(sink.fileName(), sink.errorString());
        return false;
    }
    return true;
}

} // namespace RawPrinter
