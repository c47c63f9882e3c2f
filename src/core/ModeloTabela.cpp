/*
 * Keeps a window of one Firebird table's rows, in key order, behind an editable Qt table model,
 * and writes single rows back to the table. The reads go through le(), which fetches values and
 * record versions together; leInicio, leFim and leEm replace the window, while leAbaixo and
 * leAcima extend it from its last or first key. m_linhas and m_versoes run in parallel and must
 * change together, and m_noInicio and m_noFim tell whether the window reaches either end of the
 * table. Edits by setData stay in memory until insereNoBanco or atualizaNoBanco writes them, and
 * the writes leave the window as it is, so a caller rereads the row with releLinha.
 */
#include "core/ModeloTabela.h"

#include "core/Sql.h"
#include "core/TamanhoTexto.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

using Sql::nomeValido;

// Rows read per page of the window.
constexpr int Pagina = 100;

// Prefers the database's own words; the general text, which also carries the driver's, serves only
// when the database gave none.
QString textoErro(const QSqlError &e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text() : db;
}

} // namespace

ModeloTabela::ModeloTabela(const QSqlDatabase &db, const QString &tabela, const QString &chave,
                           const QString &filtro, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_tabela(tabela), m_chave(chave), m_filtro(filtro)
{
    // Table and key names become part of the SQL text, where no value can be bound, so they are
    // checked before the first use.
    if (nomeValido(tabela) && nomeValido(chave)) {
        // Only columns that need no quoting (every column of the schema).
        const QSqlRecord todos = m_db.record(tabela);
        for (int i = 0; i < todos.count(); ++i)
            if (nomeValido(todos.fieldName(i)))
                m_campos.append(todos.field(i));
        m_colunaChave = m_campos.indexOf(chave);
    }
    // Without a key column there is nothing to order or page by. Emptying m_campos is the mark of
    // this state: le() refuses to read while it is empty.
    if (m_colunaChave < 0)
        m_campos = QSqlRecord();
    // Each field gets a NULL of its column's type, so that the record handed out for no row still
    // tells the types.
    for (int i = 0; i < m_campos.count(); ++i)
        m_campos.setValue(i, QVariant(m_campos.field(i).metaType()));
}

QSqlRecord ModeloTabela::record(int linha) const
{
    QSqlRecord r = m_campos;
    // A row outside the window gives the blank record: the names and types of the columns, with
    // nothing in them.
    if (linha < 0 || linha >= m_linhas.size())
        return r;
    const QVector<QVariant> &v = m_linhas.at(linha);
    for (int i = 0; i < r.count(); ++i)
        r.setValue(i, v.value(i));
    return r;
}

int ModeloTabela::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_linhas.size());
}

int ModeloTabela::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_campos.count();
}

QVariant ModeloTabela::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_linhas.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_linhas.at(index.row()).value(index.column());
}

bool ModeloTabela::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_linhas.size() || role != Qt::EditRole)
        return false;
    QVariant &v = m_linhas[index.row()][index.column()];
    // Null is compared apart because a NULL integer and 0 compare equal as QVariant; without it,
    // changing 0 to NULL would be dropped as no change.
    if (v == value && v.isNull() == value.isNull())
        return true;
    v = value;
    emit dataChanged(index, index);
    return true;
}

QVariant ModeloTabela::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        // A title given through setHeaderData wins over the column's name.
        if (m_titulos.contains(section))
            return m_titulos.value(section);
        return section < m_campos.count() ? QVariant(m_campos.fieldName(section)) : QVariant();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ModeloTabela::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_titulos.insert(section, value);
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags ModeloTabela::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool ModeloTabela::canFetchMore(const QModelIndex &parent) const
{
    // Views ask this when scrolled to the bottom, and Qt's protocol only grows a model downwards.
    // Rows above the window come by calling leAcima.
    return !parent.isValid() && !m_noFim;
}

void ModeloTabela::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        leAbaixo();
}

QString ModeloTabela::colunasSelect() const
{
    QStringList l;
    // The order matters: le() reads column i of m_campos at position i and the version at position
    // m_campos.count(), right after them.
    for (int i = 0; i < m_campos.count(); ++i)
        l << m_campos.fieldName(i);
    // The record version tells whether the row changed since it was read.
    l << QStringLiteral("RDB$RECORD_VERSION");
    return l.join(QStringLiteral(", "));
}

