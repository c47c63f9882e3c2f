#pragma once
// INI files kept verbatim: the file is read as lines and written back only
// when a value really changed, and then only that line is rewritten (or one
// line added at the end of its section); every other byte, comments, unknown
// sections and keys, blank lines, the order and the line ends (CR LF or LF)
// stay those of the file. Values such as "C:\VENDRAL2\VENDRAL.SQL" are read
// and written byte for byte. Text is UTF-8, or Latin-1 where it is not valid
// UTF-8 (files written by the Windows programs), or UTF-16 with its byte order
// mark; the same encoding is used to write it back.
//
// A file that cannot be read as text (binary garbage, NUL bytes, UTF-16
// without a byte order mark) reads as empty, says so in readError(), and is
// never written: save() refuses and leaves it as it is. A missing file reads
// as empty and is created by save().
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
    // False (and readError() says why) when the file exists but is not text
    // that this class can keep verbatim.
    bool readable() const;
    QString readError() const;

    // Section and key names match without regard to case, as on Windows.
    QString value(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    bool contains(const QString &section, const QString &key) const;
    // Changes nothing when the key already holds this value.
    void setValue(const QString &section, const QString &key, const QString &value);
    bool modified() const;

    // Writes the file when something changed (an unchanged file is not
    // touched); returns false (and fills errorText) when it cannot, or when
    // the file was not readable.
    bool save(QString *errorText = nullptr);

private:
    struct Impl;
    QString m_path;
    std::unique_ptr<Impl> d;
};
