#pragma once
// The sale's tables and their one owner: ORCAMENTO (the header) and ITENS
// (the lines, tied by COD_ITE_OR = CODORCAMENTO). Everything that writes
// them goes through here: the typed sale (Cabecalho, Linha), its declared
// columns (core/Mapeamento.h), the reader, and the typed writes that other
// features make on a stored sale (the booklet's paid flag, the pre-sale
// closing, the NF-e text's line shares, a product's serial number, the
// finance report's placeholder row, the subtotal summed again). Other
// features read the sale here too; only the reports keep statements of
// their own.
//
// This library stands on core alone, so that the registers, finance and
// the till reach it without a circle; the sale's rules, stock and cash rows
// are the document's (sales/document/logic/DocumentoVenda.h).
//
// Every call works inside the caller's transaction (or on the connection it
// is given) and throws DbError when the database does not do it.
#include "core/Dinheiro.h"
#include "core/Documento.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class Transaction;

namespace Venda {

struct Cabecalho {
    int codigo = 0;           // CODORCAMENTO (0: not keyed yet)
    QDate data;               // DATA
    Dinheiro valorInicial;    // VALORINICIAL: the sum of the line totals
    Dinheiro desconto;        // DESCONTO
    Dinheiro valorTotal;      // VALORTOTAL = VALORINICIAL - DESCONTO + JUROS
    int vendedor = 1;         // CODVENDEDOR
    int plano = 0;            // CODVENDA (TIPOVENDA.NUMERO)
    int transacao = 0;        // CODDOCUMENTO (TIPODOCUMENTO.CODIGO)
    int cliente = 0;          // CODCLIENTE
    std::optional<int> qtdParcelas; // QTDPARCELAS
    double taxaJuros = 0;     // TAXAJUROS (percent)
    QDate dtPriParcela;       // DTPRIPARCELA
    Dinheiro comissao;        // COMIISAO
    QString status;           // STATUS
    int empresa = 0;          // CODEMPRESA
    QString numDoc;           // NUM_DOC
    QString horaVenda;        // HORAVENDA
    QString tipoVenda;        // TIPOVENDA: the tender text ("1-Dinheiro"...)
    QString impressao;        // IMPRESSAO
    Dinheiro entrada;         // ENTRADA: the down payment
    int fornecedor = 1;       // CODFORNCEC
    QDate entradaSaida;       // ENTRADA_SAIDA
    QString cfop;             // CFOP
    int transportadora = 1;   // CODTRANSPORT
    QString obs;              // OBS
    int usuario = 0;          // COD_USUARIO
    Dinheiro juros;           // JUROS
    std::optional<int> cobrador; // COD_COBRADOR
    int operadora = 0;        // COD_OPERADORA
    QString quitado;          // QUITADO
    int qtdeItens = 0;        // QTDE_ITENS
    QString pafCcf;           // PAF_CCF
    std::optional<int> pafCodFinalizadora; // PAF_COD_FINALIZADORA
    QString pafNumCaixa;      // PAF_NUM_CAIXA
    std::optional<int> pafDocPv; // PAF_DOC_PV: the pre-sale number
    QString pafNumFabri;      // PAF_NUM_FABRI: the fiscal printer's serial
    QString enviadoCaixa;     // ENVIADO_CAIXA: the plan posts to the cash book ("S")
    QString nrCupom;          // NRCUPOM
    std::optional<Dinheiro> valPago;  // VAL_PAGO: cash tendered at the till
    std::optional<Dinheiro> valTroco; // VAL_TROCO: its change
    QString ident;            // IDENT
};

struct Linha {
    int produto = 0;          // COD_ITEM
    int id = 0;               // COD_ID (0: a new line, numbered from NEXT.ITEM when written)
    double precoUnitario = 0; // PRECO_UNI
    Dinheiro valorTotal;      // VALOR_TOTAL = QUANTIDADE x PRECO_UNI, to the cent
    double comissao = 0;      // COMISSAO: the product's commission percent
    int empresa = 0;          // CODEMRPRESA
    QString codBarras;        // CODBARRAS
    double quantidade = 1;    // QUANTIDADE
    QString ipi;              // IPI rate text
    QString icms;             // ICMS rate text
    QString descricao;        // DESCRICAO
    QString unidade;          // UNIDADE
    QString serie;            // SERIE: "SIM" serial-tracked
    QString numeroSerie;      // N_SERIE
    QString cor;              // COR_VENDA
    double custoUnitario = 0; // CUSTO_UNI
    QString cfop;             // I_CFOP
    QString codTrib;          // I_COD_TRIB
    // A line of a fiscal coupon: the printer's serial, the coupon's COO and
    // CCF, the line's situation ("N" live, "C" cancelled) and its total.
    QString pafNumFabricacao; // PAF_NUM_FABRICACAO
    QString pafCoo;           // PAF_COO
    QString pafCcf;           // PAF_CCF
    QString situacao;         // SITUACAO_ITEM
    std::optional<Dinheiro> totalItem; // TOTAL_ITEM
};

struct DocumentoVenda {
    Cabecalho cabecalho;
    QList<Linha> linhas;
    // The invoice number is the one the screen proposed (NEXT.CODIGODATA + 1)
    // and the user left it: when another workstation saved that number
    // meanwhile, the save takes the next free one instead of refusing.
    bool numeroProposto = false;
};

// ---------------------------------------------------------------- the machinery

// The sale as a document of core/Documento.h: ORCAMENTO keyed by
// CODORCAMENTO, its ITENS tied by COD_ITE_OR, found by (COD_ITEM, COD_ID),
// ordered by COD_ID; a new line's COD_ID from the counter NEXT.ITEM.
Documento::Definicao definicao();

// Typed values and the machinery's columns: one declared table of column,
// member and kind for each (core/Mapeamento.h), both ways.
QVariantMap colunasCabecalho(const Cabecalho &c);
Cabecalho cabecalhoDe(const QVariantMap &colunas);
QVariantMap colunasLinha(const Linha &l);
Linha linhaDe(const QVariantMap &colunas);
// The query's current row of ORCAMENTO / ITENS columns (found by name; the
// columns not selected keep the values of `c` / `l`).
Cabecalho cabecalhoDaLinha(const QSqlQuery &q, Cabecalho c = {});
Linha linhaDaLinha(const QSqlQuery &q, Linha l = {});
DocumentoVenda deDocumento(const Documento &d);
// Puts `v` into `d` (a document opened by AbreDocumento, or a new one): the
// header's columns, the lines found by COD_ID changed, the others removed,
// the new ones (COD_ID 0) appended.
void aplicaEm(Documento &d, const DocumentoVenda &v);

// A line's total to the cent (half away from zero): quantity x unit price
// (zero when it cannot be a total; confereLinha refuses such a line first).
Dinheiro totalLinha(double quantidade, double precoUnitario);
// ---------------------------------------------------------------- reading

// Header and lines of a stored document; throws DbError when there is none.
DocumentoVenda AbreVenda(QSqlDatabase db, int codigo);
DocumentoVenda AbreVenda(Transaction &tx, int codigo);
// Whether document `codigo` is stored / has stored lines.
bool existeVenda(Transaction &tx, int codigo);
bool temLinhas(Transaction &tx, int codigo);

// The header alone, every column of the typed sale; nothing when there is
// no such document.
std::optional<Cabecalho> leCabecalho(Transaction &tx, int codigo);
std::optional<Cabecalho> leCabecalho(QSqlDatabase db, int codigo);
// Only what posting a line compares with what is stored: CODDOCUMENTO,
// CODVENDA, CODEMPRESA, NUM_DOC and PAF_DOC_PV (the rest as in `c`).
std::optional<Cabecalho> leNumeracao(Transaction &tx, int codigo, Cabecalho c = {});
// What the document's rules compare with what is stored: the price of each
// stored line (COD_ID -> PRECO_UNI); the stored lines' count and the sum of
// their VALOR_TOTAL (one aggregate over the lines' key); one stored line
// (COD_ITEM, QUANTIDADE, SERIE and the id), nothing when it is gone.
QHash<int, double> precosGuardados(Transaction &tx, int codigo);
struct TotaisGuardados {
    int linhas = 0;
    Dinheiro soma;
};
TotaisGuardados totaisGuardados(Transaction &tx, int codigo);
int linhasGuardadas(Transaction &tx, int codigo);
std::optional<Linha> linhaGuardada(Transaction &tx, int codigo, int id);

// The sale screen's look-ups: a document by its control number, document
// number or pre-sale number (the lowest key when several have it; nothing
// when there is none or the text cannot be that number); the documents in
// key order, the placeholder row 0 none; the one before / after `codigo`.
enum class CampoPesquisa {
    Controle,  // CODORCAMENTO
    Documento, // NUM_DOC
    PreVenda,  // PAF_DOC_PV
};
std::optional<int> LocalizaVenda(QSqlDatabase db, CampoPesquisa campo, const QString &texto);
std::optional<int> PrimeiraVenda(QSqlDatabase db);
std::optional<int> UltimaVenda(QSqlDatabase db);
std::optional<int> VendaAnterior(QSqlDatabase db, int codigo);
std::optional<int> ProximaVenda(QSqlDatabase db, int codigo);

// The searches of documents by their client: the statement up to the
// client's condition (on CLIENTE CL, appended with its values, then
// " ORDER BY O.CODORCAMENTO"). The unpaid ones ("Nao Pago"): NUM_DOC,
// NOME_CLI, VALORINICIAL, STATUS, DATA, CODORCAMENTO, COD_CLI; the
// unsettled ones (QUITADO not "S"): COD_CLI, NOME_CLI, DATA, CODDOCUMENTO,
// VALORINICIAL, NUM_DOC, STATUS, CODORCAMENTO.
QString selecaoNaoPagas();
QString selecaoNaoQuitadas();
QString ordemSelecao();

// Open booklet instalments (CARNE "Nao Paga") of documents with a plan: of
// the client `cliente`, or of the clients named `nome`; their count and the
// last document.
struct DebitoCarne {
    int parcelas = 0;
    QVariant ultimo;
};
DebitoCarne debitoDoCliente(QSqlDatabase db, int cliente);
DebitoCarne debitoDoNome(QSqlDatabase db, const QString &nome);

// The booklet's reads of its sales (CARNE C, COD_CARNE = CODORCAMENTO):
// the documents of client `cliente` with an instalment in `situacao`, in
// order; the client of a document that has a booklet; the statement of the
// clients of booklets up to its condition on CARNE C (appended); the sale a
// payment is posted against, with its client's name and its collector's
// commission percent.
QList<int> vendasComCarne(QSqlDatabase db, int cliente, const QString &situacao);
std::optional<int> clienteComCarne(QSqlDatabase db, int carne);
QString selecaoClientesComCarne();
struct VendaDoCarne {
    int cliente = 0;                 // CODCLIENTE
    std::optional<int> vendedor;     // CODVENDEDOR
    std::optional<int> cobrador;     // COD_COBRADOR
    QString nomeCliente;             // CLIENTE.NOME_CLI
    double comissaoCobrador = 0;     // FUNCIONARIOS.COMISSAO of the collector
};
std::optional<VendaDoCarne> leVendaDoCarne(Transaction &tx, int codigo);

// The statements of the booklet's collection list and of the collectors'
// commission list, up to their filters (appended as " AND ..." with their
// values, then the order): the sale O with its client CL and instalments C;
// the sale O with its cash rows C.
QString selecaoCobranca();
QString selecaoComissaoCobrador();

// The rows the printouts and the NF-e text lay out, executed and not yet
// read (a column read by name or position as listed in Venda.cpp):
// the printed header with its client, transaction, plan, seller, company
// letterhead and CFOP text; the printed lines in order with the product's
// location; the NF-e text's header; its lines in order, each with the rows of
// its product (the first one by bar code comes first).
QSqlQuery consultaImpressao(QSqlDatabase db, int codigo);
// The sale as the client titles split it: CODORCAMENTO, CODCLIENTE, the
// client's NOME_CLI, DATA, VALORINICIAL, ENTRADA, DESCONTO, CODVENDA,
// CODVENDEDOR, CODEMPRESA, NUM_DOC, the transaction's TIPO_NOTA, the plan's
// PLANO_DUPLICATA, PLANO_PARCELA, DIA_VENCIMENTO1 and COD_ESPECIFICACAO, and
// that heading's ESC_DESCRICAO.
QSqlQuery consultaParaTitulos(QSqlDatabase db, int codigo);
QSqlQuery consultaParaTitulos(Transaction &tx, int codigo);
QSqlQuery consultaLinhasImpressao(QSqlDatabase db, int codigo);
QSqlQuery consultaNFe(Transaction &tx, int codigo);
QSqlQuery consultaLinhasNFe(Transaction &tx, int codigo);

// Locks the header of document `codigo` until the caller's transaction ends
// (another workstation's lock makes this one wait); whether it exists.
bool travaCabecalho(Transaction &tx, int codigo);
// The header with the names of what its codes point at (trimmed; empty
// when there is none), as the pre-sale closing shows them.
struct CabecalhoComNomes {
    Cabecalho cabecalho;
    QString cliente;    // CLIENTE.NOME_CLI
    QString vendedor;   // FUNCIONARIOS.NOME of CODVENDEDOR
    QString transacao;  // TIPODOCUMENTO.DESCRICAO
    QString estoque;    // TIPODOCUMENTO.ESTOQUE
    QString sigla;      // TIPODOCUMENTO.TIPO_NOTA
    QString plano;      // TIPOVENDA.DESCRICAO
    QString cobrador;   // FUNCIONARIOS.NOME of COD_COBRADOR
    QString cfop;       // CFOP.CFO_DESR
};
std::optional<CabecalhoComNomes> leCabecalhoComNomes(QSqlDatabase db, int codigo);
// The open pre-sales the till may merge (transaction of kind "PV",
// non-fiscal, STATUS "Nao Pago", QUITADO "O" or empty), by date and
// pre-sale number: CODORCAMENTO, IDENT, PAF_DOC_PV, PAF_NUM_CAIXA, DATA and
// VALORINICIAL, with the client's name and the transaction's kind.
QList<CabecalhoComNomes> preVendasParaMesclar(QSqlDatabase db);
// The pre-sales marked for the merge (IDENT "S"), open, of non-fiscal
// transactions, dated from `de` to `ate`, by pre-sale number: CODORCAMENTO,
// PAF_DOC_PV, CODDOCUMENTO, CODVENDA, CODVENDEDOR, CODCLIENTE and DESCONTO.
QList<Cabecalho> preVendasMarcadas(QSqlDatabase db, const QDate &de, const QDate &ate);

// A pre-sale as the till takes it over: CODORCAMENTO, PAF_DOC_PV,
// VALORINICIAL, DESCONTO, NUM_DOC, DATA, STATUS and QUITADO of its header,
// its transaction's kind (estoque, sigla), and its codes as stored (nothing
// where the column is empty, which the till shows empty).
struct PreVendaDoCaixa {
    CabecalhoComNomes venda;
    std::optional<int> transacao; // CODDOCUMENTO
    std::optional<int> vendedor;  // CODVENDEDOR
    std::optional<int> plano;     // CODVENDA
    std::optional<int> cliente;   // CODCLIENTE
};
// The pre-sale numbered `numero` (PAF_DOC_PV) of a non-fiscal transaction,
// the first by date, document number and key; document `codigo` whatever
// its transaction.
std::optional<PreVendaDoCaixa> preVendaPorNumero(QSqlDatabase db, int numero);
std::optional<PreVendaDoCaixa> preVendaPorCodigo(QSqlDatabase db, int codigo);

// A stored line with its product (PRODUTOS by COD_ITEM) as the till sells
// or prints it: COD_ITEM, CODBARRAS, DESCRICAO, QUANTIDADE and PRECO_UNI of
// the line; the product's texts empty when it is gone.
struct ProdutoDaLinha {
    std::optional<int> codigo;  // CODPRODUTO: nothing when the product is gone
    QString codBarras;          // CODBARRAS
    QString descricao;          // DESCRICAO
    QString unidade;            // UNIDADE
    QString aliquota;           // SIT_TRIBUTARIA
    double cargaTributaria = 0; // PIS_CONF_IR_C_SOCIAL
};
struct LinhaComProduto {
    Linha linha;
    ProdutoDaLinha produto;
};
// The lines of document `codigo` in order (COD_ID).
QList<LinhaComProduto> linhasComProduto(QSqlDatabase db, int codigo);
// How many lines document `codigo` holds, read on the connection.
int linhasGuardadas(QSqlDatabase db, int codigo);

// The name of the client of document `codigo` (invalid when there is no
// such document or client).
QVariant nomeDoCliente(QSqlDatabase db, int codigo);
// Every column of every document, and of the lines of document `codigo`, as
// stored: the grids that show the tables themselves (the parameters
// screen). Executed, not yet read; a failure is in lastError().
QSqlQuery todasAsVendas(QSqlDatabase db);
QSqlQuery linhasComoGravadas(QSqlDatabase db, qint64 codigo);

// The sum of the lines of document `codigo` (QUANTIDADE x PRECO_UNI of its
// ITENS), 0 without lines; then that sum written into its VALORINICIAL.
// Read inside the caller's transaction (its unsaved lines count).
double SomaLinhas(Transaction &tx, int codigo);
double AtualizaValorInicial(Transaction &tx, int codigo);

// Credit left of one client: CLIENTE.CREDITO minus the open booklet debt
// (CARNE.VALOR_DEVI of the client's documents still "Nao Paga"). Read on the
// shop connection; 0 for a client that is not there.
double ValorLimite(int codCliente);

// Whether another document (not `exceto`) of transaction `transacao` and
// company `empresa` holds the invoice number `numero` / the pre-sale
// number `preVenda`.
bool numeroUsado(Transaction &tx, const QString &numero, int transacao, int empresa, int exceto);
bool preVendaUsada(Transaction &tx, int preVenda, int transacao, int empresa, int exceto);

// Whether any document uses the transaction (CODDOCUMENTO), the plan
// (CODVENDA), the card operator (COD_OPERADORA) or the client (CODCLIENTE);
// whether any line sells the product (COD_ITEM).
enum class Uso { Transacao, Plano, Operadora, Cliente, Produto };
bool emUso(QSqlDatabase db, Uso uso, int codigo);

// ---------------------------------------------------------------- writes

// The document machinery's writes (core/Documento.h) on the sale: the whole
// document (header, lines removed, changed and new), one line inserted or
// removed, the stored header updated with `c`. A required column left empty
// or a text longer than its column is returned as the refusal (nothing is
// written); the caller rolls back.
Resultado<Documento> gravaDocumento(Transaction &tx, const Documento &d);
Resultado<> insereLinha(Transaction &tx, int codigo, const Linha &l);
bool removeLinha(Transaction &tx, int codigo, const Linha &l);
Resultado<> atualizaCabecalho(Transaction &tx, const Cabecalho &c);

// Removes the header of a document (one without lines); removes a document
// with its lines. The stock and cash rows are the caller's.
void excluiCabecalho(Transaction &tx, int codigo);
void excluiComLinhas(Transaction &tx, int codigo);
// A cancelled document: its seller cleared, STATUS and QUITADO as given.
void marcaCancelada(Transaction &tx, int codigo, const QString &status, const QString &quitado);

// The till's left-over pre-sales: the open pre-sales (transaction of kind
// "PV", non-fiscal, STATUS "Nao Pago", QUITADO "O") of company `empresa`
// dated before `antesDe`, of till `numCaixa` or of none, in the order of
// their pre-sale number; and one of them written cancelled (STATUS
// "Cancelada", QUITADO "C"; its date, number and transaction kept), only
// while it is still open. Returns whether it was.
QList<Cabecalho> preVendasRemanescentes(Transaction &tx, const QDate &antesDe, int empresa, const QString &numCaixa);
bool cancelaPreVendaRemanescente(Transaction &tx, int codigo);
// The open documents of non-fiscal transactions of every date, with their
// client, as the till lists them before its closing: PAF_DOC_PV, DATA,
// NOME_CLI, VALORINICIAL, TIPO_NOTA, in date and pre-sale order.
QString selecaoPreVendasAbertas();

// The till's pre-sales. An open pre-sale is STATUS "Nao Pago" (QUITADO
// "O" or empty). A pre-sale the till imported and then cancelled with its
// coupon: STATUS "Cancelada", QUITADO "C", the till's transaction, its
// pre-sale number kept, the coupon's number, the hour and the user; only
// while it is still open. Returns whether it was. The printer's coupon
// goes with it as a cancelled coupon is recorded: its CCF, the printer's
// serial and the till number on the document (PAF_CCF, PAF_NUM_FABRI,
// PAF_NUM_CAIXA) and on its lines (PAF_NUM_FABRICACAO, PAF_COO, PAF_CCF),
// and the coupon's day as the document's; an empty one of them leaves the
// document's as it was (a till without a fiscal printer has no coupon).
struct CupomDaPreVenda {
    QString numDoc;   // NUM_DOC: the coupon's number (COO)
    QString hora;     // HORAVENDA
    QString ccf;      // the coupon's CCF
    QString serie;    // the printer's serial number
    QString numCaixa; // the till number in the fiscal files
    QDate data;       // the coupon's day
};
bool cancelaPreVendaImportada(Transaction &tx, int codigo, int transacao, std::optional<int> preVenda,
                              const CupomDaPreVenda &cupom, int usuario);
// The merge mark IDENT of an open pre-sale, one step: "N" or empty becomes
// "S", "S" becomes "N"; another mark stays. Returns the mark it holds now
// (nothing when there is no such open pre-sale).
std::optional<QString> alternaMarcaMesclagem(Transaction &tx, int codigo);
// Every "S" mark emptied; returns how many.
int desmarcaMesclagem(Transaction &tx);
// A pre-sale merged into another: STATUS "Cancelada", QUITADO "C", IDENT
// emptied, the till's transaction and PAF_NUM_CAIXA; its pre-sale number
// and date kept; only while it is still open and marked. Returns whether
// it was.
bool cancelaPreVendaMesclada(Transaction &tx, int codigo, int transacao, const QString &numCaixa);

// STATUS of document `codigo` set to `para`; with `de`, only while it holds
// `de`. Returns whether the row changed.
bool mudaStatus(Transaction &tx, int codigo, const QString &para, const std::optional<QString> &de = std::nullopt);

// The printer's non-fiscal operations counter (PAF_GNF) of the card
// voucher printed for document `codigo`. Returns whether the row is there.
bool gravaGnf(Transaction &tx, int codigo, const QString &gnf);

// The pre-sale closing of document `codigo`, only while its STATUS is
// `aberto`: STATUS `fechado`, the closing's transaction, IMPRESSAO "NF",
// QUITADO "S". Returns whether the document was still open (another
// workstation's closing makes this one wait, then find it closed).
bool fechaPreVenda(Transaction &tx, int codigo, int transacao, const QString &fechado, const QString &aberto);
// The invoice a closed pre-sale becomes: transaction, CFOP, number and the
// first due date (none when invalid); IMPRESSAO "NF", QUITADO "S".
void gravaNotaDaPreVenda(Transaction &tx, int codigo, int transacao, const QString &cfop, const QString &numero,
                         const QDate &primeiraParcela);
// A printed document: IMPRESSAO "NF", QUITADO "S".
void marcaImpressa(Transaction &tx, int codigo);

// What the NF-e text leaves on the document it was written from.
struct ParteLinhaNFe {
    int produto = 0;       // COD_ITEM
    int id = 0;            // COD_ID
    double bruto = 0;      // the line's gross amount
    // A line that shares the document's discount keeps its share in
    // COMISSAO and the gross amount in QUANT; another keeps the gross
    // amount in VALOR_TOTAL and 0 in COMISSAO.
    bool comDesconto = false;
    Dinheiro parcela;      // the line's share of the discount
};
struct RetornoNFe {
    bool gravaLinhas = false;  // the lines' shares and the amounts below, or only the tax totals
    QList<ParteLinhaNFe> linhas;
    Dinheiro valorInicial;     // VALORINICIAL
    Dinheiro totalIcms;        // TOTAL_ICMS
    Dinheiro totalBase;        // VAL_PAGO
    QString chave;             // SM_CHAVEACESSO_NF (empty without the lines)
    QString serie;             // SM_SERIE_NF
    QString modelo;            // SM_MODELO_NF
    std::optional<Dinheiro> desconto; // DESCONTO, when the text gives it
};
// Writes what differs from what is stored: a text written again for the same
// invoice writes nothing.
void gravaRetornoNFe(Transaction &tx, int codigo, const RetornoNFe &r);

// A serial product's number: whether a line other than `exceto` (COD_ID)
// sold `numero` of `produto`; the number put on line `id` of `produto`
// (returns whether there was such a line).
bool numeroSerieVendido(Transaction &tx, int produto, const QString &numero, int exceto);
bool gravaNumeroSerie(Transaction &tx, int id, int produto, const QString &numero);

// The placeholder document 0 that the finance report's joins need; returns
// whether it was added.
bool garanteVendaZero(Transaction &tx);

} // namespace Venda
