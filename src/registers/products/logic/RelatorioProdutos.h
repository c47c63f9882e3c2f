#pragma once
// The product listings and labels: the filters of the report screen turned
// into one statement with bound values, the orderings and groupings of the
// report kinds, the computed amounts of each listed product, and the fill
// of missing categories and suppliers.
//
// A product is listed only when it has a stock row of the company, an
// existing category and an existing supplier (the statement joins the four
// tables).
#include "core/Transaction.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <utility>

namespace RelatorioProdutos {

// The stock filters exclude each other.
enum class FiltroEstoque {
    Nenhum,
    Saldo,    // stock above 0
    Negativo, // below 0
    Zero,     // equal to 0
    Igual,    // equal to `Filtros::quantidade`
};

// Each filter applies only when set.
struct Filtros {
    std::optional<QString> produto; // description starts with the text
    std::optional<int> fornecedor;
    std::optional<int> categoria;
    std::optional<int> subcategoria;
    std::optional<int> marca;
    std::optional<int> cor;
    std::optional<int> codigoProduto;
    std::optional<QString> codigoBarras;
    std::optional<std::pair<QDate, QDate>> validade;  // PRODUTOS.VALIDADE between
    std::optional<std::pair<QDate, QDate>> alteracao; // ESTOQUE.EST_DATA_ALTERACAO between
    FiltroEstoque estoque = FiltroEstoque::Nenhum;
    double quantidade = 0;
    // The minimum-stock listing: products with a minimum above 0 and stock
    // at or below it; every other filter is dropped.
    bool minimo = false;
};

enum class Ordenacao {
    FornecedorProduto, // "Nome de Fornecedor e Produto"
    Produto,           // "Nome do Produto"
    CodigoBarras,      // "Código de Barras"
    Localizacao,       // "Localização"
    CategoriaProduto,  // "Nome da Categoria e Produto"
    CodigoProduto,     // "Código do Produto"
};

// Grouped listings are ordered by the group's key first.
enum class Agrupamento { Nenhum, Categoria, Fornecedor };

// The report kinds of the screen.
enum class Tipo {
    MargemBruta,          // RB1
    PorCategoria,         // RB2
    InventarioCategoria,  // RB3
    EtiquetaVarejo,       // RB4: A4, 3 across, Code 39
    Validade,             // RB5
    Fiscal,               // RB6
    EtiquetaA4,           // RB7: Letter, 3 across
    EtiquetaArgoxBijoux,  // RB8: 104 x 20 mm, 2 across
    EtiquetaPrecos,       // RB9: 105 x 180 mm, "OFERTA:"
    EtiquetaRoupas,       // RB_1: 102 x 79 mm, logo, Code 39, "4 X"
    PorFornecedor,        // RBForneced
    Inventario,           // RBInventario
    Geral,                // RBGeral1
    SimplesConferencia,   // RBSimplesConferencia
    MajoraPreco,          // RB_Majora
    TabelaPreco,          // RB_Tabela_Preco
};

Agrupamento agrupamento(Tipo tipo);
bool ehEtiqueta(Tipo tipo);
// The ordering that choosing the kind selects on the screen.
Ordenacao ordenacaoPadrao(Tipo tipo);

struct Consulta {
    QString sql;
    QVariantList valores;
};

// What the statement reads: every column of the product, its stock row,
// category and supplier (the price increase needs the whole product), or
// only those the screen's grid shows (CODBARRAS, EST_CODIGO, DESCRICAO,
// EST_QUANTIDADE, EST_DATA_ALTERACAO, PRECOVENDA, PRECOATACADO).
enum class Colunas { Todas, Grade };

// The statement of the listing: products of `empresa` (ESTOQUE.EST_CODFILIAL)
// narrowed by `filtros`, in the order of `ordenacao` (inside the groups of
// `agrupamento`). Every value is bound.
Consulta consulta(const Filtros &filtros, int empresa, Ordenacao ordenacao,
                  Agrupamento agrupamento = Agrupamento::Nenhum, Colunas colunas = Colunas::Todas);

// The statement of the printed report kind `tipo` (a listing or a label
// sheet): the same products in the same order, grouped as the kind groups
// (`agrupamento(tipo)`), reading only the fields its columns, bands, groups,
// sums and computed amounts use (`camposDoTipo`). A kind that prints
// nothing of its own (the price increase) reads every column.
Consulta consulta(const Filtros &filtros, int empresa, Ordenacao ordenacao, Tipo tipo);

// The columns the report kind `tipo` reads, qualified by the statement's
// table aliases (P: PRODUTOS, E: ESTOQUE, CP: CATEG_PRODUTO, F: TBFORNECEDOR);
// empty for a kind that reads every column.
QStringList camposDoTipo(Tipo tipo);

// An amount kept as the shop's currency type: four decimals.
double moeda(double valor);

// The computed amounts of one listed product.
struct Calculados {
    double lucro = 0;         // LUCRO: sale price - cost, as currency
    double lucroQtd = 0;      // LUCROQTD: (sale price - cost) x stock, as currency
    double qtdPrecoVenda = 0; // QTDPRECOVENDA: sale price x stock
    double qtdPrecoCusto = 0; // QTDPRECOCUSTO: cost x stock
};
Calculados calcula(const QVariant &precoVenda, const QVariant &precoCusto, const QVariant &quantidade);

// "Preencher campos vazios": products of category 0 or none go to category
// 1, products without supplier to supplier 0. Category 0, category 1 and
// supplier 0 are made to exist first, so no product points at a missing row.
// Runs in the caller's transaction.
struct Preenchidos {
    int categorias = 0;   // products given category 1
    int fornecedores = 0; // products given supplier 0
};
Preenchidos preencheCamposVazios(Transaction &tx);

} // namespace RelatorioProdutos
