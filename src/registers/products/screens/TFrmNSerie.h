#pragma once
// The sale side of serial numbers: one serial per unit sold of a
// serial-tracked product. Each serial typed is checked (received, of this
// product, not sold on another line) and written into the sale line, in one
// transaction with the next unit's line, which the sale screen creates
// through `novaLinha` (quantity 1, its stock move); the dialog closes when
// every unit has its serial.
#include "registers/products/screens/DialogoSerie.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class Transaction;

class TFrmNSerie : public DialogoSerie {
    Q_OBJECT
public:
    struct Venda {
        int produto = 0;        // ITENS.COD_ITEM (CodProdutoSerie)
        int codIdLinha = 0;     // the sale line that takes the first serial
        int unidades = 1;       // QtdSeriesVenda: units still without a serial
        // Creates the sale line of the next unit inside the transaction and
        // returns its COD_ID (the sale screen's NovaLinhaSerie), or why not:
        // the refusal is shown, the serial is not taken and the dialog stays.
        std::function<Resultado<int>(Transaction &)> novaLinha;
    };

    explicit TFrmNSerie(Venda venda, QWidget *parent = nullptr);

    int QtdSeriesVenda() const { return m_venda.unidades; }

    void BitBtn1Click() override; // "&Confirmar"

private:
    Venda m_venda;
};
