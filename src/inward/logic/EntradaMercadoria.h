#pragma once
// Goods inward: a supplier's invoice (ENTRADAMERCADORIA) and its items
// (ITENS_ENTRADA). The note is a document (core/Documento.h); items are
// launched one at a time, each with its stock move, and deleted with or
// without reversing it. Every operation runs inside the caller's transaction
// and never commits it; a rule's refusal comes back as a value (Resultado,
// core/Recusa.h) before anything is written, and what the database did not
// do throws DbError.
//
// Stock follows the stock effect (TIPODOCUMENTO.ESTOQUE) of the note's
// transaction, on the stock row of the note's company: "ENTRADA" adds,
// "SAIDA" subtracts, anything else ("ORCAMEN", "SERVICO") moves nothing.
#include "core/Calculos.h"
#include "core/Documento.h"
#include "core/Recusa.h"
#include "registers/products/logic/PesquisaProdutos.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class Transaction;

namespace EntradaMercadoria {

// The note and its items as a document: header columns, item columns, lines
// ordered by COD_ID. Saving it refuses the header's amounts as
// ConfereValores does (its `gravaJunto`), so nothing is written.
Documento::Definicao definicao();

// The note's header as typed values: what the screen shows and the checks
// and totals read. NULL amounts are 0, NULL keys 0, NULL texts empty. Its
// totals (Calculos::TotaisEntrada) are the amounts as stored, unrounded (the
// closing spreads them over the items' costs): VALORINICIAL the sum of the
// items, DESCONTO, VALORFRETE, DESPESAS, TOTAL_IPI, SEGURO, VAL_TROCO the
// tax-substitution ICMS, and CODTRANSPORT.
struct Nota : Calculos::TotaisEntrada {
    int codigo = 0;           // CODENTRADA
    QDate data;               // DATA
    QDate entradaSaida;       // ENTRADA_SAIDA
    QDate dtPriParcela;       // DTPRIPARCELA
    QString numDoc;           // NUM_DOC
    QString status;           // STATUS
    QString cfop;             // CFOP
    QString obs;              // OBS
    QString chaveAcesso;      // EM_CHAVEACESSO_NF
    QString serieNf;          // EM_SERIE_NF
    QString modeloNf;         // EM_MODELO_NF
    int empresa = 0;          // CODEMPRESA
    int fornecedor = 0;       // CODFORNCEC
    int transacao = 0;        // CODDOCUMENTO (TIPODOCUMENTO.CODIGO)
    int plano = 0;            // CODVENDA (TIPOVENDA.NUMERO)
    double totalIcms = 0;     // TOTAL_ICMS
    double porcenFrete = 0;   // PORCEN_FRETE

