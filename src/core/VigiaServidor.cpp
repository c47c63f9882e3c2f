#include "core/VigiaServidor.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/SondaServidor.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <ibase.h>

namespace VigiaServidor {
namespace {

using Relogio = std::chrono::steady_clock;

// A call of the library that is waiting for the server.
struct ChamadaVigiada {
    Relogio::time_point proximaConferencia;
    bool concluindo = false;  // a commit: the server may have done it
    bool interrompida = false; // cut off by the watcher
    QString servidor;
};

// A connection to a server, as it was attached (the probe attaches alike).
struct Anexo {
    QString nome;
    QByteArray dpb;
};

// What the last failed call of this thread met, for the message lookup that
// the driver runs right after it.
struct FalhaDaChamada {
    bool pendente = false; // not looked up yet
    bool interrompida = false;
    bool cortadaAgora = false; // this very call was cut off by the watcher
    bool concluindo = false;
    QString servidor;
    int segundos = 0;
};
thread_local FalhaDaChamada t_falha;

std::atomic<int> g_segundosVigia{5};
std::atomic<quint64> g_falhasDeRede{0};
std::atomic<quint64> g_sucessos{0}; // calls the server answered
std::atomic<qint64> g_ultimaAtividade{0}; // ms of the steady clock, end of the last call

// What the watcher thread shares with the callers. Never destroyed: the
// thread runs until the process ends, past the destruction of statics.
std::mutex &g_mutexVigia = *new std::mutex;
std::condition_variable &g_acordaVigia = *new std::condition_variable;
std::vector<ChamadaVigiada *> &g_chamadas = *new std::vector<ChamadaVigiada *>;
std::map<isc_db_handle, Anexo> &g_anexos = *new std::map<isc_db_handle, Anexo>; // remote connections only
bool g_vigiaRodando = false;
QString &g_servidorCortado = *new QString; // cut off as silent, until a connection to it is made again
std::atomic<bool> g_houveRemota{false}; // a server connection was ever attached

qint64 agoraMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Relogio::now().time_since_epoch()).count();
}

template <class F>
F original(const char *nome)
{
    // The next definition after this program's own: the client library's.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

bool ehFalhaDeRede(const ISC_STATUS *status)
{
    if (!status || status[0] != isc_arg_gds)
        return false;
    switch (status[1]) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_att_shutdown:
        return true;
    default:
        return false;
    }
}

void limpaStatus(ISC_STATUS *status)
{
    if (status) {
        status[0] = isc_arg_gds;
        status[1] = 0;
        status[2] = isc_arg_end;
    }
}

void vigia();

// The next argument of a status vector (the library's own layout: a string
// argument takes two slots after its kind, every other one slot).
const ISC_STATUS *proximoDoStatus(const ISC_STATUS *v)
{
    return v + ((*v == isc_arg_cstring) ? 3 : 2);
}

// Registers a call for the watcher while it runs.
class Vigiada {
public:
    explicit Vigiada(bool concluindo)
    {
        t_falha.pendente = false;
        m_chamada.concluindo = concluindo;
        m_chamada.proximaConferencia = Relogio::now() + std::chrono::seconds(g_segundosVigia.load());
        std::lock_guard<std::mutex> trava(g_mutexVigia);
        g_chamadas.push_back(&m_chamada);
    }
    ~Vigiada() { sai(); }
    Vigiada(const Vigiada &) = delete;
    Vigiada &operator=(const Vigiada &) = delete;

    ISC_STATUS fim(ISC_STATUS rc, const ISC_STATUS *status)
    {
        sai();
        g_ultimaAtividade.store(agoraMs());
        if (rc == 0)
            g_sucessos.fetch_add(1, std::memory_order_relaxed);
        if (rc == 0 || !status)
            return rc;
        if (ehFalhaDeRede(status)) {
            g_falhasDeRede.fetch_add(1);
            const bool cortadaAgora = m_chamada.interrompida;
            if (!m_chamada.interrompida) {
                // A connection the watcher cut off fails at once from then
                // on: still a server that did not answer.
                std::lock_guard<std::mutex> trava(g_mutexVigia);
                if (!g_servidorCortado.isEmpty()) {
                    m_chamada.interrompida = true;
                    m_chamada.servidor = g_servidorCortado;
                }
            }
            t_falha = {true,
                       m_chamada.interrompida,
                       cortadaAgora,
                       m_chamada.concluindo,
                       m_chamada.servidor,
                       g_segundosVigia.load()};
        }
        return rc;
    }

private:
    void sai()
    {
        if (m_saiu)
            return;
        m_saiu = true;
        std::lock_guard<std::mutex> trava(g_mutexVigia);
        std::erase(g_chamadas, &m_chamada);
    }
    ChamadaVigiada m_chamada;
    bool m_saiu = false;
};

