/*
 * Turns a termination signal into an ordinary call from the application's event loop. The handler
 * limits itself to a flag, an alarm and one byte written to a socket pair; a notifier at the other
 * end then calls the function given to instala. reforca relies on the pair instala made.
 */
#include "core/EncerramentoPorSinal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <ibase.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace EncerramentoPorSinal {
namespace {

int g_par[2] = {-1, -1};
volatile sig_atomic_t g_pedido = 0;
std::function<void()> g_aoReceber;

// Seconds after which a program that did not end by itself is ended.
constexpr unsigned LimiteSegundos = 10;

void aoSinal(int)
{
    // Only the first signal sets the alarm, so repeated ones cannot push the 10 second limit
    // further away.
    if (!g_pedido) {
        g_pedido = 1;
        ::alarm(LimiteSegundos); // SIGALRM's own action ends the process
    }
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_par[0], &c, 1);
}

void ligaManipuladores()
{
    struct sigaction acao {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int sinal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sinal, &acao, nullptr);
    struct sigaction padrao {};
    padrao.sa_handler = SIG_DFL;
    sigemptyset(&padrao.sa_mask);
    ::sigaction(SIGALRM, &padrao, nullptr);
}

} // namespace

void instala(std::function<void()> aoReceber)
{
    g_aoReceber = std::move(aoReceber);
    // A second call replaces just the function; the pair and its notifier are made once.
    if (g_par[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_par) != 0)
            return;
        ::fcntl(g_par[0], F_SETFL, O_NONBLOCK);
        ::fcntl(g_par[1], F_SETFL, O_NONBLOCK);
        auto *notificador = new QSocketNotifier(g_par[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notificador, &QSocketNotifier::activated, notificador, [] {
            char buffer[16];
            // The end is non-blocking, so read fails once nothing is left and the loop stops.
            // Bytes of several waiting signals become one call.
            while (::read(g_par[1], buffer, sizeof buffer) == ssize_t(sizeof buffer)) {
            }
            if (g_aoReceber)
                g_aoReceber();
        });
    }
    ligaManipuladores();
}

void reforca()
{
    if (g_par[0] >= 0)
        ligaManipuladores();
}

bool pedido()
{
    return g_pedido != 0;
}

void encerraBanco()
{
    fb_shutdown(1000, fb_shutrsn_signal);
}

} // namespace EncerramentoPorSinal
