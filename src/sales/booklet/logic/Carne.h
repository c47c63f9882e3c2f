#pragma once
// Booklet instalments (CARNE): the late charges of an instalment, its
// payments at the shop (each one a cash row), the undo of a payment and the
// hand edit of an instalment.
//
// An instalment's state is worked out from its value and its own payment
// rows, in the order of their payment dates: each payment first takes the
// charges due on its date (the fine once, when it is the first payment after
// the due date, on the balance then overdue; interest on the balance from the
// later of the due date and the last payment), then lowers the balance by the
// value paid (cash received plus discount). So the amount due always counts
// every discount and every payment, and undoing a payment gives the
// instalment exactly as the other payments leave it.
//
// A payment is received into today's open till: its cash row is dated today
// (CAIXA.DATA), and the day the client paid, which sets the charges, is kept
// beside it (CAIXA.DATA_PAGAMENTO). A day before today waives charges, so the
// supervisor must release it.
// Amounts are whole cents; charges are rounded half away from zero, as the
// settlements' charges are.
#include "core/Dinheiro.h"
#include "core/Transaction.h"
#include "registers/clients/logic/Clientes.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace Carne {

inline const QString Paga = QStringLiteral("Paga");
inline const QString NaoPaga = QStringLiteral("Nao Paga");

// The parameters that price a payment.
struct Regras {
    double multa = 0;           // PARAMETROS.MULTA, % of the instalment, once
    double juroMensal = 0;      // PARAMETROS.JURO, % a month of 30 days
    bool aceitaDescAntes = false; // PARAMETROS.ACEITA_DESC_ANTES "SIM"
    double descAntes = 0;       // PARAMETROS.VALOR_DESC_ANTES, % per day before the due date
};

// One payment row of an instalment (CAIXA).
struct Pagamento {
    int codCaixa = -1;
    QDate data;      // the day the client paid (DATA_PAGAMENTO, or DATA when empty)
    QDate dataCaixa; // the cash row's day (DATA)
    QString hora;
    Dinheiro valor;    // VALOR: what the payment takes off the debt
    Dinheiro desconto; // DESCONTO
    Dinheiro credito;  // CCREDITO: the cash received (valor - desconto)
    double porcentCobrador = 0;  // PORCENT_COBRADOR
    Dinheiro comissaoCobrador;   // COMISSAO_COBRADOR
};

struct Parcela {
    int carne = 0;  // COD_CARNE: the sale
    int numero = 0; // NUM_PRES
    QDate vencimento;
    Dinheiro valor; // VALOR_PRES
    QString situacao;
    QDate ultimoPagamento;
    Dinheiro devido; // VALOR_DEVI as stored
    Dinheiro juros;  // JUROS as stored
    Dinheiro multa;  // MULTA as stored
    QVariant dias;   // DIAS as stored
    QVariant valorPago; // VALOR_PAGO as stored (null before any payment)
    bool paga() const { return situacao == Paga; }
};

// Where the instalment stands after its payments.
struct Estado {
    Dinheiro saldo;        // still owed, before the charges of a new date
    QDate ultimoPagamento; // empty before any payment
    QDate ultimaDataCaixa; // the last payment's cash-row day (DATA_PAG)
    bool multaCobrada = false;
    int pagamentos = 0;
    int ultimoCaixa = -1;  // the last payment's cash row
    Dinheiro ultimoCredito, ultimoDesconto;
    bool quitada() const { return pagamentos > 0 && saldo <= Dinheiro(); }
};
Estado estado(const Parcela &p, QList<Pagamento> pagamentos, const Regras &r);

// The charges of a payment made on `data`.
struct Encargos {
    int dias = 0;      // days of interest
    Dinheiro multa;
    Dinheiro juros;
    Dinheiro devido;   // balance + fine + interest
    // Offered when paid before the due date; it may come out above the amount
    // due (many days ahead), and then the payment refuses it.
    Dinheiro descontoAntecipado;
    Dinheiro total() const { return multa + juros; }
};
Encargos encargos(const Parcela &p, const Estado &e, const QDate &data, const Regras &r);

// The parameters of this workstation.
Regras regrasDosParametros();

// ---------------------------------------------------------------- reading

// The client's sales with open instalments, in order.
QList<int> carnesDoCliente(QSqlDatabase db, int cliente);
// The client of a sale that has instalments; nothing when there is none.
std::optional<int> clienteDoCarne(QSqlDatabase db, int carne);
QList<Parcela> parcelas(QSqlDatabase db, int carne);
// The payment rows of one instalment, in date order.
QList<Pagamento> pagamentos(QSqlDatabase db, int carne, int numero);
// The payment rows of every instalment of the sale, by instalment number.
QHash<int, QList<Pagamento>> pagamentosDoCarne(QSqlDatabase db, int carne);

