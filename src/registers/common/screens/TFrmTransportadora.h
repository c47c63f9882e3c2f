#pragma once
// Carriers (TRANSPORTADORA; the placeholder row 0 stays hidden): record page
// with the document checks, search page over the table by initials.
#include "registers/common/screens/TFrmCadastroEmpresa.h"

class QLineEdit;

class TFrmTransportadora : public TFrmCadastroEmpresa {
    Q_OBJECT
public:
    explicit TFrmTransportadora(QWidget *parent = nullptr);

    QLineEdit *Edit1;

public slots:
    // "Voltar": the first carrier whose name starts with the typed initials.
    void BitBtn5Click();

protected:
    void localiza() override;
};
