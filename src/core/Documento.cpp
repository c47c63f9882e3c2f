/*
 * Reads, edits and writes a header row with its lines, working out what to write by comparing two
 * copies of the values: those held now and those stored. An empty stored copy means the row was
 * never saved, so it also decides between insert and update. AbreDocumento fills both copies,
 * define changes only the current one, and GravaDocumento writes the differences from a copy of
 * the document and makes both equal again. The column lists built here fix the order shared by the
 * SQL, the bound values and the rows read back. Committing or rolling back is left to the caller.
 */
#include "core/Documento.h"

#include "core/Chaves.h"
#include "core/Sql.h"
#include "core/TamanhoTexto.h"

#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>

Documento::Documento(Definicao definicao) : m_def(std::move(definicao)) {}

bool Documento::alterado() const
{
    // A stored line that was taken out leaves no trace among the remaining ones, so the removed
    // list has to be asked as well.
    if (!m_removidas.isEmpty() || m_cabecalho != m_cabecalhoGravado)
        return true;
    for (const Linha &l : m_linhas)
        if (l.alterada())
            return true;
    return false;
}

void Documento::define(int linha, const QString &coluna, const QVariant &valor)
{
    // The stored copy stays as it was, so a value put back undoes the change: QUANTIDADE stored as
    // 5, set to 7 and then to 5 again, is not written. The index must be in range; it is not
    // checked here.
    m_linhas[linha].valores.insert(coluna, valor);
}

int Documento::adicionaLinha(const QVariantMap &valores)
{
    m_linhas.append(Linha{valores, {}});
    return int(m_linhas.size()) - 1;
}

void Documento::removeLinha(int linha)
{
    Linha l = m_linhas.takeAt(linha);
    // Only a stored line has a row to delete; one added and removed between two saves is simply
    // forgotten. The line is kept whole because the DELETE looks for the key values in its stored
    // copy.
    if (!l.nova())
        m_removidas.append(l);
}

int Documento::acrescentaGravada(const QVariantMap &valores)
{
    // Both copies start equal, so the line counts as neither new nor changed. The values must not
    // be empty, or nova() would take it for a line never saved.
    m_linhas.append(Linha{valores, valores});
    return int(m_linhas.size()) - 1;
}

void Documento::retiraGravada(int linha)
{
    m_linhas.removeAt(linha);
}

