#include "admin/logic/ServicoFirebird.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/EncerramentoPorSinal.h"
#include "core/FirebirdStatus.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ibase.h>

namespace ServicoFirebird {
namespace {

bool hasCode(const ISC_STATUS *status, ISC_STATUS code)
{
    // The vector is a list of (kind, value[, value]) entries ending in isc_arg_end.
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = p[0];
        if (kind == isc_arg_gds && p[1] == code)
            return true;
        p += (kind == isc_arg_cstring) ? 3 : 2;
    }
    return false;
}

// Parameter buffers with 1-byte lengths (attach of a service or a database).
void addAttach(QByteArray &pb, char tag, const QByteArray &value)
{
    const int n = qMin<int>(value.size(), 255);
    pb.append(tag);
    pb.append(char(n));
    pb.append(value.constData(), n);
}

void addAttachInt(QByteArray &pb, char tag, quint32 value)
{
    pb.append(tag);
    pb.append(char(4));
    for (int i = 0; i < 4; ++i)
        pb.append(char((value >> (8 * i)) & 0xff));
}

// Parameter buffer of the action: 2-byte lengths, 4-byte integers.
void addString(QByteArray &spb, char tag, const QByteArray &value)
{
    const int n = qMin<int>(value.size(), 65535);
    spb.append(tag);
    spb.append(char(n & 0xff));
    spb.append(char((n >> 8) & 0xff));
    spb.append(value.constData(), n);
}

void addInt(QByteArray &spb, char tag, quint32 value)
{
    spb.append(tag);
    for (int i = 0; i < 4; ++i)
        spb.append(char((value >> (8 * i)) & 0xff));
}

quint32 le32(const char *p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16
           | quint32(quint8(p[3])) << 24;
}

quint16 le16(const char *p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

QString textoServidor(const QString &servidor)
{
    return servidor.isEmpty() ? QStringLiteral("local") : servidor;
}

QString textoErro(int numero)
{
    return QString::fromLocal8Bit(std::strerror(numero));
}

// Writes all of `dados`: a write may take only part of it (a disk that
// fills up takes what still fits, and the next write says why it stops).
bool gravaTudo(int fd, const char *dados, qint64 tamanho, int *erro)
{
    while (tamanho > 0) {
        const ssize_t n = ::write(fd, dados, size_t(tamanho));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *erro = errno;
            return false;
        }
        dados += n;
        tamanho -= n;
    }
    return true;
}

// The two ends of the stream between the program and the engine.
struct Fluxo {
    QFile *entrada = nullptr; // restore: the backup fed to the service's stdin
    int saida = -1;           // backup: receives the service's stdout
    qint64 bytes = 0;
    QString erroArquivo;      // a read or write of ours that failed
    int erroSaida = 0;        // the system's error number of a failed write
};

class Servico {
public:
    ~Servico() { detach(); }

    bool attach(const Destino &d, Resultado &r)
    {
        QByteArray spb;
        spb.append(char(isc_spb_version));
        spb.append(char(isc_spb_current_version));
        addAttach(spb, char(isc_spb_user_name), Config::dbUser().toUtf8());
        addAttach(spb, char(isc_spb_password), Config::dbPassword().toUtf8());
        // A server that accepts and never answers must not hold the program.
        addAttachInt(spb, char(isc_spb_connect_timeout), quint32(Config::connectTimeoutSeconds()));
        // File names in the action are UTF-8 (accents in folder names).
        spb.append(char(isc_spb_utf8_filename));
        spb.append(char(0));
        const QByteArray name = d.gerenciador.toUtf8();
        ISC_STATUS_ARRAY status{};
        if (isc_service_attach(status, 0, name.constData(), &m_handle, static_cast<unsigned short>(spb.size()),
                               spb.constData())) {
            m_handle = 0;
            r.erro = QStringLiteral("Não foi possível falar com o serviço do banco de dados (%1):\n%2")
                         .arg(textoServidor(d.servidor), FirebirdStatusText(status));
            return false;
        }
        return true;
    }

