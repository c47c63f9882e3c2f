#pragma once
// The client register at the till (screen 3): the back office's register
// without its "Fi&nanceiro" button (the till opens no financial screen) and
// with the till's accent remover on save, which keeps the punctuation
// (a street's hyphen stays; an apostrophe becomes a double quote).
#include "registers/clients/screens/TFrmCadCliente.h"

class TFrmCadClientePdv : public TFrmCadCliente {
    Q_OBJECT
public:
    explicit TFrmCadClientePdv(QWidget *parent = nullptr);

protected:
    QString semAcento(const QString &texto) const override;
};
