#pragma once
// The till's cash manager: the back office's manager whose opening and
// closing rows are confirmed in the till's entry form (the fiscal day on the
// printer), whose closing first lists the pre-sales still open, whose delete
// removes a typed row only with an Elgin printer, and whose "&Menu Fiscal"
// opens the fiscal menu in place of the credits chart.
#include "finance/cash/screens/TFrmGerenciaCaixa.h"

class TFrmGerenciaCaixaPdv : public TFrmGerenciaCaixa {
    Q_OBJECT
public:
    explicit TFrmGerenciaCaixaPdv(QWidget *parent = nullptr);

public slots:
    void BtnAbreCaixaClick() override;
    void BtnFechaCaixaClick() override;
    void BtnExcluirClick() override;
    void BitBtn2Click() override;

protected:
    TFrmLancaCaixa *novoLancamento() override;

private:
    void cancelaCupomDaruma();
    void mostraPreVendasAbertas();
};
