/*
 * Appends to the caller's list a thin frame, a small caption and, when a field is named, its value
 * in bold.
 */
#include "finance/common/screens/CaixaDeFormulario.h"

using namespace Relatorio;

void caixaDeFormulario(std::vector<Elemento> &e, const QRectF &r, const QString &rotulo, const QString &c,
                       const QString &formato, Qt::Alignment a)
{
    e.push_back(Elemento::caixa(r, 0.15));
    e.push_back(Elemento::rotulo(QRectF(r.left() + 0.8, r.top() + 0.3, r.width() - 1.6, 2.6), rotulo)
                    .comFonte(fonte(5.5)));
    // Without a field the box stays blank under its caption; in a box 10 high the value spans 3 to
    // 9.7.
    if (!c.isEmpty())
        e.push_back(Elemento::campoLinha(QRectF(r.left() + 0.8, r.top() + 3, r.width() - 1.6, r.height() - 3.3), c,
                                         formato, a | Qt::AlignVCenter)
                        .comFonte(fonte(8, true)));
}