    // The note's total: products + insurance + IPI + substitution -
    // discount + expenses, and the freight when the carrier is 1 (the
    // supplier's own).
    double total() const;
};
// The header of the document (after ConfereValores: a text that is not a
// number reads as 0).
Nota notaDe(const Documento &documento);

// Defaults of a new note (without its key).
QVariantMap padroesNovaNota(const QDate &hoje, int empresa);

// Stores a new note with its defaults and returns its key: the counter
// NEXT.CODENTRADA plus one, the counter left at the key given (a key already
// used is skipped).
int NovaNota(Transaction &tx, const QDate &hoje, int empresa);

// The note's transaction as the screen and the operations use it.
struct Transacao {
    int codigo = 0;
    QString descricao, emitente, estoque, preco, tipoNota;
};
std::optional<Transacao> LeTransacao(QSqlDatabase db, int codigo);
std::optional<Transacao> LeTransacao(Transaction &tx, int codigo);

// An item as typed, filled from its product.
struct Item {
    int produto = 0;          // COD_ITEM
    QString codBarras;        // CODBARRAS
    QString descricao, unidade, serie; // copies of the product's
    double quantidade = 1;
    double precoUnitario = 0;
    double valorTotal = 0;
    QString ipi, icms;        // percentages as text, decimal comma
};

// The product of a bar code, and the item it fills: unit price by the
// transaction's price basis ("COMPRA": PRECOCOMPRA, "CUSTO": PRECOCUSTO,
// otherwise `precoAtual`), unit, description, serial flag, the credit ICMS
// and the IPI on the purchase price as texts.
std::optional<Item> ItemDoProduto(QSqlDatabase db, const QString &codBarras, const QString &basePreco,
                                  double precoAtual = 0);

// The zero fill of typed bar codes (PARAMETROS.CODIGOBARRA "SIM"): a text
// shorter than 13 characters is read as a whole number and written with 13
// digits. Refused when it is not a whole number.
Resultado<QString> CompletaCodigoBarras(const QString &digitado);

// ---- amounts, quantities and rates
//
// Every amount, unit price, quantity and percentage of a note is a finite
// number, not negative, within what its column keeps: the DOUBLE PRECISION
// columns up to MaximoValor(), the largest amount a column keeps to the cent
// (90.000.000.000.000); the IPI and ICMS rates, texts of 4 characters, up to
// MaximoTaxa. A refusal's message names the field by its caption (`rotulo`)
// and quotes what was typed (`digitado`; when empty, the number itself).
double MaximoValor();
constexpr double MaximoTaxa = 9999;

Resultado<> ConfereValor(double valor, const QString &rotulo, const QString &digitado = QString());

// A number typed in an amount, price or percentage field: "1.234,56",
// "1234,56" or "1234.56"; empty is 0. Checked as ConfereValor.
Resultado<double> LeValor(const QString &digitado, const QString &rotulo);

// An IPI or ICMS rate as typed ("12", "4,5"): empty is no rate (nothing);
// otherwise a number from 0 to MaximoTaxa.
Resultado<std::optional<double>> LeTaxa(const QString &digitado, const QString &rotulo);

// The quantity of an item: above zero (else SemQuantidade), finite, up to
// MaximoValor(), and whole for a unit counted in pieces (every unit but
// weights, volumes and lengths) or a serial-tracked product, refused then as
// the sale screen refuses it ("Quant.: "2.5" deve ser um número inteiro.").
extern const QString SemQuantidade; // "Você deve informar a quantidade"
Resultado<> ConfereQuantidade(double quantidade, const QString &unidade, bool serial,
                              const QString &digitado = QString());
bool UnidadeFracionada(const QString &unidade);

// The quantity typed, read as a number (decimal comma) and checked as
// ConfereQuantidade; an empty text is refused.
Resultado<double> LeQuantidade(const QString &digitado, const QString &unidade, bool serial);

// An item as it will be stored: its quantity for its unit, unit price,
// total (quantity x price) and rates.
Resultado<> ConfereItem(const Item &item);

// The amounts and percentages of a note's header as the document holds them
// (NULL passes): products, discount, freight, expenses, ICMS, IPI, freight
// percentage, insurance and tax-substitution ICMS.
Resultado<> ConfereValores(const Documento &nota);

// Launches an item, refused as ConfereItem refuses it: inserts it under the
// stored note (COD_ID: the largest plus one, 0 for the first item of all),
// moves the stock by the note's transaction (stamping the entry or exit
// date), updates the product's DESCONTO_S_PRECOCOMPRA (DEBITO_ICMS - the
// item's ICMS, when DEBITO_ICMS > 0) and the note's VALORINICIAL. Returns
// the item's COD_ID.
Resultado<int> LancaItem(Transaction &tx, int codEntrada, const Item &item, int empresaSessao);

// An item launched in the stored note `nota` with the header as typed, in
// one transaction: the header is checked (ConfereCabecalho) and stored, then
// the item (LancaItem). A refusal stores nothing; a failure throws DbError.
struct Lancamento {
    Documento gravado;    // the note's header as stored
    int codId = 0;        // the item's COD_ID
    QString estoque;      // the stock effect of the note's transaction
};
Resultado<Lancamento> LancaItemNaNota(QSqlDatabase db, const Documento &nota, const Item &item, int empresaSessao);

// Deletes an item. With `devolveEstoque` the item's stock move is reversed
// (stamping the reversal date) and its serial rows go with it; without, the
// stock stays and an item with serials is refused.
Resultado<> ExcluiItem(Transaction &tx, int codEntrada, int codId, bool devolveEstoque);

// Before the header of a note with items is stored: refuses another company
// or a transaction with another stock effect, since the items' stock moves
// were made (and are reversed) under the stored ones.
Resultado<> ConfereCabecalho(Transaction &tx, int codEntrada, int codDocumento, int empresa);

// The stored note `codEntrada` left without items is deleted when
// `descarta` (in a transaction of its own; a note without items has no paid
// payable, and if it had, the refusal stands and the note stays). Returns
// how many items the note has.
Resultado<int> DescartaNotaVazia(QSqlDatabase db, int codEntrada, bool descarta);

// How many items the note has.
int QuantidadeItens(Transaction &tx, int codEntrada);

// Deletes a note: every item's stock move reversed, its serial rows, its
// items, its payables not paid, the note. Refused while a payable of the
// note is paid.
Resultado<> ExcluiNota(Transaction &tx, int codEntrada);

// ---- searches (bound values only)

// A supplier by CONTROLE: its state, or nothing when unknown.
struct Fornecedor {
    int controle = 0;
    QString nome, estado;
};
std::optional<Fornecedor> LeFornecedor(QSqlDatabase db, int controle);
// The shop's state for the interstate CFOP: the parameters' CIDADE, or the
// state (SIGLA_UF) of company `empresa` when the parameters have none.
QString EstadoDaLoja(QSqlDatabase db, const QString &parametroCidade, int empresa);

// The note search dialog: by invoice number, supplier and type (all three
// equal), or by control number.
std::optional<int> LocalizaNota(QSqlDatabase db, const QString &numDoc, int fornecedor, const QString &tipo);
std::optional<int> LocalizaNotaPorCodigo(QSqlDatabase db, int codEntrada);

// Neighbours for the navigation buttons (nothing at either end).
std::optional<int> PrimeiraNota(QSqlDatabase db);
std::optional<int> UltimaNota(QSqlDatabase db);
std::optional<int> NotaAnterior(QSqlDatabase db, int codEntrada);
std::optional<int> ProximaNota(QSqlDatabase db, int codEntrada);

// The supplier search's statement for a key of the search dialog.
struct Consulta {
    QString sql;
    QVariantList valores;
};
std::optional<Consulta> ConsultaFornecedor(const QString &chave, const QString &texto);
std::optional<Consulta> ConsultaCompras(const QString &chave, const QString &texto);
// The item's product search (F8 on the bar code) for the key at `chave`:
// "Código", "Nome", "Preço Venda", "Consulta Por Código do Fornecedor",
// "Consulta por Trecho"; a price or a supplier code that is not a number, and
// any other key, are refused with the message the search shows.
ConsultaDigitada ConsultaProduto(int chave, const QString &texto);

// The statuses a saved note can have (the type list of the note search).
QStringList Tipos();

} // namespace EntradaMercadoria
