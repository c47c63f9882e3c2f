#pragma once
// A passing notice ("Aguarde Abrindo Cupom Fiscal", "Por favor, destaque a
// 1ª Via"): a borderless 370 x 129 window centred on the screen, its text
// in 15 points, shown and painted while `espera` runs, then closed. Nothing
// closes it but the end of the wait.
#include <QString>
#include <functional>

void avisoPassageiro(const QString &texto, const std::function<void()> &espera,
                     const QString &nome = QStringLiteral("AvisoPassageiro"));
