/*
 * Declares the subcategory form as a thin specialisation of the shared code-and-description form,
 * with its accessor function.
 */
#pragma once
#include "registers/common/screens/TFrmCodigoDescricao.h"

// Product subcategories (SUB_CATEG_PRODUTO), screen 23.
class TFrmSubCategoriaProduto : public TFrmCodigoDescricao {
    Q_OBJECT
public:
    explicit TFrmSubCategoriaProduto(QWidget *parent = nullptr);
};

TFrmSubCategoriaProduto *FrmSubCategoriaProduto();
