#pragma once
// The search dialogs of the till's sale screen: the client search with the
// till's six keys, the product search and the stock screen as product
// pickers. Each shows the program's own dialog and hands back the choice.
#include "pos/sale/logic/PesquisaPdv.h"

#include <optional>

class QWidget;

namespace Pdv {

// The client search (six keys, "Nome" first): the chosen client's code;
// nothing when the cashier gave up or nothing was listed.
std::optional<int> pesquisaClientePdv(QWidget *tela);

// The product search: the chosen product's code and the quantity typed in
// the dialog; nothing when the cashier gave up or the list was empty.
struct ProdutoDaPesquisa {
    int codigo = 0;
    double quantidade = 1;
};
std::optional<ProdutoDaPesquisa> pesquisaProdutoPdv(QWidget *tela);

// The stock screen as a picker: the bar code of the product it was closed
// on; nothing when it was closed without a choice.
std::optional<QString> codigoDoEstoque(QWidget *tela);

} // namespace Pdv
