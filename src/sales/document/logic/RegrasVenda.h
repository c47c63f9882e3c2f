#pragma once
// The rules of a sale document as plain functions of their inputs: nothing
// here reads the database, so each rule is a table of cases in the tests and
// every screen and operation that needs one calls the same function.
//
// - the situation words and flags a save writes (STATUS, IMPRESSAO, QUITADO)
//   and whether it posts the sale to the cash book;
// - the tender text of a plan;
// - the price basis of a transaction and the line price it gives;
// - the stock effect of each action on a line, as one matrix;
// - the CFOP of a document and of a line, and the ICMS rate of a line;
// - the NF-e access key;
// - the checks of a save, in the order the user meets them.
#include "registers/stock/logic/Estoque.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace Venda {

// Transaction acronyms (TIPODOCUMENTO.TIPO_NOTA).
namespace Sigla {
inline const QString NotaFiscal = QStringLiteral("NF");
inline const QString CupomFiscal = QStringLiteral("CF");
inline const QString PreVenda = QStringLiteral("PV");
inline const QString Orcamento = QStringLiteral("OR");
} // namespace Sigla

// Stock effects (TIPODOCUMENTO.ESTOQUE).
namespace Efeito {
inline const QString Saida = QStringLiteral("SAIDA");
inline const QString Entrada = QStringLiteral("ENTRADA");
inline const QString Orcamento = QStringLiteral("ORCAMEN");
inline const QString Servico = QStringLiteral("SERVICO");
} // namespace Efeito

// Situation words (ORCAMENTO.STATUS) the sale sets.
namespace Status {
inline const QString NaoPago = QStringLiteral("Nao Pago");
inline const QString Pago = QStringLiteral("Pago");
inline const QString NotaFiscal = QStringLiteral("NotaFiscal");
inline const QString Cancelada = QStringLiteral("Cancelada");
} // namespace Status

// ---------------------------------------------------------------- the save

struct Situacao {
    QString status;    // STATUS
    QString impressao; // IMPRESSAO: "NF" closed document, "OR" quotation or pre-sale
    QString quitado;   // QUITADO: "S" closed, "O" quotation or pre-sale
    bool lancaNoCaixa = false; // this save appends the sale's cash row
};

// What a save writes. A quotation or pre-sale (stock effect "ORCAMEN") is
// "Nao Pago", "OR", "O" and never goes to the cash book; any other document
// is "NF", "S". The first save of a document whose plan sends to the cash
// book posts it there and makes it "Pago"; a later save keeps it "Pago" while
// its cash row is there (`noCaixa`), and "Nao Pago" otherwise. An invoice
// (acronym "NF") is always "NotaFiscal", even when it was posted.
Situacao situacaoAoGravar(const QString &sigla, const QString &estoque, bool enviaCaixa, bool primeiraGravacao,
                          bool noCaixa);

// Deleting an invoice or a coupon ("NF", "CF") cancels it instead: it stays,
// "Cancelada", QUITADO "C", seller 0, its lines and their stock kept.
bool cancelaAoExcluir(const QString &sigla);
inline const QString QuitadoCancelado = QStringLiteral("C");

// "1-Dinheiro", "2-Cartão", "3-Cheque", "4-Prazo" for the tenders 1 to 4;
// nothing for any other (the column is then left as it was).
std::optional<QString> textoFinalizadora(int codFinalizadora);

// ---------------------------------------------------------------- prices

enum class BasePreco { Compra, Custo, Venda, Index, Nenhuma };
// TIPODOCUMENTO.PRECO: "COMPRA", "CUSTO", "VENDA", "INDEX"; anything else none.
BasePreco basePreco(const QString &preco);

struct Precos {
    double compra = 0;  // PRECOCOMPRA
    double custo = 0;   // PRECOCUSTO
    double venda = 0;   // PRECOVENDA
    double atacado = 0; // PRECOATACADO (the basis "INDEX")
};

// The product price a line takes by the transaction's basis and stock
// effect: the basis price; without a basis, PRECOVENDA for a quotation
// ("ORCAMEN") and PRECOCUSTO for an entry; nothing for an exit without a
// basis and for any other effect (no product data is copied then).
std::optional<double> precoBase(const Precos &precos, BasePreco base, const QString &estoque);

// The plan's factor applies to the line prices only: a line's price is its
// basis price times the factor, the subtotal is the sum of the lines, and a
// change of plan reprices every line from its basis once. (Multiplying the
// subtotal by the factor as well would charge it twice on every save.)
double precoLinha(double precoBase, double fator);

// ---------------------------------------------------------------- stock

enum class AcaoEstoque {
    LancaLinha,      // a line reaches the database
    LinhaSerie,      // one unit of a serial-tracked product, as its own line
    ExcluiLinha,     // a stored line is removed
    ExcluiDocumento, // a document is deleted: each of its lines
    CancelaNotaOuCupom, // an invoice or coupon is cancelled
    FechaPreVenda,   // a pre-sale is closed (the closing transaction's effect)
};