    // Starts the action and serves it until it ends: output lines to
    // `progresso`, the backup file in and out through `fluxo`. True only
    // when the service itself said that it ended well.
    bool run(const QByteArray &action, Resultado &r, const Progresso &progresso, Fluxo &fluxo)
    {
        ISC_STATUS_ARRAY status{};
        if (isc_service_start(status, &m_handle, nullptr, static_cast<unsigned short>(action.size()),
                              action.constData())) {
            r.erro = FirebirdStatusText(status);
            return false;
        }
        QByteArray items;
        if (fluxo.entrada)
            items.append(char(isc_info_svc_stdin));
        items.append(char(fluxo.saida >= 0 ? isc_info_svc_to_eof : isc_info_svc_line));
        items.append(char(isc_info_svc_running));
        std::unique_ptr<char[]> buffer(new char[TamanhoResposta]);
        quint32 pedido = 0; // bytes the service asked for on its stdin
        qint64 ultimoAviso = 0;
        for (;;) {
            if (EncerramentoPorSinal::pedido()) {
                // Leaving the service ends it; the caller drops what it made.
                r.erro = QStringLiteral("O programa está sendo encerrado.");
                return false;
            }
            QByteArray send;
            if (pedido > 0 && fluxo.entrada) {
                // Each query carries at most 32 KB; an empty item is the end of the file.
                QByteArray dados;
                if (fluxo.erroArquivo.isEmpty())
                    dados = fluxo.entrada->read(qMin<qint64>(pedido, 32768));
                if (dados.isNull() && fluxo.entrada->error() != QFileDevice::NoError && fluxo.erroArquivo.isEmpty()) {
                    fluxo.erroArquivo = fluxo.entrada->errorString();
                    dados.clear();
                }
                send.append(char(isc_info_svc_line));
                send.append(char(dados.size() & 0xff));
                send.append(char((dados.size() >> 8) & 0xff));
                send.append(dados);
                fluxo.bytes += dados.size();
                pedido = 0;
            } else {
                // Each query waits at most a second, so the caller gets a
                // chance to repaint while a long step runs in the engine.
                const char espera[] = {char(isc_info_svc_timeout), 4, 0, 1, 0, 0, 0};
                send.append(espera, sizeof espera);
            }
            std::memset(buffer.get(), 0, TamanhoResposta);
            if (isc_service_query(status, &m_handle, nullptr, static_cast<unsigned short>(send.size()),
                                  send.constData(), static_cast<unsigned short>(items.size()), items.constData(),
                                  static_cast<unsigned short>(TamanhoResposta), buffer.get())) {
                // The engine reports the service's failure here.
                r.erro = FirebirdStatusText(status);
                r.bancoExiste = hasCode(status, isc_gbak_db_exists);
                return false;
            }
            const char *p = buffer.get();
            const char *end = buffer.get() + TamanhoResposta;
            int recebidos = -1;
            int rodando = -1;
            bool entendido = true;
            while (p < end && *p != char(isc_info_end)) {
                const char item = *p++;
                if (item == char(isc_info_svc_line) || item == char(isc_info_svc_to_eof)) {
                    if (end - p < 2) {
                        entendido = false;
                        break;
                    }
                    const int len = le16(p);
                    p += 2;
                    if (end - p < len) {
                        entendido = false;
                        break;
                    }
                    recebidos = len;
                    if (item == char(isc_info_svc_to_eof)) {
                        if (len > 0 && fluxo.erroArquivo.isEmpty()) {
                            if (!gravaTudo(fluxo.saida, p, len, &fluxo.erroSaida))
                                fluxo.erroArquivo = textoErro(fluxo.erroSaida);
                            fluxo.bytes += len;
                        }
                    } else if (len > 0) {
                        const QString texto = QString::fromUtf8(p, len).trimmed();
                        r.linhas << texto;
                        if (progresso)
                            progresso(texto);
                    }
                    p += len;
                } else if (item == char(isc_info_svc_stdin) || item == char(isc_info_svc_running)) {
                    if (end - p < 4) {
                        entendido = false;
                        break;
                    }
                    const quint32 valor = le32(p);
                    p += 4;
                    if (item == char(isc_info_svc_stdin))
                        pedido = valor;
                    else
                        rodando = int(valor);
                } else if (item == char(isc_info_svc_timeout) || item == char(isc_info_data_not_ready)
                           || item == char(isc_info_truncated)) {
                    // more to come
                } else {
                    entendido = false;
                    break;
                }
            }
            if (!entendido) {
                r.erro = QStringLiteral("Resposta inesperada do serviço do banco de dados.");
                return false;
            }
            if (!fluxo.erroArquivo.isEmpty() && fluxo.saida >= 0) {
                // Our side of the stream failed (full disk): the service is
                // left, which ends it, and the caller drops what was written.
                // (A backup file that cannot be read is, for a restore, one
                // that ends there: that service is served until it gives up,
                // so that nothing of it still holds the database it was
                // making when the caller drops it.)
                r.erro = fluxo.erroArquivo;
                return false;
            }
            if (fluxo.saida >= 0 && progresso && fluxo.bytes - ultimoAviso >= 4 * 1024 * 1024) {
                ultimoAviso = fluxo.bytes;
                const QString texto = QStringLiteral("%1 KB gravados").arg(fluxo.bytes / 1024);
                r.linhas << texto;
                progresso(texto);
            }
            if (recebidos > 0 || pedido > 0)
                continue;
            // Nothing to read and nothing asked: ended only when the engine
            // says that the service is no longer running. An empty line of a
            // running service (a quiet step, or gbak waiting for something)
            // is never the end.
            if (rodando == 0) {
                if (fluxo.erroArquivo.isEmpty())
                    return true;
                r.erro = fluxo.erroArquivo;
                return false;
            }
            if (progresso)
                progresso(QString());
        }
    }

    void detach()
    {
        if (m_handle) {
            ISC_STATUS_ARRAY status{};
            isc_service_detach(status, &m_handle);
            m_handle = 0;
        }
    }

private:
    static constexpr int TamanhoResposta = 65000;
    isc_svc_handle m_handle = 0;
};

Resultado executa(const Destino &d, const QByteArray &action, const Progresso &progresso, Fluxo &fluxo)
{
    Resultado r;
    Servico servico;
    if (!servico.attach(d, r))
        return r;
    r.ok = servico.run(action, r, progresso, fluxo);
    servico.detach();
    if (!r.ok && r.erro.isEmpty())
        r.erro = QStringLiteral("O serviço do banco de dados terminou com erro.");
    return r;
}

QString sufixoAleatorio()
{
    return QString::number(QRandomGenerator::global()->generate(), 16);
}

// The folder part of a path with either kind of separator (server paths may
// be Windows paths).
int ultimaBarra(const QString &caminho)
{
    return int(qMax(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\'))));
}

QString nomeDoBanco(const Destino &d, const QString &caminho)
{
    return d.remoto ? d.servidor + QLatin1Char(':') + caminho : caminho;
}

// Attaches to a database with the administrator account (and the
// connection time-out); used to tell whether a server's file exists and to
// drop a temporary database there.
bool anexa(const QString &nome, isc_db_handle *handle, ISC_STATUS *status)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    addAttach(dpb, char(isc_dpb_user_name), Config::dbUser().toUtf8());
    addAttach(dpb, char(isc_dpb_password), Config::dbPassword().toUtf8());
    addAttachInt(dpb, char(isc_dpb_connect_timeout), quint32(Config::connectTimeoutSeconds()));
    dpb.append(char(isc_dpb_utf8_filename));
    dpb.append(char(0));
    const QByteArray n = nome.toUtf8();
    return isc_attach_database(status, 0, n.constData(), handle, static_cast<short>(dpb.size()), dpb.constData())
           == 0;
}

// 1: the database exists; 0: it does not; -1: cannot tell (erro says why).
int existeNoServidor(const QString &nome, QString *erro)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (anexa(nome, &handle, status)) {
        isc_detach_database(status, &handle);
        return 1;
    }
    if (hasCode(status, isc_io_error)) {
        // "No such file" comes as the operating system's error number.
        // (a server may send it as text, in its own C locale).
        for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
            if (p[0] == isc_arg_unix && p[1] == ENOENT)
                return 0;
            p += (p[0] == isc_arg_cstring) ? 3 : 2;
        }
        if (FirebirdStatusText(status).contains(QStringLiteral("No such file or directory")))
            return 0;
        return 1; // some other trouble with a file that is there
    }
    if (hasCode(status, isc_bad_db_format))
        return 1; // a file is there, even if it is not a database
    if (erro)
        *erro = FirebirdStatusText(status);
    return -1;
}

// Attachments to a server's database other than the one that asks (the
// engine's own workers aside); -1 when it cannot be told (erro says why).
// The administrator account sees every user's attachments.
int conexoesNoServidor(const QString &nome, QString *erro)
{
    const QString conexao = QStringLiteral("ServicoFirebird-conexoes-") + sufixoAleatorio();
    int n = -1;
    {
        QSqlDatabase db = TDM::openConnection(conexao, nome, erro);
        if (db.isOpen()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS "
                                      "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                      "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0"))
                && q.next())
                n = q.value(0).toInt();
            else if (erro)
                *erro = q.lastError().text();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conexao);
    return n;
}

