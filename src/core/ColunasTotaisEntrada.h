#pragma once
// The columns of a goods-inward note's totals (Calculos::TotaisEntrada) in
// ENTRADAMERCADORIA, for whoever reads them (NULL amounts read as 0):
//     Calculos::TotaisEntrada t = Mapeamento::daLinha(Calculos::ColunasTotaisEntrada(), q);
#include "core/Calculos.h"
#include "core/Mapeamento.h"

namespace Calculos {

Mapeamento::Tabela<TotaisEntrada> ColunasTotaisEntrada();

} // namespace Calculos
