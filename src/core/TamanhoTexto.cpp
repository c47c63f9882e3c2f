/*
 * Checks texts against the declared sizes of their columns. colunas reads a table's sizes and
 * keeps them in `lidas`, under the mutex `trava`; caracteres and both forms of cabe go through it,
 * so later checks of the same table need no query. A failed read leaves these functions as the
 * DbError thrown by Sql.
 */
#include "core/TamanhoTexto.h"

#include "core/Sql.h"

#include <QMutex>
#include <QMutexLocker>

namespace TamanhoTexto {
namespace {

QMutex trava;
QHash<QString, QHash<QString, int>> lidas; // connection|database|table -> column -> size

} // namespace

QHash<QString, int> colunas(QSqlDatabase db, const QString &tabela)
{
    // The database name is part of the key so that a connection name reopened on another database
    // does not find the old sizes.
    const QString chave = db.connectionName() + QLatin1Char('|') + db.databaseName() + QLatin1Char('|') + tabela;
    {
        // The lock is not held during the query below. Two threads may then read the same table at
        // once, and the second insert simply replaces the first.
        QMutexLocker l(&trava);
        const auto it = lidas.constFind(chave);
        if (it != lidas.constEnd())
            return it.value();
    }
    QHash<QString, int> tamanhos;
    // CHAR (14) and VARCHAR (37); blobs and numbers have no size to keep.
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH "
                                               "FROM RDB$RELATION_FIELDS RF "
                                               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                               "WHERE RF.RDB$RELATION_NAME = ? AND F.RDB$FIELD_TYPE IN (14, 37) "
                                               "AND F.RDB$CHARACTER_LENGTH IS NOT NULL"),
                                {tabela});
    // The TRIM in the statement matters here: system names are padded with blanks, and a padded
    // key would not match a column name.
    while (Sql::proxima(q))
        tamanhos.insert(q.value(0).toString(), q.value(1).toInt());
    q.finish();
    // An empty result is not kept, so a table created later is found without calling esquece().
    if (!tamanhos.isEmpty()) {
        QMutexLocker l(&trava);
        lidas.insert(chave, tamanhos);
    }
    return tamanhos;
}

int caracteres(QSqlDatabase db, const QString &tabela, const QString &coluna)
{
    // Keys are the names as declared, so a lower-case `coluna` is raised first; 0 stands for a
    // column without a known size.
    return colunas(std::move(db), tabela).value(coluna.toUpper(), 0);
}

void esquece()
{
    QMutexLocker l(&trava);
    lidas.clear();
}

QString mensagem(const QString &rotulo, int maximo, int tamanho)
{
    return QStringLiteral("O campo %1 aceita no máximo %2 caracteres (o texto tem %3).")
        .arg(rotulo)
        .arg(maximo)
        .arg(tamanho);
}

Resultado<> cabe(QSqlDatabase db, const QString &tabela, const QString &coluna, const QString &texto,
                 const QString &rotulo)
{
    const int maximo = caracteres(std::move(db), tabela, coluna);
    // A size of 0 means no known limit, so the text passes.
    if (maximo > 0 && texto.size() > maximo)
        return Recusa{mensagem(rotulo.isEmpty() ? coluna : rotulo, maximo, int(texto.size()))};
    return {};
}

Resultado<> cabe(QSqlDatabase db, const QString &tabela, const QVariantMap &valores,
                 const QHash<QString, QString> &rotulos, int item)
{
    const QHash<QString, int> tamanhos = colunas(std::move(db), tabela);
    // The map runs in key order and stops at the first text that is too long, so one refusal names
    // one field.
    for (auto it = valores.constBegin(); it != valores.constEnd(); ++it) {
        // Only values stored as QString are measured; numbers, dates and nulls are passed over.
        if (it.value().isNull() || it.value().typeId() != QMetaType::QString)
            continue;
        const int maximo = tamanhos.value(it.key().toUpper(), 0);
        const QString texto = it.value().toString();
        if (maximo <= 0 || texto.size() <= maximo)
            continue;
        // The label is looked up by the key as written, while the size above uses its upper-case
        // form.
        const QString m = mensagem(rotulos.value(it.key(), it.key()), maximo, int(texto.size()));
        return Recusa{item > 0 ? QStringLiteral("Item %1: %2").arg(item).arg(m) : m};
    }
    return {};
}

} // namespace TamanhoTexto