// Drops a database this restore made. On a server the engine may still be
// closing it for a moment after its service failed: it is tried again for
// a while. False when it is still there.
bool apagaBanco(const Destino &d, const QString &caminho)
{
    if (!d.remoto)
        return QFile::remove(caminho) || !QFileInfo::exists(caminho);
    const QString nome = nomeDoBanco(d, caminho);
    for (int tentativa = 0; tentativa < 40; ++tentativa) {
        if (tentativa > 0)
            QThread::msleep(250);
        ISC_STATUS_ARRAY status{};
        isc_db_handle handle = 0;
        if (anexa(nome, &handle, status)) {
            if (isc_drop_database(status, &handle) == 0)
                return true;
            isc_detach_database(status, &handle);
            continue;
        }
        if (existeNoServidor(nome, nullptr) == 0)
            return true;
    }
    return false;
}

// A server's database shut to every connection (full shutdown), refused
// when any connection has it open at that moment: from then on no
// workstation gets in (each is told the database is shut for a restore)
// until it is brought back online.
bool fechaNoServidor(const Destino &d, QString *erro)
{
    QByteArray acao;
    acao.append(char(isc_action_svc_properties));
    addString(acao, char(isc_spb_dbname), d.caminho.toUtf8());
    acao.append(char(isc_spb_prp_shutdown_mode));
    acao.append(char(isc_spb_prp_sm_full));
    addInt(acao, char(isc_spb_prp_attachments_shutdown), 0);
    Fluxo fluxo;
    const Resultado r = executa(d, acao, {}, fluxo);
    if (!r.ok && erro)
        *erro = r.erro;
    return r.ok;
}

// 1: the server's database takes connections; 0: it is shut down (fully,
// or to a single or the administrator's connections); -1: cannot tell.
int abertoNoServidor(const QString &nome, QString *erro)
{
    const QString conexao = QStringLiteral("ServicoFirebird-situacao-") + sufixoAleatorio();
    int situacao = -1;
    {
        QString falha;
        QSqlDatabase db = TDM::openConnection(conexao, nome, &falha);
        if (db.isOpen()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE")) && q.next())
                situacao = q.value(0).toInt() == 0 ? 1 : 0;
            else
                falha = q.lastError().text();
            q.finish();
            db.close();
        } else if (TDM::ehBancoFechado(falha)) {
            situacao = 0;
        }
        if (situacao < 0 && erro)
            *erro = falha;
    }
    QSqlDatabase::removeDatabase(conexao);
    return situacao;
}

// When a server's database was made (MON$CREATION_DATE): a replace makes
// a new one, so the stamp tells the old database from the restored one.
// Empty when it cannot be read (shut, missing).
QString criacaoNoServidor(const QString &nome)
{
    const QString conexao = QStringLiteral("ServicoFirebird-criacao-") + sufixoAleatorio();
    QString criacao;
    {
        QString erro;
        QSqlDatabase db = TDM::openConnection(conexao, nome, &erro);
        if (db.isOpen()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT MON$CREATION_DATE FROM MON$DATABASE")) && q.next())
                criacao = q.value(0).toDateTime().toString(Qt::ISODateWithMs);
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conexao);
    return criacao;
}

// Brings a server's database back online. A connection that came in while
// it was shut to all but one (the state a restore's last step leaves when
// someone connects at that moment) keeps it from that until it leaves, so it
// is tried again for a while. True when it takes connections again.
bool reabreNoServidor(const Destino &d, QString *erro)
{
    const QString nome = nomeDoBanco(d, d.caminho);
    for (int tentativa = 0; tentativa < 40; ++tentativa) {
        if (tentativa > 0)
            QThread::msleep(250);
        const int situacao = abertoNoServidor(nome, erro);
        if (situacao == 1)
            return true;
        if (situacao < 0 && existeNoServidor(nome, nullptr) == 0)
            return true; // no database there to open
        QByteArray acao;
        acao.append(char(isc_action_svc_properties));
        addString(acao, char(isc_spb_dbname), d.caminho.toUtf8());
        acao.append(char(isc_spb_prp_online_mode));
        acao.append(char(isc_spb_prp_sm_normal));
        Fluxo fluxo;
        const Resultado r = executa(d, acao, {}, fluxo);
        if (!r.ok && erro)
            *erro = r.erro;
    }
    return abertoNoServidor(nome, erro) == 1;
}

// Whether a server's name ("host", "host/port") is this machine.
bool servidorNestaMaquina(const QString &servidor)
{
    const QString host = servidor.section(QLatin1Char('/'), 0, 0).trimmed().toLower();
    if (host == QLatin1String("localhost") || host.startsWith(QLatin1String("127.")))
        return true;
    char nome[256] = {};
    if (::gethostname(nome, sizeof nome - 1) != 0)
        return false;
    const QString proprio = QString::fromLocal8Bit(nome).toLower();
    return !proprio.isEmpty() && (host == proprio || host == proprio.section(QLatin1Char('.'), 0, 0));
}

// The file itself, whatever linked folders its name goes through: the
// temporary database goes beside it and the swap replaces it, not a link.
QString caminhoReal(const QString &caminho)
{
    const QFileInfo info(caminho);
    if (info.exists())
        return info.canonicalFilePath();
    const QString pasta = info.absoluteDir().canonicalPath();
    return pasta.isEmpty() ? caminho : QDir(pasta).filePath(info.fileName());
}

// Holds a database file while a restore replaces it. Firebird's engines
// (this program's embedded one, a server on this machine, another
// program's) lock every database file they have open (exclusively in the
// default Super mode, shared in Classic), whatever name reached the file:
// a lock of ours that is granted means that no connection has the file
// open, and while it is held no engine can open it.
class TravaBanco {
public:
    enum Situacao { Livre, EmUso, Indefinida };

    ~TravaBanco()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    Situacao trava(const QString &caminho, QString *erro)
    {
        m_fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            *erro = textoErro(errno);
            return Indefinida;
        }
        // An engine whose last connection just left lets go of the file
        // within moments.
        for (int tentativa = 0;; ++tentativa) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return Livre;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                *erro = textoErro(errno);
                return Indefinida;
            }
            if (tentativa >= 20)
                return EmUso;
            QThread::msleep(100);
        }
    }

private:
    int m_fd = -1;
};

