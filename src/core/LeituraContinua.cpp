/*
 * Hands out a cloned connection whose one transaction stays open between reads, falling back to
 * the main connection. banco() first checks the connection it has, drops it when the server does
 * not respond, and then makes sure of the main one before opening another. m_aberta and m_tentou
 * carry the outcome from call to call.
 */
#include "core/LeituraContinua.h"

#include "core/EsperaBloqueio.h"
#include "core/Transaction.h"
#include "core/VigiaServidor.h"

#include <QAtomicInt>
#include <QSqlDatabase>

namespace {
// Numbers the connection names, so that several objects over the same main connection do not
// collide.
QAtomicInt g_conexoes;
} // namespace

LeituraContinua::LeituraContinua(QSqlDatabase principal) : m_principal(std::move(principal)) {}

LeituraContinua::~LeituraContinua()
{
    if (m_nome.isEmpty())
        return;
    {
        // The handle must be gone before removeDatabase, which expects no copy of the connection
        // in use; hence the inner block.
        QSqlDatabase db = QSqlDatabase::database(m_nome, false);
        if (db.isOpen()) {
            db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_nome);
}

QSqlDatabase LeituraContinua::banco()
{
    QString erro;
    if (m_aberta) {
        QSqlDatabase db = QSqlDatabase::database(m_nome, false);
        if (VigiaServidor::responde(db, &erro))
            return db;
        // The server was lost (restarted, or it stopped answering): the
        // connection is opened again, with its transaction, from the main
        // one once that one is back.
        db.rollback();
        db.close();
        m_aberta = false;
        m_tentou = false;
        if (!erro.isEmpty())
            throw DbError(erro);
    }
    if (!VigiaServidor::garante(m_principal, &erro))
        throw DbError(erro);
    if (m_tentou || !m_principal.isOpen())
        return m_principal;
    // Set before trying, so a failed opening is not repeated at every read; only losing an open
    // connection clears it.
    m_tentou = true;
    if (m_nome.isEmpty())
        m_nome = m_principal.connectionName() + QStringLiteral("-leitura-")
                 + QString::number(g_conexoes.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::contains(m_nome) ? QSqlDatabase::database(m_nome, false)
                                                     : QSqlDatabase::cloneDatabase(m_principal, m_nome);
    if (!db.open())
        return m_principal;
    bool iniciou = false;
    {
        // The guard covers just this start; its block ends before anything else begins a
        // transaction.
        EsperaBloqueio::SomenteLeitura leitura;
        iniciou = db.transaction();
    }
    if (!iniciou) {
        db.close();
        return m_principal;
    }
    m_aberta = true;
    return db;
}
