#pragma once
// The sales reports: the twelve report kinds of the sales-report screen
// (sales with items and profit, purchases, purchases with items, sales by
// plan, by card operator and by transaction, the synthetic totals per
// transaction, plan and seller, the synthetic and analytic seller
// commission and the sales movement per product), the filter they share,
// the statement each one runs (values always bound), the line arithmetic
// of the profit and of the commission, and the deleted orders of a client.
//
//     RelatorioVendas::Filtro f;
//     f.data = {{inicio, fim}};
//     f.tipoNota = QString(); // ticked, no entry: closed documents only
//     const auto q = RelatorioVendas::consulta(RelatorioVendas::Tipo::PorPlano, f, Ordem::Codigo);
//     Sql::consulta(db, q.sql, q.valores);
//
// Nothing here writes.
#include "core/Dinheiro.h"
#include "registers/stock/logic/ResumoProduto.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

namespace RelatorioVendas {

// In the order of the screen's radio buttons.
enum class Tipo {
    VendasItens,       // RB2 "Vendas e Itens"
    Compras,           // RB3 "Compras "
    ComprasItens,      // RB4 "Compras e Itens"
    PorPlano,          // RB7, grouped by the sale plan
    PorOperadora,      // RB8, grouped by the card operator
    ComissaoSintetica, // RB9, per seller, settled sales
    PorTransacao,      // RB_Transacao, grouped by the transaction
    ResumoTransacao,   // RB_RESUMO_TRANSACAO, one row per transaction
    ResumoPlano,       // RB_RESUMO_PLANO, one row per plan
    ResumoVendedor,    // RB_Resumo_Vendedor, one row per seller, settled sales
    ComissaoAnalitica, // RB_VENDEDOR_ANALITICO, per seller and sale, settled sales
    MovimentoProduto,  // RB_Mov_Produto, one row per product, settled sales
};

// The order chosen ("Ordenação"): what follows the kind's own first key.
enum class Ordem { Codigo, Data, Nome };

// The ticked filters. An unticked filter is empty. The seller, collector,
// card-operator, supplier and carrier filters hold a null value when they
// are ticked with nothing chosen: the documents without one.
struct Filtro {
    std::optional<int> empresa;
    std::optional<int> cliente;
    std::optional<std::pair<QDate, QDate>> data;       // sale / note date
    std::optional<QVariant> vendedor;
    std::optional<QVariant> cobrador;
    std::optional<qlonglong> codigoVenda;               // the sale (or note) code
    std::optional<QString> documento;                   // NUM_DOC as typed
    std::optional<int> transacao;                       // TIPODOCUMENTO.CODIGO
    std::optional<int> plano;                           // TIPOVENDA.NUMERO
    std::optional<QVariant> operadora;
    std::optional<int> usuario;
    std::optional<QString> status;                      // empty: "NotaFiscal"
    std::optional<std::pair<QDate, QDate>> vencimento;  // first due date
    std::optional<QString> tipoNota;                    // "", "ENTRADA", "SAIDA", "NF", "ORCAMEN", "TODOS"
    std::optional<QVariant> fornecedor;
    std::optional<QVariant> transportadora;
};

// The condition on the sale documents O (fixed pieces, values bound).
// Throws DbError for a sale code that is not a whole number.
struct Condicao {
    QString sql;
    QVariantList valores;
};
Condicao condicaoVendas(const Filtro &f);

// The purchases kinds' selection of goods-inward notes, for the purchases
// report. Throws DbError as condicaoVendas.
ResumoProduto::SelecaoCompras selecaoCompras(const Filtro &f, Ordem ordem);

// The statement of a sales kind (every kind but the two purchases kinds)
// and the column its layout groups on ("" for none). The movement per
// product always covers `inicio` to `fim`. Throws DbError.
struct Consulta {
    QString sql;
    QVariantList valores;
    QString grupo;
    // Sales with items: `sql` reads the sales alone, in order, and this one
    // the lines of some of them ("%1" stands for their codes' placeholders),
    // by sale and line; the layout puts each sale's lines after it.
    QString linhas;
    // The analytic commission: one row per seller of the same sales, by
    // seller (CODVENDEDOR, PERC_VENDEDOR, LIQUIDO_CENTAVOS: the sum of each
    // sale's VALORINICIAL - DESCONTO, each to the cent), bound with `valores`;
    // the commission totals come from it.
    QString totais;
};
Consulta consulta(Tipo tipo, const Filtro &f, Ordem ordem, const QDate &inicio = {}, const QDate &fim = {});

// The kinds that read settled sales only, and those that stop with
// "Consulta vazia..." on an empty result.
bool soQuitadas(Tipo tipo);
bool avisaVazio(Tipo tipo);

// ---------------------------------------------------------------- line arithmetic

// A sold line with the sale's discount spread over it: `bruto` is
// QUANTIDADE x PRECO_UNI, `liquido` the same times (1 - DESCONTO /
// VALORINICIAL), `desconto` the line's share (bruto - liquido); each rounded
// to the cent, halves away from zero. Without a discount nothing is taken
// off; for a sale whose VALORINICIAL is not positive all is zero.
struct LinhaVendida {
    Dinheiro bruto;
    Dinheiro desconto;
    Dinheiro liquido;
};
LinhaVendida linhaVendida(double valorInicial, double descontoVenda, double quantidade, double preco);

// The line's profit: its value after its share of the discount less the
// stored cost of what was sold (QUANTIDADE x CUSTO_UNI). It does not move
// when a product's price or margin changes later.
Dinheiro lucroDaLinha(double valorInicial, double descontoVenda, double quantidade, double preco, double custo);

// The seller's commission of a line: its value after the discount share
// times `percentual` / 100 (to the cent, halves away from zero).
Dinheiro comissao(const LinhaVendida &linha, double percentual);

// A seller's commission in the two commission reports: the seller's net
// sales of the period (to the cent) times `percentual` / 100, rounded once
// to the cent, halves away from zero. Both reports total their sellers with
// it, and the grand total is the sum of the sellers' commissions, so the same
// sales give the same totals in both. Throws DbError when the amount is none.
Dinheiro comissaoDoVendedor(Dinheiro liquido, double percentual);

// How the commission's percentage is chosen (EMPRESA.NFENUMERO): "N" the
// seller's, "S" the product category's, anything else none.
enum class BaseComissao { Vendedor, Categoria, Nenhuma };
BaseComissao baseComissao(const QString &nfeNumero);
// The session company's choice. Throws DbError.
BaseComissao baseComissaoDaEmpresa(QSqlDatabase db);

// ---------------------------------------------------------------- deleted orders

// The deleted orders of a client, with the client's and the transaction's
// columns, by order code (CODORCAMENTO, DATA, VALORINICIAL, DESCONTO,
// ENTRADA, JUROS, NUM_DOC, DTPRIPARCELA, NOME_CLI, RUA, BAIRRO, CIDADE, UF,
// CEP, TELEFONE1, CPF, IDENTIDADE, TD_DESCRICAO), each order's lines after
// it (COD_ITEM, CODBARRAS, ITEM_DESCRICAO, UNIDADE, QUANTIDADE, PRECO_UNI,
// N_SERIE); an order without lines comes once with empty line columns.
ResumoProduto::Consulta pedidosExcluidos(int cliente);

} // namespace RelatorioVendas
