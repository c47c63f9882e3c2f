/*
 * Loads rows into one table by gathering their values and sending them as blocks of several
 * INSERTs. The constructor checks the columns against the system tables, works out how many rows
 * fit in a block, opens a transaction and prepares the statement; linha() collects values until a
 * block is full, and executa() sends it and commits now and then. termina() must be called at the
 * end: it sends the incomplete last block and commits, while the destructor rolls back what is
 * still open.
 */
#include "Carga.h"

#include "core/Transaction.h"

#include <QHash>
#include <QSqlError>

namespace GeradorDados {

namespace {
struct TipoColuna {
    QString sql;
    int bytes = 0; // room in the input message
};

// The declared type of each column, from the system tables.
QHash<QString, TipoColuna> tiposDaTabela(QSqlDatabase db, const QString &tabela)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0), F.RDB$FIELD_LENGTH, "
        "COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(F.RDB$FIELD_SCALE, 0) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = ?"));
    q.addBindValue(tabela);
    if (!q.exec())
        throw DbError(tabela + QStringLiteral(": ") + q.lastError().text());
    QHash<QString, TipoColuna> tipos;
    while (q.next()) {
        const int tipo = q.value(1).toInt();
        const int subtipo = q.value(2).toInt();
        const int bytes = q.value(3).toInt();
        // Two lengths are read because they serve different ends: the character count goes into
        // the declared CHAR or VARCHAR type, and the byte length, which is larger in a multi-byte
        // character set, goes into the estimate of the message size.
        const int caracteres = q.value(4).toInt();
        const int precisao = q.value(5).toInt();
        const int escala = q.value(6).toInt();
        QString sql;
        switch (tipo) {
        case 7:
        case 8:
        case 16:
            // A negative scale marks a decimal number kept as an integer. Precision 9 and scale -2
            // with subtype 1 give NUMERIC(9,2).
            if (escala < 0)
                sql = QStringLiteral("%1(%2,%3)")
                          .arg(subtipo == 1 ? QStringLiteral("NUMERIC") : QStringLiteral("DECIMAL"))
                          .arg(precisao)
                          .arg(-escala);
            else
                sql = tipo == 7 ? QStringLiteral("SMALLINT") : tipo == 8 ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
            break;
        case 10: sql = QStringLiteral("FLOAT"); break;
        case 27: sql = QStringLiteral("DOUBLE PRECISION"); break;
        case 12: sql = QStringLiteral("DATE"); break;
        case 13: sql = QStringLiteral("TIME"); break;
        case 35: sql = QStringLiteral("TIMESTAMP"); break;
        case 14: sql = QStringLiteral("CHAR(%1)").arg(caracteres); break;
        case 37: sql = QStringLiteral("VARCHAR(%1)").arg(caracteres); break;
        default: sql = QStringLiteral("BLOB SUB_TYPE %1").arg(subtipo); break;
        }
        tipos.insert(q.value(0).toString(), {sql, bytes + 4});
    }
    return tipos;
}

// Firebird takes a statement text and an input message of at most 64 KB.
constexpr int LimiteTexto = 48000;
constexpr int LimiteMensagem = 40000;
constexpr int MaximoPorBloco = 32;
} // namespace

Carga::Carga(QSqlDatabase db, const QString &tabela, const QStringList &colunas)
    : m_db(db), m_tabela(tabela), m_colunas(colunas), m_consulta(db)
{
    const auto tipos = tiposDaTabela(m_db, m_tabela);
    for (auto it = tipos.cbegin(); it != tipos.cend(); ++it)
        m_tipos.insert(it.key(), it.value().sql);
    if (tipos.isEmpty())
        throw DbError(QStringLiteral("Tabela %1 não existe").arg(tabela));
    int bytes = 0;
    for (const QString &c : m_colunas) {
        if (!tipos.contains(c))
            throw DbError(QStringLiteral("Coluna %1.%2 não existe").arg(tabela, c));
        bytes += tipos.value(c).bytes;
    }
    // Parameters are declared with the column's own type: P<n> per value.
    QString umaLinha = bloco(1);
    // The tightest of three limits wins, and at least one row is sent. Columns adding up to 500
    // bytes would allow 80 rows, so the cap of 32 applies; with 5000 bytes only 8 fit. The 16
    // characters per column leave room for parameter numbers, which get longer in later rows: with
    // 10 columns the first row starts at P0 and the 32nd ends at P319.
    m_porBloco = std::max(1, std::min({MaximoPorBloco, LimiteMensagem / std::max(1, bytes),
                                       LimiteTexto / int(umaLinha.size() + 16 * m_colunas.size())}));
    m_valores.reserve(m_porBloco * int(m_colunas.size()));
    if (!m_db.transaction())
        throw DbError(m_db.lastError().text());
    m_aberta = true;
    prepara();
}

