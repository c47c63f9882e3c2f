#pragma once
// Serial capture on goods inward: one serial per unit of a launched item,
// each confirmed on its own; the status shows how many of the quantity were
// captured, and the dialog closes with "Lançamento concluído" when all were.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmSerie : public QDialog {
    Q_OBJECT
public:
    TFrmSerie(int codItemId, double quantidade, QWidget *parent = nullptr);

    QLineEdit *DBEdit1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
    QLabel *StatusBar1;

    void BitBtn1Click(); // "&Confirmar"

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_item;
    double m_quantidade;
};
