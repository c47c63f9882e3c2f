/*
 * Assembles elements and a page definition for report bands: captions, values and totals are
 * placed in millimetres with zero height, which the paginator's prepara() later replaces by one
 * line's height.
 */
#include "reports/PecasRelatorio.h"

namespace Relatorio {

void rotuloValor(std::vector<Elemento> &banda, double x, double y, double largura, const QString &rotulo,
                 const QString &valor)
{
    // Measured in bold 8 point, the size the band's font must have, plus a 1.5 mm gap before the
    // value.
    const double lr = larguraTexto(fonte(8, true), rotulo) + 1.5;
    banda.push_back(Elemento::rotulo(QRectF(x, y, lr, 0), rotulo).negrito());
    banda.push_back(Elemento::rotulo(QRectF(x + lr, y, largura - lr, 0), valor));
}

void totalADireita(std::vector<Elemento> &banda, double direita, double &y, const QString &rotulo,
                   const QString &valor)
{
    // The caption's box ends at direita - 30, 2 mm before the value's begins.
    banda.push_back(Elemento::rotulo(QRectF(direita - 75, y, 45, 0), rotulo, Qt::AlignRight).negrito());
    banda.push_back(Elemento::rotulo(QRectF(direita - 28, y, 28, 0), valor, Qt::AlignRight));
    y += 4.5;
}

Elemento campoComRotulo(double x, double y, double largura, const QString &campo, const QString &rotulo,
                        const QString &mascara)
{
    return Elemento::campoLinha(QRectF(x, y, largura, 0), campo, mascara).prefixo(rotulo);
}

Definicao paginaCarta(const QString &titulo)
{
    Definicao d;
    d.titulo = titulo;
    d.subtitulo = QStringLiteral("Sistema Vendral");
    d.papel = QPageSize(QPageSize::Letter);
    d.orientacao = QPageLayout::Portrait;
    return d;
}

} // namespace Relatorio
