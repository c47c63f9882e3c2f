#pragma once
// The client receivables of one sale (CONTA titles of type 2, kind 4, with
// CONT_CODENTRADA = the sale's key): the split of the financed amount into
// the plan's monthly instalments, each with its bank-slip bar code, typeable
// line and "nosso número"; editing and deleting a title; and what the four
// prints of the sale's open titles compute (charges, orders, masks, texts).
//
// Only receivables are read, so a goods-inward note whose number equals the
// sale's key (its payables keep the note in the same column) never shows,
// blocks a split or prints here. Operations run inside the caller's
// transaction and never commit; the split's refusals come back as values
// and what the database did not do throws DbError, before anything is
// written or any slip number is taken.
#include "core/Dinheiro.h"
#include "core/Transaction.h"
#include "finance/titles/logic/Titulos.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

namespace DuplicatasCliente {

// What the titles take from the sale (ORCAMENTO), its plan (TIPOVENDA), the
// plan's account heading, the sale's transaction (TIPODOCUMENTO) and client.
struct Venda {
    int codigo = 0;                 // CODORCAMENTO
    int cliente = 0;                // CODCLIENTE
    QString nomeCliente;            // CLIENTE.NOME_CLI
    QDate data;                     // DATA
    Dinheiro valorInicial, entrada, desconto;
    int plano = 0;                  // CODVENDA
    int vendedor = 0;               // CODVENDEDOR
    int empresa = 0;                // CODEMPRESA
    QString numDoc;                 // NUM_DOC
    QString tipoNota;               // TIPODOCUMENTO.TIPO_NOTA of CODDOCUMENTO
    QString planoDuplicata;         // TIPOVENDA.PLANO_DUPLICATA
    int parcelas = 0;               // TIPOVENDA.PLANO_PARCELA (0 when empty)
    int diaVencimento1 = 0;         // TIPOVENDA.DIA_VENCIMENTO1
    int especificacao = 0;          // TIPOVENDA.COD_ESPECIFICACAO
    QString descricaoEspecificacao; // ESPECIFICACAO_CONTA.ESC_DESCRICAO