// "F8 - Localizar": the client by "Código", "Nome" (selected at first; the
// start of the name), "Identidade", "CPF", or by a booklet: "Código Carnê"
// (the sale's key) or "Nosso Número" (an instalment's own number on its
// coupon, CARNE.CODIGO_BARR). The typed text is always a bound value.
const QStringList &ChavesPesquisa();
inline const QString ChavePadrao = QStringLiteral("Nome");
Clientes::Consulta ConsultaPesquisa(const QString &chave, const QString &texto);
// The booklet and instalment a search by "Código Carnê" or "Nosso Número"
// found (the instalment is 0 for a whole booklet); nothing for the other keys
// or when none matches.
struct Achado {
    int carne = 0;
    int numero = 0;
};
std::optional<Achado> achadoDaPesquisa(QSqlDatabase db, const QString &chave, const QString &texto);

// Stores the charges worked out for a date on the instalment (JUROS, MULTA,
// DIAS, VALOR_DEVI), as the screen shows them; refused when the instalment
// is no longer open.
[[nodiscard]] ::Resultado<> gravaEncargos(Transaction &tx, int carne, int numero, const Encargos &e);

// ---------------------------------------------------------------- payment

struct Pedido {
    int carne = 0;
    int numero = 0;
    QDate data;        // payment date typed
    Dinheiro valor;    // value typed
    Dinheiro desconto; // discount typed
    int pagamentosVistos = 0; // payments the screen showed when it prepared this one
    int ultimoCaixaVisto = -1;
    // Who and where.
    int empresa = 0;
    int processo = 0; // the till (PARAMETROS.INDICE)
    int usuario = 0;
    QString hora;     // "hh:mm:ss"
    Regras regras;
    QDate hoje;       // the cash row's day: today's till takes the payment
    // The supervisor released a payment date before today (it waives
    // charges); without it such a date is refused.
    bool dataAnteriorLiberada = false;
};

struct PagamentoRegistrado {
    int codCaixa = -1;
    Encargos encargos;    // charged by this payment
    Dinheiro credito;     // cash received
    Estado depois;
    bool paga = false;    // the instalment is paid
    bool vendaPaga = false; // the sale has no open instalment left
    int cliente = 0;
    QString nomeCliente;
    std::optional<int> cobrador;
};

// The refusals of a payment typed (empty text when it may go on).
QString recusaValor(Dinheiro valor, Dinheiro devido);
QString recusaDesconto(Dinheiro valor, Dinheiro desconto);
QString recusaData(const QDate &data, const Estado &e, const QDate &hoje);
// A date before today without the supervisor's release.
QString mensagemDataAnterior();

// Records one payment in the caller's transaction: today's till must be open
// for the company and till; the instalment is held against other
// workstations and must still be as the screen showed it; the charges are
// worked out again for the date typed (a date before today only when the
// supervisor released it); the cash row (dated today, in today's till, with
// the date typed beside it), the instalment (ULT_PAGAME the date typed) and
// (when nothing is left open) the sale are written. Refused with the message
// to show (nothing is then to be kept); ConflitoConcorrente when another
// workstation wrote the same rows at the same moment.
[[nodiscard]] ::Resultado<PagamentoRegistrado> registraPagamento(Transaction &tx, const Pedido &p);

// Undoes one payment: removes its cash row and works the instalment out
// again from the payments left; a sale marked paid is reopened when the
// instalment reopens. Refused when the row is gone or is no payment.
[[nodiscard]] ::Resultado<> desfazPagamento(Transaction &tx, int codCaixa, const Regras &r);

// The hand edit of an instalment.
struct Alteracao {
    QString situacao;
    std::optional<Dinheiro> devido;    // VALOR_DEVI (empty: null)
    QDate ultimoPagamento;
    std::optional<Dinheiro> valorPago; // VALOR_PAGO
    std::optional<Dinheiro> juros;
    std::optional<int> dias;
    std::optional<Dinheiro> multa;
};
// Refused when an amount is out of range or the instalment is gone.
[[nodiscard]] ::Resultado<> alteraParcela(Transaction &tx, int carne, int numero, const Alteracao &a);

// The collector's commission of one payment: `percentual` of the cash
// received, in cents. Returns the commission written.
Dinheiro comissaoCobrador(Dinheiro credito, double percentual);
[[nodiscard]] ::Resultado<Dinheiro> alteraComissao(Transaction &tx, int codCaixa, double percentual);

// One payment's cash row and the collector of its booklet's sale, as the
// commission screen shows them.
struct PagamentoCobrado {
    QString documento, parcela;   // CODDOCUMENTO, CODPARCELA as stored (empty when NULL)
    Dinheiro valor;               // VALOR
    QDate data;                   // DATA
    Dinheiro credito;             // CCREDITO
    double percentual = 0;        // PORCENT_COBRADOR
    Dinheiro comissao;            // COMISSAO_COBRADOR
    QString nome, endereco, bairro, cidade, uf; // the collector (empty when the sale has none)
};
// Nothing when the row is gone (another workstation undid the payment).
std::optional<PagamentoCobrado> lePagamentoCobrado(QSqlDatabase db, int codCaixa);

// ---------------------------------------------------------------- receipt

struct DadosRecibo {
    QString nome, endereco, cnpj, ie, telefone, loja; // PARAMETROS
    int carne = 0, numero = 0;
    int cliente = 0;
    QString nomeCliente;
    QDate vencimento;
    Dinheiro valorParcela;
    Dinheiro encargos, desconto, credito;
    QDateTime emitido;
};
QStringList recibo(const DadosRecibo &d);

} // namespace Carne
