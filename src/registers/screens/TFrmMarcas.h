/*
 * Declares the brand form on the shared code-and-description base, with its accessor.
 */
#pragma once
#include "registers/screens/TFrmCodigoDescricao.h"

// Brands (MARCA), screen 24.
class TFrmMarcas : public TFrmCodigoDescricao {
    Q_OBJECT
public:
    explicit TFrmMarcas(QWidget *parent = nullptr);
};

TFrmMarcas *FrmMarcas();
