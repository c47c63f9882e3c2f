/*
 * Pairs columns of the note's totals with the TotaisEntrada members that hold them. The static
 * array is built on the first call, and later calls return a table over it.
 */
#include "core/ColunasTotaisEntrada.h"

namespace Calculos {

Mapeamento::Tabela<TotaisEntrada> ColunasTotaisEntrada()
{
    static const Mapeamento::Coluna<TotaisEntrada> colunas[] = {
        {"VALORINICIAL", &TotaisEntrada::valorInicial}, {"SEGURO", &TotaisEntrada::seguro},
        {"TOTAL_IPI", &TotaisEntrada::totalIpi},        {"VAL_TROCO", &TotaisEntrada::valTroco},
        {"DESCONTO", &TotaisEntrada::desconto},         {"DESPESAS", &TotaisEntrada::despesas},
        {"VALORFRETE", &TotaisEntrada::valorFrete},     {"CODTRANSPORT", &TotaisEntrada::transportadora},
    };
    return colunas;
}

} // namespace Calculos
