#include "reports/CodigoBarras.h"

#include "core/ZelkBoleto.h"

#include <QPainter>

bool DesenhaCodigoBarras(const QString &digitos, QPainter &superficie)
{
    const std::vector<bool> elementos = ElementosI25(digitos);
    if (elementos.empty())
        return false;
    superficie.save();
    superficie.setRenderHint(QPainter::Antialiasing, false);
    superficie.fillRect(QRect(1, 0, 2000, 80), Qt::white);
    int x = 0;
    bool barra = true;
    for (const bool largo : elementos) {
        const int largura = largo ? 3 : 1;
        if (barra)
            superficie.fillRect(QRect(x, 0, largura, 80), Qt::black);
        x += largura;
        barra = !barra;
    }
    superficie.restore();
    return true;
}