QString emUso(int conexoes)
{
    const QString quem =
        conexoes > 0 ? QStringLiteral("por outras estações ou programas (%1 conexão(ões))").arg(conexoes)
                     : QStringLiteral("por outra conexão (outra estação, outro programa ou este mesmo sistema)");
    return QStringLiteral("o banco de dados está sendo usado %1.\nPeça que saiam do sistema antes de restaurar o "
                          "backup sobre ele.")
        .arg(quem);
}

// The tables that the restore said it restored, from its verbose lines.
QSet<QString> tabelasDoLog(const QStringList &linhas)
{
    static const QRegularExpression re(QStringLiteral("restoring (?:data for )?table (\\S+)"));
    QSet<QString> tabelas;
    for (const QString &l : linhas) {
        const auto m = re.match(l);
        if (m.hasMatch())
            tabelas.insert(m.captured(1).trimmed().toUpper());
    }
    return tabelas;
}

// The restored database opens and holds every table of the backup.
bool confere(const QString &nome, const QStringList &linhas, QString *erro)
{
    const QString conexao = QStringLiteral("ServicoFirebird-confere-") + sufixoAleatorio();
    QSet<QString> presentes;
    bool abriu = false;
    {
        QSqlDatabase db = TDM::openConnection(conexao, nome, erro);
        if (db.isOpen()) {
            abriu = true;
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))) {
                while (q.next())
                    presentes.insert(q.value(0).toString().toUpper());
            } else if (erro) {
                *erro = QStringLiteral("Não foi possível ler as tabelas do banco restaurado.");
                abriu = false;
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conexao);
    if (!abriu)
        return false;
    const QSet<QString> esperadas = tabelasDoLog(linhas);
    QStringList faltam;
    for (const QString &t : esperadas)
        if (!presentes.contains(t))
            faltam << t;
    if (presentes.isEmpty() || !faltam.isEmpty()) {
        if (erro)
            *erro = presentes.isEmpty() ? QStringLiteral("O banco restaurado não tem tabelas.")
                                        : QStringLiteral("Faltam tabelas no banco restaurado: %1.")
                                              .arg(faltam.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

// Puts the file `novo` in the place of `alvo`, keeping the old file until
// the new one is there. Atomic where the file system can exchange names.
bool trocaArquivos(const QString &novo, const QString &alvo, QString *erro)
{
    const QByteArray n = QFile::encodeName(novo);
    const QByteArray a = QFile::encodeName(alvo);
    struct stat antigo {};
    if (::stat(a.constData(), &antigo) != 0) {
#ifdef RENAME_NOREPLACE
        // Never over a file that appeared meanwhile.
        if (::renameat2(AT_FDCWD, n.constData(), AT_FDCWD, a.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS) {
            *erro = textoErro(errno);
            return false;
        }
#endif
        if (::rename(n.constData(), a.constData()) == 0)
            return true;
        *erro = textoErro(errno);
        return false;
    }
    QFile::setPermissions(novo, QFile::permissions(alvo));
    // The new file keeps the old one's owner where this program may give it
    // (a server that runs as its own user must still open it).
    if (::chown(n.constData(), antigo.st_uid, antigo.st_gid) != 0) {
        // not allowed: the file stays this program's, as files it makes do
    }
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, n.constData(), AT_FDCWD, a.constData(), RENAME_EXCHANGE) == 0) {
        QFile::remove(novo); // now the old database
        return true;
    }
#endif
    const QString anterior = alvo + QStringLiteral(".anterior-") + sufixoAleatorio();
    const QByteArray o = QFile::encodeName(anterior);
    if (::rename(a.constData(), o.constData()) != 0) {
        *erro = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::rename(n.constData(), a.constData()) != 0) {
        *erro = QString::fromLocal8Bit(std::strerror(errno));
        ::rename(o.constData(), a.constData());
        return false;
    }
    QFile::remove(anterior);
    return true;
}

// The disk is full (or the user's share of it is used up).
bool discoCheio(int erro)
{
    return erro == ENOSPC || erro == EDQUOT;
}

// The note of a restore in progress, kept in the program's folder
// ("restauracao-XXXX.ini"): what the next start of either program needs to
// finish or undo a restore that stopped half way (the program killed, the
// machine turned off). The restore holds a lock on the note while it runs,
// so that a start tells a running restore from a stopped one. Its step:
//   restaurando  the temporary database is being made: the target is the
//                old database (on a server, shut to the workstations);
//   conferido    the temporary database holds the backup, checked: from
//                here on the target is replaced by it;
//   substituido  the target holds the backup, checked: only the temporary
//                database and the shut-down are left to undo.
class NotaRestauracao {
public:
    QString backup, banco, temporario, etapa;
    int modo = -1;      // the target file's mode, owner and inode where this
    qint64 uid = -1;    // machine reaches it (-1: it does not)
    qint64 gid = -1;
    qint64 inode = -1;

    NotaRestauracao() = default;
    NotaRestauracao(const NotaRestauracao &) = delete;
    NotaRestauracao &operator=(const NotaRestauracao &) = delete;
    ~NotaRestauracao()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    static QStringList pendentes()
    {
        const QDir pasta(Config::programFolder());
        QStringList arquivos;
        for (const QString &nome : pasta.entryList({QStringLiteral("restauracao-*.ini")}, QDir::Files | QDir::Hidden))
            arquivos << pasta.filePath(nome);
        return arquivos;
    }

    // A new note in the program's folder, locked and written whole before it
    // takes its name.
    bool cria(QString *erro)
    {
        const QString nome = QDir(Config::programFolder())
                                 .filePath(QStringLiteral("restauracao-%1.ini").arg(sufixoAleatorio()));
        const QByteArray nova = QFile::encodeName(nome + QStringLiteral(".nova"));
        m_fd = ::open(nova.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0 || !escreve()
            || ::rename(nova.constData(), QFile::encodeName(nome).constData()) != 0) {
            *erro = textoErro(errno);
            if (m_fd >= 0) {
                ::unlink(nova.constData());
                ::close(m_fd);
                m_fd = -1;
            }
            return false;
        }
        m_arquivo = nome;
        return true;
    }

    // A note that no running restore holds: locked and read. False when a
    // restore still runs with it, or it is gone.
    bool tomaParada(const QString &arquivo)
    {
        // (A restore that ended meanwhile removed its note before letting go.)
        m_fd = ::open(QFile::encodeName(arquivo).constData(), O_RDWR | O_CLOEXEC);
        struct stat aberta {};
        struct stat agora {};
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(m_fd, &aberta) != 0
            || ::stat(QFile::encodeName(arquivo).constData(), &agora) != 0 || aberta.st_ino != agora.st_ino) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
            return false;
        }
        m_arquivo = arquivo;
        QByteArray texto(4096, '\0');
        const ssize_t n = ::pread(m_fd, texto.data(), size_t(texto.size()), 0);
        texto.truncate(n > 0 ? int(n) : 0);
        for (const QByteArray &linha : texto.split('\n')) {
            const int igual = int(linha.indexOf('='));
            const QByteArray chave = linha.left(igual);
            const QString valor = QString::fromUtf8(linha.mid(igual + 1)).trimmed();
            if (chave == "BACKUP")
                backup = valor;
            else if (chave == "BANCO")
                banco = valor;
            else if (chave == "TEMPORARIO")
                temporario = valor;
            else if (chave == "MODO")
                modo = valor.toInt(nullptr, 8);
            else if (chave == "DONO") {
                uid = valor.section(QLatin1Char(':'), 0, 0).toLongLong();
                gid = valor.section(QLatin1Char(':'), 1, 1).toLongLong();
            } else if (chave == "INODE")
                inode = valor.toLongLong();
            else if (chave == "ETAPA")
                etapa = valor;
        }
        return true;
    }

    // The step, written over the note in place (the note keeps its length).
    bool passa(const QString &proxima)
    {
        etapa = proxima;
        return m_fd >= 0 && escreve();
    }

    // Left for the next start.
    void solta()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    void apaga()
    {
        if (m_fd < 0)
            return;
        ::unlink(QFile::encodeName(m_arquivo).constData());
        ::close(m_fd);
        m_fd = -1;
    }

    // The target's file as it is now, where this machine reaches it.
    void guardaArquivo()
    {
        const QString arquivo = arquivoNestaMaquina(banco);
        struct stat st {};
        if (arquivo.isEmpty() || ::stat(QFile::encodeName(arquivo).constData(), &st) != 0)
            return;
        modo = int(st.st_mode & 07777);
        uid = qint64(st.st_uid);
        gid = qint64(st.st_gid);
        inode = qint64(st.st_ino);
    }

    // The target's file given back its mode and owner (a server makes the
    // file anew with its own), where this machine reaches it and may.
    void devolveModo() const
    {
        const QByteArray arquivo = QFile::encodeName(arquivoNestaMaquina(banco));
        if (modo < 0 || arquivo.isEmpty())
            return;
        if (::chown(arquivo.constData(), uid_t(uid), gid_t(gid)) != 0) {
            // not allowed: the server's account keeps it
        }
        ::chmod(arquivo.constData(), mode_t(modo));
    }

    // Whether the target's file is still the one the restore found.
    bool alvoOriginal() const
    {
        struct stat st {};
        return inode >= 0 && ::stat(QFile::encodeName(arquivoNestaMaquina(banco)).constData(), &st) == 0
               && qint64(st.st_ino) == inode;
    }

