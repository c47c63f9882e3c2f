#pragma once
// Shop-sized data for benchmarks: fills a new shop database (made from the
// schema, with only the base rows) with products and their stock in two
// companies, clients, suppliers, cities, goods-inward notes, sale documents,
// financial titles with their bank slips, booklet instalments, cash rows,
// defaulters, receipts, proposal letters and the tills' daily Z-reduction
// rows, plus the small registers they point to, and moves the NEXT counters
// past every key and number it used or referred to.
//
// The rows depend only on the seed and the scale: the random source is our
// own and all amounts are whole cents, so the same seed gives the same rows
// on every machine. Movements spread over the two years that end on
// 13/12/2026, the day the tests take as today.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace GeradorDados {

enum class Escala {
    Pequena, // about a hundredth of a shop, for quick runs and tests
    Loja,    // a shop after two years of work
};
QString nomeDaEscala(Escala escala); // "pequena", "loja"
bool escalaDoNome(const QString &nome, Escala *escala);

// Rows of the main tables at a scale (each generated exactly).
struct Quantidades {
    int produtos;     // PRODUTOS, with one ESTOQUE row per company
    int clientes;     // CLIENTE (besides the final consumer 0)
    int fornecedores; // TBFORNECEDOR (besides the placeholder 0)
    int cidades;      // CIDADES
    int entradas;     // ENTRADAMERCADORIA
    int itensEntrada; // ITENS_ENTRADA
    int vendas;       // ORCAMENTO (besides the placeholder 0)
    int itensVenda;   // ITENS
    int contas;       // CONTA (besides the placeholder 0)
    int caixa;        // CAIXA
    int vendasCarne;  // booklet sales: the distinct CARNE.COD_CARNE
    int parcelasCarne; // CARNE
    int inadimplentes; // INADIPLENTES
    int recibos;      // RECIBO
    int propostas;    // PROPOSTA
    // TCONTASP holds one 60M row per day of the movements and company (each
    // company's till has its fiscal printer) and a 60A row per totalizer of
    // that day with an amount: its count follows from the sales.
};
Quantidades quantidades(Escala escala);
constexpr int Empresas = 2; // EMPRESA rows 1 and 2

inline const QDate Hoje = QDate(2026, 12, 13);     // last day of the movements
inline const QDate Inicio = QDate(2024, 12, 14);   // first day of the movements

struct TempoTabela {
    QString tabela;
    qint64 linhas = 0;
    double segundos = 0;
};

struct Opcoes {
    Escala escala = Escala::Loja;
    std::uint64_t semente = 1;
    // Called as each table is done (for progress output).
    std::function<void(const TempoTabela &)> aoTerminarTabela;
};

struct Resultado {
    QList<TempoTabela> tabelas; // in the order they were written
    double segundos = 0;        // the whole run
};

// Fills the shop database open on `db`, which must be new (only the rows
// the schema brings). Writes through bulk inserts with bound parameters;
// the secondary indexes are switched off while it writes and rebuilt at the
// end. Throws DbError when a statement fails.
Resultado gera(QSqlDatabase db, const Opcoes &opcoes);

// The tables that gera() writes or updates.
const QStringList &tabelasGeradas();

// SHA-256 (hex) over the rows of `tabelas`, each table in the order of its
// primary key (of all its columns when it has none): equal sums mean equal
// rows.
QByteArray somaDasTabelas(QSqlDatabase db, const QStringList &tabelas = tabelasGeradas());

// Forced writes of the database open on `db` (isc_dpb_force_write, set
// through an attachment of its own with the same user). A bulk load runs
// much faster without them; the generator switches them off while it
// writes and back on at the end.
bool escritaForcada(QSqlDatabase db, bool ligada, QString *erro = nullptr);

// Cores this process may run on (it honours taskset and cgroup limits).
int nucleos();
// The first line every benchmark prints, so figures are read with the
// machine and the data set they came from:
// "gera_dados | escala loja | 2 núcleos | Qt 6.4.2 | semente 1".
QString cabecalhoBenchmark(const QString &programa, Escala escala, const QString &detalhes = QString());
// The same for a benchmark whose scale is not one of the generator's
// ("50000 linhas").
QString cabecalhoBenchmark(const QString &programa, const QString &escala, const QString &detalhes = QString());

} // namespace GeradorDados
