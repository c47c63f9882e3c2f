/*
 * Builds and runs the statements behind the stock reports: one product's movement, the sold and
 * never-sold listings, sales by category and purchase totals. Some functions return only the SQL
 * with its bound values for a caller to execute; the others run it and map rows to structs through
 * the column tables below. The statements are pieced together from shared FROM and WHERE fragments
 * with positional marks, so each value list has to follow the order of the marks in its text.
 * Figures that depend on a whole result or on several columns, such as percentages and spread
 * discounts, are worked out here after reading.
 */
#include "registers/stock/logic/ResumoProduto.h"

#include "core/Mapeamento.h"
#include "core/Sql.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace ResumoProduto {
namespace {

// The exit lines of one product: the company's documents printed "NF".
const QString DeSaidas = QStringLiteral(
    " FROM ITENS I JOIN ORCAMENTO O ON O.CODORCAMENTO = I.COD_ITE_OR"
    " WHERE I.COD_ITEM = ? AND O.CODEMPRESA = ? AND O.IMPRESSAO = 'NF' AND O.DATA BETWEEN ? AND ?");

// The entry lines of one product: the company's notes whose STATUS is "ENTRADA".
const QString DeEntradas = QStringLiteral(
    " FROM ITENS_ENTRADA IE JOIN ENTRADAMERCADORIA EM ON EM.CODENTRADA = IE.COD_ITE_EN"
    " WHERE IE.COD_ITEM = ? AND EM.CODEMPRESA = ? AND EM.STATUS = 'ENTRADA' AND EM.DATA BETWEEN ? AND ?");

// Closed documents of the company in the period, with their lines. The
// product is joined on "I.COD_ITEM + 0" so that the engine walks the
// period's documents (date index) and reaches the products by their key,
// instead of reading every product and every line of each.
const QString DeVendasFechadas = QStringLiteral(
    " FROM ORCAMENTO O JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO"
    " JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM + 0");
// Takes the company, then the two dates. BETWEEN includes both ends, so documents dated on the
// first and last day count.
const QString CondicaoFechadas = QStringLiteral(
    " WHERE O.CODEMPRESA = ? AND O.DATA BETWEEN ? AND ? AND O.IMPRESSAO = 'NF' AND O.QUITADO = 'S'");
// The same condition for every company: it has one mark fewer, so it goes with a list of the two
// dates only. A change to what counts as closed has to be made in both texts.
const QString CondicaoFechadasTodas =
    QStringLiteral(" WHERE O.DATA BETWEEN ? AND ? AND O.IMPRESSAO = 'NF' AND O.QUITADO = 'S'");

// The values for statements whose marks run product, company, start, end. Binding is by position,
// so reordering this list or the conditions alone would compare the wrong columns.
QVariantList periodo(int produto, int empresa, const QDate &inicio, const QDate &fim)
{
    return {produto, empresa, inicio, fim};
}

// The movement's sums and stock row, by the names the statements give them.
const Mapeamento::Coluna<Movimento> ColunasMovimento[] = {
    {"QUANTIDADE_ENTRADA", &Movimento::quantidadeEntrada},
    {"VALOR_ENTRADA", &Movimento::valorEntrada},
    {"QUANTIDADE_SAIDA", &Movimento::quantidadeSaida},
    {"VALOR_SAIDA", &Movimento::valorSaida},
    {"EST_QUANTIDADE", &Movimento::estoqueAtual},
    {"EST_DATA_ENTRADA", &Movimento::ultimaEntrada},
};

// The stock quantity is rounded to whole units, so it is read apart.
const Mapeamento::Coluna<NuncaVendido> ColunasNuncaVendido[] = {
    {"CODPRODUTO", &NuncaVendido::produto},
    {"CODBARRAS", &NuncaVendido::codigoBarras},
    {"DESCRICAO", &NuncaVendido::descricao},
    {"EST_DATA_ENTRADA", &NuncaVendido::dataEntrada},
};

// The members diferenca and percentual have no column here; curvaAbc computes them from valor,
// custo and the grand total.
const Mapeamento::Coluna<LinhaAbc> ColunasAbc[] = {
    {"COD_ITEM", &LinhaAbc::produto},   {"CODBARRAS", &LinhaAbc::codigoBarras}, {"DESCRICAO", &LinhaAbc::descricao},
    {"QUANTIDADE", &LinhaAbc::quantidade}, {"LINHAS", &LinhaAbc::linhas},      {"VALOR", &LinhaAbc::valor},
    {"CUSTO", &LinhaAbc::custo},
};

// A sold line of a closed document with what its sale's discount is spread by.
struct VendaCategoria {
    // Together with descontoVenda this belongs to the whole sale and repeats on each of its lines;
    // quantidade and preco belong to the line.
    double valorInicial = 0;
    double descontoVenda = 0;
    double quantidade = 0;
    double preco = 0;
};
// Read from the same row as ColunasLinhaCategoria: these columns only feed the discount
// calculation, the others go into the result.
const Mapeamento::Coluna<VendaCategoria> ColunasCategoria[] = {
    {"VALORINICIAL", &VendaCategoria::valorInicial},
    {"DESCONTO", &VendaCategoria::descontoVenda},
    {"QUANTIDADE", &VendaCategoria::quantidade},
    {"PRECO_UNI", &VendaCategoria::preco},
};
// The member valores is not mapped, since espalhaDesconto fills it.
const Mapeamento::Coluna<LinhaCategoria> ColunasLinhaCategoria[] = {
    {"CATEGORIA", &LinhaCategoria::categoria},
    {"CTG_PRO_DESCRICAO", &LinhaCategoria::descricao},
    {"CODORCAMENTO", &LinhaCategoria::venda},
};

// The names must match the aliases in totaisCompras letter for letter, TOTALINICAL included.
const Mapeamento::Coluna<TotaisCompras> ColunasTotaisCompras[] = {
    {"TOTALINICAL", &TotaisCompras::valorInicial},
    {"TOTALENTRADA", &TotaisCompras::entrada},
    {"TOTALDESC", &TotaisCompras::desconto},
};

} // namespace