private:
    bool escreve()
    {
        const QByteArray texto = "BACKUP=" + backup.toUtf8() + "\nBANCO=" + banco.toUtf8() + "\nTEMPORARIO="
                                 + temporario.toUtf8() + "\nMODO=" + QByteArray::number(modo, 8)
                                 + "\nDONO=" + QByteArray::number(uid) + ':' + QByteArray::number(gid)
                                 + "\nINODE=" + QByteArray::number(inode) + "\nETAPA="
                                 + etapa.leftJustified(11).toUtf8() + '\n';
        return ::pwrite(m_fd, texto.constData(), size_t(texto.size()), 0) == ssize_t(texto.size());
    }

    int m_fd = -1;
    QString m_arquivo;
};

// The checked backup restored into the target itself by its server (which
// cannot rename its files): the database there replaced, or made when there
// is none.
Resultado restauraNoAlvo(const Destino &d, QFile &entrada, bool substitui, const Progresso &progresso)
{
    entrada.seek(0);
    QByteArray acao;
    acao.append(char(isc_action_svc_restore));
    addString(acao, char(isc_spb_bkp_file), QByteArrayLiteral("stdin"));
    addString(acao, char(isc_spb_dbname), d.caminho.toUtf8());
    addInt(acao, char(isc_spb_options), substitui ? isc_spb_res_replace : isc_spb_res_create);
    acao.append(char(isc_spb_verbose));
    Fluxo fluxo;
    fluxo.entrada = &entrada;
    return executa(d, acao, progresso, fluxo);
}

// A stopped restore on a server finished from its checked temporary
// database: that database backed up beside the note and restored into the
// target, which is then checked.
bool concluiNoServidor(NotaRestauracao &n, const Destino &d, const QString &notaArquivo, QString *erro)
{
    const QString copia = notaArquivo + QStringLiteral(".gbk");
    const Resultado b = backup(nomeDoBanco(d, n.temporario), copia, {.substituiArquivo = true});
    if (!b.ok) {
        *erro = b.erro;
        return false;
    }
    QFile entrada(copia);
    bool ok = entrada.open(QIODevice::ReadOnly);
    if (ok) {
        const QString alvo = nomeDoBanco(d, d.caminho);
        const Resultado t = restauraNoAlvo(d, entrada, existeNoServidor(alvo, nullptr) != 0, {});
        ok = t.ok && confere(alvo, t.linhas, erro);
        if (!t.ok)
            *erro = t.erro;
    } else {
        *erro = entrada.errorString();
    }
    entrada.close();
    QFile::remove(copia);
    return ok && n.passa(QStringLiteral("substituido"));
}

