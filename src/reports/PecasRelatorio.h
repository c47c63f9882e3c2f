#pragma once
// Small pieces that several page reports lay out the same way: a caption with
// its value, a total against the right margin, a field with its caption
// before it, and the plain Letter page with the program's subtitle.
#include "reports/RelatorioPagina.h"

#include <vector>

namespace Relatorio {

// A bold caption with its value right after it, on one line of a band.
void rotuloValor(std::vector<Elemento> &banda, double x, double y, double largura, const QString &rotulo,
                 const QString &valor);

// A total: the bold caption and the value right-aligned against `direita`;
// the line `y` moves down one line.
void totalADireita(std::vector<Elemento> &banda, double direita, double &y, const QString &rotulo,
                   const QString &valor);

// The line's field `campo`, written after `rotulo` in the same box.
Elemento campoComRotulo(double x, double y, double largura, const QString &campo, const QString &rotulo,
                        const QString &mascara = QString());

// Letter, portrait, `titulo` and "Sistema Vendral" under it.
Definicao paginaCarta(const QString &titulo);

} // namespace Relatorio