void iniciaVigia()
{
    // Under g_mutexVigia.
    if (g_vigiaRodando)
        return;
    g_vigiaRodando = true;
    std::thread(vigia).detach();
}

// The watcher: a call waiting past the limit has its server asked with a new
// attach; a server that does not answer that either has its connections cut.
void vigia()
{
    for (;;) {
        std::vector<std::pair<QString, Anexo>> servidores; // one connection per server
        {
            std::unique_lock<std::mutex> trava(g_mutexVigia);
            g_acordaVigia.wait_for(trava, std::chrono::milliseconds(200));
            const auto agora = Relogio::now();
            bool vencida = false;
            for (const ChamadaVigiada *c : g_chamadas)
                vencida = vencida || (!c->interrompida && c->proximaConferencia <= agora);
            if (!vencida)
                continue;
            for (const auto &[handle, anexo] : g_anexos) {
                const QString servidor = SondaServidor::servidorDe(anexo.nome);
                bool visto = false;
                for (const auto &s : servidores)
                    visto = visto || s.first == servidor;
                if (!visto)
                    servidores.emplace_back(servidor, anexo);
            }
            // Local databases only (or every connection already cut): the
            // call is the engine's own work in this process.
            if (servidores.empty()) {
                for (ChamadaVigiada *c : g_chamadas)
                    if (c->proximaConferencia <= agora)
                        c->proximaConferencia = agora + std::chrono::seconds(g_segundosVigia.load());
                continue;
            }
        }
        const int segundos = g_segundosVigia.load();
        const auto inicio = Relogio::now();
        for (const auto &[servidor, anexo] : servidores) {
            QString erro;
            if (SondaServidor::respondeCom(anexo.nome, anexo.dpb, segundos, &erro))
                continue;
            std::lock_guard<std::mutex> trava(g_mutexVigia);
            g_servidorCortado = servidor;
            for (ChamadaVigiada *c : g_chamadas) {
                if (c->proximaConferencia <= inicio) {
                    c->interrompida = true;
                    c->servidor = servidor;
                }
            }
            for (auto it = g_anexos.begin(); it != g_anexos.end();) {
                if (SondaServidor::servidorDe(it->second.nome) == servidor) {
                    isc_db_handle handle = it->first;
                    ISC_STATUS_ARRAY status{};
                    fb_cancel_operation(status, &handle, fb_cancel_abort);
                    it = g_anexos.erase(it);
                } else {
                    ++it;
                }
            }
        }
        std::lock_guard<std::mutex> trava(g_mutexVigia);
        const auto depois = Relogio::now() + std::chrono::seconds(segundos);
        for (ChamadaVigiada *c : g_chamadas)
            if (!c->interrompida && c->proximaConferencia <= inicio)
                c->proximaConferencia = depois;
    }
}

// Skips a status vector to its end.
const ISC_STATUS *fimDoStatus(const ISC_STATUS *v)
{
    while (*v != isc_arg_end)
        v = proximoDoStatus(v);
    return v;
}

QString textoDaFalha()
{
    const FalhaDaChamada &f = t_falha;
    return f.interrompida ? mensagemSemResposta(f.servidor, f.segundos, f.concluindo) : mensagemPerdida(f.concluindo);
}

isc_db_handle handleDe(const QSqlDatabase &db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    isc_db_handle h = 0;
    if (v.isValid() && v.constData() && QMetaType(v.metaType()).sizeOf() == int(sizeof h))
        std::memcpy(&h, v.constData(), sizeof h);
    return h;
}

// The checks each connection had last: the count of network failures then.
QMutex g_mutexConferidas;
QHash<QString, quint64> g_conferidas;

// Transaction guards open, by connection name.
QHash<QString, int> g_guardas;

// The last time garante() could not give this thread a connection: one
// action asks for its connection more than once (the data module, then the
// transaction guard), and a server just found silent is not waited for again
// by the same action. Only while the server has answered nothing since, and
// for a moment.
struct Recusa {
    QString conexao;
    QString mensagem;
    qint64 quando = 0;
    quint64 sucessos = 0;
};
thread_local Recusa t_recusa;
constexpr qint64 RecusaValeMs = 1000;

bool recusa(const QSqlDatabase &db, const QString &mensagem, QString *erro)
{
    t_recusa = {db.connectionName(), mensagem, agoraMs(), g_sucessos.load()};
    if (erro)
        *erro = mensagem;
    return false;
}