// Joins the model's filter and a further condition. The filter goes in parentheses so that an OR
// in it stays whole: "A = 1 OR B = 2" with "K > ?" gives " WHERE (A = 1 OR B = 2) AND K > ?". The
// filter must hold no "?" of its own, since callers bind only the values of the condition.
QString ModeloTabela::where(const QString &condicao) const
{
    QStringList partes;
    if (!m_filtro.isEmpty())
        partes << QLatin1Char('(') + m_filtro + QLatin1Char(')');
    if (!condicao.isEmpty())
        partes << condicao;
    return partes.isEmpty() ? QString() : QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
}

// The window's filter and order, but with no page limit and no record version.
QString ModeloTabela::consultaCompleta() const
{
    QStringList l;
    for (int i = 0; i < m_campos.count(); ++i)
        l << m_campos.fieldName(i);
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
        .arg(l.isEmpty() ? QStringLiteral("*") : l.join(QStringLiteral(", ")), m_tabela, where(QString()), m_chave);
}

// Runs one page read. `sql` is the tail after the table name (WHERE and ORDER BY, with its leading
// space) and `valores` fills its placeholders in order. Rows and versions are appended in step to
// the two lists; on failure it returns false with the reason in m_erro, and the window is not
// touched.
bool ModeloTabela::le(const QString &sql, const QVariantList &valores, QVector<QVector<QVariant>> *linhas,
                      QVector<QVariant> *versoes, int limite)
{
    if (m_campos.isEmpty()) {
        m_erro = QStringLiteral("Tabela %1 não encontrada no banco de dados.").arg(m_tabela);
        return false;
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The tail is joined after the arg calls, so a "%1" inside a filter, as in LIKE '%1%', is not
    // taken for a place to fill.
    if (!q.prepare(QStringLiteral("SELECT FIRST %1 %2 FROM %3").arg(limite).arg(colunasSelect(), m_tabela) + sql)) {
        m_erro = textoErro(q.lastError());
        return false;
    }
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        m_erro = textoErro(q.lastError());
        return false;
    }
    const int n = m_campos.count();
    while (q.next()) {
        QVector<QVariant> l(n);
        for (int i = 0; i < n; ++i)
            l[i] = q.value(i);
        linhas->append(l);
        versoes->append(q.value(n));
    }
    return true;
}

// Replaces the whole window as a model reset, which invalidates the indexes that views hold.
// Callers read first and come here only on success, so a failed read leaves the old window
// standing.
void ModeloTabela::defineJanela(QVector<QVector<QVariant>> linhas, QVector<QVariant> versoes, bool noInicio,
                                bool noFim)
{
    beginResetModel();
    m_linhas = std::move(linhas);
    m_versoes = std::move(versoes);
    m_noInicio = noInicio;
    m_noFim = noFim;
    endResetModel();
}

bool ModeloTabela::leInicio()
{
    QVector<QVector<QVariant>> l;
    QVector<QVariant> v;
    // One row more than a page is asked for, to learn whether others follow: 101 rows mean the end
    // is not reached, 100 or fewer mean it is. The extra row stays in the window, as the next read
    // goes on from the last key held.
    if (!le(where(QString()) + QStringLiteral(" ORDER BY ") + m_chave, {}, &l, &v, Pagina + 1))
        return false;
    const bool fim = l.size() <= Pagina;
    defineJanela(std::move(l), std::move(v), true, fim);
    return true;
}

bool ModeloTabela::leFim()
{
    QVector<QVector<QVariant>> l;
    QVector<QVariant> v;
    // The last rows are the first ones in descending order; they are then reversed, with their
    // versions, to put the window back in ascending key order.
    if (!le(where(QString()) + QStringLiteral(" ORDER BY %1 DESC").arg(m_chave), {}, &l, &v, Pagina + 1))
        return false;
    const bool inicio = l.size() <= Pagina;
    std::reverse(l.begin(), l.end());
    std::reverse(v.begin(), v.end());
    defineJanela(std::move(l), std::move(v), inicio, true);
    return true;
}

