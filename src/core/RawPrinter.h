#pragma once
// Raw text for the matrix printer ("LPT1"): written byte for byte to the
// device or file named by the setting IMPRESSORA/LPT1 of "vendral.ini".
#include <QByteArray>
#include <QString>

namespace RawPrinter {

// Appends `bytes` to the sink. Returns false, with the reason in errorText,
// when the device cannot be opened or written.
bool write(const QByteArray &bytes, QString *errorText = nullptr);

// The sink currently in use (the setting, or a path set by tests).
QString device();
void setDevice(const QString &path); // empty: back to the setting

} // namespace RawPrinter
