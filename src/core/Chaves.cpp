#include "core/Chaves.h"

#include "core/DataModule.h"
#include "core/Transaction.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace Chaves {
namespace {

QSqlDatabase principal(QSqlDatabase db)
{
    return db.isValid() ? db : DM->IBDatabase1();
}

void exigeIdentificador(const QString &name)
{
    if (!identificadorValido(name))
        throw DbError(QStringLiteral("Nome inválido: %1").arg(name));
}

QVariant maxMaisUm(const QString &tabela, const QString &campo, QSqlDatabase db)
{
    exigeIdentificador(tabela);
    exigeIdentificador(campo);
    QSqlQuery q(principal(db));
    if (!q.exec(QStringLiteral("SELECT MAX(%1 + 1) FROM %2").arg(campo, tabela)))
        throw DbError(q.lastError().text());
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

bool identificadorValido(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

int NovoRegistroCodigo(const QString &tabela, const QString &campo, QSqlDatabase db)
{
    const QVariant v = maxMaisUm(tabela, campo, db);
    return v.isNull() ? 1 : v.toInt();
}

int ProximaChaveOuZero(const QString &tabela, const QString &campo, QSqlDatabase db)
{
    const QVariant v = maxMaisUm(tabela, campo, db);
    return v.isNull() ? 0 : v.toInt();
}

ValorContador TomaContador(const QString &coluna)
{
    QString erro;
    QSqlDatabase db = DM->conexaoContador(&erro);
    if (!db.isOpen())
        throw DbError(erro);
    return TomaContador(coluna, db);
}

ValorContador TomaContador(const QString &coluna, QSqlDatabase db)
{
    exigeIdentificador(coluna);
    const QString sql = QStringLiteral("UPDATE NEXT SET %1 = COALESCE(%1, 0) + 1 RETURNING OLD.%1, NEW.%1").arg(coluna);
    constexpr int tentativas = 200;
    for (int i = 0; i < tentativas; ++i) {
        Transaction tx(db);
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            const QSqlError error = q.lastError();
            q.finish();
            tx.rollback();
            if (ehConflito(error)) {
                // Another workstation holds the counter: try again at once,
                // then with a short pause.
                if (i > 5)
                    QThread::msleep(1 + (i % 7));
                continue;
            }
            throw DbError(error.text());
        }
        if (!q.next()) {
            q.finish();
            throw DbError(QStringLiteral("A tabela NEXT não tem a sua linha."));
        }
        ValorContador v{q.value(0).toLongLong(), q.value(1).toLongLong()};
        q.finish();
        tx.commit();
        return v;
    }
    throw DbError(QStringLiteral("O contador %1 está ocupado por outra estação; tente novamente.").arg(coluna));
}

qint64 ProximoCodigoNext(const QString &colunaNext, const QString &campoChave, const QString &tabela)
{
    exigeIdentificador(campoChave);
    exigeIdentificador(tabela);
    for (;;) {
        const qint64 valor = TomaContador(colunaNext).novo;
        QSqlQuery q(DM->IBDatabase1());
        q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(tabela, campoChave));
        q.addBindValue(valor);
        if (!q.exec())
            throw DbError(q.lastError().text());
        if (!q.next())
            return valor;
    }
}

bool ehConflito(const QSqlError &error)
{
    const QString codigo = error.nativeErrorCode();
    if (codigo == QLatin1String("-913") || codigo == QLatin1String("335544451") || codigo == QLatin1String("335544336")
        || codigo == QLatin1String("335544345"))
        return true;
    const QString text = error.text().toLower();
    return text.contains(QLatin1String("update conflict")) || text.contains(QLatin1String("deadlock"))
           || text.contains(QLatin1String("lock conflict"));
}

QString mensagemChaveDuplicada()
{
    return QStringLiteral("Chave Primária Inválida !");
}

bool ehViolacaoDeChave(const QString &databaseError)
{
    const QString text = databaseError.toLower();
    return text.contains(QLatin1String("violation of primary or unique key"))
           || text.contains(QLatin1String("attempt to store duplicate value"));
}

} // namespace Chaves
