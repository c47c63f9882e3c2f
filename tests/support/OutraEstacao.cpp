/*
 * Runs queued work on a second database connection from a thread of its own, so the caller can
 * block on rows this one holds. executa() and confirmaQuandoEsperando() wrap their work in a task
 * for posta(); roda() runs the tasks in order and opens a transaction when a task finds none.
 * Connection and transaction are used on that thread alone; the queue, the pending count and the
 * end flag are shared under m_mutex.
 */
#include "support/OutraEstacao.h"

#include "core/DataModule.h"
#include "core/Sql.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <future>

OutraEstacao::OutraEstacao(QString caminho, QString nome, int limiteSegundos)
    : m_caminho(std::move(caminho)), m_nome(std::move(nome)), m_limite(limiteSegundos)
{
    m_thread = std::thread([this] { roda(); });
}

// Work still queued is run first: roda() looks at m_fim only once the queue is empty.
OutraEstacao::~OutraEstacao()
{
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_fim = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

void OutraEstacao::posta(std::function<void()> tarefa)
{
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_fila.push_back(std::move(tarefa));
        // Counts tasks queued or running; roda() lowers it only after the task returns, so
        // aguarda() also waits for the one in progress.
        ++m_pendentes;
    }
    m_cv.notify_all();
}

void OutraEstacao::roda()
{
    {
        QString erro;
        // Opened here and not in the constructor, because Qt lets a connection be used only from
        // the thread that created it.
        QSqlDatabase db = TDM::openConnection(m_nome, m_caminho, &erro);
        QElapsedTimer aberta;
        for (;;) {
            std::function<void()> tarefa;
            {
                std::unique_lock<std::mutex> l(m_mutex);
                // The timed wait wakes an idle station every 100 ms so that it can check the age
                // of its transaction.
                m_cv.wait_for(l, std::chrono::milliseconds(100), [this] { return m_fim || !m_fila.empty(); });
                if (!m_fila.empty()) {
                    tarefa = std::move(m_fila.front());
                    m_fila.pop_front();
                } else if (m_fim) {
                    break;
                }
            }
            if (tarefa) {
                if (db.isOpen() && !m_tx) {
                    m_tx = std::make_unique<Transaction>(db);
                    aberta.start();
                }
                // Run without the lock, so posta() can queue more work while this task blocks in
                // the database.
                tarefa();
                std::lock_guard<std::mutex> g(m_mutex);
                --m_pendentes;
                m_cv.notify_all();
            } else if (m_tx && aberta.elapsed() > qint64(m_limite) * 1000) {
                m_tx.reset(); // rolled back: a forgotten station lets go
            }
            // After a commit or rollback the ended transaction is dropped, and the next task
            // begins a new one.
            if (m_tx && !m_tx->aberta())
                m_tx.reset();
        }
        m_tx.reset();
        db.close();
    }
    // Qt wants no QSqlDatabase copy alive at this point, hence the inner block around db.
    QSqlDatabase::removeDatabase(m_nome);
}

// Blocks until the station's thread has run the task, so calling it from inside a task would wait
// for itself forever.
QString OutraEstacao::executa(const std::function<void(Transaction &)> &acao)
{
    // Shared because std::function needs a copyable callable and a promise can only be moved.
    auto resultado = std::make_shared<std::promise<QString>>();
    std::future<QString> pronto = resultado->get_future();
    posta([this, acao, resultado] {
        if (!m_tx) {
            resultado->set_value(QStringLiteral("a outra estação não se conectou"));
            return;
        }
        try {
            acao(*m_tx);
            resultado->set_value(QString());
        } catch (const DbError &e) {
            resultado->set_value(e.text());
        }
    });
    return pronto.get();
}

QString OutraEstacao::confirma()
{
    return executa([](Transaction &tx) { tx.commit(); });
}

void OutraEstacao::desfaz()
{
    executa([](Transaction &tx) { tx.rollback(); });
}

void OutraEstacao::confirmaQuandoEsperando(const QString &trecho)
{
    posta([this, trecho] {
        if (!m_tx)
            return;
        const QString monitor = m_nome + QStringLiteral("-monitor");
        {
            QString erro;
            QSqlDatabase mon = TDM::openConnection(monitor, m_caminho, &erro);
            // The station's own connection number, left out of the search below along with the
            // monitor's.
            const QVariant eu = Sql::valor(m_tx->db(), QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
            QElapsedTimer relogio;
            relogio.start();
            // This task occupies the station's thread, so roda() cannot apply the limit meanwhile
            // and the loop keeps its own. With no monitor connection it is skipped and the commit
            // comes at once.
            while (mon.isOpen() && relogio.elapsed() < qint64(m_limite) * 1000) {
                bool visto = false;
                try {
                    // Each look in a transaction of its own: the monitoring
                    // tables are a snapshot taken once per transaction.
                    Transaction olhar(mon);
                    visto = Sql::valor(olhar,
                                       QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS S "
                                                      "WHERE S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                                      "AND S.MON$ATTACHMENT_ID <> ? AND S.MON$STATE = 1 "
                                                      "AND S.MON$SQL_TEXT CONTAINING ?"),
                                       {eu, trecho})
                                .toInt()
                            > 0;
                    olhar.commit();
                } catch (const DbError &) {
                }
                if (visto) {
                    m_viuEspera = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            mon.close();
        }
        QSqlDatabase::removeDatabase(monitor);
        try {
            m_tx->commit();
        } catch (const DbError &) {
        }
    });
}

void OutraEstacao::aguarda()
{
    std::unique_lock<std::mutex> l(m_mutex);
    m_cv.wait(l, [this] { return m_pendentes == 0; });
}
