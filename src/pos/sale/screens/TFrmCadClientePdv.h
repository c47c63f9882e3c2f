#pragma once
// The client register at the till (screen 3): the back office's register
// without its "Fi&nanceiro" button (the till opens no financial screen: its
// handler only sets the main window's account-kind texts) and
// with the till's accent remover on save, which keeps the punctuation
// (a street's hyphen stays; an apostrophe becomes a double quote).
#include "registers/clients/screens/TFrmCadCliente.h"

class TFrmCadClientePdv : public TFrmCadCliente {
    Q_OBJECT
public:
    explicit TFrmCadClientePdv(QWidget *parent = nullptr);

    // "Fi&nanceiro": the account-kind texts of the client receivables (kind
    // 4, type 2, "Nao Paga", "Cliente"), then those of kind 4 as stored when
    // it is there. No screen opens.
    void BitBtnextratoClick();

protected:
    QString semAcento(const QString &texto) const override;
};
