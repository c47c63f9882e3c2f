#pragma once
// What the till's benchmarks share on top of Bancada: the emulated fiscal
// printer with the shop's till parameters.
#include "Bancada.h"

#include <QString>
#include <vector>

namespace Bancada {

// The figures line every till benchmark prints after the data set: the
// seconds it took and the products, (with `documentos`) documents and sale
// lines of the shop.
void mostraLoja(const Loja &loja, bool documentos = false);

// One figure line of the till benchmarks: `oque`, then the median and the
// largest of `v` in ms and how many there were.
void imprimeTempos(const char *oque, const std::vector<double> &v);

// An emulated Bematech created in `loja`'s folder "ECF", the till's
// parameters set (printer type 2, till 1, stock not controlled by the till),
// the printer's pauses set to zero and the till's printer opened on it.
// Prints why ("printer: ..." or "parameters: ...") and returns false when
// any step fails. The caller lets the printer go (Pdv::impressoraCaixa().fecha())
// before the folder goes.
bool abreBematechEmulada(const Loja &loja);

} // namespace Bancada