// What the next start does with one stopped restore; the message for the
// user (empty when the note was nobody's or another restore still runs).
QString retomaRestauracao(const QString &arquivo)
{
    NotaRestauracao n;
    if (!n.tomaParada(arquivo))
        return {};
    if (n.banco.isEmpty() || n.temporario.isEmpty()) {
        n.apaga(); // a note cut short before it named anything
        return {};
    }
    const Destino d = destino(n.banco);
    const QString alvo = nomeDoBanco(d, d.caminho);
    const QString temporario = nomeDoBanco(d, n.temporario);
    const QString inicio = QStringLiteral("A restauração do backup %1 em %2 foi interrompida").arg(n.backup, alvo);
    bool concluida = n.etapa == QLatin1String("substituido");
    QString erro;
    if (!d.remoto) {
        // The swap of files is one step: the target is whole either way.
        concluida = n.etapa != QLatin1String("restaurando") && !n.alvoOriginal();
        QFile::remove(n.temporario);
    } else {
        if (n.etapa == QLatin1String("conferido")) {
            if (!concluiNoServidor(n, d, arquivo, &erro))
                return QStringLiteral("%1 depois de conferido o banco restaurado, e não foi possível concluí-la "
                                      "agora:\n%2\nO banco temporário %3 foi mantido; a próxima entrada no sistema "
                                      "tenta de novo.")
                    .arg(inicio, erro, temporario);
            concluida = true;
        }
        if (concluida)
            n.devolveModo();
        if (!reabreNoServidor(d, &erro))
            return QStringLiteral("%1 e o banco de dados continua fechado às estações: não foi possível reabri-lo "
                                  "(%2).\nA próxima entrada no sistema tenta de novo.")
                .arg(inicio, erro);
        if (!apagaBanco(d, n.temporario))
            return QStringLiteral("%1; o banco de dados %2 está inteiro e aceita conexões, mas não foi possível "
                                  "apagar o banco temporário %3.\nA próxima entrada no sistema tenta de novo.")
                .arg(inicio, alvo, temporario);
    }
    n.apaga();
    const QString aceita = d.remoto ? QStringLiteral(" e voltou a aceitar conexões") : QString();
    if (concluida)
        return QStringLiteral("%1 depois de conferido o banco restaurado, e foi concluída agora a partir dele.\n"
                              "O banco de dados %2 tem o conteúdo do backup%3; o banco temporário %4 foi apagado.")
            .arg(inicio, alvo, aceita, temporario);
    return QStringLiteral("%1 antes de substituir o banco de dados.\nO banco de dados %2 ficou como estava%3; o banco "
                          "temporário %4 foi apagado.")
        .arg(inicio, alvo, aceita, temporario);
}

} // namespace

Destino destino(const QString &nomeBanco)
{
    const QString nome = nomeBanco.trimmed();
    Destino d;
    if (Config::isRemoteDatabase(nome)) {
        const int colon = int(nome.indexOf(QLatin1Char(':')));
        d.remoto = true;
        d.servidor = nome.left(colon);
        d.gerenciador = d.servidor + QStringLiteral(":service_mgr");
        d.caminho = nome.mid(colon + 1);
    } else {
        d.gerenciador = QStringLiteral("service_mgr");
        d.caminho = nome.isEmpty() ? QString() : Config::resolveDatabasePath(nome);
    }
    return d;
}

QString caminhoArquivo(const QString &nome)
{
    const QString t = nome.trimmed();
    if (t.isEmpty())
        return t;
    const QString local = Config::localPath(t);
    return QDir(Config::programFolder()).absoluteFilePath(local);
}

QString arquivoNestaMaquina(const QString &nomeBanco)
{
    const Destino d = destino(nomeBanco);
    if (d.caminho.isEmpty())
        return {};
    if (!d.remoto)
        return d.caminho;
    if (servidorNestaMaquina(d.servidor) && d.caminho.startsWith(QLatin1Char('/')))
        return d.caminho;
    return {};
}

bool mesmoBanco(const QString &a, const QString &b)
{
    const QString fa = arquivoNestaMaquina(a);
    const QString fb = arquivoNestaMaquina(b);
    if (!fa.isEmpty() && !fb.isEmpty()) {
        struct stat sa {};
        struct stat sb {};
        if (::stat(QFile::encodeName(fa).constData(), &sa) == 0 && ::stat(QFile::encodeName(fb).constData(), &sb) == 0)
            return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
        return caminhoReal(fa) == caminhoReal(fb);
    }
    if (!fa.isEmpty() || !fb.isEmpty())
        return false;
    const Destino da = destino(a);
    const Destino db = destino(b);
    return da.remoto && db.remoto && da.servidor.compare(db.servidor, Qt::CaseInsensitive) == 0
           && da.caminho == db.caminho;
}

Resultado backup(const QString &banco, const QString &arquivo, const OpcoesBackup &opcoes,
                 const Progresso &progresso)
{
    Resultado r;
    const Destino d = destino(banco);
    const QString caminho = caminhoArquivo(arquivo);
    const QFileInfo info(caminho);
    if (caminho.isEmpty() || info.isDir()) {
        r.erro = QStringLiteral("Informe o nome do arquivo de backup.");
        return r;
    }
    if (info.exists() && !opcoes.substituiArquivo) {
        r.arquivoExiste = true;
        r.erro = QStringLiteral("O arquivo de backup %1 já existe.").arg(caminho);
        return r;
    }
    if (!info.dir().exists()) {
        r.erro = QStringLiteral("Não foi possível fazer o backup em %1: a pasta %2 não existe.")
                     .arg(caminho, info.dir().path());
        return r;
    }
    const QString discoCheioTexto =
        QStringLiteral("Não foi possível gravar o backup em %1: o disco da pasta %2 está cheio.")
            .arg(caminho, info.dir().path());
    // The backup holds password hashes and the mail password: owner only,
    // from its first byte (QTemporaryFile creates it so).
    QTemporaryFile parcial(caminho + QStringLiteral(".parcial-XXXXXX"));
    parcial.setAutoRemove(true);
    if (!parcial.open()) {
        r.erro = QStringLiteral("Não foi possível criar o arquivo de backup em %1: %2")
                     .arg(info.dir().path(), parcial.errorString());
        return r;
    }
    QByteArray action;
    action.append(char(isc_action_svc_backup));
    addString(action, char(isc_spb_dbname), d.caminho.toUtf8());
    addString(action, char(isc_spb_bkp_file), QByteArrayLiteral("stdout"));
    quint32 options = 0;
    if (opcoes.ignoraLimbo)
        options |= isc_spb_bkp_ignore_limbo;
    if (opcoes.naoTransportavel)
        options |= isc_spb_bkp_non_transportable;
    if (options)
        addInt(action, char(isc_spb_options), options);
    if (progresso) {
        const QString texto = QStringLiteral("Backup de %1 em %2").arg(banco.trimmed(), caminho);
        r.linhas << texto;
        progresso(texto);
    }
    // Written straight to the file, so that a full disk is seen at the
    // write that meets it.
    Fluxo fluxo;
    fluxo.saida = parcial.handle();
    Resultado s = executa(d, action, progresso, fluxo);
    s.linhas = r.linhas + s.linhas;
    if (discoCheio(fluxo.erroSaida))
        s.erro = discoCheioTexto;
    if (s.ok && fluxo.bytes == 0) {
        s.ok = false;
        s.erro = QStringLiteral("O serviço não enviou nenhum dado.");
    }
    if (s.ok && ::fsync(parcial.handle()) != 0) {
        const int erro = errno;
        s.ok = false;
        s.erro = discoCheio(erro)
                     ? discoCheioTexto
                     : QStringLiteral("Não foi possível gravar o backup em %1: %2").arg(caminho, textoErro(erro));
    }
    if (s.ok) {
        QString erro;
        if (!trocaArquivos(parcial.fileName(), caminho, &erro)) {
            s.ok = false;
            s.erro = QStringLiteral("Não foi possível dar o nome %1 ao backup: %2").arg(caminho, erro);
        } else {
            parcial.setAutoRemove(false);
            QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            const QString texto =
                QStringLiteral("Backup gravado: %1 (%2 KB)").arg(caminho).arg((fluxo.bytes + 1023) / 1024);
            s.linhas << texto;
            if (progresso)
                progresso(texto);
            return s;
        }
    }
    s.erro = QStringLiteral("O backup de %1 não foi feito:\n%2\n%3")
                 .arg(banco.trimmed(), s.erro,
                      info.exists() ? QStringLiteral("O arquivo de backup anterior %1 ficou como estava.").arg(caminho)
                                    : QStringLiteral("Nenhum arquivo de backup foi gravado."));
    return s;
}

