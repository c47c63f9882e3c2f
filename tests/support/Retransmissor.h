#pragma once
// A TCP relay of the test's own between the program and the shared Firebird
// server, so that a test can freeze "the server" (the relay stops passing
// bytes either way; new connections are taken and get no answer) or
// "restart" it (every connection is dropped, new ones are served), without
// touching the server the other tests use. The program reaches the server
// through it as "127.0.0.1/<porta()>:<path>".
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class Retransmissor {
public:
    explicit Retransmissor(int portaServidor = 3050) : m_portaServidor(portaServidor)
    {
        m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(m_escuta, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_escuta, 16);
        socklen_t n = sizeof a;
        ::getsockname(m_escuta, reinterpret_cast<sockaddr *>(&a), &n);
        m_porta = ntohs(a.sin_port);
        m_thread = std::thread([this] { roda(); });
    }
    ~Retransmissor()
    {
        m_fim = true;
        m_thread.join();
        derruba();
        ::close(m_escuta);
    }
    Retransmissor(const Retransmissor &) = delete;
    Retransmissor &operator=(const Retransmissor &) = delete;

    int porta() const { return m_porta; }
    // "127.0.0.1/<porta>:<caminho>"
    QString nome(const QString &caminho) const
    {
        return QStringLiteral("127.0.0.1/%1:%2").arg(m_porta).arg(caminho);
    }
    // The server stops answering (true) or answers again (false).
    void congela(bool sim) { m_congelado = sim; }
    // Every connection dropped at once, as a server restart drops them.
    void reinicia()
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_derrubar = true;
    }

private:
    void derruba()
    {
        for (auto &[a, b] : m_pares) {
            ::close(a);
            ::close(b);
        }
        m_pares.clear();
    }

    static int conecta(int porta)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(porta));
        if (::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }

    void roda()
    {
        std::vector<int> esperando; // taken while frozen, served once it thaws
        while (!m_fim) {
            {
                std::lock_guard<std::mutex> trava(m_mutex);
                if (m_derrubar) {
                    derruba();
                    m_derrubar = false;
                }
            }
            std::vector<pollfd> fds;
            fds.push_back({m_escuta, POLLIN, 0});
            const bool congelado = m_congelado;
            if (!congelado) {
                for (auto &[a, b] : m_pares) {
                    fds.push_back({a, POLLIN, 0});
                    fds.push_back({b, POLLIN, 0});
                }
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            std::vector<std::pair<int, int>> novos;
            if (fds[0].revents & POLLIN) {
                const int c = ::accept(m_escuta, nullptr, nullptr);
                if (c >= 0) {
                    if (congelado) {
                        esperando.push_back(c);
                    } else {
                        const int s = conecta(m_portaServidor);
                        if (s < 0)
                            ::close(c);
                        else
                            novos.emplace_back(c, s);
                    }
                }
            }
            if (congelado)
                continue;
            // Connections taken while frozen are served now, as a server
            // that wakes up serves its backlog (one whose client gave up is
            // dropped at its first read). Closing them instead would refuse
            // a client that connected just as the freeze ended.
            for (int c : esperando) {
                const int s = conecta(m_portaServidor);
                if (s < 0)
                    ::close(c);
                else
                    novos.emplace_back(c, s);
            }
            esperando.clear();
            std::vector<std::pair<int, int>> vivos = std::move(novos);
            for (size_t i = 0; i < m_pares.size(); ++i) {
                auto [a, b] = m_pares[i];
                bool ok = passa(fds[1 + 2 * i], a, b) && passa(fds[2 + 2 * i], b, a);
                if (ok) {
                    vivos.emplace_back(a, b);
                } else {
                    ::close(a);
                    ::close(b);
                }
            }
            m_pares = std::move(vivos);
        }
        for (int fd : esperando)
            ::close(fd);
    }

    static bool passa(const pollfd &p, int de, int para)
    {
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
            return true;
        char buf[65536];
        const ssize_t n = ::recv(de, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0)
            return false;
        for (ssize_t feito = 0; feito < n;) {
            const ssize_t k = ::send(para, buf + feito, size_t(n - feito), MSG_NOSIGNAL);
            if (k <= 0)
                return false;
            feito += k;
        }
        return true;
    }

    int m_portaServidor;
    int m_escuta = -1;
    int m_porta = 0;
    std::atomic<bool> m_fim{false};
    std::atomic<bool> m_congelado{false};
    std::mutex m_mutex;
    bool m_derrubar = false;
    std::vector<std::pair<int, int>> m_pares;
    std::thread m_thread;
};
