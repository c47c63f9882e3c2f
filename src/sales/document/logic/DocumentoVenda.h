#pragma once
// The sale document: one ORCAMENTO row (the header) and its ITENS rows (the
// lines, tied by COD_ITE_OR = CODORCAMENTO). Quotations, pre-sales, delivery
// notes, invoices and the till's coupons are all kept this way; what a
// document is comes from its transaction (TIPODOCUMENTO) and its plan
// (TIPOVENDA), see RegrasVenda.h. The typed sale, its columns, its reader
// and every statement on these tables are the owner's
// (sale/Venda.h); here are the sale's operations over it.
//
// The screens hold a document on the document machinery (core/Documento.h,
// `definicao()`); the operations here take and return it as typed values
// (Cabecalho, Linha) and write it inside the caller's transaction:
//
//     Venda::Ambiente a = Venda::ambienteDaSessao();
//     Venda::DocumentoVenda v;
//     emTransacao(DM->IBDatabase1(), [&](Transaction &tx) {
//         v.cabecalho = Venda::novoCabecalho(Venda::NovaChaveOrcamento(tx, a.contador), a);
//     });
//     ...the user picks the transaction, plan, client, types the number...
//     v.linhas << linha;                                        // a line posted:
//     emTransacao(db, [&](Transaction &tx) { v = Venda::GravaItens(tx, v, a); });   // stock moves now
//     emTransacao(db, [&](Transaction &tx) { r = Venda::GravaVenda(tx, v, true, a); }); // "&Gravar"
//
// Stock follows the lines as they reach or leave the database, by the
// transaction's stock effect on the document's company (efeitoEstoque):
// writing a new line posts it, removing a stored line gives it back, a line
// whose product or quantity changed (or a document whose company changed) is
// given back as stored and posted as it is now. A save that only rewrites
// the same lines moves nothing.
//
// Amounts that are summed (line totals, subtotal, discount, interest, total,
// down payment, commission) are money (core/Dinheiro.h); unit prices and
// costs stay the doubles the table stores. The legacy column names are kept
// as stored: ORCAMENTO.COMIISAO, CODFORNCEC; ITENS.CODEMRPRESA.
#include "core/Dinheiro.h"
#include "core/Documento.h"
#include "core/Recusa.h"
#include "sale/Venda.h"
#include "sales/document/logic/CaixaVenda.h"
#include "sales/document/logic/RegrasVenda.h"
#include "sales/document/logic/TabelasVenda.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <optional>

class Transaction;