Resultado restore(const QString &arquivo, const QString &banco, bool substitui, const Progresso &progresso)
{
    Resultado r;
    const Destino d = destino(banco);
    const QString caminhoBackup = caminhoArquivo(arquivo);
    const QString alvo = nomeDoBanco(d, d.caminho);
    QString temporario;
    // What the next start needs if this restore stops half way; removed
    // when the restore ends either way.
    NotaRestauracao nota;
    // On a server the target is shut to the other workstations from the
    // start of the work to its end; every way out brings it back online.
    bool fechado = false;
    bool continuaFechado = false;
    auto reabre = [&]() -> QString {
        if (!fechado)
            return {};
        fechado = false;
        QString erro;
        if (reabreNoServidor(d, &erro))
            return QStringLiteral("\nO banco de dados %1 voltou a aceitar conexões das estações.").arg(alvo);
        continuaFechado = true;
        return QStringLiteral("\nO banco de dados %1 continua fechado às estações: não foi possível reabri-lo (%2).\n"
                              "A próxima entrada no sistema tenta reabri-lo (ou reabra-o no servidor com gfix "
                              "-online).")
            .arg(alvo, erro);
    };
    // Every failure drops the temporary database made so far and says
    // whether the target was left as it was.
    auto falha = [&](const QString &motivo, bool alvoIntacto = true) {
        r.ok = false;
        r.erro = QStringLiteral("Não foi possível restaurar o backup %1 em %2:\n%3").arg(caminhoBackup, alvo, motivo);
        if (alvoIntacto)
            r.erro += QStringLiteral("\nO banco de dados %1 não foi alterado.").arg(alvo);
        r.erro += reabre();
        if (!temporario.isEmpty() && !apagaBanco(d, temporario))
            r.erro += QStringLiteral("\nNão foi possível apagar o banco temporário %1; apague-o quando ninguém "
                                     "o estiver usando.")
                          .arg(nomeDoBanco(d, temporario));
        if (continuaFechado) {
            // The next start opens it (what it holds is whole either way).
            nota.passa(alvoIntacto ? QStringLiteral("restaurando") : QStringLiteral("substituido"));
            nota.solta();
        }
        nota.apaga();
        return r;
    };
    if (d.caminho.isEmpty())
        return falha(QStringLiteral("informe o banco de dados."));
    QFile entrada(caminhoBackup);
    if (!QFileInfo(caminhoBackup).isFile() || !entrada.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("o arquivo de backup não existe ou não pode ser lido."));

    // A local target is the file itself (through any linked folder); it is
    // held from here until it is replaced, so that nobody opens it meanwhile.
    const QString caminho = d.remoto ? d.caminho : caminhoReal(d.caminho);
    TravaBanco trava;
    bool existe = false;
    bool jaFechado = false;
    QString criacaoAntes; // the old database's stamp (server)
    if (d.remoto) {
        QString erro;
        const int e = existeNoServidor(alvo, &erro);
        // A database left shut (a restore that ended badly) is there.
        jaFechado = e < 0 && abertoNoServidor(alvo, nullptr) == 0;
        if (e < 0 && !jaFechado)
            return falha(erro);
        existe = e == 1 || jaFechado;
    } else {
        existe = QFileInfo::exists(caminho);
    }
    if (existe && !substitui) {
        r.bancoExiste = true;
        r.erro = QStringLiteral("O banco de dados %1 já existe.").arg(alvo);
        return r;
    }
    // A temporary database beside the target.
    const int barra = ultimaBarra(caminho);
    if (!d.remoto && !QFileInfo(caminho.left(barra)).isDir())
        return falha(QStringLiteral("a pasta %1 não existe.").arg(caminho.left(barra)));
    QString novo;
    do {
        novo = caminho + QStringLiteral(".restaurando-") + sufixoAleatorio();
    } while (!d.remoto && QFileInfo::exists(novo));
    // Noted before the target is touched (on a server, before it is shut).
    bool anotada = false;
    auto anota = [&](QString &erro) {
        if (anotada)
            return true;
        nota.backup = caminhoBackup;
        nota.banco = banco.trimmed();
        nota.temporario = novo;
        nota.etapa = QStringLiteral("restaurando");
        nota.guardaArquivo();
        anotada = nota.cria(&erro);
        if (!anotada)
            erro = QStringLiteral("não foi possível anotar a restauração na pasta %1: %2")
                       .arg(Config::programFolder(), erro);
        return anotada;
    };

    if (existe) {
        // A database that any connection has open is never replaced: the
        // connection would go on with the old file and lose what it saves.
        QString erro;
        if (d.remoto && jaFechado) {
            fechado = true;
        } else if (d.remoto) {
            const int conexoes = conexoesNoServidor(alvo, &erro);
            if (conexoes < 0)
                return falha(
                    QStringLiteral("não foi possível saber se o banco de dados está em uso:\n%1").arg(erro));
            if (conexoes > 0)
                return falha(emUso(conexoes));
            criacaoAntes = criacaoNoServidor(alvo);
            if (!anota(erro))
                return falha(erro);
            // Shut to every other workstation before the work starts (the
            // shutdown itself is refused while any connection is there), so
            // that nothing saved meanwhile is lost when the backup replaces it.
            if (!fechaNoServidor(d, &erro)) {
                const int agora = conexoesNoServidor(alvo, nullptr);
                return falha(agora > 0 ? emUso(agora)
                                       : QStringLiteral("não foi possível fechar o banco de dados às outras estações:\n%1")
                                             .arg(erro));
            }
            fechado = true;
            if (progresso) {
                const QString texto =
                    QStringLiteral("Banco de dados %1 fechado às outras estações durante a restauração.").arg(alvo);
                r.linhas << texto;
                progresso(texto);
            }
        } else {
            switch (trava.trava(caminho, &erro)) {
            case TravaBanco::Livre:
                break;
            case TravaBanco::EmUso:
                return falha(emUso(0));
            case TravaBanco::Indefinida:
                return falha(QStringLiteral("não foi possível saber se o banco de dados está em uso: %1").arg(erro));
            }
        }
    }

    {
        // (A server's database found shut by a stopped restore is noted here.)
        QString erro;
        if (!anota(erro))
            return falha(erro);
    }

    QByteArray action;
    action.append(char(isc_action_svc_restore));
    addString(action, char(isc_spb_bkp_file), QByteArrayLiteral("stdin"));
    addString(action, char(isc_spb_dbname), novo.toUtf8());
    addInt(action, char(isc_spb_options), isc_spb_res_create);
    action.append(char(isc_spb_verbose));
    Fluxo fluxo;
    fluxo.entrada = &entrada;
    temporario = novo;
    Resultado s = executa(d, action, progresso, fluxo);
    r.linhas << s.linhas;
    if (!s.ok) {
        if (!fluxo.erroArquivo.isEmpty())
            return falha(QStringLiteral("erro ao ler o arquivo de backup: %1").arg(fluxo.erroArquivo));
        return falha(QStringLiteral("o banco de dados respondeu: %1").arg(s.erro));
    }
    QString erro;
    if (!confere(nomeDoBanco(d, temporario), r.linhas, &erro))
        return falha(QStringLiteral("o banco restaurado não passou na conferência: %1").arg(erro));
    if (!nota.passa(QStringLiteral("conferido")))
        return falha(QStringLiteral("não foi possível anotar a restauração: %1").arg(textoErro(errno)));
    if (progresso) {
        const QString texto = QStringLiteral("Banco restaurado conferido.");
        r.linhas << texto;
        progresso(texto);
    }

    if (!d.remoto) {
        if (!trocaArquivos(temporario, caminho, &erro))
            return falha(QStringLiteral("não foi possível pôr o banco restaurado no lugar: %1").arg(erro));
        temporario.clear();
        nota.apaga();
        r.ok = true;
        return r;
    }

    // A server offers no way to rename its files: the checked backup is
    // restored again into the target by the server itself. The target is
    // shut to the workstations meanwhile (a new one too: the restore's last
    // step may leave it shut when someone connects at that moment).
    fechado = true;
    Resultado t = restauraNoAlvo(d, entrada, existe, progresso);
    r.linhas << t.linhas;
    // A target that is not whole is finished by the next start from the
    // checked temporary database, which stays; shut meanwhile.
    const QString naProxima = QStringLiteral("A restauração será concluída a partir do banco restaurado e conferido %1 "
                                             "na próxima entrada no sistema.")
                                  .arg(nomeDoBanco(d, temporario));
    auto paraAProxima = [&](bool existeAgora) {
        if (existeAgora)
            fechaNoServidor(d, nullptr);
        fechado = false;
        temporario.clear();
        nota.solta();
    };
    if (!t.ok) {
        // What became of the target: still the old database (the replace
        // stopped before dropping it), the backup's (stopped after), or none.
        const QString online = reabre();
        const int e = existeNoServidor(alvo, nullptr);
        const QString criacao = e == 1 ? criacaoNoServidor(alvo) : QString();
        if (existe && !criacaoAntes.isEmpty() && criacao == criacaoAntes)
            return falha(QStringLiteral("o banco de dados respondeu: %1").arg(t.erro) + online);
        if (e != 0 && confere(alvo, r.linhas, &erro))
            return falha(QStringLiteral("o banco de dados respondeu: %1\nO banco de dados %2 já foi substituído pelo "
                                        "conteúdo do backup, que passou na conferência; confira-o antes de usá-lo.")
                                 .arg(t.erro, alvo)
                             + online,
                         false);
        const QString situacao =
            e == 0 ? (existe ? QStringLiteral("O banco de dados %1 anterior foi apagado pela restauração e nenhum "
                                              "banco ficou em seu lugar.")
                                   .arg(alvo)
                             : QStringLiteral("O banco de dados %1 não foi criado.").arg(alvo))
                   : QStringLiteral("O banco de dados %1 já foi substituído, mas o banco restaurado não passou na "
                                    "conferência (%2); ele fica fechado às estações.")
                         .arg(alvo, erro);
        paraAProxima(e != 0);
        return falha(QStringLiteral("o banco de dados respondeu: %1\n%2\n%3").arg(t.erro, situacao, naProxima), false);
    }
    if (!confere(alvo, r.linhas, &erro)) {
        paraAProxima(true);
        return falha(QStringLiteral("o banco de dados %1 já foi substituído, mas o banco restaurado não passou na "
                                    "conferência: %2\n%3")
                         .arg(alvo, erro, naProxima),
                     false);
    }
    // From here on only the shut-down and the temporary database are left.
    nota.passa(QStringLiteral("substituido"));
    nota.devolveModo();
    if (progresso) {
        const QString texto = QStringLiteral("Banco de dados %1 substituído e conferido.").arg(alvo);
        r.linhas << texto;
        progresso(texto);
    }
    // Taking connections again, whatever the restore's last step met.
    fechado = true;
    const QString online = reabre();
    if (continuaFechado)
        return falha(QStringLiteral("o backup foi restaurado e conferido em %1.").arg(alvo) + online, false);
    if (!apagaBanco(d, temporario)) {
        const QString texto = QStringLiteral("Não foi possível apagar o banco temporário %1; a próxima entrada no "
                                             "sistema tenta de novo.")
                                  .arg(nomeDoBanco(d, temporario));
        r.linhas << texto;
        if (progresso)
            progresso(texto);
        nota.solta();
    }
    temporario.clear();
    nota.apaga();
    r.ok = true;
    return r;
}

QString retomaRestauracoes()
{
    QStringList feitas;
    for (const QString &nota : NotaRestauracao::pendentes()) {
        const QString texto = retomaRestauracao(nota);
        if (!texto.isEmpty())
            feitas << texto;
    }
    return feitas.join(QStringLiteral("\n\n"));
}

} // namespace ServicoFirebird