// A connection idle for longer than this is pinged before an action.
std::atomic<qint64> g_ociosaMs{2000};

} // namespace

void define(int segundos)
{
    g_segundosVigia.store(segundos < 1 ? 1 : segundos);
}

int segundos()
{
    return g_segundosVigia.load();
}

QString mensagemSemResposta(const QString &servidor, int segundos, bool concluindo)
{
    const QString nome = servidor.isEmpty() ? QString() : servidor + QLatin1Char(' ');
    return QStringLiteral("O servidor de banco de dados %1não respondeu em %2 segundos e a operação foi interrompida.\n")
               .arg(nome)
               .arg(segundos)
           + (concluindo ? QStringLiteral("Ela estava sendo concluída: quando o servidor voltar, confira se foi gravada.\n")
                         : QStringLiteral("Nada dela foi gravado.\n"))
           + QStringLiteral("Verifique o servidor e a rede; a próxima operação conecta de novo ao servidor.");
}

QString mensagemPerdida(bool concluindo)
{
    return QStringLiteral("A conexão com o servidor de banco de dados foi perdida (o servidor foi reiniciado ou a rede "
                          "caiu).\n")
           + (concluindo ? QStringLiteral("A operação estava sendo concluída: confira se foi gravada.\n")
                         : QStringLiteral("Nada desta operação foi gravado.\n"))
           + QStringLiteral("Repita a operação: o programa conecta de novo ao servidor.");
}

bool responde(QSqlDatabase db, QString *semResposta)
{
    if (!db.isOpen())
        return false;
    if (!Config::isRemoteDatabase(db.databaseName()))
        return true;
    const quint64 falhas = g_falhasDeRede.load();
    {
        QMutexLocker trava(&g_mutexConferidas);
        const auto it = g_conferidas.constFind(db.connectionName());
        if (it != g_conferidas.constEnd() && it.value() == falhas && agoraMs() - g_ultimaAtividade.load() < g_ociosaMs.load())
            return true;
    }
    isc_db_handle h = handleDe(db);
    if (!h)
        return false;
    ISC_STATUS_ARRAY status{};
    bool ok;
    {
        Vigiada v(false);
        ok = v.fim(fb_ping(status, &h), status) == 0;
    }
    // Only a ping that itself waited for a silent server: one that fails at
    // once on a connection cut off before is a lost connection, to open again.
    if (!ok && semResposta && t_falha.pendente && t_falha.cortadaAgora) {
        t_falha.pendente = false;
        *semResposta = textoDaFalha();
    }
    if (ok) {
        QMutexLocker trava(&g_mutexConferidas);
        g_conferidas.insert(db.connectionName(), falhas);
    }
    return ok;
}

bool ultimaFoiSemResposta()
{
    return t_falha.cortadaAgora;
}

quint64 falhasDeRede()
{
    return g_falhasDeRede.load();
}

void defineOciosa(int milissegundos)
{
    g_ociosaMs.store(milissegundos);
}

void transacaoAberta(const QSqlDatabase &db, bool aberta)
{
    QMutexLocker trava(&g_mutexConferidas);
    int &n = g_guardas[db.connectionName()];
    n = std::max(0, n + (aberta ? 1 : -1));
}

bool garante(QSqlDatabase db, QString *erro)
{
    if (!g_houveRemota.load() || db.databaseName().isEmpty() || !Config::isRemoteDatabase(db.databaseName()))
        return true;
    {
        QMutexLocker trava(&g_mutexConferidas);
        if (g_guardas.value(db.connectionName()) > 0)
            return true;
    }
    if (t_recusa.conexao == db.connectionName() && t_recusa.sucessos == g_sucessos.load()
        && agoraMs() - t_recusa.quando < RecusaValeMs) {
        if (erro)
            *erro = t_recusa.mensagem;
        return false;
    }
    QString semResposta;
    if (responde(db, &semResposta)) {
        t_recusa = {};
        return true;
    }
    // The check itself waited for a silent server and was cut off: said at
    // once, without asking the server again.
    if (!semResposta.isEmpty())
        return recusa(db, semResposta, erro);
    // Lost: opened again on the same name, so every holder of this
    // connection gets the new one, once the server answers. Until then the
    // lost one stays as it is, and its statements fail with the message of
    // a lost connection.
    QString motivo;
    if (SondaServidor::responde(db.databaseName(), segundos(), &motivo)) {
        const QSqlDatabase novo = TDM::openConnection(db.connectionName(), db.databaseName(), &motivo);
        if (novo.isOpen()) {
            {
                std::lock_guard<std::mutex> trava(g_mutexVigia);
                g_servidorCortado.clear();
            }
            t_recusa = {};
            QMutexLocker trava(&g_mutexConferidas);
            g_conferidas.insert(db.connectionName(), g_falhasDeRede.load());
            return true;
        }
    }
    return recusa(db,
                  QStringLiteral("A conexão com o servidor de banco de dados foi perdida e não pôde ser refeita:\n%1\n"
                                 "Nada foi gravado. Tente de novo quando o servidor voltar.")
                      .arg(motivo),
                  erro);
}

} // namespace VigiaServidor

