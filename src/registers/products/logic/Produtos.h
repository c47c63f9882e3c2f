#pragma once
// The product register's rules, callable without the window: the required
// fields in the order the register checks them, the bar-code rules, the
// grant that shows the cost data, a new product stored at once with its
// stock row, the delete that refuses a product still in use, and the stored
// price formation.
#include "core/Transaction.h"
#include "registers/products/logic/FormacaoPreco.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace Produtos {

// A field the register requires on save: its column, the control that takes
// the focus when it is missing and the message.
struct Obrigatorio {
    QString coluna;
    QString controle;
    QString mensagem;
};
// The fourteen checks in order (the thirteenth, the category, must also
// exist in CATEG_PRODUTO).
const QList<Obrigatorio> &obrigatorios();
// The first check that `valores` (column -> value as typed; an empty text or
// a null is missing, a price of 0 is not) fails, or nothing when all pass.
std::optional<Obrigatorio> primeiraFalta(QSqlDatabase db, const QVariantMap &valores);

// Prices and percentages the register refuses below zero.
const QStringList &colunasNaoNegativas();
inline const QString MensagemNegativo = QStringLiteral("O valor de %1 não pode ser negativo !");

// ---- the bar code -------------------------------------------------------
inline const QString MensagemCodigoVazio = QStringLiteral("É preciso cadastra código interno ou de barras");
inline const QString MensagemCodigoInvalido = QStringLiteral("Informe o código de barras ou interno corretamente !");
inline const QString MensagemCodigoDuplicado =
    QStringLiteral("Existe Produto cadastrado com este código interno ou de barras !");
// A new product's placeholder code, refused as a bar code.
inline const QString DezZeros = QStringLiteral("0000000000");
// With the zero fill on (PARAMETROS.CODIGOBARRA "SIM"), a code of digits
// shorter than 13 is filled with zeros on the left to 13 (123 ->
// 0000000000123); anything else stays as typed.
QString preencheCodigo(const QString &texto, bool preencher);
// True when a product other than `produto` has `codigo` as its bar code.
bool codigoDeOutroProduto(QSqlDatabase db, const QString &codigo, int produto);

// ---- the product code -----------------------------------------------------
inline const QString MensagemCodigoProdutoVazio = QStringLiteral("É preciso cadastra código de barras");
inline const QString MensagemCodigoProdutoExiste = QStringLiteral("Já existe um produto cadastrado com este código!");
// True when a stored product has `codigo` as its CODPRODUTO (one look-up on
// the code's unique index).
bool codigoProdutoGravado(QSqlDatabase db, int codigo);

// ---- cost data ------------------------------------------------------------
// The grant of the price-formation screen (16) shows the purchase price,
// the cost and the margin and lets the sale prices be typed: exactly one
// grant row of the user that is not "NAO". No row, "NAO" or several rows
// hide them.
bool mostraCusto(QSqlDatabase db, const QString &usuario);

// The regime label of the session company (EMPRESA.NFECODCID).
QString rotuloRegime(QSqlDatabase db, int empresa);

// ---- what the register shows beside the row ----------------------------
// The dates of the product's stock row of `empresa`: last change, sale,
// purchase and return (null dates when it has no row or none of them).
struct DatasEstoque {
    QDate alteracao, venda, compra, devolucao;
};
DatasEstoque datasEstoque(QSqlDatabase db, int produto, int empresa);
// The record counter: how many products have a code up to `produto`, and
// how many products there are.
int posicaoNoCadastro(QSqlDatabase db, int produto);
int totalDeProdutos(QSqlDatabase db);

// ---- life cycle -----------------------------------------------------------
// Stores a new product (code = largest + 1, taking the next one while
// another workstation stored that code first; bar code "0", category 0,
// prices 0, unit "UN") with its stock row of `empresa` created on `hoje`.
// Returns the product's code.
int novoProduto(Transaction &tx, int empresa, const QDate &hoje);

// Stamps the product's stock row of `empresa` as altered on `hoje` (when
// it has one).
void carimbaEstoque(Transaction &tx, int produto, int empresa, const QDate &hoje);

// Why the product cannot be deleted (sale lines, goods-inward lines, serial
// numbers or kits use it), or nothing when it can.
std::optional<QString> motivoParaNaoExcluir(QSqlDatabase db, int produto);
// Deletes the product and its stock rows of every company; refused (shown
// as information) with motivoParaNaoExcluir's text when it is in use.
Resultado<> exclui(Transaction &tx, int produto);

// ---- price formation --------------------------------------------------------
// The columns price formation reads, from a product's values.
FormacaoPreco::Entrada entradaDe(const QVariantMap &valores);
FormacaoPreco::Precos precosDe(const QVariantMap &valores);
// The columns it writes, as values for the product.
QVariantMap valoresDe(const FormacaoPreco::Entrada &e, const FormacaoPreco::Precos &p, double debitoIcms);
// Writes those values into the stored product.
void gravaFormacaoPreco(Transaction &tx, int produto, const QVariantMap &valores);

// ---- searches ---------------------------------------------------------------
// Products whose description starts with `inicio` (at most `limite`), and
// the products with a bar code: CODPRODUTO, CODBARRAS, DESCRICAO, PRECOVENDA.
struct Linha {
    int codigo = 0;
    QString codigoBarras;
    QString descricao;
    double precoVenda = 0;
};
QList<Linha> porNome(QSqlDatabase db, const QString &inicio, int limite = 100);
QList<Linha> porCodigoBarras(QSqlDatabase db, const QString &codigo);

} // namespace Produtos
