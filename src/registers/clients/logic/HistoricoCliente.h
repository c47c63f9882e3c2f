#pragma once
// Around the client record: the optical prescription (OPTOMETRIA, one row
// per client keyed by its code), the further data edited by "&Outros Dados",
// the credit limit with the open booklet debt, the client's sale documents,
// its deleted documents and the receivable titles' account kind. No window
// here: the client register shows what these return or throw.
#include "core/Transaction.h"
#include "registers/clients/logic/Clientes.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace HistoricoCliente {

inline const QString MsgClienteAtualizado = QStringLiteral("Cliente Atualizado com sucesso!");
using Clientes::MsgCPFInvalido;
inline const QString MsgMesmoEndereco = QStringLiteral("Deseja lançar o mesmo endereço do cliente para cobrança");
inline const QString TituloMesmoEndereco = QStringLiteral("Aviso de Lançamento");
inline const QString MsgExcluirRegistro = QStringLiteral("Deseja Excluir Este Registro?");
inline const QString TituloExcluirRegistro = QStringLiteral("Exclusão de Registros...");

// ---- optical prescription ---------------------------------------------------
// Every column the prescription page edits, in the page's order (the key
// CODIGO and the technician's council CROOTECNICO, which no control edits,
// left out).
const QStringList &ColunasOptometria();
// The client's prescription (column -> value); empty when it has none.
QVariantMap LeOptometria(QSqlDatabase db, int cliente);
// Stores the client's prescription with `valores` (columns of
// ColunasOptometria(); the others are refused), creating the row keyed by
// the client's code when it has none. A text longer than its column throws
// DbError naming the field. Refusals here are shown as errors, as the pages
// have always shown them.
Resultado<> GravaOptometria(Transaction &tx, int cliente, const QVariantMap &valores);

// ---- further data -----------------------------------------------------------
// The CLIENTE columns of the further-data dialog.
const QStringList &ColunasOutrosDados();
QVariantMap LeOutrosDados(QSqlDatabase db, int cliente);
// Writes `valores` (columns of ColunasOutrosDados()) into client `cliente`;
// refused when another workstation deleted the client.
Resultado<> GravaOutrosDados(Transaction &tx, int cliente, const QVariantMap &valores);
// A spouse's or guarantor's CPF/CNPJ as typed: true when empty or valid.
bool CPFAceito(const QString &texto);

// ---- credit -----------------------------------------------------------------
struct Credito {
    double limite = 0;              // CLIENTE.CREDITO (0 when empty)
    std::optional<double> debito;   // unpaid booklet balance; none without open instalments
    double saldo = 0;               // limite - debito (the whole limit without instalments)
};
// The client's limit, the sum of VALOR_DEVI of its booklet instalments
// still "Nao Paga" (of sale documents whose plan exists) and the balance.
Credito CreditoCliente(QSqlDatabase db, int cliente);

// ---- sale documents ---------------------------------------------------------
// The statements of the purchases tab and of the deleted-documents tab,
// with the client's code as their one bound value: CODORCAMENTO,
// CODDOCUMENTO, CODVENDA, DATA, CODVENDEDOR and VALORTOTAL (initial value
// less down payment and discount plus interest), in document order.
QString SqlCompras();
QString SqlPedidosDeletados();
// Deletes the deleted document `codigo` with its lines, in the caller's
// transaction; refused when it is not there any more.
Resultado<> ExcluiPedidoDeletado(Transaction &tx, const QString &codigo);

// ---- receivable titles ---------------------------------------------------------
// The account kind 4 (the client receivables): its account type and
// linkage; none when ESPECIE_CONTA has no row 4.
struct EspecieConta {
    int codigo = 4;
    int tipoConta = 2;
    QString vinculacao;
};
std::optional<EspecieConta> EspecieContaCliente(QSqlDatabase db);

} // namespace HistoricoCliente
