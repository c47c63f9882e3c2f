#pragma once
// Stands for the operating system's clock: records what it was asked and
// refuses when told to.
#include "core/RelogioMaquina.h"

#include <vector>

class RelogioDeTeste : public RelogioMaquina {
public:
    bool ajusta(const QDateTime &momento, QString *erro) override
    {
        pedidos.push_back(momento);
        if (!recusa.isEmpty() && erro)
            *erro = recusa;
        return recusa.isEmpty();
    }
    std::vector<QDateTime> pedidos;
    QString recusa;
};