// The standard figures: forwards to the overload below with this file's own entry and exit lines.
Movimento movimento(QSqlDatabase db, int produto, int empresa, const QDate &inicio, const QDate &fim)
{
    return movimento(db, produto, empresa, inicio, fim, DeEntradas, DeSaidas);
}

Movimento movimento(QSqlDatabase db, int produto, int empresa, const QDate &inicio, const QDate &fim,
                    const QString &deEntradas, const QString &deSaidas)
{
    Movimento m;
    const QVariantList v = periodo(produto, empresa, inicio, fim);
    // Each statement fills the members of the columns it names.
    const auto le = [&](const QString &sql, const QVariantList &valores) {
        // Reads the first row only. When there is none, m keeps what it had and the caller gets
        // false.
        QSqlQuery q = Sql::consulta(db, sql, valores);
        if (!q.next())
            return false;
        // The current m is passed in as the starting value, so members filled by an earlier
        // statement survive the next one.
        m = Mapeamento::daLinha<Movimento>(ColunasMovimento, q, m);
        return true;
    };
    // A SUM without GROUP BY gives one row even when no line matches, but its value is null then;
    // COALESCE turns it into 0. That is why the result of this call and the next is not checked.
    le(QStringLiteral("SELECT COALESCE(SUM(IE.QUANTIDADE), 0) AS QUANTIDADE_ENTRADA, "
                      "COALESCE(SUM(IE.QUANTIDADE * IE.PRECO_UNI), 0) AS VALOR_ENTRADA")
           + deEntradas,
       v);
    le(QStringLiteral("SELECT COALESCE(SUM(I.QUANTIDADE), 0) AS QUANTIDADE_SAIDA, "
                      "COALESCE(SUM(I.QUANTIDADE * I.PRECO_UNI), 0) AS VALOR_SAIDA")
           + deSaidas,
       v);
    // Here a missing row is possible and is what temEstoque reports; estoqueAtual then stays 0.
    // With several rows for the product and company, the one with the lowest EST_CODIGO is taken,
    // so repeated calls agree.
    m.temEstoque = le(QStringLiteral("SELECT FIRST 1 EST_QUANTIDADE, EST_DATA_ENTRADA FROM ESTOQUE "
                                     "WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = ? ORDER BY EST_CODIGO"),
                      {produto, empresa});
    // Undoes the period's movement: with 10 in stock now, 8 entered and 5 sold, the period began
    // with 10 - 8 + 5 = 7. Without a stock row the same sum starts from 0 and may come out
    // negative.
    m.estoqueAnterior = m.estoqueAtual - m.quantidadeEntrada + m.quantidadeSaida;
    return m;
}

