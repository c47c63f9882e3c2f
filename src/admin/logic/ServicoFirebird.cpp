#include "admin/logic/ServicoFirebird.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/EncerramentoPorSinal.h"
#include "core/FirebirdStatus.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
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

// The two ends of the stream between the program and the engine.
struct Fluxo {
    QFile *entrada = nullptr; // restore: the backup fed to the service's stdin
    QFile *saida = nullptr;   // backup: receives the service's stdout
    qint64 bytes = 0;
    QString erroArquivo;      // a read or write of ours that failed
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
        items.append(char(fluxo.saida ? isc_info_svc_to_eof : isc_info_svc_line));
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
                QByteArray dados = fluxo.entrada->read(qMin<qint64>(pedido, 32768));
                if (dados.isNull() && fluxo.entrada->error() != QFileDevice::NoError) {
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
                            if (fluxo.saida->write(p, len) != len)
                                fluxo.erroArquivo = fluxo.saida->errorString();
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
            if (!fluxo.erroArquivo.isEmpty()) {
                // Our side of the stream failed (full disk): the service is
                // left, which ends it, and the caller drops what was written.
                r.erro = fluxo.erroArquivo;
                return false;
            }
            if (fluxo.saida && progresso && fluxo.bytes - ultimoAviso >= 4 * 1024 * 1024) {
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
            if (rodando == 0)
                return true;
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

void apagaBanco(const Destino &d, const QString &caminho)
{
    if (!d.remoto) {
        QFile::remove(caminho);
        return;
    }
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (anexa(nomeDoBanco(d, caminho), &handle, status))
        isc_drop_database(status, &handle);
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
    if (!QFileInfo::exists(alvo)) {
        if (::rename(n.constData(), a.constData()) == 0)
            return true;
        *erro = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QFile::setPermissions(novo, QFile::permissions(alvo));
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, n.constData(), AT_FDCWD, a.constData(), RENAME_EXCHANGE) == 0) {
        QFile::remove(novo); // now the old database
        return true;
    }
#endif
    const QString antigo = alvo + QStringLiteral(".anterior-") + sufixoAleatorio();
    const QByteArray o = QFile::encodeName(antigo);
    if (::rename(a.constData(), o.constData()) != 0) {
        *erro = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::rename(n.constData(), a.constData()) != 0) {
        *erro = QString::fromLocal8Bit(std::strerror(errno));
        ::rename(o.constData(), a.constData());
        return false;
    }
    QFile::remove(antigo);
    return true;
}

bool fsyncArquivo(QFile &f)
{
    return f.flush() && ::fsync(f.handle()) == 0;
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
    // The backup holds password hashes and the mail password: owner only,
    // from its first byte (QTemporaryFile creates it so).
    QTemporaryFile parcial(caminho + QStringLiteral(".parcial-XXXXXX"));
    parcial.setAutoRemove(true);
    if (!parcial.open()) {
        r.erro = QStringLiteral("Não foi possível criar o arquivo de backup em %1: %2")
                     .arg(info.dir().path(), parcial.errorString());
        return r;
    }
    QFile saida;
    // Unbuffered, so that a full disk is seen at the write that meets it.
    if (!saida.open(parcial.handle(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        r.erro = QStringLiteral("Não foi possível gravar o arquivo de backup %1: %2").arg(caminho, saida.errorString());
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
    Fluxo fluxo;
    fluxo.saida = &saida;
    Resultado s = executa(d, action, progresso, fluxo);
    s.linhas = r.linhas + s.linhas;
    if (s.ok && fluxo.bytes == 0) {
        s.ok = false;
        s.erro = QStringLiteral("O serviço não enviou nenhum dado.");
    }
    if (s.ok && !fsyncArquivo(saida)) {
        s.ok = false;
        s.erro = saida.errorString();
    }
    saida.close();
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
    auto falha = [&](const QString &motivo, bool alvoIntacto = true) {
        r.ok = false;
        r.erro = QStringLiteral("Não foi possível restaurar o backup %1 em %2:\n%3").arg(caminhoBackup, alvo, motivo);
        if (alvoIntacto)
            r.erro += QStringLiteral("\nO banco de dados %1 não foi alterado.").arg(alvo);
        return r;
    };
    if (d.caminho.isEmpty())
        return falha(QStringLiteral("informe o banco de dados."));
    QFile entrada(caminhoBackup);
    if (!QFileInfo(caminhoBackup).isFile() || !entrada.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("o arquivo de backup não existe ou não pode ser lido."));

    bool existe = false;
    if (d.remoto) {
        QString erro;
        const int e = existeNoServidor(alvo, &erro);
        if (e < 0)
            return falha(erro);
        existe = e == 1;
    } else {
        existe = QFileInfo::exists(d.caminho);
    }
    if (existe && !substitui) {
        r.bancoExiste = true;
        r.erro = QStringLiteral("O banco de dados %1 já existe.").arg(alvo);
        return r;
    }

    // A temporary database beside the target.
    const int barra = ultimaBarra(d.caminho);
    if (!d.remoto && !QFileInfo(d.caminho.left(barra)).isDir())
        return falha(QStringLiteral("a pasta %1 não existe.").arg(d.caminho.left(barra)));
    QString temporario;
    do {
        temporario = d.caminho + QStringLiteral(".restaurando-") + sufixoAleatorio();
    } while (!d.remoto && QFileInfo::exists(temporario));

    QByteArray action;
    action.append(char(isc_action_svc_restore));
    addString(action, char(isc_spb_bkp_file), QByteArrayLiteral("stdin"));
    addString(action, char(isc_spb_dbname), temporario.toUtf8());
    addInt(action, char(isc_spb_options), isc_spb_res_create);
    action.append(char(isc_spb_verbose));
    Fluxo fluxo;
    fluxo.entrada = &entrada;
    Resultado s = executa(d, action, progresso, fluxo);
    r.linhas = s.linhas;
    if (!s.ok) {
        apagaBanco(d, temporario);
        if (!fluxo.erroArquivo.isEmpty())
            return falha(QStringLiteral("erro ao ler o arquivo de backup: %1").arg(fluxo.erroArquivo));
        return falha(QStringLiteral("o banco de dados respondeu: %1").arg(s.erro));
    }
    QString erro;
    if (!confere(nomeDoBanco(d, temporario), r.linhas, &erro)) {
        apagaBanco(d, temporario);
        return falha(QStringLiteral("o banco restaurado não passou na conferência: %1").arg(erro));
    }
    if (progresso) {
        const QString texto = QStringLiteral("Banco restaurado conferido.");
        r.linhas << texto;
        progresso(texto);
    }

    if (!d.remoto) {
        if (!trocaArquivos(temporario, d.caminho, &erro)) {
            QFile::remove(temporario);
            return falha(QStringLiteral("não foi possível pôr o banco restaurado no lugar: %1").arg(erro));
        }
        r.ok = true;
        return r;
    }

    // A server offers no way to rename its files: the checked backup is
    // restored again into the target, and the checked copy stays until that
    // succeeded.
    entrada.seek(0);
    QByteArray final;
    final.append(char(isc_action_svc_restore));
    addString(final, char(isc_spb_bkp_file), QByteArrayLiteral("stdin"));
    addString(final, char(isc_spb_dbname), d.caminho.toUtf8());
    addInt(final, char(isc_spb_options), existe ? isc_spb_res_replace : isc_spb_res_create);
    final.append(char(isc_spb_verbose));
    Fluxo segundo;
    segundo.entrada = &entrada;
    Resultado t = executa(d, final, progresso, segundo);
    r.linhas << t.linhas;
    if (!t.ok || !confere(alvo, r.linhas, &erro)) {
        return falha(QStringLiteral("%1\nO banco restaurado e conferido ficou em %2:%3.")
                         .arg(t.ok ? erro : t.erro, d.servidor, temporario),
                     false);
    }
    apagaBanco(d, temporario);
    r.ok = true;
    return r;
}

} // namespace ServicoFirebird
