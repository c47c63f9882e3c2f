#include "core/LeituraContinua.h"

#include "core/EsperaBloqueio.h"

#include <QAtomicInt>
#include <QSqlDatabase>

namespace {
QAtomicInt g_conexoes;
} // namespace

LeituraContinua::LeituraContinua(QSqlDatabase principal) : m_principal(std::move(principal)) {}

LeituraContinua::~LeituraContinua()
{
    if (m_nome.isEmpty())
        return;
    {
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
    if (m_aberta)
        return QSqlDatabase::database(m_nome, false);
    if (m_tentou || !m_principal.isOpen())
        return m_principal;
    m_tentou = true;
    m_nome = m_principal.connectionName() + QStringLiteral("-leitura-") + QString::number(g_conexoes.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::cloneDatabase(m_principal, m_nome);
    if (!db.open())
        return m_principal;
    bool iniciou = false;
    {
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
