/*
 * Reads a report's titles in batches, so the first rows come without waiting for the rest. One
 * statement gives the codes in order, and a second, prepared per batch size, fetches the rows of a
 * group of codes. After abre, each call of proxima takes a row from a queue that leLote refills.
 * Codes are grouped in runs that tie on the leading order terms; a run is never split between
 * batches, because the remaining terms are sorted in memory inside it.
 */
#include "finance/reports/logic/LeituraTitulos.h"

#include "core/Sql.h"

#include <QHash>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>

namespace RelatorioFinanceiro {

// The shorter text is read as if padded with spaces, so "AB" equals "AB  " but comes after "AB"
// followed by a tab (0x20 against 0x09). Bytes are compared unsigned, which puts accented UTF-8
// letters after the ASCII ones.
int comparaTexto(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uchar ca = i < a.size() ? uchar(a.at(i)) : uchar(' ');
        const uchar cb = i < b.size() ? uchar(b.at(i)) : uchar(' ');
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

// NULL comes before any value and equals another NULL. Numbers are compared as 64-bit integers,
// and text as UTF-8 bytes.
int comparaValor(TermoOrdem::Tipo tipo, const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
    switch (tipo) {
    case TermoOrdem::Tipo::Numero: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case TermoOrdem::Tipo::Data: {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case TermoOrdem::Tipo::Texto:
        break;
    }
    return comparaTexto(a.toString().toUtf8(), b.toString().toUtf8());
}

// Cuts at the first control character and then drops trailing spaces: "ANA  ", a tab and "X" give
// "ANA". Trimming first would leave the spaces that stand before the control character.
QString prefixoDoIndice(const QString &nome)
{
    qsizetype fim = 0;
    while (fim < nome.size() && nome.at(fim).unicode() >= 0x20)
        ++fim;
    while (fim > 0 && nome.at(fim - 1) == QLatin1Char(' '))
        --fim;
    return nome.left(fim);
}

namespace {

// Two titles in the same run of the statement of codes.
bool mesmaCorrida(TermoOrdem::Tipo tipo, const QVariant &a, const QVariant &b)
{
    // Only two non-null texts are compared by prefix, so names that differ just after a control
    // character share a run; the rest must be equal by comparaValor.
    if (tipo != TermoOrdem::Tipo::Texto || a.isNull() || b.isNull())
        return comparaValor(tipo, a, b) == 0;
    return prefixoDoIndice(a.toString()) == prefixoDoIndice(b.toString());
}

} // namespace

// Sizes below 1 are raised to 1, since a batch of 0 would keep the loop over the codes in leLote
// from advancing.
LeituraTitulos::LeituraTitulos(QSqlDatabase db, Consulta q, int primeiroLote, int lote)
    : m_db(std::move(db)), m_q(std::move(q)), m_primeiroLote(std::max(1, primeiroLote)), m_lote(std::max(1, lote))
{
}

LeituraTitulos::~LeituraTitulos() = default;

// Must run before proxima, which returns false while there is no key statement. It can be called
// again to start over.
void LeituraTitulos::abre()
{
    m_chaves.reset();
    if (m_q.chaves.isEmpty() || m_q.linhas.isEmpty())
        throw DbError(QStringLiteral("Este relatório não é lido por títulos."));
    // When the probe counts fewer than limiteSonda, the keys come from chavesPoucas. Runs and
    // in-memory sorting are then switched off, so that statement must itself give the complete
    // order.
    if (!m_q.sonda.isEmpty() && !m_q.chavesPoucas.isEmpty()) {
        QSqlQuery sonda = Sql::consulta(m_db, m_q.sonda, m_q.valores);
        if (sonda.next() && sonda.value(0).toInt() < m_q.limiteSonda) {
            m_q.chaves = m_q.chavesPoucas;
            m_q.corrida.clear();
            m_q.resto.clear();
        }
    }
    m_chaves = std::make_unique<QSqlQuery>(Sql::consulta(m_db, m_q.chaves, m_q.valores));
    m_seguinte.reset();
    m_fimChaves = false;
    m_lotesLidos = 0;
    m_linhas.clear();
}

bool LeituraTitulos::proxima(QVariantList &valores)
{
    // A loop and not a single call, because a batch whose codes return no rows leaves the queue
    // empty before the keys are finished.
    while (m_chaves && m_linhas.empty() && (m_seguinte || !m_fimChaves))
        leLote();
    if (m_linhas.empty())
        return false;
    valores = std::move(m_linhas.front());
    m_linhas.pop_front();
    return true;
}

// The code must be the first column of the key statement; the run's values are found by their
// column positions.
bool LeituraTitulos::leChave(Chave &c)
{
    if (m_fimChaves || !m_chaves)
        return false;
    if (!m_chaves->next()) {
        // The end is marked before the error test, so a failed statement is not advanced again by
        // a later call.
        m_fimChaves = true;
        if (m_chaves->lastError().isValid())
            throw DbError(m_chaves->lastError().text());
        return false;
    }
    c.codigo = m_chaves->value(0).toInt();
    c.corrida.clear();
    for (const TermoOrdem &t : m_q.corrida)
        c.corrida << m_chaves->value(t.coluna);
    return true;
}

// Keeps one statement per batch size. For a size of 3 the %1 in linhas becomes "?, ?, ?"; the
// report's own values are bound after these, so their markers must follow %1 in the text.
QSqlQuery &LeituraTitulos::preparada(int tamanho)
{
    std::unique_ptr<QSqlQuery> &q = m_preparadas[tamanho];
    if (!q) {
        q = std::make_unique<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        QStringList marcas;
        for (int i = 0; i < tamanho; ++i)
            marcas << QStringLiteral("?");
        if (!q->prepare(m_q.linhas.arg(marcas.join(QStringLiteral(", ")))))
            throw DbError(q->lastError().text());
    }
    return *q;
}

void LeituraTitulos::leLote()
{
    // The codes of whole runs, at least a batch of them.
    const size_t alvo = size_t(m_lotesLidos++ == 0 ? m_primeiroLote : m_lote);
    std::vector<int> codigos;
    std::vector<size_t> inicios; // where each run starts in `codigos`
    QVariantList corridaAtual;
    for (;;) {
        // m_seguinte holds the key read ahead. When it opens a run that does not fit, it stays
        // there and starts the next batch.
        if (!m_seguinte) {
            Chave c;
            if (!leChave(c))
                break;
            m_seguinte = std::move(c);
        }
        bool nova = codigos.empty();
        for (size_t j = 0; !nova && j < m_q.corrida.size(); ++j)
            nova = !mesmaCorrida(m_q.corrida[j].tipo, corridaAtual.at(qsizetype(j)),
                                 m_seguinte->corrida.at(qsizetype(j)));
        // With no run terms each key is a run of its own, so the batch stops exactly at the
        // target.
        if (m_q.corrida.empty())
            nova = true;
        // The size is tested only where a run starts. With a target of 50 and runs of 30, 40 and
        // 5, the batch takes 70 codes and leaves the third run for later.
        if (nova && codigos.size() >= alvo)
            break;
        if (nova) {
            inicios.push_back(codigos.size());
            corridaAtual = m_seguinte->corrida;
        }
        codigos.push_back(m_seguinte->codigo);
        m_seguinte.reset();
    }
    if (codigos.empty())
        return;

    // Their rows, a statement per batch (a short one repeats its last code).
    QHash<int, QVariantList> porCodigo;
    // Using just two sizes limits the statements to prepare. With sizes 20 and 100, 130 codes take
    // two executions of 100, the second binding its last code 70 extra times to fill the markers.
    const int tamanho = codigos.size() <= size_t(m_primeiroLote) ? m_primeiroLote : m_lote;
    for (size_t de = 0; de < codigos.size(); de += size_t(tamanho)) {
        QSqlQuery &q = preparada(tamanho);
        const size_t ate = std::min(codigos.size(), de + size_t(tamanho));
        for (int i = 0; i < tamanho; ++i)
            q.bindValue(i, codigos[std::min(de + size_t(i), ate - 1)]);
        for (qsizetype i = 0; i < m_q.valores.size(); ++i)
            q.bindValue(tamanho + int(i), m_q.valores.at(i));
        if (!q.exec())
            throw DbError(q.lastError().text());
        const QSqlRecord rec = q.record();
        // The names and the positions of the sort columns are taken from the first result only, so
        // each batch must return the same columns.
        if (m_campos.isEmpty()) {
            for (int i = 0; i < rec.count(); ++i)
                m_campos << rec.fieldName(i);
            for (const TermoOrdem &t : m_q.resto) {
                const int p = rec.indexOf(t.campo);
                if (p < 0)
                    throw DbError(QStringLiteral("Coluna %1 ausente do relatório.").arg(t.campo));
                m_posicoesResto.push_back(p);
            }
        }
        const int colunas = rec.count();
        while (q.next()) {
            QVariantList v;
            v.reserve(colunas);
            for (int i = 0; i < colunas; ++i)
                v.append(q.value(i));
            // The first column of a row must be the title code. Rows arrive in no assured order,
            // so they are kept by code; a later row with the same code replaces the earlier one.
            const int codigo = v.at(0).toInt();
            porCodigo.insert(codigo, std::move(v));
        }
        if (q.lastError().isValid())
            throw DbError(q.lastError().text());
        // Releases the result so that the same prepared statement can be bound and run again.
        q.finish();
    }

    // Each run in the rest of the order.
    inicios.push_back(codigos.size());
    // The total added at the end closes the last run: starts 0 and 30 with 70 codes give 0 to 29
    // and 30 to 69. Codes without a row are skipped. Rows are moved out of the hash, so the key
    // statement must give each code once.
    for (size_t r = 0; r + 1 < inicios.size(); ++r) {
        const size_t primeira = m_linhas.size();
        for (size_t i = inicios[r]; i < inicios[r + 1]; ++i) {
            auto it = porCodigo.find(codigos[i]);
            if (it != porCodigo.end())
                m_linhas.push_back(std::move(it.value()));
        }
        if (m_q.resto.empty() || m_linhas.size() - primeira < 2)
            continue;
        // Sorts only the rows just added for this run; earlier runs keep their place. Rows equal
        // in all the terms have no fixed order between them.
        std::sort(m_linhas.begin() + qsizetype(primeira), m_linhas.end(),
                  [this](const QVariantList &a, const QVariantList &b) {
                      for (size_t j = 0; j < m_q.resto.size(); ++j) {
                          const int p = m_posicoesResto[j];
                          const int r = comparaValor(m_q.resto[j].tipo, a.at(p), b.at(p));
                          if (r != 0)
                              return r < 0;
                      }
                      return false;
                  });
    }
}

} // namespace RelatorioFinanceiro
