#pragma once
// Another workstation on the test's shop database: a connection of its own,
// used from a thread of its own, that runs the test's work in one transaction
// and keeps that transaction open (its changed rows held) until told to end
// it. The test's thread meanwhile may block in a statement that waits for
// those rows.
#include "core/Transaction.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class OutraEstacao {
public:
    // Connects to `caminho` (the shop database) under the connection name
    // `nome`. A station left holding rows rolls back after `limiteSegundos`,
    // so a test that waits for nothing else still ends.
    OutraEstacao(QString caminho, QString nome = QStringLiteral("outra-estacao"), int limiteSegundos = 60);
    // Rolls back whatever is still open, disconnects and ends the thread.
    ~OutraEstacao();
    OutraEstacao(const OutraEstacao &) = delete;
    OutraEstacao &operator=(const OutraEstacao &) = delete;

    // Runs `acao` in the station's transaction (begun on first use) and
    // returns once it ran. Empty when it went through, else the error text.
    QString executa(const std::function<void(Transaction &)> &acao);
    // Commits (rolls back) the station's transaction; waits for it.
    QString confirma();
    void desfaz();
    // Without waiting: commits as soon as another connection runs a statement
    // whose text holds `trecho` (it is seen waiting in the engine's
    // monitoring tables), or after the limit. viuEspera() says which.
    void confirmaQuandoEsperando(const QString &trecho);
    // Waits until the work handed over without waiting is done.
    void aguarda();
    bool viuEspera() const { return m_viuEspera; }

private:
    void posta(std::function<void()> tarefa);
    void roda();

    QString m_caminho, m_nome;
    int m_limite;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_fila;
    int m_pendentes = 0;
    bool m_fim = false;
    std::atomic<bool> m_viuEspera{false};
    std::unique_ptr<Transaction> m_tx;
    std::thread m_thread;
};
