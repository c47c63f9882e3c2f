#pragma once
// "Ficha de Todos Clientes": the preview of every client's record card, in
// code order. Each opening is a new instance, so the cards are read afresh.
#include "reports/RelatorioPreview.h"

class TFrmQrpCadCli : public RelatorioPreview {
    Q_OBJECT
public:
    explicit TFrmQrpCadCli(QWidget *parent = nullptr);

    // When the clients cannot be read the reason is shown and no window
    // opens (Rejected).
    int exec() override;
};