namespace Venda {

// ---------------------------------------------------------------- values

// Line totals, VALORINICIAL (their sum), VALORTOTAL and QTDE_ITENS. A total
// beyond what a money column keeps throws DbError: check the document with
// confereValores first, which refuses it.
void totaliza(DocumentoVenda &v);

// The typed numbers of a line (core/Numero.h), the refusal naming the field:
// the quantity above 0 ("Você deve informar a quantidade"), finite, up to
// Numero::MaximoQuantidade and whole for a serial product (the sale screen
// holds a unit counted whole to whole numbers where it is typed); the unit
// price above 0
// (Mensagem::PrecoZero), finite and up to Numero::MaximoValor; the line's
// total within what a money column keeps to the cent.
[[nodiscard]] Resultado<> confereLinha(const Linha &l);
// The total of `quantidade` x `precoUnitario` as typed on a line, or why a
// money column cannot keep it ("Total do item: ... passa do limite de ...").
[[nodiscard]] Resultado<Dinheiro> totalDigitado(double quantidade, double precoUnitario);
// The typed numbers of the header and of every line: the discount, down
// payment and interest amounts not negative; the interest rate a number of
// TAXAJUROS (DECIMAL(4,2): 0 to 99,99); then confereLinha on each line and
// the lines' sum within what a money column keeps.
[[nodiscard]] Resultado<> confereValores(const DocumentoVenda &v);

// What the operations need besides the document: the parameters, today and
// the time, the session's company and user, and the connection on which
// NEXT counters are taken (a short transaction of their own).
struct Ambiente {
    Parametros parametros;
    QDate hoje;
    QString hora;
    int empresa = 0;
    int usuario = 0;
    QSqlDatabase contador;
    // Whether the save records the invoice number in the workstation's
    // parameters database too (the data module's connection, usable from
    // the program's main thread only).
    bool registraParametros = true;
    // Whether the save sums the lines' commission (QUANTIDADE x COMISSAO,
    // each to the cent) into COMIISAO and the cash rows (the till does; the
    // back office leaves it 0).
    bool comissaoDasLinhas = false;
    // Whether the down payment's cash row goes to the plan's cash account
    // (TIPOVENDA.COD_ESPECIFICACAO, the till's) instead of account 1.
    bool entradaNaContaDoPlano = false;
};
// The program's: DM's parameters and counter connection, the clock, the session.
Ambiente ambienteDaSessao();

// A new document's header (the sale screen's "&Novo"): today in DATA and
// ENTRADA_SAIDA, the time, "Nao Pago", the default plan (PARAMETROS.TAXAINSC,
// else 1) and transaction (PARAMETROS.CONT), client 0, seller, supplier and
// carrier 1, operator 0, the session's company and user, CFOP "5102", no
// lines, the interest rate of the parameters and, for an establishment of
// type "F", the first due date in 30 days.
Cabecalho novoCabecalho(int codigo, const Ambiente &a);

// The situation words of a save (situacaoAoGravar) put into the header.
void aplicaSituacao(Cabecalho &c, const Situacao &s);
// The fields of a document's first save: the till (PARAMETROS.R1_NUM_CAIXA),
// the plan's tender code and text (kept as it was for a tender other than 1
// to 4) and the coupon counter "000000".
void aplicaPrimeiraGravacao(Cabecalho &c, const Plano &p, const Parametros &par);

// ---------------------------------------------------------------- writing

// Posting lines: writes the header as it stands and the lines, moving the
// stock of the lines that changed (see the top), inside `tx`. New lines are
// checked first (document number, an invoice's CFOP, the transaction's item
// limit and stock effect, instalments, quantity and price, the stock when
// PARAMETROS.ESTOQUEN is "NAO"); the number (an invoice's a whole number,
// neither an invoice's nor a pre-sale's used by another document of the same
// transaction and company); a change of the plan's factor reprices
// every line from its product's basis; changing to a transaction of another
// stock effect while lines are stored is refused. A document without a key
// takes one (NEXT.CODORCARMENTO). Returns the document as stored.
// A refusal is returned before anything of it is to be kept (the caller
// rolls back: emTransacaoVerificada).
[[nodiscard]] Resultado<DocumentoVenda> GravaItens(Transaction &tx, const DocumentoVenda &v, const Ambiente &a);

// The document's number against transaction `t`: an invoice's must be a
// whole number of up to nine digits, and neither an invoice's nor a
// pre-sale's may be used by another document of the same transaction and
// company. The refusal (Mensagem::NotaRepetida, PreVendaRepetida,
// NotaNaoNumerica). The saves run it; the sale screen runs it when the
// number field is left.
[[nodiscard]] Resultado<> ConfereNumero(Transaction &tx, const Cabecalho &c, const Transacao &t);

// ---------------------------------------------------------------- line by line
// The pieces of GravaItens that posting or deleting one line (ItensVenda.h)
// runs on its own, so both check and move stock alike.

// Before new lines reach document `c` of transaction `t`: its number, an
// invoice's CFOP, the transaction's item limit above 0 and its stock effect
// (the refusal).
[[nodiscard]] Resultado<> confereDocumentoParaLinhas(const Cabecalho &c, const std::optional<Transacao> &t);
// A new line's quantity and unit price above 0.
[[nodiscard]] Resultado<> confereLinhaNova(const Linha &l);
// What reaching the database is for line `l`: a serial product's line or another.
AcaoEstoque acaoAoLancar(const Linha &l);
// Whether exits of transaction `t` are held by the stock on hand
// (PARAMETROS.ESTOQUEN "NAO", an effect other than "ENTRADA", an acronym
// other than "OR").
bool confereSaidas(const std::optional<Transacao> &t, const Ambiente &a);
// Moves the stock row (produto, empresa) by `delta`, stamping `carimbo` with
// today. With `confere`, an exit needs the row (Mensagem::SemEstoque) and
// never takes it below zero (Mensagem::estoqueInsuficiente): the check and
// the move are one statement. A refusal leaves the row as it was.
[[nodiscard]] Resultado<> movimentaEstoque(Transaction &tx, int produto, int empresa, double delta,
                                           Estoque::Carimbo carimbo, bool confere, const Ambiente &a);

struct ResultadoGravacao {
    DocumentoVenda documento;   // as stored
    bool excluidoSemItens = false; // there were no lines: the document was deleted
    std::optional<int> caixa;   // CODCAIXA of the sale's cash row, when it has one
    bool lancadoNoCaixa = false; // this save appended that row
    bool reprecificado = false; // the lines were repriced at the new plan's factor
    ResultadoEntrada entrada;   // the down payment's cash row
};

// "&Gravar": the save's checks (RegrasVenda recusaGravacao, the pre-sale or
// invoice number already used for the same transaction and company), the
// line prices against the discount limit (ItensVenda.h conferePrecosLinhas),
// the lines and their stock as GravaItens, the commission, the situation words,
// the fields of the first save (till, tender, coupon counter), the invoice
// number recorded (NEXT.CODIGODATA and PARAMETROS.ULTMATRICULA, only ever
// forward), the sale's cash row updated or, when due, appended. A document
// without lines is deleted instead (excluidoSemItens). Returns the refusal;
// nothing of it is to be kept then (the caller rolls back; the counter
// moved for an invoice stays).
// Two workstations saving one invoice or pre-sale number of one transaction
// at once: the second is refused with the number check, or, for a proposed
// invoice number (DocumentoVenda::numeroProposto), saved with the next free
// number (the stored document says which).
// A stored document that was never saved (its lines posted, the screen left
// without saving) is saved as a first save whatever `primeiraGravacao` says.
[[nodiscard]] Resultado<ResultadoGravacao> GravaVenda(Transaction &tx, const DocumentoVenda &v, bool primeiraGravacao,
                                                      const Ambiente &a);

enum class Exclusao {
    SemItens,  // a document without lines: deleted
    Cancelada, // an invoice or coupon: cancelled, its lines and stock kept
    Excluida,  // deleted with its lines, their stock given back
};
struct ResultadoExclusao {
    Exclusao exclusao = Exclusao::Excluida;
    bool caixaExcluido = false; // the sale's cash row was removed
};
// Why document `codigo` cannot be deleted: booklet instalments (CARNE) or
// receivable titles of the sale (Mensagem::ComParcelas); empty when it can.
QString recusaExclusao(Transaction &tx, int codigo);

// "&Excluir (F4)": refused (recusaExclusao) while the document has booklet
// instalments or receivable titles, and when it is already cancelled;
// otherwise its sale and down-payment cash rows go, wherever they are, and
// it is cancelled or deleted by its acronym.
[[nodiscard]] Resultado<ResultadoExclusao> ExcluiVenda(Transaction &tx, int codigo, const Ambiente &a);

// The down payment (ENTRADA) of a stored document as its one cash row of
// the session's company ("S", cash account 1, or the plan's at the till:
// Ambiente::entradaNaContaDoPlano): appended when there is
// none, the same row updated when the amount changed, left alone (JaNoCaixa)
// when it already holds the amount, removed when the down payment went.
// Refused when the document is not stored.
[[nodiscard]] Resultado<ResultadoEntrada> LancaEntrada(Transaction &tx, int codigo, const Ambiente &a);

} // namespace Venda
