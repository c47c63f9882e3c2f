/*
 * Runs a search statement and keeps its rows, read in pages, together with a current row. executa
 * remembers the statement and its values so that reexecuta can run them again and return to the
 * same record. A row saved elsewhere is laid over the query's result by ModeloLista, and valor and
 * procura see it because they read through the model's data(). The Pesquisa helpers escape typed
 * wildcards and prepare the query that executa hands to the model.
 */
#include "ui/search/ListaPesquisa.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"

#include <QHash>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
// The statement's rows, with the rows that the register saved since shown
// as they are now.
class ModeloLista : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Replacement records by row number. The numbers hold for one result set, so queryChange
    // empties the map when a new query is set.
    QHash<int, QSqlRecord> trocadas;

    QVariant data(const QModelIndex &item, int role) const override
    {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && trocadas.contains(item.row())) {
            const QSqlRecord &r = trocadas[item.row()];
            // Matched by field name, since the saved record may order its columns differently; a
            // column it lacks still shows the query's value.
            const int c = r.indexOf(record().fieldName(item.column()));
            if (c >= 0)
                return r.value(c);
        }
        return QSqlQueryModel::data(item, role);
    }
    // Reads every row left as one reset of the model: a view told of each
    // page in turn would redo its row headers for every page.
    void leTudo()
    {
        beginResetModel();
        const QSignalBlocker silencio(this);
        while (canFetchMore())
            fetchMore();
        endResetModel();
    }
    void troca(int linha, const QSqlRecord &r)
    {
        trocadas.insert(linha, r);
        emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
    }

protected:
    void queryChange() override { trocadas.clear(); }
};
} // namespace

namespace Pesquisa {

QString SemCuringas(const QString &texto)
{
    QString r;
    r.reserve(texto.size() + 4);
    for (const QChar c : texto) {
        // The escape character is itself escaped, or a typed backslash would alter the character
        // after it: 5%_a becomes 5\%\_a.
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

std::optional<QSqlQuery> consulta(const QString &sql, const QVariantList &valores, QWidget *pai)
{
    QSqlQuery q(DM->IBDatabase1());
    // The query model moves back and forth over the result, so the query must be scrollable; this
    // is set before it is executed.
    q.setForwardOnly(false);
    bool ok = q.prepare(sql);
    if (ok) {
        // Bound by position: the values must follow the order of the statement's placeholders.
        for (const QVariant &v : valores)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        Dialogs::error(q.lastError().text(), QString(), pai);
        return std::nullopt;
    }
    return q;
}

} // namespace Pesquisa

ListaPesquisa::ListaPesquisa(const QString &sql, QObject *parent)
    : QObject(parent), m_modelo(new ModeloLista(this)), m_sql(sql)
{
}

bool ListaPesquisa::executa(const QString &sql, const QVariantList &valores)
{
    std::optional<QSqlQuery> q = Pesquisa::consulta(sql, valores);
    // Returning before anything is assigned keeps the previous rows, statement and values
    // together.
    if (!q)
        return false;
    m_sql = sql;
    m_valores = valores;
    m_modelo->setQuery(std::move(*q)); // the first rows; the rest as they are needed
    m_executada = true;
    // Reset first so that setLinha(0) emits linhaMudou even if row 0 was already current: the same
    // number now means another record.
    m_linha = -1;
    setLinha(linhas() > 0 ? 0 : -1);
    return true;
}

bool ListaPesquisa::reexecuta(const QString &coluna)
{
    // Read before executa, which replaces the rows and moves to the first one. Listeners may thus
    // hear of row 0 and then of the row found again.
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
    // Only rows already read are accepted; a row further on has to be fetched first, as procura
    // does. -1 means no current row.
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

bool ListaPesquisa::temMais() const
{
    return m_modelo->canFetchMore();
}

bool ListaPesquisa::leMais()
{
    if (!m_modelo->canFetchMore())
        return false;
    m_modelo->fetchMore();
    return true;
}

void ListaPesquisa::leTudo()
{
    if (m_modelo->canFetchMore())
        static_cast<ModeloLista *>(m_modelo)->leTudo();
}

int ListaPesquisa::procura(const QString &coluna, const QVariant &procurado)
{
    const int c = m_modelo->record().indexOf(coluna);
    if (c < 0 || procurado.isNull())
        return -1;
    const QString alvo = procurado.toString();
    int r = 0;
    // `r` keeps its place between pages, so earlier rows are not compared again: if 100 rows hold
    // no match, the search resumes at row 100 after leMais.
    do {
        for (; r < linhas(); ++r) {
            const QVariant v = m_modelo->data(m_modelo->index(r, c), Qt::EditRole);
            if (!v.isNull() && v.toString() == alvo)
                return r;
        }
    } while (leMais());
    return -1;
}

void ListaPesquisa::atualizaLinha(const QString &coluna, const QVariant &valor, const QSqlRecord &registro)
{
    const int c = m_modelo->record().indexOf(coluna);
    if (c < 0 || valor.isNull())
        return;
    const QString alvo = valor.toString();
    for (int r = 0; r < linhas(); ++r) {
        const QVariant v = m_modelo->data(m_modelo->index(r, c), Qt::EditRole);
        if (!v.isNull() && v.toString() == alvo) {
            // The cast holds because the constructor creates the model as a ModeloLista. Only the
            // first match is replaced, and no further rows are fetched to find it.
            static_cast<ModeloLista *>(m_modelo)->troca(r, registro);
            return;
        }
    }
}
