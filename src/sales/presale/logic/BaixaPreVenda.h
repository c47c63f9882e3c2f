#pragma once
// Closing a pre-sale or quotation, and issuing an invoice from one.
//
// A document saved with a transaction of stock effect "ORCAMEN" and status
// "Nao Pago" moved no stock. Closing it (FechaPreVenda) turns it into a paid
// document of the installation's closing transaction (PARAMETROS.NUMPROVAS),
// posts its cash row when its plan sends to the cash book and takes its
// lines out of stock when the closing transaction is an exit: everything in
// the caller's one transaction, so a failure in the middle leaves nothing.
//
// Issuing an invoice (GravaNotaDaPreVenda) gives the document an "NF"
// transaction, a CFOP, a number and a first due date; it moves no stock and
// appends no cash row. Printing (PreparaImpressao) marks a closed document or
// an invoice as printed and settled and says which invoice number to record.
#include "sales/document/logic/DocumentoVenda.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class Transaction;

namespace Venda {

namespace MensagemBaixa {
inline const QString Confirma = QStringLiteral("Deseja dar baixa nesta NOTA?");
inline const QString TituloConfirma = QStringLiteral("Baixa de Duplicata...");
inline const QString TransacaoBaixaSemEstoque =
    QStringLiteral("A Transação Padrão do Parâmentro, tem que baixar o Estoque!");
inline const QString TransacaoBaixaNota = QStringLiteral("Somente Baixa se a transação que for Receber tem a sigla [PV] !!!");
inline const QString TransacaoBaixaEntrada =
    QStringLiteral("Rotina desenvolvida para saída de mercadorias, configure a transação certa !!!");
inline const QString TransacaoBaixaAusente =
    QStringLiteral("A Transação p/Fecha Nota (Baixa) dos Parâmetros não está cadastrada!");
inline const QString JaNoCaixa = QStringLiteral("Movimento já lançado no caixa !!!");
inline const QString SomenteOrcamento = QStringLiteral("Somente baixa transação com tipo de estoque ORÇAMENTO !");
inline const QString SomenteNaoPago = QStringLiteral("Somente baixa documento com situação Nao Pago !");
inline const QString CupomFiscal =
    QStringLiteral("As Transações com Sigla [CF] CUPOM FISCAL, \nnão pode ser alterada, utilize o PDV.");
inline const QString SomenteNota =
    QStringLiteral("Esta Rotina de Baixa, somente emite transação NF, o usuário \ndeve escolher uma transação com "
                   "sigla [NF], portanto, que \nresulta de uma venda com Sigla [PV] ! ");
inline const QString CfopIncompativel = QStringLiteral("CFOP Não Compatível com a Transação!!");
inline const QString NotaEmitida = QStringLiteral(
    "O Número da nota Fiscal já foi Emitida ! \nO Sistema Vendral verificou este Lançamento.\nEsta rotina será encerrada !");
inline const QString SemDocumento = QStringLiteral("Documento não encontrado!");
} // namespace MensagemBaixa

// "&Baixa F2" is offered for a document of stock effect "ORCAMEN" in "Nao Pago".
bool baixaDisponivel(const QString &estoqueDaTransacao, const QString &status);

struct ResultadoBaixa {
    std::optional<int> caixa; // CODCAIXA of the cash row appended, when the plan sends to the cash book
    int produtosMovidos = 0;  // stock rows moved
};

// Closes document `codigo` inside `tx` (see the top). Refusals, in the order
// the user meets them, are returned with their message; nothing of the
// closing is to be kept then (the caller rolls back: emTransacaoVerificada):
// the closing transaction missing, of effect "ORCAMEN", acronym "NF" or
// effect "ENTRADA"; the document's cash row already there; the document's
// own transaction not "ORCAMEN"; the document not "Nao Pago" (another
// workstation closed it meanwhile). With PARAMETROS.ESTOQUEN "NAO" an exit
// above the stock on hand is refused as the sale refuses it; otherwise a
// product without a stock row in the document's company gets one.
[[nodiscard]] Resultado<ResultadoBaixa> FechaPreVenda(Transaction &tx, int codigo, const Ambiente &a);

// What the user gives to issue an invoice from a pre-sale.
struct NotaDaPreVenda {
    int codigo = 0;      // the document
    int transacao = 0;   // CODDOCUMENTO: an "NF" transaction
    QString cfop;        // CFOP: an exit code of the CFOP table
    QString numero;      // NUM_DOC
    QDate primeiraParcela; // DTPRIPARCELA (none: left empty)
};

// Refuses a document whose transaction is a fiscal coupon ("CF").
[[nodiscard]] Resultado<> ConfereEmissao(const std::optional<Transacao> &daDocumento);
// Refuses a chosen transaction whose acronym is not "NF".
[[nodiscard]] Resultado<> ConfereTransacaoNota(const std::optional<Transacao> &escolhida);
// True when `cfop` is an exit code of the CFOP table.
bool cfopDeSaida(QSqlDatabase db, const QString &cfop);
// The number against the stored invoices of the same transaction and
// company (Mensagem::NotaRepetida, NotaNaoNumerica).
[[nodiscard]] Resultado<> ConfereNumeroNota(Transaction &tx, const NotaDaPreVenda &n);

// Writes the invoice data into the document, IMPRESSAO "NF" and QUITADO "S",
// after every check above. Moves no stock, appends no cash row.
[[nodiscard]] Resultado<> GravaNotaDaPreVenda(Transaction &tx, const NotaDaPreVenda &n);

struct ResultadoImpressao {
    bool marcado = false;            // IMPRESSAO "NF" and QUITADO "S" were written
    std::optional<qint64> numeroNota; // an invoice: the number to record once committed
};
// "&Imprimir": a closed document ("Pago") or an invoice gets IMPRESSAO "NF"
// and QUITADO "S" (an unclosed pre-sale is left as it is, so it stays out of
// the settled-sales reports); the document's cash row, if any, gets its plan,
// seller and description again. The caller records the invoice number with
// RegistraNumeroNota after the commit (only ever forward).
// Refused when the cash row cannot take the description.
[[nodiscard]] Resultado<ResultadoImpressao> PreparaImpressao(Transaction &tx, int codigo);

// What the screen shows of a document: its header and the names it points to.
struct VistaBaixa {
    Cabecalho cabecalho;
    QString cliente, vendedor, transacao, plano, cobrador, cfop;
    QString estoque; // the transaction's stock effect
    QString sigla;   // the transaction's acronym
};
std::optional<VistaBaixa> leVistaBaixa(QSqlDatabase db, int codigo);

} // namespace Venda
