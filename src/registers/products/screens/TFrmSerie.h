#pragma once
// Serial capture on goods inward: one serial per unit of a launched item,
// each confirmed on its own; the status shows how many of the quantity were
// captured, and the dialog closes with "Lançamento concluído" when all were.
#include "registers/products/screens/DialogoSerie.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmSerie : public DialogoSerie {
    Q_OBJECT
public:
    TFrmSerie(int codItemId, double quantidade, QWidget *parent = nullptr);

    QLabel *StatusBar1;

    void BitBtn1Click() override; // "&Confirmar"

private:
    int m_item;
    double m_quantidade;
};
