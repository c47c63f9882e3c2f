/*
 * Declares the subcategory form as a thin subclass of the code-and-description form, with its
 * accessor function.
 */
#pragma once
#include "registers/screens/TFrmCodigoDescricao.h"

// Product subcategories (SUB_CATEG_PRODUTO), screen 23.
class TFrmSubCategoriaProduto : public TFrmCodigoDescricao {
    Q_OBJECT
public:
    explicit TFrmSubCategoriaProduto(QWidget *parent = nullptr);
};

TFrmSubCategoriaProduto *FrmSubCategoriaProduto();
