#pragma once
// The finance screens as the sale screens open them, through the screen
// registry (the program registers the real ones, tests stand-ins). Each
// returns false when the screen is not registered or the user's grant
// refused it.
#include "sales/common/logic/ServicosFinanceiro.h"

#include <optional>

class QWidget;

namespace Venda {

// The direct finance entry (screen 51) for a title of the kind of `l`: the
// main window's account-kind texts set first, then the screen under the
// user's grant.
bool abreLancamentoDireto(QWidget *parent, const LancamentoDireto &l);

// The settlement (screen 54) of title `conta`: its number in EditConta, the
// panel Panel1 hidden, under the user's grant.
bool abreBaixa(QWidget *parent, int conta);

// The client receivables of sale `codVenda` ("Duplicatas Contas a
// Receber"), under the user's grant of its own screen: the plan's
// instalments and slips are made at once when the plan says so.
bool abreDuplicatasCliente(QWidget *parent, int codVenda);

// The cash entry on the cash row `codCaixa` (a row the sale wrote, its
// receipt offered).
bool abreLancamentoCaixa(QWidget *parent, int codCaixa);

// The title search with `preset` (titulosEmAberto: its kind, account type
// and client); the title confirmed there, if any.
std::optional<int> escolheTitulo(QWidget *parent, const FiltroTitulos &preset);

} // namespace Venda