// What an action does to the stock row of (product, document's company): the
// quantity moved is `sinal` x the line's quantity (0: nothing moves), and
// the date column stamped.
struct EfeitoEstoque {
    int sinal = 0;
    Estoque::Carimbo carimbo = Estoque::Carimbo::Nenhum;
    bool operator==(const EfeitoEstoque &) const = default;
};
// The matrix, by the stock effect of the transaction in force:
//
//   action              | SAIDA              | ENTRADA              | ORCAMEN, SERVICO, other
//   post a line         | -q, sale date      | +q, entry date       | nothing
//   a serial unit       | -1 per unit, like any line, by the same effect
//   delete a line       | +q, return date    | -q, return date      | nothing
//   delete the document | +q                 | -q                   | nothing
//   cancel an NF or CF  | nothing (the cancelled document keeps its stock)
//   close a pre-sale    | -q, sale date      | nothing (refused)    | nothing
//
// A pre-sale moves its stock once: its own transaction ("ORCAMEN") moves
// nothing when its lines are posted, the closing moves it.
EfeitoEstoque efeitoEstoque(AcaoEstoque acao, const QString &estoque);

// ---------------------------------------------------------------- CFOP and ICMS

// The document's CFOP: the transaction's DOC_CFOP, its first digit made "6"
// (or "2" for an entry) when the client's state differs from the company's.
// A state left empty (the final consumer without address, a company without
// its state) counts as the company's own. There is no 6405 in the official
// table: 5405 out of the state is 6404.
QString cfopDocumento(const QString &docCfop, const QString &ufEmpresa, const QString &ufCliente, const QString &estoque);

// The invoice issued from a pre-sale: an empty CFOP becomes "5102", and
// "6102" whatever it was when the client's state differs.
QString cfopNotaDaPreVenda(const QString &atual, const QString &ufEmpresa, const QString &ufCliente);

// A CFOP whose second digit is 9 (other exits and entries, shipments...):
// the line ICMS is "0" and the observations name it.
bool cfopSemIcms(const QString &cfop);
// OBS of a document whose CFOP has 9 as second digit: "CFOP: " + description.
QString observacaoCfop(const QString &descricao);

// The line's CFOP and tax code: "5102" and "000"; with the product's tax
// type, the document's first digit and the type's CFOP digits 2 to 4, and
// "0" + the type's code (6405, which does not exist, is 6404). An empty CFOP
// takes the document's, an empty code "000". A type whose CFOP has not its
// four digits leaves the document's; a type code of three characters is
// already whole and is kept.
struct CodigosLinha {
    QString cfop;    // I_CFOP
    QString codTrib; // I_COD_TRIB
    bool operator==(const CodigosLinha &) const = default;
};
CodigosLinha codigosLinha(const QString &cfopDoDocumento, const std::optional<QString> &cfopTipo,
                          const std::optional<QString> &codTipo);

// The line's ICMS rate text.
struct DadosIcms {
    QString estoque;       // the transaction's effect
    QString ufEmpresa;
    QString ufCliente;
    QString tipoCliente;   // "J" or "F"
    QString identidade;    // the client's state registration (IDENTIDADE)
    QString aliquota;      // the product's ALIQUOTA
    QString clasFiscal;    // the product's CLAS_FISCAL
    QString sitTributaria; // the product's SIT_TRIBUTARIA
    QString cfopDocumento; // the document's CFOP
};
// The product's ALIQUOTA, except on an exit to a company of another state
// that has a state registration: "12", unless the product is Simples
// (CLAS_FISCAL "S"), and "0" for a product whose tax was already withheld
// (SIT_TRIBUTARIA "FF"). A natural person pays the product's rate. Any
// document whose CFOP has 9 as second digit gets "0".
QString icmsLinha(const DadosIcms &d);
// A client without state registration: IDENTIDADE empty, blank or
// "ISENTO" in its first six characters.
bool semInscricaoEstadual(const QString &identidade);

// ---------------------------------------------------------------- NF-e

struct DadosChaveNFe {
    QString codigoEstado; // EMPRESA.NFECOD_ESTADO (two digits)
    QDate data;           // the document's date
    QString cnpj;         // EMPRESA.CNPJ (14 digits)
    QString serieModelo;  // EMPRESA.CHAVE_ACESSO: series in 1-2, model in 3-4
    QString numero;       // ORCAMENTO.NUM_DOC
};
// A number from 0 to `limite` - 1 (the random part of the key).
using FonteAleatoria = std::function<quint32(quint32 limite)>;
// The clock-seeded generator of the program.
FonteAleatoria aleatorioDoSistema();