// Only builds the statement. Its conditions repeat those of DeSaidas, so a change to one must
// reach the other or the listed lines stop adding up to the figures of movimento. The left joins
// keep lines whose customer or document type is not found, with those columns null.
Consulta saidas(int produto, int empresa, const QDate &inicio, const QDate &fim)
{
    return {QStringLiteral("SELECT O.CODORCAMENTO AS COD_ITE_OR, O.NUM_DOC, O.DATA, CL.NOME_CLI, O.CODCLIENTE, "
                           "O.CODDOCUMENTO, TD.DESCRICAO AS TRANSACAO, O.STATUS, I.CODBARRAS, I.DESCRICAO, I.UNIDADE, "
                           "I.QUANTIDADE, I.PRECO_UNI, I.QUANTIDADE * I.PRECO_UNI AS VALOR_TOTAL"
                           " FROM ITENS I JOIN ORCAMENTO O ON O.CODORCAMENTO = I.COD_ITE_OR"
                           " LEFT JOIN CLIENTE CL ON CL.COD_CLI = O.CODCLIENTE"
                           " LEFT JOIN TIPODOCUMENTO TD ON TD.CODIGO = O.CODDOCUMENTO"
                           " WHERE I.COD_ITEM = ? AND O.CODEMPRESA = ? AND O.IMPRESSAO = 'NF' AND O.DATA BETWEEN ? AND ?"
                           " ORDER BY O.CODORCAMENTO, I.COD_ID"),
            periodo(produto, empresa, inicio, fim)};
}

// The counterpart of saidas, with the conditions of DeEntradas under the same need to stay in
// step. Supplier and carrier both have a column EMPRESA, so the carrier's is renamed to
// TRANSPORTADORA.
Consulta entradas(int produto, int empresa, const QDate &inicio, const QDate &fim)
{
    return {QStringLiteral("SELECT EM.CODENTRADA, IE.COD_ITE_EN, EM.NUM_DOC, EM.DATA, F.EMPRESA, EM.CFOP, EM.STATUS, "
                           "EM.CODDOCUMENTO, TD.DESCRICAO AS DOC_DESCRICAO, T.EMPRESA AS TRANSPORTADORA, EM.VALORFRETE, "
                           "IE.CODBARRAS, IE.DESCRICAO, IE.UNIDADE, IE.QUANTIDADE, IE.PRECO_UNI, "
                           "IE.QUANTIDADE * IE.PRECO_UNI AS VALOR_TOTAL"
                           " FROM ITENS_ENTRADA IE JOIN ENTRADAMERCADORIA EM ON EM.CODENTRADA = IE.COD_ITE_EN"
                           " LEFT JOIN TBFORNECEDOR F ON F.CONTROLE = EM.CODFORNCEC"
                           " LEFT JOIN TIPODOCUMENTO TD ON TD.CODIGO = EM.CODDOCUMENTO"
                           " LEFT JOIN TRANSPORTADORA T ON T.CONTROLE = EM.CODTRANSPORT"
                           " WHERE IE.COD_ITEM = ? AND EM.CODEMPRESA = ? AND EM.STATUS = 'ENTRADA' AND EM.DATA BETWEEN ? AND ?"
                           " ORDER BY EM.CODENTRADA, IE.COD_ID"),
            periodo(produto, empresa, inicio, fim)};
}

