/*
 * Declares the brand register's form and the function that returns it.
 */
#pragma once
#include "registers/common/screens/TFrmCodigoDescricao.h"

// Brands (MARCA), screen 24.
class TFrmMarcas : public TFrmCodigoDescricao {
    Q_OBJECT
public:
    explicit TFrmMarcas(QWidget *parent = nullptr);
};

TFrmMarcas *FrmMarcas();
