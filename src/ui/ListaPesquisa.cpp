/*
 * Runs a query with bound values, loads its rows into a model and keeps a current row, announced
 * through linhaMudou. executa stores the SQL and values that worked, so that reexecuta can run
 * them again and go back to the row holding the same value. valor and procura read cells by column
 * name. The Pesquisa helpers build LIKE patterns in which typed wildcards stand for themselves.
 */
#include "ui/ListaPesquisa.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace Pesquisa {

// "5%_a" becomes "5\%\_a"; the LIKE that receives it must take the backslash as its escape
// character.
QString SemCuringas(const QString &texto)
{
    QString r;
    r.reserve(texto.size() + 4);
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

QString Contem(const QString &texto)
{
    return QLatin1Char('%') + SemCuringas(texto) + QLatin1Char('%');
}

} // namespace Pesquisa

ListaPesquisa::ListaPesquisa(const QString &sql, QObject *parent)
    : QObject(parent), m_modelo(new QSqlQueryModel(this)), m_sql(sql)
{
}

bool ListaPesquisa::executa(const QString &sql, const QVariantList &valores)
{
    QSqlQuery q(DM->IBDatabase1());
    q.setForwardOnly(false);
    if (!q.prepare(sql)) {
        Dialogs::error(q.lastError().text());
        return false;
    }
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        Dialogs::error(q.lastError().text());
        return false;
    }
    // Reached after exec succeeded, so a failed search leaves the earlier query, rows and current
    // row in place.
    m_sql = sql;
    m_valores = valores;
    m_modelo->setQuery(std::move(q));
    // The model may fetch in blocks, and rowCount counts just the rows fetched so far.
    while (m_modelo->canFetchMore())
        m_modelo->fetchMore();
    m_executada = true;
    // Reset first, so that setLinha sees a change and emits even when row 0 was current before.
    m_linha = -1;
    setLinha(linhas() > 0 ? 0 : -1);
    return true;
}

bool ListaPesquisa::reexecuta(const QString &coluna)
{
    const QVariant atual = coluna.isEmpty() ? QVariant() : valor(coluna);
    if (!executa(m_sql, m_valores))
        return false;
    if (atual.isValid() && !atual.isNull()) {
        const int l = procura(coluna, atual);
        if (l >= 0)
            setLinha(l);
    }
    return true;
}

int ListaPesquisa::linhas() const
{
    return m_modelo->rowCount();
}

void ListaPesquisa::setLinha(int linha)
{
    if (linha < -1 || linha >= linhas())
        return;
    if (linha == m_linha)
        return;
    m_linha = linha;
    emit linhaMudou(linha);
}

QVariant ListaPesquisa::valor(const QString &coluna, int linha) const
{
    const int l = linha < 0 ? m_linha : linha;
    const int c = m_modelo->record().indexOf(coluna);
    if (l < 0 || l >= linhas() || c < 0)
        return {};
    return m_modelo->data(m_modelo->index(l, c), Qt::EditRole);
}

int ListaPesquisa::procura(const QString &coluna, const QVariant &procurado) const
{
    const int c = m_modelo->record().indexOf(coluna);
    if (c < 0 || procurado.isNull())
        return -1;
    const QString alvo = procurado.toString();
    for (int r = 0; r < linhas(); ++r) {
        const QVariant v = m_modelo->data(m_modelo->index(r, c), Qt::EditRole);
        if (!v.isNull() && v.toString() == alvo)
            return r;
    }
    return -1;
}
