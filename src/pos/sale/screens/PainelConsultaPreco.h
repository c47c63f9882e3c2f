#pragma once
// The price query of the sale screen (F5): the cashier types a bar code and
// sees the product's code, description and price without selling it. The
// panel lies over the sale screen; Esc or "<ESC> Volta" leaves it.
#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Pdv {
class VendaPdv;
}

class PainelConsultaPreco : public QFrame {
    Q_OBJECT
public:
    PainelConsultaPreco(Pdv::VendaPdv &venda, QWidget *parent);

    // Shows the panel over its parent with the field empty and focused.
    void abre();

signals:
    // The panel was left (Esc or the button): the sale screen takes the
    // focus back.
    void voltou();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void consulta();
    void limpa();
    void volta(bool comEsc);

    Pdv::VendaPdv &m_venda;
    QLineEdit *Edit12;
    QLabel *Label26, *Label24, *Label23, *Label25;
    QPushButton *Button5;
};
