#pragma once
// A full disk at `pasta`: a small tmpfs mounted there and filled to its last
// byte (a file "enche" takes it all), so that any file written into it fails
// with ENOSPC. Mounting needs the right to (root in the test machines and in
// CI); without it montado() is false and the test is skipped.
#include <sys/mount.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

class DiscoCheio {
public:
    explicit DiscoCheio(const QString &pasta) : m_pasta(QFile::encodeName(pasta))
    {
        QDir().mkpath(pasta);
        m_montado = ::mount("tmpfs", m_pasta.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
        if (!m_montado)
            return;
        QFile enche(QDir(pasta).filePath(QStringLiteral("enche")));
        if (enche.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            const QByteArray bloco(4096, 'x');
            while (enche.write(bloco) > 0) {
            }
            // What is left is less than a block.
            while (enche.write(bloco.left(1)) > 0) {
            }
        }
    }
    ~DiscoCheio()
    {
        if (m_montado)
            ::umount2(m_pasta.constData(), MNT_DETACH);
    }
    DiscoCheio(const DiscoCheio &) = delete;
    DiscoCheio &operator=(const DiscoCheio &) = delete;

    bool montado() const { return m_montado; }
    // The files in it besides the filler.
    QStringList outros() const
    {
        QStringList l = QDir(QFile::decodeName(m_pasta)).entryList(QDir::Files | QDir::Hidden);
        l.removeAll(QStringLiteral("enche"));
        return l;
    }

private:
    QByteArray m_pasta;
    bool m_montado = false;
};
