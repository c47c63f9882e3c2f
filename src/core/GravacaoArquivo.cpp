/*
 * Writes bytes to disk and turns a failure into a Portuguese sentence for the user. gravaArquivo
 * opens a QSaveFile, passes it to gravaTudo and commits it; a failure at any step goes through
 * causaDaFalha, which picks between errno, the state of the disk and Qt's text. errno is the
 * shared state here: it is cleared before each step and must be read before another call can
 * change it.
 */
#include "core/GravacaoArquivo.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/statvfs.h>

namespace GravacaoArquivo {

bool erroDeDisco(int erro)
{
    switch (erro) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EROFS:
    case EFBIG:
    case EIO:
    case EACCES:
    case EPERM:
    case EMFILE:
    case ENFILE:
        return true;
    default:
        return false;
    }
}

QString causaDoErro(int erro)
{
    switch (erro) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("não há espaço livre no disco.");
    case EROFS:
        return QStringLiteral("o disco só permite leitura.");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão para gravar nessa pasta.");
    case ENOENT:
        return QStringLiteral("a pasta não existe.");
    case ENOTDIR:
        return QStringLiteral("o caminho da pasta passa por um arquivo.");
    case EISDIR:
        return QStringLiteral("já existe uma pasta com esse nome.");
    case EFBIG:
        return QStringLiteral("o arquivo ficou maior do que o permitido.");
    case ENAMETOOLONG:
        return QStringLiteral("o nome do arquivo é longo demais.");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("há arquivos abertos demais.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("o arquivo está em uso.");
    default:
        return QStringLiteral("erro %1 do sistema ao gravar.").arg(erro);
    }
}

int erroPeloDisco(const QString &pasta)
{
    struct statvfs s {};
    // A folder that statvfs cannot examine tells nothing, so the caller falls back to another
    // source for the cause.
    if (::statvfs(QFile::encodeName(pasta).constData(), &s) != 0)
        return 0;
    if (s.f_flag & ST_RDONLY)
        return EROFS;
    // f_bavail counts the blocks open to ordinary users, so it can be 0 while the system still
    // holds a reserve.
    if (s.f_bavail == 0)
        return ENOSPC;
    return 0;
}

namespace {

// The cause of the failed step of `arquivo` that left `erro`.
QString causaDaFalha(const QFileDevice &arquivo, int erro)
{
    // An errno outside the disk's list, such as 0 or ENOENT, is not used directly; the file's
    // folder is examined instead.
    const int peloDisco = erroDeDisco(erro) ? erro : erroPeloDisco(QFileInfo(arquivo.fileName()).absolutePath());
    return peloDisco ? causaDoErro(peloDisco) : arquivo.errorString();
}

} // namespace

bool gravaTudo(QFileDevice &arquivo, const QByteArray &bytes, QString *causa)
{
    // A short write may fail without setting errno, and a value left by an earlier call would then
    // be reported as the cause.
    errno = 0;
    if (arquivo.write(bytes) == bytes.size() && arquivo.flush())
        return true;
    if (causa)
        *causa = causaDaFalha(arquivo, errno);
    return false;
}

bool gravaArquivo(const QString &caminho, const QByteArray &bytes, QString *causa)
{
    QSaveFile f(caminho);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        if (causa)
            *causa = causaDaFalha(f, errno);
        return false;
    }
    if (!gravaTudo(f, bytes, causa)) {
        f.cancelWriting();
        return false;
    }
    // commit() has its own steps, the rename among them, so its cause must not be mixed with an
    // earlier errno.
    errno = 0;
    if (!f.commit()) {
        if (causa)
            *causa = causaDaFalha(f, errno);
        return false;
    }
    return true;
}

} // namespace GravacaoArquivo