Consulta vendasPorProduto(int empresa, const QDate &inicio, const QDate &fim)
{
    // The company is bound twice: first for the stock join, then for the documents. The stock
    // condition sits in ON, not in WHERE, so a sold product without a stock row still appears,
    // with a null quantity.
    return {QStringLiteral("SELECT P.CODPRODUTO, P.CODBARRAS, P.DESCRICAO, E.EST_QUANTIDADE, I.UNIDADE, I.PRECO_UNI, "
                           "I.QUANTIDADE, I.QUANTIDADE * I.PRECO_UNI AS VALOR_TOTAL, O.CODORCAMENTO AS COD_ITE_OR, O.DATA"
                           " FROM ORCAMENTO O JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO"
                           " JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM + 0"
                           " LEFT JOIN ESTOQUE E ON E.EST_CODIGO_PRO = P.CODPRODUTO AND E.EST_CODFILIAL = ?"
                           " WHERE O.CODEMPRESA = ? AND O.DATA BETWEEN ? AND ?"
                           " ORDER BY P.CODBARRAS, P.CODPRODUTO, O.CODORCAMENTO, I.COD_ID"),
            {empresa, empresa, inicio, fim}};
}

std::vector<NuncaVendido> nuncaVendidos(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim)
{
    // The products sold in the period (walked from the period's documents),
    // then every product with its stock row, kept when not among them: one
    // pass over each, where a per-product lookup of the lines would read
    // every line of every product.
    QSet<int> vendidos;
    {
        // The inner block ends this query before the next one opens; only the set of codes is
        // kept. No document status is tested, so a line in any kind of document counts as sold.
        QSqlQuery q = Sql::consulta(db,
                                    QStringLiteral("SELECT DISTINCT I.COD_ITEM FROM ORCAMENTO O"
                                                   " JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO"
                                                   " WHERE O.CODEMPRESA = ? AND O.DATA BETWEEN ? AND ?"),
                                    {empresa, inicio, fim});
        while (q.next())
            vendidos.insert(q.value(0).toInt());
    }
    QSqlQuery q = Sql::consulta(
        db,
        QStringLiteral("SELECT P.CODPRODUTO, P.CODBARRAS, P.DESCRICAO, E.EST_QUANTIDADE, E.EST_DATA_ENTRADA"
                       " FROM PRODUTOS P"
                       " LEFT JOIN ESTOQUE E ON E.EST_CODIGO_PRO = P.CODPRODUTO AND E.EST_CODFILIAL = ?"
                       " ORDER BY P.CODBARRAS, P.CODPRODUTO"),
        {empresa});
    std::vector<NuncaVendido> r;
    const Mapeamento::Leitor<NuncaVendido> le(ColunasNuncaVendido, q);
    // The position is looked up once, before the loop, instead of by name on every row.
    const int quantidade = q.record().indexOf(QStringLiteral("EST_QUANTIDADE"));
    while (q.next()) {
        NuncaVendido n = le(q);
        if (vendidos.contains(n.produto))
            continue;
        // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. A null quantity, from a
        // product without a stock row, reads as 0.
        n.quantidade = int(std::lround(q.value(quantidade).toDouble()));
        r.push_back(std::move(n));
    }
    return r;
}

// The condition and the value list are chosen by the same test and must stay paired: two values
// for TodasEmpresas, three for a single company. It carries no ORDER BY, as curvaAbc nests it as a
// subquery and sorts afterwards.
Consulta somasAbc(int empresa, const QDate &inicio, const QDate &fim)
{
    return {QStringLiteral("SELECT I.COD_ITEM, SUM(I.QUANTIDADE) AS QUANTIDADE, COUNT(*) AS LINHAS, "
                           "SUM(I.QUANTIDADE * I.PRECO_UNI) AS VALOR, SUM(I.QUANTIDADE * I.CUSTO_UNI) AS CUSTO"
                           " FROM ORCAMENTO O JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO")
                + (empresa == TodasEmpresas ? CondicaoFechadasTodas : CondicaoFechadas)
                + QStringLiteral(" GROUP BY I.COD_ITEM"),
            empresa == TodasEmpresas ? QVariantList{inicio, fim} : QVariantList{empresa, inicio, fim}};
}