namespace {

// Every name the definition pastes into SQL, checked once.
void confereNomes(const Documento::Definicao &d)
{
    Sql::nome(d.tabela);
    Sql::nome(d.chave);
    Sql::nome(d.tabelaLinhas);
    Sql::nome(d.ligacao);
    for (const QString &c : d.colunas + d.chavesLinha + d.colunasLinhas)
        Sql::nome(c);
    if (!d.idLinha.isEmpty())
        Sql::nome(d.idLinha);
    if (!d.ordem.isEmpty())
        Sql::nome(d.ordem);
}

QStringList colunasDoCabecalho(const Documento::Definicao &d)
{
    QStringList colunas = d.colunas;
    // The key must be among the columns read: without it chave() would be null after opening, and
    // the next save would give the document another key.
    if (!colunas.contains(d.chave))
        colunas.prepend(d.chave);
    return colunas;
}

QStringList colunasDasLinhas(const Documento::Definicao &d)
{
    QStringList colunas = d.colunasLinhas;
    for (const QString &c : d.chavesLinha)
        if (!colunas.contains(c))
            colunas << c;
    if (!d.idLinha.isEmpty() && !colunas.contains(d.idLinha))
        colunas << d.idLinha;
    // Taken out and put first, the link column appears exactly once even when the definition also
    // lists it. With the header file's example the result is COD_ITE_EN, COD_ITEM, COD_ID,
    // QUANTIDADE, PRECO_UNI.
    colunas.removeAll(d.ligacao);
    colunas.prepend(d.ligacao);
    return colunas;
}

QVariantMap leLinha(const QSqlQuery &q, const QStringList &colunas)
{
    QVariantMap valores;
    // Values are taken by position, so the SELECT must name these same columns in this same order.
    for (int i = 0; i < colunas.size(); ++i)
        valores.insert(colunas[i], q.value(i));
    return valores;
}

// Placeholders "A = ?, B = ?" / "A = ? AND B = ?".
QString pares(const QStringList &colunas, const QString &separador)
{
    QStringList p;
    for (const QString &c : colunas)
        p << c + QStringLiteral(" = ?");
    return p.join(separador);
}

QVariantList valoresDe(const QVariantMap &mapa, const QStringList &colunas)
{
    QVariantList v;
    // A column missing from the map still gives an entry, an invalid value that stands for null,
    // so the list always has as many values as there are placeholders.
    for (const QString &c : colunas)
        v << mapa.value(c);
    return v;
}

void insere(Transaction &tx, const QString &tabela, const QStringList &colunas, const QVariantMap &valores)
{
    // Three columns A, B and C give "(A, B, C) VALUES (?, ?, ?)", with the values bound in that
    // order.
    Sql::executa(tx,
                 QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(tabela, colunas.join(QStringLiteral(", ")),
                          QStringList(colunas.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                 valoresDe(valores, colunas));
}

// Updates the row found by `chaves` with their stored values; throws when it
// is no longer there (deleted elsewhere).
void atualiza(Transaction &tx, const QString &tabela, const QStringList &colunas, const QVariantMap &valores,
              const QStringList &chaves, const QVariantMap &gravados)
{
    QVariantList v = valoresDe(valores, colunas);
    // The SET placeholders come before the WHERE ones in the statement, so the new values go first
    // and the stored keys after them. Searching by the stored keys lets a key column itself be
    // changed.
    v << valoresDe(gravados, chaves);
    const int linhas = Sql::executa(tx,
                                    QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                        .arg(tabela, pares(colunas, QStringLiteral(", ")),
                                             pares(chaves, QStringLiteral(" AND "))),
                                    v)
                           .numRowsAffected();
    // More than one row is refused too: the keys would then not single out the record, and the
    // exception leaves the caller to roll back.
    if (linhas != 1)
        throw DbError(QStringLiteral("O registro de %1 foi alterado ou excluído em outra estação. "
                                     "Abra o documento novamente.")
                          .arg(tabela));
}

// Qt's Firebird driver writes a NULL bound to a NOT NULL column as zero (or
// an empty text) instead of letting the database refuse it, so the columns
// the table requires are checked here before a row is written.
Resultado<> exigeObrigatorios(const QSqlRecord &registro, const QString &tabela, const QStringList &colunas,
                              const QVariantMap &valores, int item)
{
    for (const QString &c : colunas) {
        const QSqlField f = registro.field(c);
        // Only null counts as missing, so a zero passes. A column the table record does not know
        // has no required status and passes too.
        if (f.requiredStatus() != QSqlField::Required || !valores.value(c).isNull())
            continue;
        // Lines are numbered from 1 in the message; 0 stands for the header or a line written on
        // its own, which has no number to show.
        if (item > 0)
            return Recusa{QStringLiteral("Item %1: o campo %2 de %3 é obrigatório.").arg(item).arg(c, tabela)};
        return Recusa{QStringLiteral("O campo %1 de %2 é obrigatório.").arg(c, tabela)};
    }
    return {};
}

// What a row must hold before it is written: its required columns, and no
// text longer than its column (refused naming the field, before the
// database would refuse it in its own words). The refusal is shown as an
// error, as the document's screens have always shown it.
Resultado<> confereLinha(Transaction &tx, const Documento::Definicao &d, const QSqlRecord &registro,
                         const QString &tabela, const QStringList &colunas, const QVariantMap &valores, int item)
{
    Resultado<> r = exigeObrigatorios(registro, tabela, colunas, valores, item);
    if (r) {
        // Only the columns about to be written are measured, so other values held in the map
        // cannot cause a refusal.
        QVariantMap escritos;
        for (const QString &c : colunas)
            escritos.insert(c, valores.value(c));
        r = TamanhoTexto::cabe(tx.db(), tabela, escritos, d.rotulos, item);
    }
    if (r)
        return r;
    // The refusal is rebuilt with its message alone, so both checks reach the screen as the same
    // kind of error.
    return Recusa{r.recusa().mensagem, QString(), Dialogs::Kind::Error};
}

// The columns that find a stored line: `ligacao` first.
QStringList chavesDasLinhas(const Documento::Definicao &d)
{
    QStringList chaves = d.chavesLinha;
    chaves.removeAll(d.ligacao);
    chaves.prepend(d.ligacao);
    return chaves;
}

} // namespace

Resultado<> InsereLinhaGravada(Transaction &tx, const Documento::Definicao &d, const QVariant &chave,
                               const QVariantMap &valores)
{
    confereNomes(d);
    const QStringList lin = colunasDasLinhas(d);
    QVariantMap v = valores;
    // The given key replaces any link value the caller left in the map, so the line cannot land in
    // another document.
    v.insert(d.ligacao, chave);
    if (Resultado<> r = confereLinha(tx, d, Sql::colunasDaTabela(tx.db(), d.tabelaLinhas), d.tabelaLinhas, lin, v, 0);
        !r)
        return r;
    insere(tx, d.tabelaLinhas, lin, v);
    return {};
}

bool RemoveLinhaGravada(Transaction &tx, const Documento::Definicao &d, const QVariant &chave, const QVariantMap &valores)
{
    confereNomes(d);
    const QStringList chaves = chavesDasLinhas(d);
    QVariantMap v = valores;
    // Besides the document's key, only the columns of chavesLinha need to be in the values; others
    // are ignored.
    v.insert(d.ligacao, chave);
    return Sql::executa(tx,
                        QStringLiteral("DELETE FROM %1 WHERE %2").arg(d.tabelaLinhas, pares(chaves, QStringLiteral(" AND "))),
                        valoresDe(v, chaves))
               .numRowsAffected()
           > 0;
}

Resultado<> AtualizaCabecalhoGravado(Transaction &tx, const Documento::Definicao &d, const QVariantMap &valores)
{
    confereNomes(d);
    const QStringList cab = colunasDoCabecalho(d);
    if (Resultado<> r = confereLinha(tx, d, Sql::colunasDaTabela(tx.db(), d.tabela), d.tabela, cab, valores, 0); !r)
        return r;
    // The same values serve for SET and WHERE, so the key cannot be changed here. The values must
    // hold every header column, because one left out is written as null.
    atualiza(tx, d.tabela, cab, valores, {d.chave}, valores);
    return {};
}

Documento AbreDocumento(QSqlDatabase db, const Documento::Definicao &d, const QVariant &chave)
{
    confereNomes(d);
    Documento doc(d);
    const QStringList cab = colunasDoCabecalho(d);
    {
        QSqlQuery q = Sql::consulta(
            db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(cab.join(QStringLiteral(", ")), d.tabela, d.chave),
            {chave});
        if (!q.next())
            throw DbError(QStringLiteral("Documento %1 não encontrado em %2.").arg(chave.toString(), d.tabela));
        doc.m_cabecalho = leLinha(q, cab);
        // With both copies equal the document opens as unchanged, and novo() is false because the
        // stored copy holds at least the key.
        doc.m_cabecalhoGravado = doc.m_cabecalho;
    }
    const QStringList lin = colunasDasLinhas(d);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(lin.join(QStringLiteral(", ")), d.tabelaLinhas, d.ligacao);
    if (!d.ordem.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + d.ordem;
    QSqlQuery q = Sql::consulta(db, sql, {chave});
    while (q.next()) {
        const QVariantMap valores = leLinha(q, lin);
        doc.m_linhas.append(Documento::Linha{valores, valores});
    }
    return doc;
}

Resultado<Documento> GravaDocumento(Transaction &tx, const Documento &original)
{
    const Documento::Definicao &d = original.definicao();
    confereNomes(d);
    Documento doc = original;

    // Header: a new key when it has none, then insert or update.
    const QStringList cab = colunasDoCabecalho(d);
    // A key already filled in is kept, even for a new header. Filling it does not affect novo(),
    // which looks at the stored copy, so the insert below still happens.
    if (doc.chave().isNull())
        doc.m_cabecalho.insert(d.chave, d.novaChave ? d.novaChave(tx)
                                                    : QVariant(Chaves::NovoRegistroCodigo(tx, d.tabela, d.chave)));
    const QSqlRecord registroCabecalho = Sql::colunasDaTabela(tx.db(), d.tabela);
    const QSqlRecord registroLinhas = Sql::colunasDaTabela(tx.db(), d.tabelaLinhas);
    // An unchanged stored header is neither checked nor updated, so a save that only touches lines
    // does not depend on it.
    if (doc.novo() || doc.m_cabecalho != doc.m_cabecalhoGravado) {
        if (const Resultado<> r = confereLinha(tx, d, registroCabecalho, d.tabela, cab, doc.m_cabecalho, 0); !r)
            return r.recusa();
    }
    if (doc.novo())
        insere(tx, d.tabela, cab, doc.m_cabecalho);
    else if (doc.m_cabecalho != doc.m_cabecalhoGravado)
        atualiza(tx, d.tabela, cab, doc.m_cabecalho, {d.chave}, doc.m_cabecalhoGravado);

    // Lines: removed ones first (their keys may come back in new lines),
    // then the changed ones, then the new ones.
    const QStringList lin = colunasDasLinhas(d);
    const QStringList chaves = chavesDasLinhas(d);
    // The row count is not looked at: a removed line that is already gone does not stop the save,
    // unlike a changed one in atualiza.
    for (const Documento::Linha &l : doc.m_removidas)
        Sql::executa(tx,
                     QStringLiteral("DELETE FROM %1 WHERE %2").arg(d.tabelaLinhas, pares(chaves, QStringLiteral(" AND "))),
                     valoresDe(l.gravados, chaves));
    doc.m_removidas.clear();

    const QVariant chave = doc.chave();
    for (int i = 0; i < doc.m_linhas.size(); ++i) {
        Documento::Linha &l = doc.m_linhas[i];
        // Every line gets the header's key before the comparison. If that key changed, each stored
        // line now differs and is updated, still found by the old key in its stored copy.
        l.valores.insert(d.ligacao, chave);
        if (l.nova() || l.valores == l.gravados)
            continue;
        if (const Resultado<> r = confereLinha(tx, d, registroLinhas, d.tabelaLinhas, lin, l.valores, i + 1); !r)
            return r.recusa();
        atualiza(tx, d.tabelaLinhas, lin, l.valores, chaves, l.gravados);
    }
    for (int i = 0; i < doc.m_linhas.size(); ++i) {
        Documento::Linha &l = doc.m_linhas[i];
        if (!l.nova())
            continue;
        // The number is taken just before each insert, so a MAX+1 count includes the line written
        // in the previous turn: with 7 as the highest, two new lines get 8 and 9.
        if (!d.idLinha.isEmpty() && l.valores.value(d.idLinha).isNull())
            l.valores.insert(d.idLinha, d.novoIdLinha ? d.novoIdLinha(tx)
                                                      : QVariant(Chaves::NovoRegistroCodigo(tx, d.tabelaLinhas, d.idLinha)));
        if (const Resultado<> r = confereLinha(tx, d, registroLinhas, d.tabelaLinhas, lin, l.valores, i + 1); !r)
            return r.recusa();
        insere(tx, d.tabelaLinhas, lin, l.valores);
    }

    // What the database now holds.
    doc.m_cabecalhoGravado = doc.m_cabecalho;
    for (Documento::Linha &l : doc.m_linhas) {
        // Columns never set were written as null, so they are added as null here; the maps then
        // hold the same columns as after a read.
        for (const QString &c : lin)
            if (!l.valores.contains(c))
                l.valores.insert(c, QVariant());
        l.gravados = l.valores;
    }
    for (const QString &c : cab)
        if (!doc.m_cabecalho.contains(c))
            doc.m_cabecalho.insert(c, QVariant());
    doc.m_cabecalhoGravado = doc.m_cabecalho;

    // The hook runs once the copies are equal, so it sees novo() false and no removed lines. What
    // was new or removed can no longer be told from the document it receives.
    if (d.gravaJunto) {
        if (const Resultado<> r = d.gravaJunto(tx, doc); !r)
            return r.recusa();
    }
    return doc;
}
