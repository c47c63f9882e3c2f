#include "core/IniFile.h"

#include <QFile>
#include <QSaveFile>
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <string>

struct IniFile::Impl {
    CSimpleIniA ini{false, false, true};
};

namespace {
QString decode(const char *text)
{
    // The files are our own or written by the Windows programs: take UTF-8
    // where it is valid, Latin-1 otherwise.
    QByteArray bytes(text);
    QString utf = QString::fromUtf8(bytes);
    if (!utf.contains(QChar::ReplacementCharacter))
        return utf;
    return QString::fromLatin1(bytes);
}
} // namespace

IniFile::IniFile(const QString &path) : m_path(path), d(std::make_unique<Impl>())
{
    d->ini.SetSpaces(false);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray data = file.readAll();
        d->ini.LoadData(data.constData(), size_t(data.size()));
    }
}

IniFile::~IniFile() = default;

bool IniFile::exists() const
{
    return QFile::exists(m_path);
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const char *v = d->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return v ? decode(v) : defaultValue;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return d->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr) != nullptr;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    d->ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData());
}

bool IniFile::save(QString *errorText)
{
    std::string out;
    if (d->ini.Save(out) < 0) {
        if (errorText)
            *errorText = QStringLiteral("Não foi possível montar o arquivo %1").arg(m_path);
        return false;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out.data(), qint64(out.size())) != qint64(out.size())
        || !file.commit()) {
        if (errorText)
            *errorText = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_path, file.errorString());
        return false;
    }
    return true;
}
