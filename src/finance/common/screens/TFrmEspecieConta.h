#pragma once
// Account kinds (ESPECIE_CONTA), screen 50: each kind belongs to an account
// type (payable or receivable) and names the counterpart of its titles.
// Kinds 1 and 4 (supplier and client titles) are used by fixed code and
// are never deleted; a kind that titles carry is not deleted either.
#include "ui/register/TFrmCadastroBase.h"

class TFrmEspecieConta : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmEspecieConta(QWidget *parent = nullptr);

protected:
    void editaRegistro() override;
    bool antesDeGravar() override;
    bool podeExcluir() override;
};

TFrmEspecieConta *FrmEspecieConta();
