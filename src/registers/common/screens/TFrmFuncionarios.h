#pragma once
// Staff (FUNCIONARIOS; the placeholder row 0 stays hidden): the register
// pattern with a required commission, a search by code, the search dialog
// ("Consulta") and the job-title register ("Cadastro de Car&gos").
#include "reports/RelatorioPagina.h"
#include "ui/register/TFrmCadastroBase.h"

#include <functional>

class TFrmFuncionarios : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmFuncionarios(QWidget *parent = nullptr);


    // The staff listing behind "&Imprimir".
    Relatorio::Definicao listagem() const;

    QPushButton *BitBtn2; // "Consulta"
    QPushButton *BitBtn1; // "Cadastro de Car&gos"

public slots:
    void BitBtn2Click();
    void BitBtn1Click();

protected:
    void localiza() override;
    void imprime() override;
    bool podeFechar() override;
};
