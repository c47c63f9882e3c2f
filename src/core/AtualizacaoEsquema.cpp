/*
 * Brings an existing Firebird database up to the schema written in a folder of .sql files. The
 * free function executa reads and splits the files first, then an Atualizacao loads the names in
 * the catalogue and aplica takes each statement in order, running only what the database lacks.
 * Each change commits on its own and adds a line to m_feitos. A failure therefore keeps the
 * earlier changes, and the next run finds them in the catalogue and goes on from there. mensagem
 * turns the outcome into text for the user.
 */
#include "core/AtualizacaoEsquema.h"

#include "core/Config.h"
#include "core/DatabaseCreator.h"
#include "core/Sql.h"
#include "core/Transaction.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <optional>

namespace AtualizacaoEsquema {
namespace {

// Statements span several lines, so the dot has to match line breaks too; keywords may be in
// either case.
constexpr auto Opcoes = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

// The copies a trigger keeps, filled once when the update creates the
// trigger (before it, nothing kept them).
struct Preenchimento {
    const char *gatilho;
    const char *tabela;
    const char *sql;
};
// Order matters: preenche runs the entries of a trigger from top to bottom and reports the table
// and row count of the last one, here RESUMO_VENDAS. The CASE in its statement rounds halves to
// the even number: 2.5 becomes 2, 3.5 becomes 4 and -2.5 becomes -2.
const Preenchimento Preenchimentos[] = {
    {"CLIENTE_BUSCA_COPIA", "CLIENTE_BUSCA",
     "INSERT INTO CLIENTE_BUSCA (COD_CLI, TELEFONE, CIDADE, APELIDO) SELECT COD_CLI, TELEFONE, CIDADE, APELIDO FROM CLIENTE"},
    // The sales totals are kept by the triggers of the lines, documents,
    // transactions and products: filled when the last of them (the
    // documents') is created, the rows the others appended until then
    // dropped.
    {"RESUMO_VENDAS_ORCAMENTO", "RESUMO_VENDAS_MOVIMENTO", "DELETE FROM RESUMO_VENDAS_MOVIMENTO"},
    {"RESUMO_VENDAS_ORCAMENTO", "RESUMO_VENDAS",
     "INSERT INTO RESUMO_VENDAS (COD_ITEM, CODBARRAS, CODEMPRESA, REGISTRADO, QUANTIDADE, LINHAS, INFORMADAS, "
     "QUANTIDADE_Q, LINHAS_Q, INFORMADAS_Q) "
     "SELECT X.COD_ITEM, X.CODBARRAS, X.CODEMPRESA, "
     "IIF(EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.CODPRODUTO = X.COD_ITEM), 1, 0), "
     "COALESCE(SUM(X.QTD), 0), COUNT(*), COUNT(X.QTD), COALESCE(SUM(IIF(X.Q = 1, X.QTD, 0)), 0), SUM(X.Q), "
     "SUM(IIF(X.Q = 1 AND X.QTD IS NOT NULL, 1, 0)) FROM (SELECT I.COD_ITEM, I.CODBARRAS, O.CODEMPRESA, "
     "IIF(O.IMPRESSAO = 'NF' AND O.QUITADO = 'S' AND EXISTS (SELECT 1 FROM TIPODOCUMENTO TD "
     "WHERE TD.CODIGO = O.CODVENDA), 1, 0) AS Q, CASE "
     "WHEN ABS(I.QUANTIDADE) >= 4503599627370496 THEN I.QUANTIDADE "
     "WHEN I.QUANTIDADE - FLOOR(I.QUANTIDADE) = 0.5 THEN FLOOR(I.QUANTIDADE) + ABS(MOD(FLOOR(I.QUANTIDADE), 2)) "
     "ELSE ROUND(I.QUANTIDADE, 0) END AS QTD "
     "FROM ORCAMENTO O JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO "
     "WHERE O.CODEMPRESA IS NOT NULL AND O.DATA IS NOT NULL AND I.CODBARRAS IS NOT NULL) X "
     "GROUP BY X.COD_ITEM, X.CODBARRAS, X.CODEMPRESA"},
};

// `texto` cut at the commas outside parentheses and quotes, each part trimmed.
QStringList partes(const QString &texto)
{
    QStringList r;
    int nivel = 0;
    bool aspas = false;
    QString atual;
    for (QChar c : texto) {
        // A doubled quote inside a text flips the flag twice and so leaves it as it was. For
        // example, "A NUMERIC(10,2), B CHAR(1) DEFAULT ','" gives two parts, because the other
        // commas are inside parentheses or quotes.
        if (c == QLatin1Char('\''))
            aspas = !aspas;
        else if (!aspas && c == QLatin1Char('('))
            ++nivel;
        else if (!aspas && c == QLatin1Char(')'))
            --nivel;
        if (!aspas && nivel == 0 && c == QLatin1Char(',')) {
            r << atual.trimmed();
            atual.clear();
        } else {
            atual += c;
        }
    }
    // Only an empty last part is dropped. An empty part between two commas is kept, so the
    // positions of the values still match their columns.
    if (!atual.trimmed().isEmpty())
        r << atual.trimmed();
    return r;
}

// Gives a name as the catalogue stores it, so that it can be looked up in the loaded sets: cliente
// becomes CLIENTE, while "Cliente" in double quotes loses the quotes and keeps its case.
QString nomeSql(QString n)
{
    n = n.trimmed();
    if (n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"')) && n.size() > 1)
        return n.mid(1, n.size() - 2);
    return n.toUpper();
}

// The first word of a column definition (its name) and the rest.
std::pair<QString, QString> nomeEResto(const QString &definicao)
{
    // "NOME VARCHAR(60) NOT NULL" gives NOME and "VARCHAR(60) NOT NULL". An empty definition gives
    // an empty pair, which coluna skips.
    static const QRegularExpression re(QStringLiteral("^(\"[^\"]+\"|\\S+)\\s*(.*)$"), Opcoes);
    const auto m = re.match(definicao.trimmed());
    if (!m.hasMatch())
        return {};
    return {nomeSql(m.captured(1)), m.captured(2).trimmed()};
}

// Tells table constraints from columns in a CREATE TABLE body or after ADD. The word boundary
// keeps a column such as CHECKED from being taken for a CHECK constraint.
bool ehRestricao(const QString &definicao)
{
    static const QRegularExpression re(QStringLiteral("^(CONSTRAINT|PRIMARY|UNIQUE|FOREIGN|CHECK)\\b"), Opcoes);
    return re.match(definicao.trimmed()).hasMatch();
}

// The text type and length at the start of a type ("VARCHAR(120)"), when it is one.
std::optional<std::pair<QString, int>> tipoTexto(const QString &tipo)
{
    // Only the start is anchored, so what follows the type is ignored: "VARCHAR(120) NOT NULL"
    // gives VARCHAR and 120. INTEGER or NUMERIC(10,2) gives nothing.
    static const QRegularExpression re(QStringLiteral("^(VARCHAR|CHAR|CHARACTER VARYING|CHARACTER)\\s*\\(\\s*(\\d+)\\s*\\)"),
                                       Opcoes);
    const auto m = re.match(tipo.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return std::make_pair(m.captured(1).toUpper(), m.captured(2).toInt());
}

// A literal of a VALUES list as a value to bind: a quoted text, NULL, or
// the number as it is written.
QVariant literal(const QString &texto)
{
    // 'D''AGUA' becomes D'AGUA and NULL becomes a null value. A number such as 10 stays the text
    // "10", which the database converts when it is bound.
    const QString t = texto.trimmed();
    if (t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')) && t.size() > 1)
        return t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    return t;
}

// Keeps a picture of the catalogue in memory and decides from it what is missing. carrega has to
// run before the first aplica. Each change also updates the sets, so later statements of the same
// run see the new objects without asking the database again.
class Atualizacao {
public:
    explicit Atualizacao(QSqlDatabase db) : m_db(std::move(db)) {}

    void carrega()
    {
        // Catalogue names are padded with blanks, hence the TRIM; untrimmed names would not match
        // those that nomeSql gives.
        QSqlQuery q = Sql::consulta(m_db, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS"));
        while (q.next())
            m_tabelas.insert(q.value(0).toString());
        q = Sql::consulta(m_db, QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), "
                                               "F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                                               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"));
        // The character length is NULL for types that are not text, and toInt turns that into 0.
        while (q.next())
            m_colunas[q.value(0).toString()].insert(q.value(1).toString(), q.value(2).toInt());
        q = Sql::consulta(m_db, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES"));
        while (q.next())
            m_indices.insert(q.value(0).toString());
        q = Sql::consulta(m_db, QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS"));
        while (q.next())
            m_gatilhos.insert(q.value(0).toString());
        q = Sql::consulta(m_db, QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES"));
        while (q.next())
            m_procedimentos.insert(q.value(0).toString());
        // A database that predates LINHA_BASE has no records to load. When the schema files create
        // the table during this run, registra() becomes true from that point on.
        if (m_tabelas.contains(QLatin1String(Registro))) {
            q = Sql::consulta(m_db, QStringLiteral("SELECT TABELA, CHAVE FROM LINHA_BASE"));
            while (q.next())
                m_registradas.insert(registrada(q.value(0).toString(), q.value(1).toString()));
        }
    }

    // One statement of the schema files. Throws DbError.
    void aplica(const QString &comando, const QHash<QString, int> &linhasBase)
    {
        // The body is matched greedily up to the last parenthesis, so the ones inside types and
        // constraints stay in it. The patterns are static and so are compiled once.
        static const QRegularExpression criaTabela(QStringLiteral("^CREATE\\s+TABLE\\s+(\"[^\"]+\"|\\S+)\\s*\\((.*)\\)\\s*$"),
                                                   Opcoes);
        static const QRegularExpression alteraTabela(QStringLiteral("^ALTER\\s+TABLE\\s+(\"[^\"]+\"|\\S+)\\s+(.*)$"), Opcoes);
        static const QRegularExpression criaIndice(
            QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?((ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+(\\S+)"), Opcoes);
        static const QRegularExpression criaGatilho(QStringLiteral("^(CREATE|CREATE\\s+OR\\s+ALTER|RECREATE)\\s+TRIGGER\\s+(\\S+)"),
                                                    Opcoes);
        static const QRegularExpression criaProcedimento(
            QStringLiteral("^(CREATE|CREATE\\s+OR\\s+ALTER|RECREATE)\\s+PROCEDURE\\s+(\\S+)"), Opcoes);
        // Only the form with a column list and VALUES is known; an INSERT from a SELECT matches no
        // pattern and ends in the error at the bottom.
        static const QRegularExpression insere(
            QStringLiteral("^INSERT\\s+INTO\\s+(\\S+)\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\((.*)\\)\\s*$"), Opcoes);

        if (const auto m = criaTabela.match(comando); m.hasMatch()) {
            const QString tabela = nomeSql(m.captured(1));
            if (!m_tabelas.contains(tabela)) {
                executa(comando);
                m_tabelas.insert(tabela);
                // The columns of the new table are noted from its own definition, with length 0
                // for types that are not text, so that a later ALTER TABLE in the files compares
                // against them.
                for (const QString &d : partes(m.captured(2)))
                    if (!ehRestricao(d))
                        m_colunas[tabela].insert(nomeEResto(d).first, tipoTexto(nomeEResto(d).second).value_or(std::make_pair(QString(), 0)).second);
                m_feitos << QStringLiteral("Tabela %1 criada").arg(tabela);
                return;
            }
            // For a table that exists, only columns are compared; constraints in the statement are
            // passed over.
            for (const QString &d : partes(m.captured(2)))
                if (!ehRestricao(d))
                    coluna(tabela, d);
            return;
        }
        if (const auto m = alteraTabela.match(comando); m.hasMatch()) {
            const QString tabela = nomeSql(m.captured(1));
            static const QRegularExpression adiciona(QStringLiteral("^ADD\\s+(.*)$"), Opcoes);
            static const QRegularExpression tipo(QStringLiteral("^ALTER\\s+(COLUMN\\s+)?(\"[^\"]+\"|\\S+)\\s+TYPE\\s+(.*)$"),
                                                 Opcoes);
            // Each clause is applied on its own and commits on its own. When a later clause is not
            // understood, the clauses before it have already taken effect.
            for (const QString &clausula : partes(m.captured(2))) {
                if (const auto a = adiciona.match(clausula); a.hasMatch() && !ehRestricao(a.captured(1))) {
                    coluna(tabela, a.captured(1));
                } else if (const auto t = tipo.match(clausula); t.hasMatch()) {
                    alarga(tabela, nomeSql(t.captured(2)), t.captured(3));
                } else {
                    throw DbError(QStringLiteral("A atualização não sabe aplicar: %1").arg(comando.left(200)));
                }
            }
            return;
        }
        if (const auto m = criaIndice.match(comando); m.hasMatch()) {
            const QString indice = nomeSql(m.captured(4));
            if (m_indices.contains(indice))
                return;
            executa(comando);
            m_indices.insert(indice);
            m_feitos << QStringLiteral("Índice %1 criado").arg(indice);
            return;
        }
        if (const auto m = criaGatilho.match(comando); m.hasMatch()) {
            const QString gatilho = nomeSql(m.captured(2));
            // Existence is judged by name alone. A CREATE OR ALTER with a changed body leaves an
            // existing trigger as it is, and the same holds for procedures and indexes.
            if (m_gatilhos.contains(gatilho))
                return;
            criaGatilhoEPreenche(gatilho, comando);
            m_gatilhos.insert(gatilho);
            return;
        }
        if (const auto m = criaProcedimento.match(comando); m.hasMatch()) {
            const QString procedimento = nomeSql(m.captured(2));
            if (m_procedimentos.contains(procedimento))
                return;
            executa(comando);
            m_procedimentos.insert(procedimento);
            m_feitos << QStringLiteral("Procedimento %1 criado").arg(procedimento);
            return;
        }
        if (const auto m = insere.match(comando); m.hasMatch()) {
            linhaBase(nomeSql(m.captured(1)), partes(m.captured(2)), partes(m.captured(3)), comando, linhasBase);
            return;
        }
        throw DbError(QStringLiteral("A atualização não sabe aplicar: %1").arg(comando.left(200)));
    }

    // The base rows added, one line per table.
    void resumeLinhas()
    {
        // m_ordemLinhas gives the order in which tables received their first row, since a QHash
        // has no order of its own. Both are emptied at the end, so the next file reports only its
        // own rows.
        for (const QString &tabela : std::as_const(m_ordemLinhas)) {
            const int n = m_linhasIncluidas.value(tabela);
            m_feitos << (n == 1 ? QStringLiteral("Tabela %1: 1 linha base incluída").arg(tabela)
                                : QStringLiteral("Tabela %1: %2 linhas base incluídas").arg(tabela).arg(n));
        }
        m_ordemLinhas.clear();
        m_linhasIncluidas.clear();
    }

    QStringList m_feitos;

private:
    // `comando` in a transaction of its own, with what `junto` writes.
    void executa(const QString &comando, const std::function<void(Transaction &)> &junto = {})
    {
        // An error throws before the commit. `junto` runs after the statement and before the
        // commit, so its writes are kept or lost together with the statement.
        Transaction tx(m_db);
        QSqlQuery q(m_db);
        if (!q.exec(comando))
            throw DbError(QStringLiteral("%1\n%2").arg(q.lastError().text(), comando.left(200)));
        q.finish();
        if (junto)
            junto(tx);
        tx.commit();
    }

    // A column of the schema: added when missing, widened when shorter.
    void coluna(const QString &tabela, const QString &definicao)
    {
        const auto [nome, resto] = nomeEResto(definicao);
        if (nome.isEmpty())
            return;
        // The definition is sent as written, so defaults and NOT NULL come along with a new
        // column. For a column that exists, only a longer text type leads to a change.
        if (!m_colunas.value(tabela).contains(nome)) {
            executa(QStringLiteral("ALTER TABLE %1 ADD %2").arg(Sql::nome(tabela), definicao));
            m_colunas[tabela].insert(nome, tipoTexto(resto).value_or(std::make_pair(QString(), 0)).second);
            m_feitos << QStringLiteral("Coluna %1.%2 incluída").arg(tabela, nome);
            return;
        }
        alarga(tabela, nome, resto);
    }

    // Widens and never shortens: a column of 40 with VARCHAR(60) in the schema is altered, one of
    // 80 is left alone. Only type and length are sent. An unknown column gives -1 and is skipped,
    // while length 0 counts as shorter.
    void alarga(const QString &tabela, const QString &nome, const QString &tipo)
    {
        const auto texto = tipoTexto(tipo);
        const int atual = m_colunas.value(tabela).value(nome, -1);
        if (!texto || atual < 0 || atual >= texto->second)
            return;
        const QString novo = QStringLiteral("%1(%2)").arg(texto->first).arg(texto->second);
        executa(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE %3").arg(Sql::nome(tabela), Sql::nome(nome), novo));
        m_colunas[tabela].insert(nome, texto->second);
        m_feitos << QStringLiteral("Coluna %1.%2 alterada para %3").arg(tabela, nome, novo);
    }

    // The trigger and the first fill of the copy it keeps, in one
    // transaction: the copy is whole from the moment the trigger keeps it.
    void criaGatilhoEPreenche(const QString &gatilho, const QString &comando)
    {
        Transaction tx(m_db);
        QSqlQuery q(m_db);
        if (!q.exec(comando))
            throw DbError(QStringLiteral("%1\n%2").arg(q.lastError().text(), comando.left(200)));
        q.finish();
        // Stays empty when the trigger has no entry in Preenchimentos, and then no line about a
        // filled table is added.
        QString copia;
        const int linhas = preenche(tx, gatilho, &copia);
        tx.commit();
        m_feitos << QStringLiteral("Gatilho %1 criado").arg(gatilho);
        if (!copia.isEmpty())
            m_feitos << QStringLiteral("Tabela %1 preenchida com %2 linha(s)").arg(copia).arg(linhas);
    }

    // Reads the primary key columns in key order and caches them per table. A table without a key
    // is cached too, as an empty list.
    QStringList chavePrimaria(const QString &tabela)
    {
        if (m_chaves.contains(tabela))
            return m_chaves.value(tabela);
        QSqlQuery q = Sql::consulta(
            m_db,
            QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                           "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                           "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                           "ORDER BY S.RDB$FIELD_POSITION"),
            {tabela});
        QStringList colunas;
        while (q.next())
            colunas << q.value(0).toString();
        m_chaves.insert(tabela, colunas);
        return colunas;
    }

    // The table that records which keyed base rows were placed, once it exists.
    static constexpr const char *Registro = "LINHA_BASE";
    // Asked again at each use and not stored, because LINHA_BASE may be created partway through
    // the run.
    bool registra() const { return m_tabelas.contains(QLatin1String(Registro)); }

public:
    // Records the base rows found in place (at the end of each file).
    void registraPendentes()
    {
        // Rows found in place are collected and written in one transaction instead of one for each
        // row. If the file fails before its end they are not written, and the next run finds them
        // again.
        if (m_pendentes.isEmpty())
            return;
        Transaction tx(m_db);
        for (const auto &[tabela, chave] : std::as_const(m_pendentes))
            Sql::executa(tx, QStringLiteral("INSERT INTO LINHA_BASE (TABELA, CHAVE) VALUES (?, ?)"), {tabela, chave});
        tx.commit();
        m_pendentes.clear();
    }

private:

    // A base row of the schema, added when the table has no row with its key.
    // A keyed row is added once: the update records it, so a row the shop
    // deleted later stays deleted. A one-row table without a key gets its
    // row back whenever it is empty (the programs cannot run without it).
    void linhaBase(const QString &tabela, const QStringList &colunasTexto, const QStringList &valores,
                   const QString &comando, const QHash<QString, int> &linhasBase)
    {
        QStringList colunas;
        for (const QString &c : colunasTexto)
            colunas << nomeSql(c);
        if (colunas.size() != valores.size())
            throw DbError(QStringLiteral("A atualização não sabe aplicar: %1").arg(comando.left(200)));
        QStringList chave = chavePrimaria(tabela);
        QString sql;
        QVariantList binds;
        // The table has no key and the files hold one INSERT for it, so the check is only whether
        // it has a row at all. Otherwise the first column listed stands in for a missing key.
        if (chave.isEmpty() && linhasBase.value(tabela) == 1) {
            sql = QStringLiteral("SELECT FIRST 1 1 FROM %1").arg(Sql::nome(tabela));
        } else {
            if (chave.isEmpty())
                chave = {colunas.first()};
            QStringList condicoes;
            for (const QString &k : std::as_const(chave)) {
                const qsizetype i = colunas.indexOf(k);
                if (i < 0)
                    throw DbError(QStringLiteral("A linha base não traz a chave %1: %2").arg(k, comando.left(200)));
                condicoes << Sql::nome(k) + QStringLiteral(" = ?");
                binds << literal(valores.at(i));
            }
            sql = QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE %2")
                      .arg(Sql::nome(tabela), condicoes.join(QStringLiteral(" AND ")));
            // The same key is written in two ways: `texto` is compared with the keys read from the
            // table, `registro` is what LINHA_BASE stores. A key of 1 and 'SP' is recorded as
            // 1|SP.
            const QString texto = textoChave(binds);
            const QString registro = textoChave(binds, QLatin1Char('|')).left(100);
            // The record is looked at before the table. Asking the table first would bring back a
            // row that was deleted on purpose.
            if (registra() && m_registradas.contains(registrada(tabela, registro)))
                return;
            // The keys the table holds are read once; a key found there needs
            // no query of its own (one that is not, is asked as written, so a
            // value spelt otherwise than stored is still found).
            if (chavesGravadas(tabela, chave).contains(texto) || Sql::consulta(m_db, sql, binds).next()) {
                // The row is marked in memory at once, though written later, so a second statement
                // with the same key does not queue it twice.
                if (registra()) {
                    m_pendentes << std::make_pair(tabela, registro);
                    m_registradas.insert(registrada(tabela, registro));
                }
                return;
            }
            insereRegistrada(tabela, registro, comando);
            return;
        }
        // Reached only by the one-row tables, whose row is not recorded; that is why it can come
        // back.
        if (Sql::consulta(m_db, sql, binds).next())
            return;
        executa(comando);
        contaLinha(tabela);
    }

    // The row and its record in one transaction.
    void insereRegistrada(const QString &tabela, const QString &registro, const QString &comando)
    {
        executa(comando, [&](Transaction &tx) {
            if (registra())
                Sql::executa(tx, QStringLiteral("INSERT INTO LINHA_BASE (TABELA, CHAVE) VALUES (?, ?)"),
                             {tabela, registro});
        });
        if (registra())
            m_registradas.insert(registrada(tabela, registro));
        contaLinha(tabela);
    }

    // Counts only rows whose transaction has committed, as both callers run executa first.
    void contaLinha(const QString &tabela)
    {
        if (!m_linhasIncluidas.contains(tabela))
            m_ordemLinhas << tabela;
        ++m_linhasIncluidas[tabela];
    }

    // A recorded base row as m_registradas keeps it.
    static QString registrada(const QString &tabela, const QString &chave) { return tabela + QChar(0x1F) + chave; }

    // The separator keeps composite keys apart: without it 1 and 23 would read the same as 12 and
    // 3. Trimming makes a blank-padded CHAR value equal to the literal in the file.
    static QString textoChave(const QVariantList &valores, QChar separador = QChar(0x1F))
    {
        QStringList partes;
        for (const QVariant &v : valores)
            partes << v.toString().trimmed();
        return partes.join(separador);
    }

    // The cache is by table alone, so it relies on each INSERT of a table giving the same key
    // columns. Rows inserted during the run are not added; linhaBase still finds them through its
    // own query. The reference points into the hash, so use it before the next call.
    const QSet<QString> &chavesGravadas(const QString &tabela, const QStringList &chave)
    {
        auto i = m_chavesGravadas.find(tabela);
        if (i != m_chavesGravadas.end())
            return *i;
        QStringList colunas;
        for (const QString &k : chave)
            colunas << Sql::nome(k);
        QSet<QString> chaves;
        QSqlQuery q = Sql::consulta(
            m_db, QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(QLatin1Char(',')), Sql::nome(tabela)));
        while (q.next()) {
            QVariantList valores;
            for (int c = 0; c < colunas.size(); ++c)
                valores << q.value(c);
            chaves.insert(textoChave(valores));
        }
        return *m_chavesGravadas.insert(tabela, chaves);
    }

    QSqlDatabase m_db;
    QHash<QString, QSet<QString>> m_chavesGravadas; // table -> its keys, read once
    QSet<QString> m_tabelas, m_indices, m_gatilhos, m_procedimentos;
    QHash<QString, QHash<QString, int>> m_colunas; // table -> column -> text length (0: not text)
    QHash<QString, QStringList> m_chaves;
    QHash<QString, int> m_linhasIncluidas;
    QStringList m_ordemLinhas;
    QSet<QString> m_registradas;                    // "table\x1Fkey" of the recorded base rows
    QList<std::pair<QString, QString>> m_pendentes; // rows found in place, recorded at the end of a file
};

} // namespace

// Works in the caller's transaction, so the emptied copy becomes visible only together with its
// new content. Without a matching entry it returns 0 and leaves `tabela` untouched.
int preenche(Transaction &tx, const QString &gatilho, QString *tabela)
{
    int linhas = 0;
    for (const Preenchimento &p : Preenchimentos) {
        // The loop goes on after a match because one trigger can have several entries.
        if (gatilho != QLatin1String(p.gatilho))
            continue;
        const QString copia = QString::fromLatin1(p.tabela);
        if (tabela)
            *tabela = copia;
        Sql::executa(tx, QStringLiteral("DELETE FROM %1").arg(Sql::nome(copia)));
        linhas = Sql::executa(tx, QString::fromLatin1(p.sql)).numRowsAffected();
    }
    return linhas;
}

// Gives false both when the procedure is not in the database and when it fails, so a caller cannot
// tell the two apart and gets no exception of type DbError.
bool consolidaResumoVendas(QSqlDatabase db)
{
    try {
        if (!Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES "
                                           "WHERE RDB$PROCEDURE_NAME = 'RESUMO_VENDAS_CONSOLIDA'"))
                 .toInt())
            return false;
        emTransacao(db, [](Transaction &tx) {
            Sql::executa(tx, QStringLiteral("EXECUTE PROCEDURE RESUMO_VENDAS_CONSOLIDA"));
        });
        return true;
    } catch (const DbError &) {
        return false;
    }
}

Resultado executa(QSqlDatabase db, const QString &subpasta)
{
    Resultado r;
    const QDir dir(QDir(Config::schemaFolder()).filePath(subpasta));
    // Files are applied in name order, so a file must sort after those that create what it uses.
    const QStringList arquivos = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (arquivos.isEmpty()) {
        r.erro = QStringLiteral("Nenhum arquivo de esquema em %1").arg(dir.path());
        return r;
    }
    // Every statement first: a table without a key that the schema gives
    // one row is a one-row table.
    QList<QStringList> comandos;
    // Counted over all the files before anything is applied, since linhaBase needs the final
    // number: two INSERTs in different files make 2, and the table is then not treated as a
    // one-row table.
    QHash<QString, int> linhasBase;
    static const QRegularExpression insere(QStringLiteral("^INSERT\\s+INTO\\s+(\\S+)"), Opcoes);
    for (const QString &arquivo : arquivos) {
        QFile f(dir.filePath(arquivo));
        // An unreadable file ends the run here, before the database has been changed.
        if (!f.open(QIODevice::ReadOnly)) {
            r.erro = QStringLiteral("Não foi possível ler %1").arg(f.fileName());
            return r;
        }
        comandos << DatabaseCreator::splitStatements(QString::fromUtf8(f.readAll()));
        for (const QString &c : std::as_const(comandos.last()))
            if (const auto m = insere.match(c); m.hasMatch())
                ++linhasBase[nomeSql(m.captured(1))];
    }
    Atualizacao a(db);
    try {
        a.carrega();
        for (const QStringList &doArquivo : std::as_const(comandos)) {
            for (const QString &c : doArquivo)
                a.aplica(c, linhasBase);
            a.registraPendentes();
            a.resumeLinhas();
        }
    } catch (const DbError &e) {
        // Rows added before the error are already committed, so they are still reported next to
        // the error text.
        a.resumeLinhas();
        r.erro = e.text();
    }
    r.feitos = a.m_feitos;
    // The columns of the tables kept by the statements are read again.
    if (!r.feitos.isEmpty() || !r.ok())
        Sql::esqueceTabelas();
    return r;
}

// Relation names are unique in the catalogue, so a count of 2 means that both tables exist; with
// only one of them the answer is false.
bool ehBancoDaLoja(QSqlDatabase db)
{
    return Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS "
                                         "WHERE RDB$RELATION_NAME IN ('USUARIO', 'EMPRESA')"))
               .toInt()
           == 2;
}

QString mensagem(const Resultado &r)
{
    // An empty text means that there is nothing to tell: no change and no error.
    if (r.feitos.isEmpty() && r.ok())
        return {};
    QString texto = QStringLiteral("Banco de dados atualizado para esta versão do sistema:\n- ") +
                    r.feitos.join(QStringLiteral("\n- "));
    // Joining an empty list would leave a heading with a lone dash, so a run that failed before
    // its first change gets a sentence of its own. The error is added below in either case.
    if (r.feitos.isEmpty())
        texto = QStringLiteral("A atualização do banco de dados não terminou.");
    if (!r.ok())
        texto += QStringLiteral("\n\nA atualização parou com o erro:\n") + r.erro;
    return texto;
}

} // namespace AtualizacaoEsquema
