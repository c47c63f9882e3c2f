#pragma once
// Settling one financial title by hand: the late charges of a receivable,
// the discount (on the charges of a receivable, under the supervisor
// password; on the principal of a payable), the partial payment that leaves
// a remainder title, the cash-book row of the settlement, the undo and the
// supervisor password itself.
//
// A settlement works its charges out again from the stored title at the
// moment it is written, and writes the title, its cash row and the
// remainder title in the caller's transaction: either all of them reach
// the database or none does.
#include "core/Dinheiro.h"
#include "core/Transaction.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace BaixaTitulos {

inline const QString Paga = QStringLiteral("Paga");
inline const QString NaoPaga = QStringLiteral("Nao Paga");
inline const QString Cancelada = QStringLiteral("Cancelada");

// A difference up to this much below the expected amount settles the title
// in full: the amount received is what is paid, the difference a discount.
constexpr Dinheiro Tolerancia = Dinheiro::deCentavos(100);

// Late charges: interest at juroMensal / 3000 a day (the monthly rate in per
// cent over months of 30 days) and the fine of multa % once, both on the
// principal. No charges when paid on or before the due date. Each is
// worked out in cents in the formula's own order and rounded half away from
// zero on the double as it stands, as the settlements stored so far were.
// Rates that give no amount of money (not numbers, or charges beyond what a
// column keeps) charge nothing and say why in `recusa`: a settlement is
// refused with it, a screen or a report shows it.
struct Encargos {
    int dias = 0;
    Dinheiro juros;
    Dinheiro multa;
    std::optional<Recusa> recusa;
    Dinheiro total() const { return juros + multa; }
};
Encargos encargos(Dinheiro principal, const QDate &vencimento, const QDate &pagamento, double juroMensal, double multa);

// The message that refuses `desconto` (empty when it may be given): a
// payable's discount stays below the principal, a receivable's within the
// charges.
QString recusaDesconto(int tipoConta, Dinheiro principal, Dinheiro encargos, Dinheiro desconto);

// True when `tomado` leaves more than the tolerance unpaid: the settlement
// may then be partial.
bool ehParcial(Dinheiro previsto, Dinheiro tomado);

// The remainder title's due date: the later of the payment and due dates.
QDate vencimentoDoSaldo(const QDate &pagamento, const QDate &vencimento);

// ---------------------------------------------------------------- password

enum class Senha { Certa, Errada, NaoDefinida };
// Compares `digitada` with the stored PARAMETROS.SENHADESC, in the same time
// whatever is typed. A stored text that is not one of our hashes is compared
// as it stands and, when it matches, `*novoHash` receives its hash so the
// caller stores it in its place.
Senha confereSenha(const QString &digitada, const QString &armazenada, QString *novoHash = nullptr);
// The same against the parameters database (the clear text found there is
// replaced by its hash when it matched and the parameters file takes it).
Senha confereSenhaSupervisor(const QString &digitada);
// What the parameters screen stores for a typed password (empty stays empty).
QString senhaParaGravar(const QString &digitada);
QString mensagemSenhaNaoDefinida();

// ---------------------------------------------------------------- settling

struct Baixa {
    int conta = 0;
    QDate pagamento;
    Dinheiro desconto;                // CONT_DESCONTOJUROS
    std::optional<Dinheiro> tomado;   // amount the client pays (receivable); none or negative: the expected amount
    bool parcialConfirmada = false;
    std::optional<Dinheiro> recebido; // amount tendered (receivable); none or negative: the amount taken
    int processo = 0;        // the till of the cash row
    int usuario = 0;
    int empresa = 0;
    double juroMensal = 0;   // PARAMETROS.JURO
    double multa = 0;        // PARAMETROS.MULTA
};

struct Resultado {
    Dinheiro encargos;
    Dinheiro previsto;
    Dinheiro pago;           // CONT_VALORJUROS stored
    Dinheiro saldo;          // remainder (0: none)
    int caixa = 0;           // CODCAIXA written
    int tituloSaldo = 0;     // remainder title (0: none)
};

// Settles the title: refuses one that is "Paga" or "Cancelada" (their
// messages), or missing, or has no payment date; refuses a discount out of
// bounds; writes "Paga", the cash row of its kind and, for a confirmed
// partial payment of a receivable, the remainder title. A refusal comes
// back as a value; one found after the title was written (the cash row
// refused) leaves the caller to roll back, as emTransacaoVerificada does.
// Throws DbError for what the database did not do.
::Resultado<Resultado> baixa(Transaction &tx, const Baixa &b);

QString mensagemJaPaga();
QString mensagemCancelada();

// The cash row's description of a settlement.
QString descricaoPagamento(int conta, const QString &fornecedor, bool parcial);
QString descricaoRecebimento(int cliente, const QString &nome, Dinheiro recebido, Dinheiro troco, bool parcial);

// The till of the workstation undoing a settlement: where the reversal of a
// cash row of a closed day goes.
struct CaixaDeHoje {
    int empresa = 0;
    int processo = 0;
    int usuario = 0;
};

struct Desfeita {
    bool estornada = false; // the settlement's day was closed: a reversal row was written
    QDate diaDaBaixa;       // the day of the settlement's cash row
    int estorno = 0;        // CODCAIXA of the reversal row (0: none)
};

// Returns a paid title to "Nao Paga" (payment date, charges, discount and
// amount paid cleared) and removes, in the same transaction, the unpaid
// remainder title of a partial settlement and the cash row of its
// settlement. A closed till day never changes: when the settlement's row
// lies on one, it stays and a reversal row (the same amount on the other
// side, "Estorno " and its description) goes on today's till of `hoje`,
// which must be open ("Caixa não foi aberto ainda..." / "Caixa já foi
// fechado..." otherwise, and nothing changes). Only a "Paga" title; refused
// while the remainder title is paid. Refusals come back as values (the
// caller rolls back what a late one leaves written); DbError for what the
// database did not do.
::Resultado<Desfeita> desfaz(Transaction &tx, int conta, const CaixaDeHoje &hoje);
QString mensagemDesfeita();
QString mensagemEstornada(const QDate &diaDaBaixa);
QString mensagemSaldoPago(int saldo);
// The description of the remainder title a partial settlement of `conta` leaves.
QString descricaoSaldo(int conta);

// Stores the title's editable fields without settling (payment date and
// discount as typed); a title not found or a value refused comes back.
::Resultado<> gravaAlteracoes(Transaction &tx, int conta, const QVariant &pagamento, Dinheiro desconto);

} // namespace BaixaTitulos
