#include "core/Sql.h"

#include "core/Clock.h"

#include "core/Chaves.h"
#include "core/EsperaBloqueio.h"
#include "core/VigiaServidor.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <algorithm>
#include <QSqlError>

namespace Sql {
namespace {

QSqlQuery roda(QSqlDatabase db, const QString &sql, const QVariantList &valores)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        if (Chaves::ehConflito(q.lastError()))
            throw ConflitoConcorrente(q.lastError().text());
        throw DbError(q.lastError().text());
    }
    return q;
}

} // namespace

QSqlQuery executa(Transaction &tx, const QString &sql, const QVariantList &valores)
{
    if (!tx.aberta())
        throw DbError(QStringLiteral("A transação já foi encerrada."));
    return roda(tx.db(), sql, valores);
}

QSqlQuery consulta(QSqlDatabase db, const QString &sql, const QVariantList &valores)
{
    // A lost server connection is opened again first.
    QString perdida;
    if (!VigiaServidor::garante(db, &perdida))
        throw DbError(perdida);
    return roda(std::move(db), sql, valores);
}

bool proxima(QSqlQuery &q)
{
    if (q.next())
        return true;
    const QSqlError erro = q.lastError();
    if (!erro.isValid())
        return false;
    if (Chaves::ehConflito(erro))
        throw ConflitoConcorrente(erro.text());
    throw DbError(erro.text());
}

QVariant valor(Transaction &tx, const QString &sql, const QVariantList &valores)
{
    QSqlQuery q = executa(tx, sql, valores);
    return proxima(q) ? q.value(0) : QVariant();
}

QVariant valor(QSqlDatabase db, const QString &sql, const QVariantList &valores)
{
    QSqlQuery q = consulta(std::move(db), sql, valores);
    return proxima(q) ? q.value(0) : QVariant();
}

bool nomeValido(const QString &nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z][A-Z0-9_$]{0,30}$"));
    return re.match(nome).hasMatch();
}

namespace {

QMutex mutexTabelas;
QHash<QString, QSqlRecord> &tabelasLidas()
{
    static QHash<QString, QSqlRecord> t;
    return t;
}

} // namespace

QSqlRecord colunasDaTabela(QSqlDatabase db, const QString &tabela)
{
    const QString chave = db.connectionName() + QLatin1Char('\n') + db.databaseName() + QLatin1Char('\n') + tabela;
    {
        QMutexLocker trava(&mutexTabelas);
        const auto it = tabelasLidas().constFind(chave);
        if (it != tabelasLidas().constEnd())
            return it.value();
    }
    const QSqlRecord r = db.record(tabela);
    if (!r.isEmpty()) {
        QMutexLocker trava(&mutexTabelas);
        tabelasLidas().insert(chave, r);
    }
    return r;
}

void esqueceTabelas()
{
    QMutexLocker trava(&mutexTabelas);
    tabelasLidas().clear();
}

const QString &nome(const QString &n)
{
    if (!nomeValido(n))
        throw DbError(QStringLiteral("Nome inválido: %1").arg(n));
    return n;
}

} // namespace Sql

bool emTransacaoSe(QSqlDatabase db, const std::function<bool(Transaction &)> &acao, int tentativas)
{
    // The engine ends a wait for a held row after the lock wait with the same
    // update conflict as when the other side committed; past that time since
    // the first try, the row is taken to be held and the action gives up.
    QElapsedTimer desde;
    desde.start();
    const qint64 limite = qint64(EsperaBloqueio::segundos()) * 1000;
    for (int i = 1;; ++i) {
        Transaction tx(db);
        try {
            if (!acao(tx)) {
                tx.rollback();
                return false;
            }
            tx.commit();
            return true;
        } catch (const ConflitoConcorrente &) {
            tx.rollback();
            if (i >= tentativas || desde.elapsed() >= limite)
                throw RegistroOcupado(EsperaBloqueio::mensagemOcupado());
            // The other workstation is usually running the same action in a
            // loop: wait a moment of a random length so that one of the two
            // gets through.
            Clock::backOff(QRandomGenerator::global()->bounded(200u, 200u + 1000u * unsigned(std::min(i, 25))));
        }
    }
}

void emTransacao(QSqlDatabase db, const std::function<void(Transaction &)> &acao, int tentativas)
{
    emTransacaoSe(
        db,
        [&](Transaction &tx) {
            acao(tx);
            return true;
        },
        tentativas);
}
