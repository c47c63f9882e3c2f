#include "reports/ArquivoDestino.h"

#include "core/GravacaoArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef __GLIBC__
// The C library's own walk over its open streams (exported by glibc since
// 2.2.5, without a header).
extern "C" {
void _IO_list_lock() noexcept;
void _IO_list_unlock() noexcept;
void *_IO_iter_begin() noexcept;
void *_IO_iter_end() noexcept;
void *_IO_iter_next(void *iter) noexcept;
FILE *_IO_iter_file(void *iter) noexcept;
}
#endif

namespace Relatorio {

namespace {

constexpr qsizetype TamanhoDoBuffer = 64 * 1024;

// Lets go of every file the process still holds under `pasta`. A library
// that gives up half-way (libxlsxwriter on a failed or abandoned workbook)
// leaves its scratch files open, already unlinked: their space would stay
// taken, and their descriptors used, until the program ends. Nothing else
// opens files in a scratch folder of ours. A descriptor that belongs to a
// stream of the C library is let go by closing the stream: closing the
// descriptor alone would leave the stream in the library's list, to flush
// what it still buffers at exit into whatever file has taken its number.
void soltaOQueFicouAberto(const QString &pasta)
{
#ifdef __linux__
    char *real = ::realpath(QFile::encodeName(pasta).constData(), nullptr);
    if (!real)
        return;
    const QByteArray prefixo = QByteArray(real) + '/';
    std::free(real);
    DIR *d = ::opendir("/proc/self/fd");
    if (!d)
        return;
    const int proprio = ::dirfd(d);
    std::vector<int> abertos;
    while (const dirent *e = ::readdir(d)) {
        char *fim = nullptr;
        const long fd = std::strtol(e->d_name, &fim, 10);
        if (fim == e->d_name || *fim != '\0' || fd == proprio)
            continue;
        char alvo[4096];
        const QByteArray link = QByteArray("/proc/self/fd/") + e->d_name;
        const ssize_t n = ::readlink(link.constData(), alvo, sizeof alvo - 1);
        if (n > 0 && QByteArray(alvo, int(n)).startsWith(prefixo))
            abertos.push_back(int(fd));
    }
    ::closedir(d);
    if (abertos.empty())
        return;
#ifdef __GLIBC__
    std::vector<FILE *> fluxos;
    _IO_list_lock();
    for (void *it = _IO_iter_begin(); it != _IO_iter_end(); it = _IO_iter_next(it)) {
        FILE *f = _IO_iter_file(it);
        if (std::find(abertos.begin(), abertos.end(), ::fileno_unlocked(f)) != abertos.end())
            fluxos.push_back(f);
    }
    _IO_list_unlock();
    for (FILE *f : fluxos) {
        const int fd = ::fileno_unlocked(f);
        std::fclose(f); // what it buffered goes to the deleted file, or nowhere on a full disk
        abertos.erase(std::remove(abertos.begin(), abertos.end(), fd), abertos.end());
    }
    for (int fd : abertos)
        ::close(fd);
#else
    // Without a way to reach the streams, their descriptors are pointed at
    // /dev/null: kept open, but never a number another file may receive.
    const int nada = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nada < 0)
        return;
    for (int fd : abertos)
        ::dup3(nada, fd, O_CLOEXEC);
    ::close(nada);
#endif
#else
    Q_UNUSED(pasta);
#endif
}

} // namespace

QString causaDoErro(int erro)
{
    return GravacaoArquivo::causaDoErro(erro);
}

ArquivoDestino::ArquivoDestino(const QString &destino) : m_destino(destino) {}

ArquivoDestino::~ArquivoDestino()
{
    descarta();
}

bool ArquivoDestino::registra(int erro)
{
    if (m_motivo.isEmpty()) {
        m_motivo = causaDoErro(erro);
        setErrorString(m_motivo);
    }
    return false;
}

void ArquivoDestino::falhaExterna(int erro, const QString &seNadaSeSabe)
{
    if (!m_motivo.isEmpty())
        return;
    if (GravacaoArquivo::erroDeDisco(erro)) {
        registra(erro);
        return;
    }
    const QString pasta = m_pasta.isEmpty() ? QFileInfo(m_destino).absolutePath() : m_pasta;
    if (const int peloDisco = GravacaoArquivo::erroPeloDisco(pasta)) {
        registra(peloDisco);
        return;
    }
    m_motivo = seNadaSeSabe;
    setErrorString(m_motivo);
}

bool ArquivoDestino::prepara(bool comDispositivo)
{
    // A link is followed: the file it names is the one replaced.
    if (const QFileInfo link(m_destino); link.isSymLink() && link.exists())
        m_destino = link.canonicalFilePath();
    const QFileInfo fi(m_destino);
    QByteArray modelo = QFile::encodeName(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX"));
    if (!::mkdtemp(modelo.data()))
        return registra(errno);
    m_pasta = QFile::decodeName(modelo);
    m_provisorio = m_pasta + QLatin1Char('/') + fi.fileName();
    if (!comDispositivo)
        return true;
    m_fd = ::open(QFile::encodeName(m_provisorio).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return registra(errno);
    m_buffer.reserve(TamanhoDoBuffer);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 ArquivoDestino::writeData(const char *dados, qint64 tamanho)
{
    if (falhou() || m_fd < 0)
        return -1;
    if (m_buffer.size() + tamanho > TamanhoDoBuffer && !descarrega())
        return -1;
    if (tamanho >= TamanhoDoBuffer) // a whole document at once goes straight to disk
        return grava(dados, tamanho) ? tamanho : -1;
    m_buffer.append(dados, qsizetype(tamanho));
    return tamanho;
}

bool ArquivoDestino::descarrega()
{
    if (!grava(m_buffer.constData(), m_buffer.size()))
        return false;
    m_buffer.clear();
    return true;
}

bool ArquivoDestino::grava(const char *p, qint64 falta)
{
    while (falta > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(falta));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return registra(errno);
        }
        p += n;
        falta -= n;
    }
    return true;
}

bool ArquivoDestino::confirma()
{
    if (falhou() || m_provisorio.isEmpty())
        return false;
    const QByteArray provisorio = QFile::encodeName(m_provisorio);
    if (m_fd >= 0) {
        if (!descarrega())
            return false;
        QIODevice::close();
    } else {
        // Written by a library: opened again to have it on disk.
        m_fd = ::open(provisorio.constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            return registra(errno);
    }
    // Delayed writes (a full disk on some file systems) fail here or at the close.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        return registra(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return registra(errno);
    struct stat antigo {};
    if (::stat(QFile::encodeName(m_destino).constData(), &antigo) == 0 && S_ISREG(antigo.st_mode)
        && ::chmod(provisorio.constData(), antigo.st_mode & 07777) != 0)
        return registra(errno);
    if (std::rename(provisorio.constData(), QFile::encodeName(m_destino).constData()) != 0)
        return registra(errno);
    m_confirmado = true;
    m_provisorio.clear();
    descarta();
    return true;
}

void ArquivoDestino::descarta()
{
    if (isOpen())
        QIODevice::close();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_pasta.isEmpty())
        return;
    soltaOQueFicouAberto(m_pasta);
    QDir(m_pasta).removeRecursively();
    m_pasta.clear();
}

} // namespace Relatorio