// Opens the window around a key: up to 50 rows before it and up to 101 from it on. The key need
// not exist, since the second part then starts at the next greater one. Both reads must succeed
// before the window is replaced.
bool ModeloTabela::leEm(const QVariant &chave)
{
    QVector<QVector<QVariant>> antes, depois;
    QVector<QVariant> vAntes, vDepois;
    const int metade = Pagina / 2;
    if (!le(where(m_chave + QStringLiteral(" < ?")) + QStringLiteral(" ORDER BY %1 DESC").arg(m_chave), {chave},
            &antes, &vAntes, metade + 1)
        || !le(where(m_chave + QStringLiteral(" >= ?")) + QStringLiteral(" ORDER BY ") + m_chave, {chave}, &depois,
               &vDepois, Pagina + 1))
        return false;
    const bool inicio = antes.size() <= metade;
    // With 51 rows read there are more above, and the extra one is dropped. It is the last while
    // the order is still descending, the farthest from the key, so this must come before the
    // reversal.
    if (!inicio) {
        antes.removeLast();
        vAntes.removeLast();
    }
    std::reverse(antes.begin(), antes.end());
    std::reverse(vAntes.begin(), vAntes.end());
    const bool fim = depois.size() <= Pagina;
    defineJanela(antes + depois, vAntes + vDepois, inicio, fim);
    return true;
}

// Adds the next page below and returns how many rows came. 0 stands for a failed read as well as
// for the end; after a failure m_noFim stays false, so the read can be tried again.
int ModeloTabela::leAbaixo()
{
    if (m_noFim)
        return 0;
    if (m_linhas.isEmpty())
        return leInicio() ? int(m_linhas.size()) : 0;
    QVector<QVector<QVariant>> l;
    QVector<QVariant> v;
    // Paging goes on from the last key rather than by a row count, so rows that others insert or
    // delete above do not shift the page. It relies on the key being unique: a second row with the
    // same key would be skipped.
    const QVariant ultima = m_linhas.last().value(m_colunaChave);
    if (!le(where(m_chave + QStringLiteral(" > ?")) + QStringLiteral(" ORDER BY ") + m_chave, {ultima}, &l, &v,
            Pagina + 1))
        return 0;
    // Set before the empty check, so that a read that finds nothing also stops canFetchMore from
    // asking again.
    m_noFim = l.size() <= Pagina;
    if (l.isEmpty())
        return 0;
    const int inicio = int(m_linhas.size());
    // Qt wants the last row inclusive: 40 rows added to 101 are announced as 101 to 140.
    beginInsertRows(QModelIndex(), inicio, inicio + int(l.size()) - 1);
    m_linhas += l;
    m_versoes += v;
    endInsertRows();
    return int(l.size());
}

// Adds the page above the window. Rows already held move down by the count returned, so a caller
// that keeps a row number must add it. An empty window has no first key to read back from and
// gives 0.
int ModeloTabela::leAcima()
{
    if (m_noInicio || m_linhas.isEmpty())
        return 0;
    QVector<QVector<QVariant>> l;
    QVector<QVariant> v;
    const QVariant primeira = m_linhas.first().value(m_colunaChave);
    if (!le(where(m_chave + QStringLiteral(" < ?")) + QStringLiteral(" ORDER BY %1 DESC").arg(m_chave), {primeira},
            &l, &v, Pagina + 1))
        return 0;
    m_noInicio = l.size() <= Pagina;
    if (l.isEmpty())
        return 0;
    std::reverse(l.begin(), l.end());
    std::reverse(v.begin(), v.end());
    beginInsertRows(QModelIndex(), 0, int(l.size()) - 1);
    m_linhas = l + m_linhas;
    m_versoes = v + m_versoes;
    endInsertRows();
    return int(l.size());
}

// Looks only in the window: -1 does not mean that the table lacks the key. Keys are compared as
// text, so 15 and "15" match whatever type the caller has, and rows whose key is still NULL are
// passed over.
int ModeloTabela::linhaDaChave(const QVariant &chave) const
{
    if (chave.isNull() || !chave.isValid())
        return -1;
    const QString alvo = chave.toString();
    for (int r = 0; r < m_linhas.size(); ++r) {
        const QVariant &v = m_linhas.at(r).at(m_colunaChave);
        if (!v.isNull() && v.toString() == alvo)
            return r;
    }
    return -1;
}

// The lowest key, within the filter, of the rows whose column equals the value. The column must be
// one of m_campos, as its name goes into the SQL text. A null value is turned away because "=
// NULL" matches no row. No match and a failed query both give an invalid value, and m_erro is not
// set.
QVariant ModeloTabela::chaveOnde(const QString &coluna, const QVariant &valor) const
{
    if (m_campos.indexOf(coluna) < 0 || valor.isNull())
        return {};
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT FIRST 1 %1 FROM %2%3 ORDER BY %1")
                  .arg(m_chave, m_tabela, where(coluna + QStringLiteral(" = ?"))));
    q.addBindValue(valor);
    if (q.exec() && q.next())
        return q.value(0);
    return {};
}

