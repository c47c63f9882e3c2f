#pragma once
// "Atualizando Parcela...": the hand edit of one booklet instalment
// (situation, amount due, last payment and its value, interest, days and
// fine). "&Atualizar" stores it; "&Fechar" or Esc leaves it as it was.
#include "sales/booklet/logic/Carne.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmFechaParcela : public QDialog {
    Q_OBJECT
public:
    TFrmFechaParcela(const Carne::Parcela &parcela, QWidget *parent = nullptr);

    QLabel *LblParcela;
    QComboBox *DBComboBox1;   // SITUACAO
    QLineEdit *DBEdit1;       // VALOR_DEVI
    QLineEdit *DBEdit2;       // ULT_PAGAME
    QLineEdit *DBEdit3;       // VALOR_PAGO
    QLineEdit *DBEdit4;       // JUROS
    QLineEdit *DBEdit5;       // DIAS
    QLineEdit *DBEdit6;       // MULTA
    QPushButton *BitBtn1;     // "&Atualizar"
    QPushButton *BitBtn2;     // "&Fechar"

    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Carne::Parcela m_parcela;
};
