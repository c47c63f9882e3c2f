#include "core/Transaction.h"

#include "core/VigiaServidor.h"

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    // A connection found lost by this very start is opened again too: nothing
    // was done on it yet.
    QString perdida;
    if (!VigiaServidor::garante(m_db, &perdida))
        throw DbError(perdida);
    const quint64 falhas = VigiaServidor::falhasDeRede();
    if (!m_db.transaction()) {
        const QString motivo = m_db.lastError().text();
        // Not the network's; or the start itself waited for a server that
        // does not answer, which the text says (asking it again would only
        // make the user wait as long once more).
        if (VigiaServidor::falhasDeRede() == falhas || VigiaServidor::ultimaFoiSemResposta())
            throw DbError(motivo);
        if (!VigiaServidor::garante(m_db, &perdida))
            throw DbError(perdida);
        if (!m_db.transaction())
            throw DbError(m_db.lastError().text());
    }
    m_open = true;
    VigiaServidor::transacaoAberta(m_db, true);
}

Transaction::~Transaction()
{
    rollback();
}

void Transaction::commit()
{
    if (!m_open)
        return;
    if (!m_db.commit()) {
        const QString text = m_db.lastError().text();
        rollback();
        throw DbError(text);
    }
    m_open = false;
    VigiaServidor::transacaoAberta(m_db, false);
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_db.rollback();
    m_open = false;
    VigiaServidor::transacaoAberta(m_db, false);
}