    // VALORINICIAL - ENTRADA - DESCONTO.
    Dinheiro financiado() const { return valorInicial - entrada - desconto; }
    // The plan makes the titles as the screen opens.
    bool geraAoAbrir() const { return planoDuplicata.trimmed() == QLatin1String("S"); }
    QDate primeiroVencimento() const { return data.isValid() ? data.addDays(diaVencimento1) : QDate(); }
    // The heading's description, " Cliente_: ", the client's code and the
    // first 15 characters of the name (70 characters at most).
    QString descricaoTitulo() const;
};

// The sale `codigo` (nullopt when it does not exist). Throws DbError.
std::optional<Venda> leVenda(QSqlDatabase db, int codigo);

// One instalment of the split.
struct Parcela {
    int ordem = 0;         // CONT_TIPO, 1..n
    QDate vencimento;      // the first due date plus ordem - 1 calendar months
    Dinheiro valor;        // whole cents; the remainder on the last
    QString numeroDoc;     // NUM_DOC + "/" + ordem (15 characters at most)
    QString cheque;        // the first's number + (ordem - 1), empty when none
    QString codBarras;     // likewise
};
// The split of `financiado` into `n` instalments (empty for n < 1): whole
// cents adding up to the amount, the cents left over on the last; due dates
// one calendar month apart from `primeiro` (the month's last day when it is
// shorter: 31/01 -> 28 or 29/02 -> 31/03); cheque and bar-code numbers
// (digits) counted up from the first title's.
QVector<Parcela> divide(Dinheiro financiado, int n, const QDate &primeiro, const QString &numDoc,
                        const QString &cheque = QString(), const QString &codBarras = QString());

// The payment data typed on the first title, copied to the others.
struct Pagamento {
    std::optional<int> banco;  // CONT_CODBANCO
    QString agencia;           // CONT_AGENCIA
    QString contaCorrente;     // CONT_CONTA_CORR
    QString cheque;            // CONT_NUMCHEQUE (digits)
    QString codBarras;         // CONT_CODBARRAS (digits)
};

// The sale's receivable titles in code order; `soAbertos`: only those still
// "Nao Paga" (what the prints show). Throws DbError.
QList<Titulos::Titulo> titulosDaVenda(QSqlDatabase db, int codVenda, bool soAbertos = false);
// True when the sale has receivable titles (paid or not).
bool temTitulos(Transaction &tx, int codVenda);

// What a split did.
struct Geracao {
    QList<int> codigos;  // the titles written, in order
    bool semBoleto = false; // the company's bank has no bar-code layout: no slips
    QString banco;       // that bank's code (EMPRESA.CE_NUM_BANCO)
};

// Writes the sale's titles: refuses (before anything is taken) a sale that
// has receivables already, a plan without instalments, nothing to finance,
// a cheque or bar-code number with anything but digits and a slip that
// could not be built; then, for a company whose bank has a bar-code layout,
// takes one NEXT.NOSSO_NUMERO per title (committed at once on the counter
// connection) and writes every title with its bar code, typeable line and
// "nosso número". The sale's row is locked for the transaction, so two
// workstations cannot both split it. The rule's refusals come back as a
// value; a slip that cannot be built throws DbError (ConfereBoleto).
::Resultado<Geracao> geraParcelas(Transaction &tx, int codVenda, const Pagamento &pagamento = {});

// Sets the four account-kind texts of a client duplicate ("4", "2",
// "Nao Paga", "Cliente") that a new title's defaults read.
void preparaTextos();

// Messages.
QString mensagemJaLancadas();
QString mensagemSemParcelas(int plano);
QString mensagemSemValor(Dinheiro financiado);
QString mensagemSemBoleto(const QString &banco);
QString mensagemSucesso();

// ---- the prints

// The charges printed on the slip and the booklet: the fine MULTA % of the
// value, and the day's interest JURO % a month over 30 days; both to the
// cent, half away from zero. Rates that give no amount of money (not
// numbers, beyond what a column keeps) throw DbError naming the charge.
Dinheiro multa(Dinheiro valor, double multaPercentual);
Dinheiro jurosAoDia(Dinheiro valor, double juroMensal);

// "k/n" (CONT_TIPO "/" CONT_CODDISPESAS).
QString ordem(const Titulos::Titulo &t);
// The "nosso número" as printed: its characters 1-2 and 4-18.
QString nossoNumeroImpresso(const QString &nossoNumero);
// "-" and its modulo 11 check digit (weights 2 to 9, 0 for remainders 0 and 1).
QString digitoNossoNumero(const QString &nossoNumero);
// The cedent's check digit printed beside it: character 27 of the bar code.
QString digitoCedente(const QString &codigoBarras);
// A CPF ("999.999.999-99") for a person (TIPO_CLIENTE "F"), else a CNPJ
// ("99.999.999/9999-99"), placed on the digits of `documento`; a text whose
// digits do not fill the mask prints as stored.
QString documentoFormatado(const QString &documento, bool pessoaFisica);

// The amount in words (ValorPorExtenso).
QString extenso(Dinheiro valor);
// The receipt's sentences.
QString recebemosDe(const QString &nomeCliente, int codCliente);
QString importancia(Dinheiro valor);
QString referente(const Titulos::Titulo &t);
// The wallet duplicate's invoice total ("Fatura Valor"): what the sale
// finances, split by its titles, "R$ 0,00" (never n x one instalment, which
// the cents of the split would make differ from title to title).
QString totalCarteira(const Venda &v);

// After a title of the sale was edited: a warning when the sale's titles
// (but the cancelled ones and the remainders of partial settlements) no
// longer add up to what the sale finances; empty when they do. Throws DbError.
QString confereSoma(QSqlDatabase db, int codVenda);

} // namespace DuplicatasCliente
