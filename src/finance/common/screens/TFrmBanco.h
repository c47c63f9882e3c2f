#pragma once
// Banks and bearers (TBANCOS), screen 53: the placeholder row 0 stays
// hidden; a bank that titles carry is not deleted.
#include "ui/register/TFrmCadastroBase.h"

class TFrmBanco : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmBanco(QWidget *parent = nullptr);

protected:
    bool podeExcluir() override;
};

TFrmBanco *FrmBanco();
