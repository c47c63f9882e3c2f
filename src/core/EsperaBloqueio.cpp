#include "core/EsperaBloqueio.h"

#include <atomic>
#include <cstdarg>
#include <ibase.h>

namespace EsperaBloqueio {
namespace {
std::atomic<int> g_segundos{PadraoSegundos};
thread_local bool t_somenteLeitura = false;
} // namespace

SomenteLeitura::SomenteLeitura() : m_antes(t_somenteLeitura)
{
    t_somenteLeitura = true;
}

SomenteLeitura::~SomenteLeitura()
{
    t_somenteLeitura = m_antes;
}

bool somenteLeitura()
{
    return t_somenteLeitura;
}

void define(int segundos)
{
    g_segundos.store(segundos < 1 ? 1 : segundos);
}

int segundos()
{
    return g_segundos.load();
}

QString mensagemOcupado()
{
    return QStringLiteral("Outra estação está trabalhando neste registro; tente novamente em instantes.");
}

} // namespace EsperaBloqueio

// The client library's isc_start_transaction, as the program uses it. The
// program's executables export this definition (see src/CMakeLists.txt), so
// it also serves the calls of Qt's driver plugin. Each database of the call
// comes with its transaction parameters; an empty set means the engine's
// defaults (isc_tpb_version3, write, wait, concurrency), which gets the same
// defaults with isc_tpb_lock_timeout added, or, under a SomenteLeitura, a
// read-only read-committed set. Everything is handed to the
// library's isc_start_multiple, which isc_start_transaction itself calls.
extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS *status, isc_tr_handle *transacao,
                                                               short quantos, ...)
{
    // The library's own layout of one database's entry (a "TEB").
    struct Entrada {
        isc_db_handle *banco;
        int tamanho;
        const char *parametros;
    };
    constexpr int Maximo = 64;
    if (quantos < 1 || quantos > Maximo) {
        // Not a call this program makes: refused as the library refuses a
        // malformed list of databases.
        if (status) {
            status[0] = isc_arg_gds;
            status[1] = isc_bad_teb_form;
            status[2] = isc_arg_end;
        }
        return isc_bad_teb_form;
    }

    const unsigned segundos = unsigned(EsperaBloqueio::segundos());
    const char padrao[] = {char(isc_tpb_version3),
                           char(isc_tpb_write),
                           char(isc_tpb_wait),
                           char(isc_tpb_concurrency),
                           char(isc_tpb_lock_timeout),
                           char(4),
                           char(segundos & 0xff),
                           char((segundos >> 8) & 0xff),
                           char((segundos >> 16) & 0xff),
                           char((segundos >> 24) & 0xff)};

    const char leitura[] = {char(isc_tpb_version3), char(isc_tpb_read), char(isc_tpb_read_committed),
                            char(isc_tpb_rec_version), char(isc_tpb_nowait)};
    const bool soLeitura = EsperaBloqueio::somenteLeitura();

    Entrada entradas[Maximo];
    va_list args;
    va_start(args, quantos);
    for (int i = 0; i < quantos; ++i) {
        entradas[i].banco = va_arg(args, isc_db_handle *);
        entradas[i].tamanho = va_arg(args, int);
        entradas[i].parametros = va_arg(args, const char *);
        if (entradas[i].tamanho <= 0 || !entradas[i].parametros) {
            entradas[i].tamanho = soLeitura ? int(sizeof leitura) : int(sizeof padrao);
            entradas[i].parametros = soLeitura ? leitura : padrao;
        }
    }
    va_end(args);
    return isc_start_multiple(status, transacao, quantos, entradas);
}
