#include "core/Chaves.h"

#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <limits>

namespace Chaves {
namespace {

// The largest key of the table: MAX of the bare column, so that a
// descending index on it gives the answer at once.
QString maiorChave(const QString &tabela, const QString &campo)
{
    return QStringLiteral("SELECT MAX(%1) FROM %2").arg(Sql::nome(campo), Sql::nome(tabela));
}

// The largest key plus one, or `vazia` when the table has no row.
int seguinte(const QVariant &maior, int vazia, const QString &tabela)
{
    if (!maior.isValid() || maior.isNull())
        return vazia;
    const qint64 chave = maior.toLongLong() + 1;
    if (chave > std::numeric_limits<int>::max())
        throw DbError(QStringLiteral("Não há mais códigos livres na tabela %1.").arg(tabela));
    return int(chave);
}

} // namespace

int NovoRegistroCodigo(const QString &tabela, const QString &campo)
{
    return seguinte(Sql::valor(DM->IBDatabase1(), maiorChave(tabela, campo)), 1, tabela);
}

int NovoRegistroCodigo(Transaction &tx, const QString &tabela, const QString &campo)
{
    return seguinte(Sql::valor(tx, maiorChave(tabela, campo)), 1, tabela);
}

int ProximaChaveOuZero(const QString &tabela, const QString &campo)
{
    return seguinte(Sql::valor(DM->IBDatabase1(), maiorChave(tabela, campo)), 0, tabela);
}

int ProximaChaveOuZero(Transaction &tx, const QString &tabela, const QString &campo)
{
    return seguinte(Sql::valor(tx, maiorChave(tabela, campo)), 0, tabela);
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
    const QString sql =
        QStringLiteral("UPDATE NEXT SET %1 = COALESCE(%1, 0) + 1 RETURNING OLD.%1, NEW.%1").arg(Sql::nome(coluna));
    // A counter that another workstation holds (its own take not yet
    // committed, or a change left pending) is waited for as any other row:
    // at most the lock wait, then "another workstation" (RegistroOcupado).
    ValorContador v;
    emTransacao(db, [&](Transaction &tx) {
        QSqlQuery q = Sql::executa(tx, sql);
        // An UPDATE that matched no row still returns one row, of NULLs.
        if (!Sql::proxima(q) || q.value(1).isNull())
            throw DbError(QStringLiteral("A tabela NEXT não tem a sua linha."));
        v = {q.value(0).toLongLong(), q.value(1).toLongLong()};
        q.finish();
    });
    return v;
}

qint64 ProximoCodigoNext(Transaction &tx, const QString &colunaNext, const QString &campoChave,
                         const QString &tabela)
{
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(Sql::nome(tabela), Sql::nome(campoChave));
    for (;;) {
        const qint64 valor = TomaContador(colunaNext).novo;
        if (!Sql::valor(tx, sql, {valor}).isValid())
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
    // Two workstations carrying the sales totals' appended rows into them
    // (RESUMO_VENDAS_CONSOLIDA) at once meet on the key of a new total; the
    // one that runs again finds the row.
    return text.contains(QLatin1String("update conflict")) || text.contains(QLatin1String("deadlock"))
           || text.contains(QLatin1String("lock conflict")) || text.contains(QLatin1String("\"pk_resumo_vendas\""));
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
