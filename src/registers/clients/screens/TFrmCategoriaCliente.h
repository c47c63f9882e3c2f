#pragma once
#include "registers/common/screens/TFrmCodigoDescricao.h"

// Client categories (CATEGORIA_CLIENTE), screen 21: right-hand buttons, no listing.
class TFrmCategoriaCliente : public TFrmCodigoDescricao {
    Q_OBJECT
public:
    explicit TFrmCategoriaCliente(QWidget *parent = nullptr);
};

TFrmCategoriaCliente *FrmCategoriaCliente();
