#pragma once
#include "registers/common/screens/TFrmCodigoDescricao.h"

// Job titles (CARGOS), screen 32: no listing.
class TFrmCargos : public TFrmCodigoDescricao {
    Q_OBJECT
public:
    explicit TFrmCargos(QWidget *parent = nullptr);
};

TFrmCargos *FrmCargos();