std::vector<LinhaAbc> curvaAbc(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim, OrdemAbc ordem)
{
    // The sums per product first, then the product's bar code and name by
    // its key: one row per product code, so two products with one bar code
    // are two rows.
    const Consulta c = somasAbc(empresa, inicio, fim);
    // The outer text adds no marks of its own, so the values of the inner statement serve
    // unchanged. The inner join drops sums whose product is no longer registered, and they do not
    // enter the total either.
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT A.COD_ITEM, P.CODBARRAS, P.DESCRICAO, A.QUANTIDADE, A.LINHAS, "
                                               "A.VALOR, A.CUSTO FROM (")
                                    + c.sql + QStringLiteral(") A JOIN PRODUTOS P ON P.CODPRODUTO = A.COD_ITEM"),
                                c.valores);
    std::vector<LinhaAbc> r;
    double total = 0;
    const Mapeamento::Leitor<LinhaAbc> le(ColunasAbc, q);
    while (q.next()) {
        LinhaAbc l = le(q);
        l.diferenca = l.valor - l.custo;
        total += l.valor;
        r.push_back(std::move(l));
    }
    // A second pass, because the total is known only after the last row: values of 30 and 90 give
    // 25 and 75 percent. A total of 0 gives 0 for every row instead of a division by zero.
    for (LinhaAbc &l : r)
        l.percentual = total != 0 ? l.valor / total * 100.0 : 0.0;
    ordena(r, ordem);
    return r;
}

// Sorts in place. std::sort does not keep the order of equal elements, so each comparison ends
// with the product code, which makes ties come out the same way every time. The order Totais reads
// percentual, so that must be filled in beforehand.
void ordena(std::vector<LinhaAbc> &linhas, OrdemAbc ordem)
{
    auto porProduto = [](const LinhaAbc &a, const LinhaAbc &b) { return a.produto < b.produto; };
    switch (ordem) {
    case OrdemAbc::Totais:
        std::sort(linhas.begin(), linhas.end(), [&](const LinhaAbc &a, const LinhaAbc &b) {
            return a.percentual != b.percentual ? a.percentual > b.percentual : porProduto(a, b);
        });
        break;
    case OrdemAbc::Codigo:
        std::sort(linhas.begin(), linhas.end(), [&](const LinhaAbc &a, const LinhaAbc &b) {
            return a.codigoBarras != b.codigoBarras ? a.codigoBarras < b.codigoBarras : porProduto(a, b);
        });
        break;
    case OrdemAbc::Descricao:
        std::sort(linhas.begin(), linhas.end(), [&](const LinhaAbc &a, const LinhaAbc &b) {
            if (a.descricao != b.descricao)
                return a.descricao < b.descricao;
            return a.codigoBarras != b.codigoBarras ? a.codigoBarras < b.codigoBarras : porProduto(a, b);
        });
        break;
    case OrdemAbc::Rotatividade:
        std::sort(linhas.begin(), linhas.end(), [&](const LinhaAbc &a, const LinhaAbc &b) {
            return a.quantidade != b.quantidade ? a.quantidade > b.quantidade : porProduto(a, b);
        });
        break;
    }
}

QString tituloAbc(OrdemAbc ordem)
{
    switch (ordem) {
    case OrdemAbc::Totais:
        return QStringLiteral("Relatório de Produtos MAIS Vendidos em Ordem de Vendas");
    case OrdemAbc::Codigo:
        return QStringLiteral("Relatório de Produtos MAIS Vendidos em Ordem de Código");
    case OrdemAbc::Descricao:
        return QStringLiteral("Relatório de Produtos MAIS Vendidos em Ordem de Descrição ");
    case OrdemAbc::Rotatividade:
        return QStringLiteral("Relatório de Produtos MAIS Vendidos em Ordem de Rotatividade ");
    }
    // Reached only with a value outside the enumerators; the title is empty then.
    return {};
}

// Each line bears the discount in proportion to its value. For a sale of 200 with a discount of
// 20, a line of 2 x 50 has total 100, factor 1 - 20 / 200 = 0.9, liquido 90 and desconto 10.
Desconto espalhaDesconto(double valorInicial, double descontoVenda, double quantidade, double preco)
{
    Desconto d;
    // Written as a negation so that a NaN is turned away as well as zero and negatives; it also
    // guards the division below.
    if (!(valorInicial > 0))
        return d;
    const double bruto = quantidade * preco;
    d.total = bruto;
    d.liquido = bruto;
    if (descontoVenda > 0) {
        const double fator = 1.0 - descontoVenda / valorInicial;
        // A discount equal to or above the sale's value gives a factor of 0 or less; the line then
        // keeps its gross value with no discount.
        if (fator > 0) {
            d.liquido = bruto * fator;
            d.desconto = d.total - d.liquido;
        }
    }
    return d;
}