// ---- The client library's calls, as the program uses them ----
// The program's executables export these definitions (src/CMakeLists.txt),
// so they also serve Qt's driver plugin; each calls the library's own.

#define VENDRAL_VIGIADA(nome, concluindo, parametros, argumentos)                                              \
    extern "C" ISC_STATUS ISC_EXPORT nome parametros                                                           \
    {                                                                                                          \
        static const auto real = VigiaServidor::original<decltype(&::nome)>(#nome);                                           \
        VigiaServidor::Vigiada vigiada(concluindo);                                                                        \
        return vigiada.fim(real argumentos, status);                                                          \
    }

VENDRAL_VIGIADA(isc_dsql_allocate_statement, false, (ISC_STATUS * status, isc_db_handle *db, isc_stmt_handle *st),
                (status, db, st))
VENDRAL_VIGIADA(isc_dsql_free_statement, false, (ISC_STATUS * status, isc_stmt_handle *st, unsigned short opcao),
                (status, st, opcao))
VENDRAL_VIGIADA(isc_dsql_prepare, false,
                (ISC_STATUS * status, isc_tr_handle *tr, isc_stmt_handle *st, unsigned short tamanho,
                 const ISC_SCHAR *sql, unsigned short dialeto, XSQLDA *saida),
                (status, tr, st, tamanho, sql, dialeto, saida))
VENDRAL_VIGIADA(isc_dsql_describe, false, (ISC_STATUS * status, isc_stmt_handle *st, unsigned short v, XSQLDA *d),
                (status, st, v, d))
VENDRAL_VIGIADA(isc_dsql_describe_bind, false,
                (ISC_STATUS * status, isc_stmt_handle *st, unsigned short v, XSQLDA *d), (status, st, v, d))
VENDRAL_VIGIADA(isc_dsql_execute, false,
                (ISC_STATUS * status, isc_tr_handle *tr, isc_stmt_handle *st, unsigned short v, const XSQLDA *d),
                (status, tr, st, v, d))
VENDRAL_VIGIADA(isc_dsql_execute2, false,
                (ISC_STATUS * status, isc_tr_handle *tr, isc_stmt_handle *st, unsigned short v, const XSQLDA *e,
                 const XSQLDA *s),
                (status, tr, st, v, e, s))
VENDRAL_VIGIADA(isc_dsql_fetch, false, (ISC_STATUS * status, isc_stmt_handle *st, unsigned short v, const XSQLDA *d),
                (status, st, v, d))
VENDRAL_VIGIADA(isc_dsql_sql_info, false,
                (ISC_STATUS * status, isc_stmt_handle *st, short n, const ISC_SCHAR *itens, short tamanho,
                 ISC_SCHAR *buffer),
                (status, st, n, itens, tamanho, buffer))
VENDRAL_VIGIADA(isc_start_multiple, false, (ISC_STATUS * status, isc_tr_handle *tr, short n, void *entradas),
                (status, tr, n, entradas))
VENDRAL_VIGIADA(isc_commit_transaction, true, (ISC_STATUS * status, isc_tr_handle *tr), (status, tr))
VENDRAL_VIGIADA(isc_open_blob2, false,
                (ISC_STATUS * status, isc_db_handle *db, isc_tr_handle *tr, isc_blob_handle *b, ISC_QUAD *id,
                 ISC_USHORT n, const ISC_UCHAR *bpb),
                (status, db, tr, b, id, n, bpb))
VENDRAL_VIGIADA(isc_create_blob2, false,
                (ISC_STATUS * status, isc_db_handle *db, isc_tr_handle *tr, isc_blob_handle *b, ISC_QUAD *id,
                 short n, const ISC_SCHAR *bpb),
                (status, db, tr, b, id, n, bpb))
VENDRAL_VIGIADA(isc_get_segment, false,
                (ISC_STATUS * status, isc_blob_handle *b, unsigned short *lido, unsigned short n, ISC_SCHAR *buffer),
                (status, b, lido, n, buffer))
VENDRAL_VIGIADA(isc_put_segment, false,
                (ISC_STATUS * status, isc_blob_handle *b, unsigned short n, const ISC_SCHAR *buffer),
                (status, b, n, buffer))
VENDRAL_VIGIADA(isc_close_blob, false, (ISC_STATUS * status, isc_blob_handle *b), (status, b))

#undef VENDRAL_VIGIADA

// A transaction whose connection is gone has nothing left to undo: the
// server drops it. Taken as rolled back, so that the driver lets the
// connection start another one once it is open again.
extern "C" ISC_STATUS ISC_EXPORT isc_rollback_transaction(ISC_STATUS *status, isc_tr_handle *tr)
{
    static const auto real = VigiaServidor::original<decltype(&::isc_rollback_transaction)>("isc_rollback_transaction");
    VigiaServidor::Vigiada vigiada(false);
    const ISC_STATUS rc = vigiada.fim(real(status, tr), status);
    if (rc != 0 && (VigiaServidor::ehFalhaDeRede(status) || (status && status[1] == isc_bad_trans_handle))) {
        if (tr)
            *tr = 0;
        VigiaServidor::limpaStatus(status);
        return 0;
    }
    return rc;
}

// Remote connections are noted with their parameters, for the watcher's
// probe; the attach itself has the connect time-out of the probe that
// precedes it (core/SondaServidor).
extern "C" ISC_STATUS ISC_EXPORT isc_attach_database(ISC_STATUS *status, short tamanhoNome, const ISC_SCHAR *nome,
                                                      isc_db_handle *db, short tamanhoDpb, const ISC_SCHAR *dpb)
{
    static const auto real = VigiaServidor::original<decltype(&::isc_attach_database)>("isc_attach_database");
    const ISC_STATUS rc = real(status, tamanhoNome, nome, db, tamanhoDpb, dpb);
    if (rc == 0 && db && *db && nome) {
        const QString texto = QString::fromUtf8(nome, tamanhoNome > 0 ? tamanhoNome : qsizetype(std::strlen(nome)));
        if (Config::isRemoteDatabase(texto)) {
            std::lock_guard<std::mutex> trava(VigiaServidor::g_mutexVigia);
            VigiaServidor::g_anexos[*db] = {texto.trimmed(), QByteArray(dpb ? dpb : "", dpb ? tamanhoDpb : 0)};
            VigiaServidor::g_houveRemota.store(true);
            VigiaServidor::iniciaVigia();
        }
    }
    return rc;
}

extern "C" ISC_STATUS ISC_EXPORT isc_detach_database(ISC_STATUS *status, isc_db_handle *db)
{
    static const auto real = VigiaServidor::original<decltype(&::isc_detach_database)>("isc_detach_database");
    const isc_db_handle antes = db ? *db : 0;
    {
        std::lock_guard<std::mutex> trava(VigiaServidor::g_mutexVigia);
        VigiaServidor::g_anexos.erase(antes);
    }
    VigiaServidor::Vigiada vigiada(false);
    const ISC_STATUS rc = vigiada.fim(real(status, db), status);
    if (rc != 0 && VigiaServidor::ehFalhaDeRede(status)) {
        // Nothing left on the server's side to let go of.
        if (db)
            *db = 0;
        VigiaServidor::limpaStatus(status);
        return 0;
    }
    return rc;
}

// The message of a status vector: a connection lost, or a server that did
// not answer, is told in the program's words (with the server's name and the
// wait), the rest as the library words it.
extern "C" ISC_LONG ISC_EXPORT fb_interpret(ISC_SCHAR *buffer, unsigned int tamanho, const ISC_STATUS **vetor)
{
    static const auto real = VigiaServidor::original<decltype(&::fb_interpret)>("fb_interpret");
    // Only for the failure of a call just made on this thread: a refused
    // attach (a server not found) keeps the library's own words.
    if (vetor && *vetor && VigiaServidor::t_falha.pendente && VigiaServidor::ehFalhaDeRede(*vetor) && buffer
        && tamanho > 0) {
        VigiaServidor::t_falha.pendente = false;
        const QByteArray texto = VigiaServidor::textoDaFalha().toUtf8();
        qsizetype n = std::min<qsizetype>(texto.size(), qsizetype(tamanho) - 1);
        // Never half a character.
        while (n > 0 && n < texto.size() && (uchar(texto.at(n)) & 0xC0) == 0x80)
            --n;
        std::memcpy(buffer, texto.constData(), size_t(n));
        buffer[n] = '\0';
        *vetor = VigiaServidor::fimDoStatus(*vetor);
        return ISC_LONG(n);
    }
    return real(buffer, tamanho, vetor);
}
