#pragma once
#include "registers/common/screens/TFrmCodigoDescricao.h"

// Colours (CORES), screen 25: right-hand buttons, F2 save, F3 search, F6 new.
class TFrmCores : public TFrmCodigoDescricao {
    Q_OBJECT
public:
    explicit TFrmCores(QWidget *parent = nullptr);
};

TFrmCores *FrmCores();
