#pragma once
// "Comissao para Cobrador": the collector's commission of one booklet
// payment, a percentage of the cash received. The collector's name and
// address head the form; leaving the percentage works the commission out
// and stores both on the payment's cash row (a change asks the payment
// screen's grant), so "&Fechar" keeps what was stored; "&Confirmar" does
// the same for a percentage not yet left, and closes.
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

    // Reads the percentage and, when it changed, stores it with its
    // commission; false (with the reason shown) when it was not stored.
    bool DBEdit6Exit();
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_codCaixa = -1;
    Dinheiro m_credito;
    double m_percentual = 0;
    double m_percentualGravado = 0;
    Dinheiro m_comissaoGravada;
    bool m_valido = true;
    bool m_gravando = false; // a message of the store moves the focus: no second store

    bool grava();
    void mostraGravado();
};
