#pragma once
// A second connection to a database, for the reads a screen repeats many
// times a minute (the till's product look-up at every scanned code). On the
// main connection each such read runs in a transaction of its own, and every
// transaction that starts rewrites the database's header page on disk. This
// connection keeps one read-only, read-committed transaction open for its
// whole life instead: each read sees what other connections have committed
// up to that moment, nothing is written to start it, and the engine counts
// such a transaction as committed from its start, so it holds back no
// clean-up of old record versions.
//
// When the second connection cannot be opened, banco() is the main one and
// the reads run as they did before.
#include <QSqlDatabase>
#include <QString>

class LeituraContinua {
public:
    explicit LeituraContinua(QSqlDatabase principal);
    ~LeituraContinua();
    LeituraContinua(const LeituraContinua &) = delete;
    LeituraContinua &operator=(const LeituraContinua &) = delete;

    // The connection to read from (opened at the first call). A server that
    // was lost is reached anew; throws DbError when it cannot be.
    QSqlDatabase banco();
    // True while the second connection with its transaction is in use.
    bool continua() const { return m_aberta; }

private:
    QSqlDatabase m_principal;
    QString m_nome;
    bool m_tentou = false;
    bool m_aberta = false;
};
