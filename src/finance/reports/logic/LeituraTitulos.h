#pragma once
// How a finance list reads its rows without making the database sort them
// all, wide, before the first page: the codes of the titles come narrow and
// in order (Consulta::chaves), read only as far as the page needs; the
// report's rows of a batch of codes come by their codes, and each run of
// titles that the codes' order leaves equal is sorted here by the rest of
// the order, exactly as the report's statement sorts it. A title whose
// counterpart is missing has no row and is left out, as the statement
// leaves it out.
//
//     const Consulta q = RelatorioFinanceiro::consulta(Tipo::Vencimento, c, Ordem::Controle).valor();
//     RelatorioFinanceiro::LeituraTitulos l(db, q);
//     l.abre();                 // throws DbError
//     QVariantList v;
//     while (l.proxima(v)) ...  // l.campos() names the columns
#include "finance/reports/logic/RelatorioFinanceiro.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace RelatorioFinanceiro {

// Compares two texts as the database orders them (UTF8, binary collation):
// by code point, the shorter one padded with spaces (trailing spaces do not
// count). `a` and `b` are UTF-8.
int comparaTexto(const QByteArray &a, const QByteArray &b);

// Where a client's name is walked by its index, the runs are the names
// equal up to their first character below the space, trailing spaces
// left out: the index keeps "X" before "X<TAB>Y" where the sort, padding
// with spaces, puts it after; both keep the order of these prefixes.
QString prefixoDoIndice(const QString &nome);

// Compares two values of a column of the order: NULL first, then numbers,
// dates or texts (comparaTexto) ascending.
int comparaValor(TermoOrdem::Tipo tipo, const QVariant &a, const QVariant &b);

class LeituraTitulos {
public:
    // The first batch of `primeiroLote` codes fills the first page, and the
    // next ones take `lote` each. Larger batches save statements but cost
    // more than they save: the database handles a long list of codes
    // slowly (a month's list took twice as long with batches of 500).
    LeituraTitulos(QSqlDatabase db, Consulta q, int primeiroLote = 100, int lote = 100);
    ~LeituraTitulos();

    // Runs the statement of codes. Throws DbError.
    void abre();
    // The next row into `valores`; false at the end. Throws DbError.
    bool proxima(QVariantList &valores);
    // The columns' names (known once a row was read).
    const QStringList &campos() const { return m_campos; }

private:
    struct Chave {
        int codigo = 0;
        QVariantList corrida;
    };
    bool leChave(Chave &c);
    void leLote();
    QSqlQuery &preparada(int tamanho);

    QSqlDatabase m_db;
    Consulta m_q;
    std::unique_ptr<QSqlQuery> m_chaves;
    std::optional<Chave> m_seguinte; // read, not yet in a batch
    bool m_fimChaves = false;
    int m_primeiroLote, m_lote;
    int m_lotesLidos = 0;
    std::deque<QVariantList> m_linhas;
    QStringList m_campos;
    std::vector<int> m_posicoesResto; // of `resto` in the report's row
    std::map<int, std::unique_ptr<QSqlQuery>> m_preparadas; // by batch size
};

} // namespace RelatorioFinanceiro
