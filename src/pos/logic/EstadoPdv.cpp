/*
 * Holds the till state and the fiscal steps as single shared objects, and skips a step that has
 * not been set.
 */
#include "pos/logic/EstadoPdv.h"

namespace Pdv {

EstadoPdv &estadoPdv()
{
    static EstadoPdv estado;
    return estado;
}

PassosFiscais &passosFiscais()
{
    static PassosFiscais passos;
    return passos;
}

// The check runs before the flag is read, so a block it sets counts at once.
bool liberadoPeloFiscal()
{
    if (passosFiscais().verificaGtSerie)
        passosFiscais().verificaGtSerie();
    return !estadoPdv().bloqueado();
}

void AtualizaArquivosEletronicos()
{
    if (passosFiscais().atualizaArquivosEletronicos)
        passosFiscais().atualizaArquivosEletronicos();
}

} // namespace Pdv
