#pragma once
// INI files kept verbatim: values such as "C:\VENDRAL2\VENDRAL.SQL" are read
// and written byte for byte, and comments, unknown sections and keys survive a
// save. A missing file reads as empty and is created by save().
#include <QString>
#include <memory>

class IniFile {
public:
    explicit IniFile(const QString &path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &path() const { return m_path; }
    bool exists() const;

    QString value(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    bool contains(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    // Writes the file; returns false (and fills errorText) when it cannot.
    bool save(QString *errorText = nullptr);

private:
    struct Impl;
    QString m_path;
    std::unique_ptr<Impl> d;
};
