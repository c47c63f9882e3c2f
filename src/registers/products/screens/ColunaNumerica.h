#pragma once
// A grid column of amounts or quantities: two decimals in the program's
// locale ("1.234,50"), with an optional prefix ("R$ ").
#include "ui/ColunaDecimais.h"

class ColunaNumerica : public ColunaDecimais {
public:
    explicit ColunaNumerica(QObject *parent, const QString &prefixo = QString()) : ColunaDecimais(2, parent, prefixo)
    {
    }
};