// Like chaveOnde, by the start of a text and without regard to case: "sil" is bound as "SIL" and
// finds "Silva". STARTING WITH has no wildcards, so "%" and "_" count as plain characters. Among
// several matches the lowest key wins, not the first in the alphabet.
QVariant ModeloTabela::chaveQueComeca(const QString &coluna, const QString &inicio) const
{
    if (m_campos.indexOf(coluna) < 0 || inicio.isEmpty())
        return {};
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT FIRST 1 %1 FROM %2%3 ORDER BY %1")
                  .arg(m_chave, m_tabela, where(QStringLiteral("UPPER(%1) STARTING WITH ?").arg(coluna))));
    q.addBindValue(inicio.toUpper());
    if (q.exec() && q.next())
        return q.value(0);
    return {};
}

// Rereads one row with its current version, which a later atualizaNoBanco must match. The filter
// applies here too, so a row that no longer meets it gives false, just as a deleted one does.
bool ModeloTabela::releLinha(int linha, const QVariant &chave)
{
    QVector<QVector<QVariant>> l;
    QVector<QVariant> v;
    if (linha < 0 || linha >= m_linhas.size()
        || !le(where(m_chave + QStringLiteral(" = ?")), {chave}, &l, &v, 1) || l.isEmpty())
        return false;
    // The version goes in first because trocaLinha emits dataChanged, and whoever answers that
    // signal should find values and version of the same read.
    m_versoes[linha] = v.first();
    trocaLinha(linha, l.first());
    return true;
}

// Changes the values alone; the stored version stays, so values that come from a new read need
// their version set by the caller.
void ModeloTabela::trocaLinha(int linha, const QVector<QVariant> &valores)
{
    if (linha < 0 || linha >= m_linhas.size())
        return;
    m_linhas[linha] = valores;
    emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
}

// Adds a row in memory only, its values in the order of m_campos. The empty version keeps
// m_versoes in step with m_linhas until the row is stored and reread.
int ModeloTabela::acrescentaLinha(const QVector<QVariant> &valores)
{
    const int r = int(m_linhas.size());
    beginInsertRows(QModelIndex(), r, r);
    m_linhas.append(valores);
    m_versoes.append(QVariant());
    endInsertRows();
    return r;
}

// Takes the row out of the window only; the table's row goes by excluiDoBanco.
void ModeloTabela::removeLinha(int linha)
{
    if (linha < 0 || linha >= m_linhas.size())
        return;
    beginRemoveRows(QModelIndex(), linha, linha);
    m_linhas.removeAt(linha);
    m_versoes.removeAt(linha);
    endRemoveRows();
}

// ---- writes --------------------------------------------------------------------

// A text longer than its column is refused naming the field, before the
// database would refuse it with its own words.
bool ModeloTabela::textosCabem(const QStringList &colunas, const QVariantList &valores, QString *erro) const
{
    QVariantMap escritos;
    for (int i = 0; i < colunas.size() && i < valores.size(); ++i)
        escritos.insert(colunas.at(i), valores.at(i));
    try {
        const Resultado<> cabe = TamanhoTexto::cabe(m_db, m_tabela, escritos, m_rotulos);
        if (!cabe && erro)
            *erro = cabe.recusa().mensagem;
        return cabe.ok();
    } catch (const DbError &e) {
        // The sizes could not be read: the write is not tried either.
        if (erro)
            *erro = e.text();
        return false;
    }
}

