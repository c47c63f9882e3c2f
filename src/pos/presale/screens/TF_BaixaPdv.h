#pragma once
// "VENDRAL - Fecha Notas" at the till (screen 34): the back office's
// pre-sale closing (sales/presale/screens/TF_Baixa.h) showing the sale's
// fiscal data (pre-sale number, CCF, COO, till number, hour) and its lines,
// without the NF-e text, the financial button and the first-instalment
// dates, which the till does not use.
#include "sales/presale/screens/TF_Baixa.h"

class QTableWidget;

class TF_BaixaPdv : public TF_Baixa {
    Q_OBJECT
public:
    explicit TF_BaixaPdv(QWidget *parent = nullptr);

    // "Dados Fiscais" (read-only)
    QGroupBox *GroupFiscal;
    QLineEdit *DBEdit7, *DBEditCCF, *DBEdit11, *DBEditNumCaixa, *DBEdit19;
    // The document's lines, odd rows aqua and even rows white.
    QTableWidget *DBGrid2;

protected:
    void documentoMostrado(const Venda::VistaBaixa &v) override;
};