struct ChaveNFe {
    QString chave; // 44 digits
    QString erro;  // why there is none
    bool ok() const { return erro.isEmpty(); }
};
// State code, year and month (AAMM), CNPJ, model, "0" + series, the number in
// nine digits, "1" (normal emission), eight random digits (0 to 99999998),
// then the check digit modulo 11 (weights 2 to 9 from the right; 0 when the
// remainder is 0 or 1). Data that would not give 44 digits is refused with
// its reason.
ChaveNFe chaveAcessoNFe(const DadosChaveNFe &d, const FonteAleatoria &aleatorio);

// ---------------------------------------------------------------- checks

// What the save checks, in the order of the sale screen. Each refusal is a
// message to show; nothing is written.
struct DadosGravacao {
    bool temTransacao = false;   // CODDOCUMENTO given and found
    bool temPlano = false;       // CODVENDA given and found
    bool vendedorExiste = false;
    bool clienteExiste = false;
    QString formaPagamento;      // the transaction's FORMAPAGAMENTO
    int cliente = 0;             // CODCLIENTE
    bool clienteInadimplente = false;
    qint64 entradaCentavos = 0;  // ENTRADA
    qint64 totalCentavos = 0;    // VALORTOTAL
};
namespace Mensagem {
inline const QString SemTransacao = QStringLiteral("Tipo de venda deve ser informado!!");
inline const QString SemPlano = QStringLiteral("Tipo de pagamento deve ser informado!!");
inline const QString SemVendedor = QStringLiteral("Nome do Vendedor deve ser informado!!");
inline const QString SemCliente = QStringLiteral("Nome do Cliente deve ser informado!!");
inline const QString PrazoSemCliente = QStringLiteral("Transação a Prazo: O cliente deve ser informado !");
inline const QString ClienteComRestricao = QStringLiteral("O cliente encontra-se com restrições financeira !!!");
inline const QString EntradaAcimaDoTotal = QStringLiteral("O valor da Entrada não pode superar o valor da Venda !!! ");
inline const QString SemItens =
    QStringLiteral("Este Movimento não contém itens, não pode ser gravado, no entanto deletado !!!");
inline const QString SemDocumento = QStringLiteral("Documento deve ser informada!!");
inline const QString SemCfop = QStringLiteral("CFOP deve ser informada!!");
inline const QString TransacaoSemItens =
    QStringLiteral("Transação não informada \nQuantidade de itens na transação sem informação. ");
inline const QString ItensAcimaDoFormulario = QStringLiteral("Quantidade de Itens excede o Fomulário da Nota !");
inline const QString SemEfeito = QStringLiteral("É necessário informar a transação de venda ");
inline const QString SemQuantidade = QStringLiteral("Você deve informar a quantidade");
inline const QString PrecoZero = QStringLiteral("Não pode vender com item igual ou inferior a 0(zero) !!! ");
inline const QString ComCarne = QStringLiteral("Não é possível existe Carnê Lançado!!");
inline const QString SemEstoque = QStringLiteral("Estoque insuficiente para este produto!!");
inline const QString PreVendaRepetida = QStringLiteral("Já existe uma pré-venda  registrada com esse número !");
inline const QString NotaRepetida = QStringLiteral("Já existe uma nota cadastrada com esse número !");
// The proposed invoice number was saved by another workstation meanwhile.
inline const QString NotaRenumerada =
    QStringLiteral("O número %1 foi gravado por outra estação: esta nota foi gravada com o número %2.");
inline const QString NotaNaoNumerica = QStringLiteral("O número da nota fiscal deve ser um número inteiro.");
inline const QString TransacaoComItens = QStringLiteral(
    "             A T E N Ç Ã O                  \n  Está transação não pode ser alterada,     \n"
    "  devido ao controle de estoque, o mesmo é  \n  concomitante, esta mudança deverá causar  \n"
    "  problema no estoque. ");
// The same refusal when the transaction is chosen in its list.
inline const QString TransacaoComItensNaLista = QStringLiteral(
    "             A T E N Ç Ã O                  \n  Está transação não pode ser alterada,     \n"
    "  devido ao controle de estoque, o mesmo é  \n  concomitante, esta mudança deverá causar  \n"
    "  problema nos dados do estoque. \n  Está rotina será fechada. ");
inline const QString ComParcelas =
    QStringLiteral("Venda não pode ser excluída (Há lançamentos) Exclua primeiro as duplicatas!!");
inline const QString JaCancelada = QStringLiteral("Movimento já Cancelado, Verifique Situação !!! ");
inline const QString JaNoCaixa = QStringLiteral("Esta nota já foi para o caixa!!");
// "Quantidade Insuficiente: Estoque existente_: " and the quantity on hand.
QString estoqueInsuficiente(double quantidade);
} // namespace Mensagem

// The first refusal of a save, or an empty text.
QString recusaGravacao(const DadosGravacao &d);

} // namespace Venda