std::vector<LinhaCategoria> vendasPorCategoria(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim)
{
    // ORDER BY 1 means the first selected column, the category with null already turned into 0, so
    // a column added in front of it would change the order. The left join keeps products without a
    // category, with a null description.
    QSqlQuery q = Sql::consulta(
        db,
        QStringLiteral("SELECT COALESCE(P.CODCATEGORIA, 0) AS CATEGORIA, CP.CTG_PRO_DESCRICAO, O.CODORCAMENTO, O.VALORINICIAL, "
                       "O.DESCONTO, I.QUANTIDADE, I.PRECO_UNI")
            + DeVendasFechadas + QStringLiteral(" LEFT JOIN CATEG_PRODUTO CP ON CP.CTG_PRO_CODIGO = P.CODCATEGORIA")
            + CondicaoFechadas + QStringLiteral(" ORDER BY 1, O.CODORCAMENTO, I.COD_ID"),
        {empresa, inicio, fim});
    std::vector<LinhaCategoria> r;
    const Mapeamento::Leitor<LinhaCategoria> leLinha(ColunasLinhaCategoria, q);
    const Mapeamento::Leitor<VendaCategoria> leVenda(ColunasCategoria, q);
    while (q.next()) {
        const VendaCategoria v = leVenda(q);
        LinhaCategoria l = leLinha(q);
        l.valores = espalhaDesconto(v.valorInicial, v.descontoVenda, v.quantidade, v.preco);
        r.push_back(std::move(l));
    }
    return r;
}

// Checks the filter before any text is joined. For example, "AND EN.DATA BETWEEN ? AND ?" with a
// single value has two marks against one and throws.
QString deCompras(const SelecaoCompras &selecao)
{
    // Values are bound, never pasted: a filter with a quoted literal or a
    // second statement is refused.
    if (selecao.filtro.contains(QLatin1Char('\'')) || selecao.filtro.contains(QLatin1Char(';'))
        || selecao.filtro.count(QLatin1Char('?')) != selecao.valores.size())
        throw DbError(QStringLiteral("Filtro do relatório de compras inválido."));
    // The condition 1 = 1 lets every filter piece begin with AND and leaves an empty filter valid,
    // which selects all notes.
    return QStringLiteral(" FROM ENTRADAMERCADORIA EN LEFT JOIN TBFORNECEDOR F ON F.CONTROLE = EN.CODFORNCEC WHERE 1 = 1 ")
        + selecao.filtro;
}

// Kept apart from deCompras because the sums take no order. Date and supplier ties fall back to
// the note code; Codigo leaves the switch for the final return, which also covers an unknown
// value.
QString ordemCompras(SelecaoCompras::Ordem ordem)
{
    switch (ordem) {
    case SelecaoCompras::Ordem::Data:
        return QStringLiteral(" ORDER BY EN.DATA, EN.CODENTRADA");
    case SelecaoCompras::Ordem::Fornecedor:
        return QStringLiteral(" ORDER BY F.EMPRESA, EN.CODENTRADA");
    case SelecaoCompras::Ordem::Codigo:
        break;
    }
    return QStringLiteral(" ORDER BY EN.CODENTRADA");
}

// Uses the text and values of the same selection as the listing, in one row of sums; with no notes
// COALESCE makes them 0. An invalid filter throws from deCompras before the statement runs.
TotaisCompras totaisCompras(QSqlDatabase db, const SelecaoCompras &selecao)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT COALESCE(SUM(EN.VALORINICIAL), 0) AS TOTALINICAL, "
                                               "COALESCE(SUM(EN.ENTRADA), 0) AS TOTALENTRADA, "
                                               "COALESCE(SUM(EN.DESCONTO), 0) AS TOTALDESC")
                                    + deCompras(selecao),
                                selecao.valores);
    return q.next() ? Mapeamento::daLinha<TotaisCompras>(ColunasTotaisCompras, q) : TotaisCompras();
}

} // namespace ResumoProduto
