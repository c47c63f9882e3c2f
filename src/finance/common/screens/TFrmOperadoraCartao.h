#pragma once
// Card operators (OPERADORA_CARTAO), screen 55, with the operator's picture
// ("Gravura": a picture file stored in OC_GRAVURA).
#include "ui/register/TFrmCadastroBase.h"

class QLabel;

class TFrmOperadoraCartao : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmOperadoraCartao(QWidget *parent = nullptr);

    // Stores the picture of `arquivo` in the current operator: with the row
    // being inserted or edited it is saved with it, otherwise at once. False
    // (with the reason shown) when the file is no picture or the save failed.
    bool carregaGravura(const QString &arquivo);

    QLabel *DBImage1;
    QPushButton *BitBtn1;

public slots:
    void BitBtn1Click();

protected:
    bool podeExcluir() override;

private:
    void mostraGravura();
};

TFrmOperadoraCartao *FrmOperadoraCartao();
