#pragma once
// The stock screen as the till has it: a stock query only. The session
// company's products with their stock, found by the seven search boxes (the
// last one by manufacturer or NCM), "Cadastro" to the product register,
// "Pesquisa" and "&Fechar (F9)". No entries, exits or deletions of stock,
// no price panel, listings, ranking or movement.
#include "registers/stock/screens/TFrmEstoque.h"

class TFrmEstoquePdv : public TFrmEstoque {
    Q_OBJECT
public:
    explicit TFrmEstoquePdv(QWidget *parent = nullptr);

    // Opens the till's screen modally under the user's grant as a product picker.
    static std::optional<ProdutoEscolhido> escolhe(QWidget *parent);
};
