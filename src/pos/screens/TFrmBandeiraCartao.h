#pragma once
// The card-network choice of the till: four buttons, one per group of card
// networks, each closes with OK and its network; the instalments field
// starts at "1".
#include "pos/logic/PagamentoPainelPdv.h"

#include <QDialog>
#include <optional>

class QLineEdit;

class TFrmBandeiraCartao : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBandeiraCartao(QWidget *parent = nullptr);

    // Shows the dialog modally: the network and instalments chosen, or none
    // when it was closed otherwise.
    static std::optional<Pdv::BandeiraCartao> escolhe(QWidget *parent);

    int CodOperadoraCartao = 0;

private:
    QLineEdit *EditParcelas = nullptr;
};
