/*
 * Builds the SQL behind the product listings and label sheets and works out the money amounts of a
 * listed row. Both consulta overloads end in monta, which appends conditions and bound values side
 * by side and finishes with the ORDER BY; they differ in whether the caller picks grouping and
 * columns or the report kind decides both through agrupamento and camposDoTipo. Nothing here runs
 * that statement: the caller gets text and values in a Consulta. The amounts of calcula are
 * computed from a row's values, not in SQL. Only preencheCamposVazios writes to the database,
 * giving products the category and supplier codes that monta's WHERE demands.
 */
#include "registers/products/logic/RelatorioProdutos.h"

#include "core/Sql.h"

#include <cmath>

namespace RelatorioProdutos {

// Has to agree with camposDoTipo: a kind grouped by category here must read CP.CTG_PRO_CODIGO and
// CP.CTG_PRO_DESCRICAO there, and the one grouped by supplier must read F.CONTROLE and F.EMPRESA.
// A kind not named here is ungrouped.
Agrupamento agrupamento(Tipo tipo)
{
    switch (tipo) {
    case Tipo::PorCategoria:
    case Tipo::InventarioCategoria:
    case Tipo::Validade:
    case Tipo::Fiscal:
        return Agrupamento::Categoria;
    case Tipo::PorFornecedor:
        return Agrupamento::Fornecedor;
    default:
        return Agrupamento::Nenhum;
    }
}

// Label kinds are named one by one, so a new one counts as a listing until it is added here.
bool ehEtiqueta(Tipo tipo)
{
    return tipo == Tipo::EtiquetaVarejo || tipo == Tipo::EtiquetaA4 || tipo == Tipo::EtiquetaArgoxBijoux
        || tipo == Tipo::EtiquetaPrecos || tipo == Tipo::EtiquetaRoupas;
}

Ordenacao ordenacaoPadrao(Tipo tipo)
{
    // The category groups and the labels reach the default. For a grouped kind the category name
    // in that ordering is redundant, and monta reduces it to the product's description; the
    // supplier kind with FornecedorProduto works the same way.
    switch (tipo) {
    case Tipo::MargemBruta:
    case Tipo::Inventario:
    case Tipo::Geral:
    case Tipo::TabelaPreco:
    case Tipo::SimplesConferencia:
        return Ordenacao::Produto;
    case Tipo::PorFornecedor:
        return Ordenacao::FornecedorProduto;
    case Tipo::MajoraPreco:
        return Ordenacao::CategoriaProduto; // leaves the choice as it was on the screen
    default:
        return Ordenacao::CategoriaProduto;
    }
}

namespace {

// The ordering's columns, after the group's key when there is one.
QString colunasDaOrdem(Ordenacao o)
{
    // There is no default case, so a compiler that checks enum switches can point out an Ordenacao
    // left without columns. The names rely on the aliases P, CP and F given in monta's FROM.
    switch (o) {
    case Ordenacao::CategoriaProduto:
        return QStringLiteral("CP.CTG_PRO_DESCRICAO, P.DESCRICAO");
    case Ordenacao::FornecedorProduto:
        return QStringLiteral("F.EMPRESA, P.DESCRICAO");
    case Ordenacao::Produto:
        return QStringLiteral("P.DESCRICAO");
    case Ordenacao::CodigoBarras:
        return QStringLiteral("P.CODBARRAS");
    case Ordenacao::CodigoProduto:
        return QStringLiteral("P.CODPRODUTO");
    case Ordenacao::Localizacao:
        return QStringLiteral("P.LOCALIZACAO");
    }
    // Reached only with a value outside the enumerators; the product's name then gives a valid
    // ORDER BY.
    return QStringLiteral("P.DESCRICAO");
}

// The column list of `colunas`.
QString selecaoRelatorio(Colunas colunas)
{
    // P.* takes in any column later added to PRODUTOS, while the stock, category and supplier
    // columns are listed one by one and a new one has to be added by hand.
    return colunas == Colunas::Grade
        ? QStringLiteral("P.CODBARRAS, E.EST_CODIGO, P.DESCRICAO, E.EST_QUANTIDADE, E.EST_DATA_ALTERACAO, "
                         "P.PRECOVENDA, P.PRECOATACADO")
        : QStringLiteral("P.*, E.EST_CODIGO, E.EST_CODIGO_PRO, E.EST_CODFILIAL, E.EST_QUANTIDADE, "
                         "E.EST_DATA_ALTERACAO, E.EST_DATA_VENDA, E.EST_DATA_ENTRADA, E.EST_DATA_DEVOLUCAO, "
                         "CP.CTG_PRO_CODIGO, CP.CTG_PRO_DESCRICAO, F.CONTROLE, F.EMPRESA, F.FANTASIA, F.ENDERECO, "
                         "F.BAIRRO, F.CIDADE, F.ESTADO");
}

// The statement with `colunas` (a column list) as what it reads; the rest
// is the same whatever is read.
Consulta monta(const Filtros &f, int empresa, Ordenacao ordenacao, Agrupamento agrupamento, const QString &colunas)
{
    // The placeholders are positional, so the values must enter c.valores in the order in which
    // their question marks enter c.sql. With category 5 and a validity range set, the list ends up
    // as company, 5, first date, second date.
    Consulta c;
    c.sql = QStringLiteral("SELECT ") + colunas + QLatin1Char(' ');
    // The products lead the join (outer joins keep that order) so that an
    // ordering on PRODUTOS is read straight from its index and the first
    // rows come at once; the WHERE keeps only products with a stock row of
    // the company, a category and a supplier, as inner joins would.
    c.sql += QStringLiteral(
        "FROM PRODUTOS P "
        "LEFT JOIN ESTOQUE E ON E.EST_CODIGO_PRO = P.CODPRODUTO "
        "LEFT JOIN CATEG_PRODUTO CP ON CP.CTG_PRO_CODIGO = P.CODCATEGORIA "
        "LEFT JOIN TBFORNECEDOR F ON F.CONTROLE = P.CODFORNECEDOR "
        "WHERE E.EST_CODFILIAL = ? AND CP.CTG_PRO_CODIGO IS NOT NULL AND F.CONTROLE IS NOT NULL");
    // The company belongs to the first placeholder, the one in the WHERE above, so it goes in
    // before any filter.
    c.valores << empresa;
    // Adds one piece of SQL together with its single value, which keeps the two lists in step. A
    // piece passed here must hold exactly one question mark; conditions without a value go
    // straight to c.sql.
    const auto e = [&c](const QString &peca, const QVariant &valor) {
        c.sql += peca;
        c.valores << valor;
    };
    // This condition has no placeholder, so the company stays the only bound value. A product with
    // minimum 10 is listed at stock 10 or 3 but not at 11, and one with minimum 0 is left out
    // whatever its stock.
    if (f.minimo) {
        c.sql += QStringLiteral(" AND P.ESTOQUEMIN > 0 AND E.EST_QUANTIDADE <= P.ESTOQUEMIN");
    } else {
        // What counts from here on is whether the optional holds something, not what it holds: a
        // supplier set to 0 still adds its condition with 0 bound. The conditions are joined by
        // AND, so each one narrows the list further.
        if (f.produto)
            e(QStringLiteral(" AND P.DESCRICAO STARTING WITH ?"), *f.produto);
        if (f.fornecedor)
            e(QStringLiteral(" AND P.CODFORNECEDOR = ?"), *f.fornecedor);
        if (f.categoria)
            e(QStringLiteral(" AND P.CODCATEGORIA = ?"), *f.categoria);
        if (f.subcategoria)
            e(QStringLiteral(" AND P.COD_SUBCATEGORIA = ?"), *f.subcategoria);
        if (f.marca)
            e(QStringLiteral(" AND P.CODMARCA = ?"), *f.marca);
        if (f.cor)
            e(QStringLiteral(" AND P.CODCOR = ?"), *f.cor);
        if (f.codigoProduto)
            e(QStringLiteral(" AND P.CODPRODUTO = ?"), *f.codigoProduto);
        if (f.codigoBarras)
            e(QStringLiteral(" AND P.CODBARRAS = ?"), *f.codigoBarras);
        // BETWEEN takes in both end dates, and a range whose first date is after the second
        // matches nothing. The condition is added in two pieces because the helper binds one value
        // per call; the first date must go in first.
        if (f.validade) {
            e(QStringLiteral(" AND P.VALIDADE BETWEEN ?"), f.validade->first);
            e(QStringLiteral(" AND ?"), f.validade->second);
        }
        if (f.alteracao) {
            e(QStringLiteral(" AND E.EST_DATA_ALTERACAO BETWEEN ?"), f.alteracao->first);
            e(QStringLiteral(" AND ?"), f.alteracao->second);
        }
        // f.quantidade is read only in the Igual case; with the other stock filters its value has
        // no effect.
        switch (f.estoque) {
        case FiltroEstoque::Nenhum:
            break;
        case FiltroEstoque::Saldo:
            c.sql += QStringLiteral(" AND E.EST_QUANTIDADE > 0");
            break;
        case FiltroEstoque::Negativo:
            c.sql += QStringLiteral(" AND E.EST_QUANTIDADE < 0");
            break;
        case FiltroEstoque::Zero:
            c.sql += QStringLiteral(" AND E.EST_QUANTIDADE = 0");
            break;
        case FiltroEstoque::Igual:
            e(QStringLiteral(" AND E.EST_QUANTIDADE = ?"), f.quantidade);
            break;
        }
    }
    // Grouped listings take the group's key from the product's own column
    // (the same value as the category's code or the supplier's) and, inside
    // a group, the category's or supplier's name is one and the same: the
    // whole ordering then lies on PRODUTOS, whose index on (key, name) hands
    // the rows over in order, so the first page shows without sorting the
    // whole join first.
    const QString ordem = colunasDaOrdem(ordenacao);
    // Rows of a group have to come out together, so the key leads and the chosen ordering applies
    // within it. Category with CategoriaProduto gives P.CODCATEGORIA, P.DESCRICAO; category with
    // FornecedorProduto gives P.CODCATEGORIA, F.EMPRESA, P.DESCRICAO. The groups therefore follow
    // the order of their codes, not of their names.
    switch (agrupamento) {
    case Agrupamento::Nenhum:
        c.sql += QStringLiteral(" ORDER BY ") + ordem;
        break;
    case Agrupamento::Categoria:
        c.sql += QStringLiteral(" ORDER BY P.CODCATEGORIA, ")
            + (ordenacao == Ordenacao::CategoriaProduto ? QStringLiteral("P.DESCRICAO") : ordem);
        break;
    case Agrupamento::Fornecedor:
        c.sql += QStringLiteral(" ORDER BY P.CODFORNECEDOR, ")
            + (ordenacao == Ordenacao::FornecedorProduto ? QStringLiteral("P.DESCRICAO") : ordem);
        break;
    }
    return c;
}

} // namespace

// The choice of columns changes only the SELECT list; the rows and their order are the same for
// Todas and Grade.
Consulta consulta(const Filtros &f, int empresa, Ordenacao ordenacao, Agrupamento agrupamento, Colunas colunas)
{
    return monta(f, empresa, ordenacao, agrupamento, selecaoRelatorio(colunas));
}

// A field missing from a kind's list is missing from its result set, so a report that starts using
// another column needs it added here. Among the kinds with a list of their own, only those that
// append calculados read P.PRECOCUSTO, which calcula needs for profit and cost totals.
QStringList camposDoTipo(Tipo tipo)
{
    // Every kind sums the stock (EST_QUANTIDADE); the amounts worked out
    // per product (cost x stock, price x stock, profit) read the sale price,
    // the cost and the stock. The grouped kinds read their group's key and
    // the name in its header.
    const QStringList calculados = {QStringLiteral("P.PRECOVENDA"), QStringLiteral("P.PRECOCUSTO"),
                                    QStringLiteral("E.EST_QUANTIDADE")};
    const QStringList categoria = {QStringLiteral("CP.CTG_PRO_CODIGO"), QStringLiteral("CP.CTG_PRO_DESCRICAO")};
    switch (tipo) {
    case Tipo::MargemBruta:
        // QStringList is spelled out because a bare braced list cannot be an operand of +.
        return QStringList{QStringLiteral("P.CODBARRAS"), QStringLiteral("P.DESCRICAO"), QStringLiteral("P.MARLUCRO")}
            + calculados;
    case Tipo::PorCategoria:
        return QStringList{QStringLiteral("P.CODBARRAS"), QStringLiteral("P.DESCRICAO"), QStringLiteral("P.MARLUCRO")}
            + calculados + categoria;
    case Tipo::InventarioCategoria:
        return QStringList{QStringLiteral("P.CODBARRAS"), QStringLiteral("P.DESCRICAO")} + calculados + categoria;
    case Tipo::Inventario:
        return QStringList{QStringLiteral("P.CODPRODUTO"), QStringLiteral("P.CODBARRAS"), QStringLiteral("P.DESCRICAO"),
                           QStringLiteral("P.UNIDADE")}
            + calculados;
    case Tipo::PorFornecedor:
        return {QStringLiteral("P.CODBARRAS"),    QStringLiteral("P.DESCRICAO"),        QStringLiteral("P.UNIDADE"),
                QStringLiteral("E.EST_QUANTIDADE"), QStringLiteral("CP.CTG_PRO_DESCRICAO"), QStringLiteral("P.LOCALIZACAO"),
                QStringLiteral("P.LARGURA"),      QStringLiteral("P.PRECOVENDA"),       QStringLiteral("P.PRECOATACADO"),
                QStringLiteral("F.CONTROLE"),     QStringLiteral("F.EMPRESA")};
    case Tipo::Validade:
        return QStringList{QStringLiteral("P.CODBARRAS"), QStringLiteral("P.DESCRICAO"), QStringLiteral("P.PRECOVENDA"),
                           QStringLiteral("P.VALIDADE"), QStringLiteral("E.EST_QUANTIDADE")}
            + categoria;
    case Tipo::Fiscal:
        return QStringList{QStringLiteral("P.CODBARRAS"),   QStringLiteral("P.DESCRICAO"),
                           QStringLiteral("P.CREDITO_ICMS"), QStringLiteral("P.PRECOVENDA"),
                           QStringLiteral("P.IPI_S_PRECOCOMPRA"), QStringLiteral("P.ALIQUOTA"),
                           QStringLiteral("E.EST_QUANTIDADE")}
            + categoria;
    case Tipo::Geral: // the price, or "N.Original" (PARCELA) in its place
        return {QStringLiteral("P.CODBARRAS"),       QStringLiteral("P.DESCRICAO"),   QStringLiteral("P.UNIDADE"),
                QStringLiteral("E.EST_QUANTIDADE"),  QStringLiteral("CP.CTG_PRO_DESCRICAO"), QStringLiteral("P.ALIQUOTA"),
                QStringLiteral("P.FABRICANTE"),      QStringLiteral("F.EMPRESA"),     QStringLiteral("P.LOCALIZACAO"),
                QStringLiteral("P.PARCELA"),         QStringLiteral("P.PRECOVENDA")};
    case Tipo::SimplesConferencia:
        return {QStringLiteral("P.CODPRODUTO"), QStringLiteral("P.CODBARRAS"), QStringLiteral("P.DESCRICAO"),
                QStringLiteral("P.UNIDADE"),    QStringLiteral("P.LARGURA"),   QStringLiteral("P.PARCELA"),
                QStringLiteral("E.EST_QUANTIDADE"), QStringLiteral("P.ESTOQUEMIN")};
    case Tipo::TabelaPreco:
        return {QStringLiteral("P.CODBARRAS"), QStringLiteral("P.DESCRICAO"), QStringLiteral("P.UNIDADE"),
                QStringLiteral("P.PRECOVENDA"), QStringLiteral("E.EST_QUANTIDADE")};
    case Tipo::EtiquetaVarejo:
        // This label reads P.PRECOATACADO and not P.PRECOVENDA.
        return {QStringLiteral("P.DESCRICAO"), QStringLiteral("P.PRECOATACADO"), QStringLiteral("P.CODFORNECEDOR"),
                QStringLiteral("P.CODBARRAS")};
    case Tipo::EtiquetaA4:
        return {QStringLiteral("P.DESCRICAO"), QStringLiteral("P.PRECOVENDA"), QStringLiteral("P.PRECOATACADO"),
                QStringLiteral("P.CODBARRAS")};
    case Tipo::EtiquetaArgoxBijoux:
        // The description is not read, yet the statement can still be ordered by it: a sort column
        // need not be in the SELECT list.
        return {QStringLiteral("P.PRECOVENDA"), QStringLiteral("P.CODBARRAS")};
    case Tipo::EtiquetaPrecos:
    case Tipo::EtiquetaRoupas:
        return {QStringLiteral("P.CODBARRAS"), QStringLiteral("P.DESCRICAO"), QStringLiteral("P.PRECOVENDA")};
    // Leaves the switch for the empty list below, which the consulta overload for kinds takes as a
    // request for all the columns. A new kind without a case would end there too.
    case Tipo::MajoraPreco:
        break;
    }
    return {};
}

Consulta consulta(const Filtros &f, int empresa, Ordenacao ordenacao, Tipo tipo)
{
    // The empty list has to be caught before the join, since joining it would leave nothing
    // between SELECT and FROM. The grouping comes from the kind, so the caller cannot ask for one
    // that the columns read do not support.
    const QStringList campos = camposDoTipo(tipo);
    return monta(f, empresa, ordenacao, agrupamento(tipo),
                 campos.isEmpty() ? selecaoRelatorio(Colunas::Todas) : campos.join(QStringLiteral(", ")));
}

double moeda(double valor)
{
    // Scales, rounds to a whole number with halves going away from zero, and scales back: 1.23456
    // becomes 12345.6, then 12346, then 1.2346.
    return std::round(valor * 10000.0) / 10000.0;
}

// A null or non-numeric value counts as 0. With sale price 10.50, cost 7.25 and stock 3, the
// profit is 3.25, the profit on the stock 9.75, the stock at sale price 31.50 and at cost 21.75.
// Negative stock turns the sign of the three amounts multiplied by it.
Calculados calcula(const QVariant &precoVenda, const QVariant &precoCusto, const QVariant &quantidade)
{
    const double venda = precoVenda.toDouble();
    const double custo = precoCusto.toDouble();
    const double qtd = quantidade.toDouble();
    Calculados c;
    // Prices are rounded before the subtraction and the profit again before it is multiplied,
    // whereas the two totals below round only their product. The figures can thus differ in the
    // last decimals: sale price 1.00004, cost 0 and stock 10 give a lucroQtd of 10.0000 but a
    // qtdPrecoVenda of 10.0004.
    c.lucro = moeda(moeda(venda) - moeda(custo));
    c.lucroQtd = moeda(c.lucro * moeda(qtd));
    c.qtdPrecoVenda = moeda(venda * qtd);
    c.qtdPrecoCusto = moeda(custo * qtd);
    return c;
}

Preenchidos preencheCamposVazios(Transaction &tx)
{
    // Each row is inserted only when the lookup finds none, so running the fill again adds no
    // second one. Just the code is given; the other columns get whatever the table supplies by
    // default.
    for (const int codigo : {0, 1}) {
        if (!Sql::valor(tx, QStringLiteral("SELECT 1 FROM CATEG_PRODUTO WHERE CTG_PRO_CODIGO = ?"), {codigo}).isValid())
            Sql::executa(tx, QStringLiteral("INSERT INTO CATEG_PRODUTO (CTG_PRO_CODIGO) VALUES (?)"), {codigo});
    }
    if (!Sql::valor(tx, QStringLiteral("SELECT 1 FROM TBFORNECEDOR WHERE CONTROLE = 0")).isValid())
        Sql::executa(tx, QStringLiteral("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO) VALUES (0, '0')"));
    Preenchidos p;
    // Code 0 is replaced as well as null, so both end up in category 1 and both are counted.
    p.categorias = Sql::executa(tx, QStringLiteral("UPDATE PRODUTOS SET CODCATEGORIA = 1 "
                                                   "WHERE CODCATEGORIA = 0 OR CODCATEGORIA IS NULL"))
                       .numRowsAffected();
    // Only null is replaced here: 0 is the target itself, so products already at supplier 0 are
    // neither touched nor counted.
    p.fornecedores =
        Sql::executa(tx, QStringLiteral("UPDATE PRODUTOS SET CODFORNECEDOR = 0 WHERE CODFORNECEDOR IS NULL"))
            .numRowsAffected();
    return p;
}

} // namespace RelatorioProdutos
