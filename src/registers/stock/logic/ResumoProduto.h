#pragma once
// The product movement summary: what came in through goods inward and went
// out through sales for one product in a period, and the product listings
// of a period (all sold lines by product, products never sold, the most
// sold with their share of the sales, sales by category with the sale's
// discount spread over its lines).
//
// Everything is restricted to one company: its notes, its sale documents
// and its stock rows. A product with stock rows in several companies is
// counted once. Nothing here writes: the listings are computed per request.
//
// Entries are goods-inward notes whose STATUS is "ENTRADA"; exits are sale
// documents printed "NF" (closed invoices and sold pre-sales, never
// quotations or open pre-sales).
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <vector>

namespace ResumoProduto {

// A statement with its bound values, for the grids and the reports.
struct Consulta {
    QString sql;
    QVariantList valores;
};

// ---------------------------------------------------------------- one product

struct Movimento {
    double quantidadeEntrada = 0;
    double valorEntrada = 0;   // sum of QUANTIDADE x PRECO_UNI of the note lines
    double quantidadeSaida = 0;
    double valorSaida = 0;     // sum of QUANTIDADE x PRECO_UNI of the sale lines
    double estoqueAtual = 0;   // the company's stock row (0 without one)
    // Current - entries + exits of the period: the stock at the start of the
    // period when nothing moved after its end.
    double estoqueAnterior = 0;
    bool temEstoque = false;   // the company has a stock row for the product
    QDate ultimaEntrada;       // EST_DATA_ENTRADA
};

// Throws DbError.
Movimento movimento(QSqlDatabase db, int produto, int empresa, const QDate &inicio, const QDate &fim);
// The same figures over other lines: `deEntradas` is the FROM ... WHERE of
// the entry lines (IE over ITENS_ENTRADA, EM over ENTRADAMERCADORIA),
// `deSaidas` that of the exit lines (I over ITENS, O over ORCAMENTO), each
// taking the product, the company and the period's two dates in that order.
// Throws DbError.
Movimento movimento(QSqlDatabase db, int produto, int empresa, const QDate &inicio, const QDate &fim,
                    const QString &deEntradas, const QString &deSaidas);

// The exit lines of the product (one row per sale line, ordered by sale):
// COD_ITE_OR, NUM_DOC, DATA, NOME_CLI, CODCLIENTE, CODDOCUMENTO, TRANSACAO,
// STATUS, CODBARRAS, DESCRICAO, UNIDADE, QUANTIDADE, PRECO_UNI, VALOR_TOTAL.
Consulta saidas(int produto, int empresa, const QDate &inicio, const QDate &fim);
// The entry lines of the product (ordered by note): CODENTRADA, COD_ITE_EN,
// NUM_DOC, DATA, EMPRESA (supplier), CFOP, STATUS, CODDOCUMENTO,
// DOC_DESCRICAO, TRANSPORTADORA, VALORFRETE, CODBARRAS, DESCRICAO, UNIDADE,
// QUANTIDADE, PRECO_UNI, VALOR_TOTAL.
Consulta entradas(int produto, int empresa, const QDate &inicio, const QDate &fim);

// Every sale line of the company in the period, whatever the document's
// kind, ordered by bar code and product: CODPRODUTO, CODBARRAS, DESCRICAO,
// EST_QUANTIDADE (the company's stock), UNIDADE, PRECO_UNI, QUANTIDADE,
// VALOR_TOTAL, COD_ITE_OR, DATA.
Consulta vendasPorProduto(int empresa, const QDate &inicio, const QDate &fim);

// ---------------------------------------------------------------- never sold

struct NuncaVendido {
    int produto = 0;
    QString codigoBarras;
    QString descricao;
    int quantidade = 0;  // the company's stock, whole units (0 without a row)
    QDate dataEntrada;   // EST_DATA_ENTRADA
};

// Products with no line in any sale document of the company in the period,
// ordered by bar code and product (two products with one bar code are both
// listed).
std::vector<NuncaVendido> nuncaVendidos(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim);

// ---------------------------------------------------------------- most sold

enum class OrdemAbc {
    Totais,       // share of the sales, largest first
    Codigo,       // bar code
    Descricao,    // name, then bar code
    Rotatividade, // quantity sold, largest first
};

struct LinhaAbc {
    int produto = 0;
    QString codigoBarras;
    QString descricao;
    double quantidade = 0; // quantity sold
    int linhas = 0;        // sale lines
    double valor = 0;      // QUANTIDADE x PRECO_UNI
    double percentual = 0; // valor / the period's total x 100
    double custo = 0;      // QUANTIDADE x CUSTO_UNI
    double diferenca = 0;  // valor - custo
};

// The company code that stands for every company in curvaAbc and somasAbc.
inline constexpr int TodasEmpresas = 0;
// The products sold in closed documents ("NF", QUITADO "S") of the company
// (every company: TodasEmpresas) in the period, one row per product, in the
// chosen order. The percentages are of the total of the rows listed, so
// they add up to 100.
std::vector<LinhaAbc> curvaAbc(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim,
                               OrdemAbc ordem = OrdemAbc::Totais);
void ordena(std::vector<LinhaAbc> &linhas, OrdemAbc ordem);
// The report's title for each order.
QString tituloAbc(OrdemAbc ordem);
// The bare GROUP BY behind it: the sums per product code (COD_ITEM,
// QUANTIDADE, LINHAS, VALOR, CUSTO), without names, shares or order.
Consulta somasAbc(int empresa, const QDate &inicio, const QDate &fim);

// ---------------------------------------------------------------- by category

// A sold line's value with the sale's discount spread over it: `total` is
// QUANTIDADE x PRECO_UNI, `liquido` the same times (1 - DESCONTO /
// VALORINICIAL), `desconto` the difference. Without a discount (or with one
// that takes the whole sale) nothing is taken off; for a sale whose
// VALORINICIAL is not positive nothing is computed (all zero).
struct Desconto {
    double total = 0;
    double desconto = 0;
    double liquido = 0;
};
Desconto espalhaDesconto(double valorInicial, double descontoVenda, double quantidade, double preco);

struct LinhaCategoria {
    int categoria = 0;   // 0: the product has no category
    QString descricao;
    int venda = 0;       // CODORCAMENTO
    Desconto valores;
};

// The lines of closed documents ("NF", QUITADO "S") of the company in the
// period, ordered by category.
std::vector<LinhaCategoria> vendasPorCategoria(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim);

// ---------------------------------------------------------------- purchases

// The goods-inward notes of a selection, for the purchases report. The
// caller's code builds the filter from fixed pieces on the notes
// ("AND EN.CODEMPRESA = ?", "AND EN.DATA BETWEEN ? AND ?",
// "AND EN.CODFORNCEC IS NULL"...) and binds every value; the supplier is
// F (TBFORNECEDOR, joined when the note has one).
struct SelecaoCompras {
    enum class Ordem { Codigo, Data, Fornecedor }; // EN.CODENTRADA, EN.DATA, F.EMPRESA
    QString filtro;
    QVariantList valores;
    Ordem ordem = Ordem::Codigo;
};

// What every statement of the report starts with: the notes and their
// supplier, then the filter.
// A filter carrying literal text or a count of values other than its marks
// throws DbError: the filter is the program's own text, so that is a fault
// of the program, never something the user typed.
QString deCompras(const SelecaoCompras &selecao);
QString ordemCompras(SelecaoCompras::Ordem ordem);

// The three sums of the selection's notes: VALORINICIAL, ENTRADA and
// DESCONTO. They cover exactly the notes the listing prints.
struct TotaisCompras {
    double valorInicial = 0; // TOTALINICAL
    double entrada = 0;      // TOTALENTRADA
    double desconto = 0;     // TOTALDESC
    double liquido() const { return valorInicial - entrada - desconto; }
};
TotaisCompras totaisCompras(QSqlDatabase db, const SelecaoCompras &selecao);

} // namespace ResumoProduto