Carga::~Carga()
{
    if (m_aberta) {
        m_consulta.finish();
        m_db.rollback();
    }
}

QString Carga::bloco(int linhas) const
{
    const int n = int(m_colunas.size());
    QString parametros;
    QString corpo;
    const QString insere = QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(m_tabela, m_colunas.join(QLatin1Char(',')));
    for (int l = 0; l < linhas; ++l) {
        corpo += insere;
        for (int c = 0; c < n; ++c) {
            // Parameters are numbered row by row, the order in which linha() appends values, so
            // executa() can bind by position. With 3 columns, the last value of the second row is
            // P5.
            const int p = l * n + c;
            if (p > 0)
                parametros += QLatin1Char(',');
            parametros += QStringLiteral("P%1 %2=?").arg(p).arg(m_tipos.value(m_colunas.at(c)));
            if (c > 0)
                corpo += QLatin1Char(',');
            corpo += QStringLiteral(":P%1").arg(p);
        }
        corpo += QStringLiteral(");\n");
    }
    return QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN\n%2END").arg(parametros, corpo);
}

void Carga::prepara()
{
    m_consulta = QSqlQuery(m_db);
    if (!m_consulta.prepare(bloco(m_porBloco)))
        throw DbError(m_tabela + QStringLiteral(": ") + m_consulta.lastError().text());
}

void Carga::verificaColunas(int quantas) const
{
    if (quantas != m_colunas.size())
        throw DbError(QStringLiteral("%1: %2 valores para %3 colunas").arg(m_tabela).arg(quantas).arg(m_colunas.size()));
}

void Carga::linha(std::initializer_list<QVariant> valores)
{
    // The count is checked before anything is appended; a short row would otherwise shift the
    // values of the rows after it into the wrong columns.
    verificaColunas(int(valores.size()));
    for (const QVariant &v : valores)
        m_valores.append(v);
    fimDaLinha();
}

void Carga::fimDaLinha()
{
    if (m_valores.size() == m_porBloco * m_colunas.size())
        executa(m_consulta, m_porBloco);
}

void Carga::executa(QSqlQuery &consulta, int linhas)
{
    for (int i = 0; i < m_valores.size(); ++i)
        consulta.bindValue(i, m_valores.at(i));
    if (!consulta.exec())
        throw DbError(m_tabela + QStringLiteral(": ") + consulta.lastError().text());
    m_valores.clear();
    m_linhas += linhas;
    m_naTransacao += linhas;
    // Blocks are sent whole, so a commit can come a little after the limit: with 32 rows per block
    // it comes at 250016. The prepared statement is finished first and prepared again in the new
    // transaction.
    if (m_naTransacao >= LinhasPorTransacao) {
        m_consulta.finish();
        if (!m_db.commit() || !m_db.transaction())
            throw DbError(m_tabela + QStringLiteral(": ") + m_db.lastError().text());
        m_naTransacao = 0;
        prepara();
    }
}

void Carga::termina()
{
    if (!m_aberta)
        return;
    // Fewer rows than a block holds need a statement of their own, since the prepared one expects
    // a value for each of its parameters.
    if (!m_valores.isEmpty()) {
        const int resto = int(m_valores.size() / m_colunas.size());
        QSqlQuery ultimo(m_db);
        if (!ultimo.prepare(bloco(resto)))
            throw DbError(m_tabela + QStringLiteral(": ") + ultimo.lastError().text());
        executa(ultimo, resto);
        ultimo.finish();
    }
    m_consulta.finish();
    if (!m_db.commit())
        throw DbError(m_tabela + QStringLiteral(": ") + m_db.lastError().text());
    // Cleared only after the commit succeeded. If something above throws, the flag is still set
    // and the destructor rolls back; a second call returns at once.
    m_aberta = false;
}

} // namespace GeradorDados