// Inserts the columns marked in `marcadas`; a column beyond its end counts as unmarked. Unmarked
// ones are left out of the statement rather than sent as NULL, so the database's defaults apply to
// them.
ModeloTabela::Escrita ModeloTabela::insereNoBanco(int linha, const QVector<bool> &marcadas, QString *erro)
{
    const QVector<QVariant> atual = m_linhas.value(linha);
    QStringList colunas;
    QStringList marcas;
    QVariantList valores;
    for (int i = 0; i < m_campos.count(); ++i) {
        if (i < marcadas.size() && marcadas.at(i)) {
            colunas << m_campos.fieldName(i);
            marcas << QStringLiteral("?");
            valores << atual.value(i);
        }
    }
    if (!textosCabem(colunas, valores, erro))
        return Escrita::Erro;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(m_tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (q.exec())
        return Escrita::Gravada;
    const QSqlError falha = q.lastError();
    if (erro)
        *erro = textoErro(falha);
    // Firebird gives -803 for a duplicate in any unique index of the table, not only in the key
    // column.
    return falha.nativeErrorCode() == QLatin1String("-803") ? Escrita::ChaveDuplicada : Escrita::Erro;
}

namespace {

// The other transaction an update conflict names ("concurrent transaction
// number is N", the engine's words in the driver's text), 0 when none.
qint64 transacaoConcorrente(const QSqlError &falha)
{
    // From "concurrent transaction number is 4711" this takes 4711.
    static const QRegularExpression numero(QStringLiteral("concurrent transaction number is (\\d+)"));
    const QRegularExpressionMatch m = numero.match(falha.databaseText());
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// Whether transaction `numero` (another connection's) is still running.
bool transacaoAindaAtiva(const QSqlDatabase &db, qint64 numero)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = ?"));
    q.addBindValue(numero);
    // A query that fails counts as not running, and the conflict is then reported as a change by
    // another.
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

} // namespace

// An edit names the record version it read: when another workstation
// changed or deleted the row since, the statement touches no row and nothing
// is written.
ModeloTabela::Escrita ModeloTabela::atualizaNoBanco(int linha, const QVector<QVariant> &original, QString *erro)
{
    // Only the columns that differ from `original`, the row as it was read, are written, so the
    // others are not sent back. Null is compared apart here too, for an edit from NULL to 0.
    const QVector<QVariant> atual = m_linhas.value(linha);
    QStringList colunas;
    QVariantList valores;
    for (int i = 0; i < m_campos.count(); ++i) {
        if (i < original.size() && i < atual.size()
            && (atual.at(i) != original.at(i) || atual.at(i).isNull() != original.at(i).isNull())) {
            colunas << m_campos.fieldName(i);
            valores << atual.at(i);
        }
    }
    if (!textosCabem(colunas, valores, erro))
        return Escrita::Erro;
    QSqlQuery q(m_db);
    if (colunas.isEmpty()) {
        // Nothing to write: the row must still be there as it was read.
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND RDB$RECORD_VERSION = ?")
                      .arg(m_tabela, m_chave));
    } else {
        QStringList sets;
        for (const QString &c : colunas)
            sets << c + QStringLiteral(" = ?");
        q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND RDB$RECORD_VERSION = ?")
                      .arg(m_tabela, sets.join(QStringLiteral(", ")), m_chave));
    }
    // The binding follows the placeholders: the new values, then the key, then the version.
    for (const QVariant &v : valores)
        q.addBindValue(v);
    // The key comes from the original row, so an edit of the key itself still finds it: changing 5
    // to 7 sets 7 where the key is 5.
    const QVariant chave = original.value(m_colunaChave);
    q.addBindValue(chave);
    q.addBindValue(versao(linha));
    if (!q.exec()) {
        const QSqlError falha = q.lastError();
        // The row was met changed by another transaction. The engine says
        // the same whether that one committed (the row was changed) or still
        // holds the row when the lock wait runs out (it is in use): which,
        // its state tells.
        if (falha.nativeErrorCode() == QLatin1String("-913")) {
            // A conflict text without a number gives 0 and counts as changed by another.
            const qint64 outra = transacaoConcorrente(falha);
            return outra > 0 && transacaoAindaAtiva(m_db, outra) ? Escrita::EmUso : Escrita::AlteradoPorOutro;
        }
        if (erro)
            *erro = textoErro(falha);
        return Escrita::Erro;
    }
    // The check without changes counts its row in the result, while the UPDATE tells how many rows
    // it touched.
    const int tocadas = colunas.isEmpty() ? (q.next() ? q.value(0).toInt() : 0) : q.numRowsAffected();
    if (tocadas > 0)
        return Escrita::Gravada;
    // No row matched key and version together. If the key is still there the version moved on, so
    // another changed the row; if not, it was deleted.
    return chaveExiste(chave) ? Escrita::AlteradoPorOutro : Escrita::ExcluidoPorOutro;
}

// Goes by the key alone, without the record version. True means that the statement ran, even if no
// row had the key.
bool ModeloTabela::excluiDoBanco(const QVariant &chave, QString *erro)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_tabela, m_chave));
    q.addBindValue(chave);
    if (q.exec())
        return true;
    if (erro)
        *erro = textoErro(q.lastError());
    return false;
}

// Leaves the filter out on purpose of the question asked: a row that another user's change took
// out of the filter still exists.
bool ModeloTabela::chaveExiste(const QVariant &chave) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(m_tabela, m_chave));
    q.addBindValue(chave);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}
