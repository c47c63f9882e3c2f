#pragma once
// The card-network choice of the till: four buttons, one per group of card
// networks (its manager receives the card request), each closes with OK and
// its network; the keys 1 to 4 press them. "Button1" takes the focus when
// the dialog opens, so that an Enter typed too soon chooses nothing. The
// instalments field starts at "1" and takes 1 to 99 (empty: 1); another
// number is refused with a message and a network button then chooses
// nothing.
#include "pos/payment/logic/PagamentoPainelPdv.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;
class QStatusBar;

class TFrmBandeiraCartao : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBandeiraCartao(QWidget *parent = nullptr);

    // Shows the dialog modally: the network and instalments chosen, or none
    // when it was closed otherwise.
    static std::optional<Pdv::BandeiraCartao> escolhe(QWidget *parent);

    // The network dialog's code of the button pressed: 1 Rede Card, CIELO
    // and AMEX, 5 Cred Shop, 4 Hiper Card, 6 TECBAN.
    int CodOperadoraCartao = 0;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLineEdit *EditParcelas = nullptr;
    QPushButton *Button1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QString m_aviso; // the sale panel's text of the button pressed
};
