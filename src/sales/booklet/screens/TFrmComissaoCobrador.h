#pragma once
// "Comissao para Cobrador": the collector's commission of one booklet
// payment, a percentage of the cash received. The collector's name and
// address head the form; leaving the percentage works the commission out;
// "&Confirmar" stores both on the payment's cash row (the commission change
// asks the payment screen's grant), "&Fechar" leaves them as they were.
#include "core/Dinheiro.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmComissaoCobrador : public QDialog {
    Q_OBJECT
public:
    explicit TFrmComissaoCobrador(QWidget *parent = nullptr);

    // Reads the payment's cash row and its sale's collector; false (with the
    // message shown) when the row is gone.
    bool prepara(int codCaixa);

    QLabel *LblNome, *LblEndereco, *LblBairro, *LblCidade, *LblUF;
    QLineEdit *DBEdit2; // CODDOCUMENTO
    QLineEdit *DBEdit3; // CODPARCELA
    QLineEdit *DBEdit1; // VALOR
    QLineEdit *DBEdit4; // DATA
    QLineEdit *DBEdit5; // CCREDITO
    QLineEdit *DBEdit6; // PORCENT_COBRADOR
    QLineEdit *DBEdit7; // COMISSAO_COBRADOR
    QPushButton *BitBtn1, *BitBtn2;

    bool DBEdit6Exit();
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_codCaixa = -1;
    Dinheiro m_credito;
    double m_percentual = 0;
    double m_percentualGravado = 0;
    bool m_valido = true;
};
