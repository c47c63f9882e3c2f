#pragma once
#include "registers/common/screens/TFrmCodigoDescricao.h"

// Product categories (CATEG_PRODUTO), screen 22: right-hand buttons, the category's
// commission; category 0 cannot be deleted; saving goes back to the first row.
class TFrmCategoriaProduto : public TFrmCodigoDescricao {
    Q_OBJECT
public:
    explicit TFrmCategoriaProduto(QWidget *parent = nullptr);

protected:
    bool antesDeExcluir() override;
    void depoisDeGravar() override;
};

TFrmCategoriaProduto *FrmCategoriaProduto();
