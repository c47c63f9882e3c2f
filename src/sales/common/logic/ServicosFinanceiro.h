#pragma once
// What the sale screens hand to the finance screens, prepared as typed
// values here and opened by sales/common/screens/AberturasFinanceiro:
// - the direct finance entry (TFrmContaGenerica) for a client title: the
//   account kind linked to clients, its type, "Nao Paga" and the linkage,
//   which the entry reads from the main window's account-kind texts;
// - the title search (TFrmFiltroConta) preset on a client's open titles of
//   that kind;
// - the settlement (TFrmBaixaConta) of one title;
// - the cash entry (TFrmLancaCaixa) on a cash row the sale wrote (its
//   receipt).
// The NF-e import text of an invoice is written by an EscritorTextoNFe
// (TextoNFe.h).
#include "core/Recusa.h"
#include "finance/titles/logic/FiltroTitulos.h"

#include <QSqlDatabase>
#include <QString>

namespace Venda {

struct LancamentoDireto {
    int especie = 0;     // ESPECIE_CONTA.EC_CODIGO of the kind linked to clients
    int tipoConta = 0;   // its EC_COD_TIPO_CONTA
    QString situacao;    // "Nao Paga"
    QString vinculacao;  // its EC_VINCULACAO ("Cliente")
    int tipoEspecificacao = 2; // the account headings offered: ESC_COD_TIPO_CONTA 2 (receivable)
};
inline const QString ContaNaoCadastrada = QStringLiteral("Conta NÃO Cadastrada!!");

// The account kind whose linkage is "Cliente" (the lowest code when there
// are several), or the refusal "Conta NÃO Cadastrada!!" when there is none.
Resultado<LancamentoDireto> preparaLancamentoDireto(QSqlDatabase db);

// Writes the kind, type, situation and linkage into the main window's
// account-kind texts (core/TextosPrincipal.h), which the direct entry and
// a new title's defaults read.
void aplicaTextosConta(const LancamentoDireto &l);

// The title search's preset: the open titles of the kind (and its account
// type) of client `cliente` (every client when 0).
FiltroTitulos titulosEmAberto(const LancamentoDireto &l, int cliente);

} // namespace Venda
