/*
 * Keeps the till's shared state and its installable fiscal steps in single objects made on first
 * use; the gate runs before the block is read, so its verdict counts.
 */
#include "pos/sale/logic/EstadoPdv.h"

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

bool liberadoPeloFiscal(OrigemPortao origem)
{
    if (passosFiscais().verificaGtSerie)
        passosFiscais().verificaGtSerie(origem);
    return !estadoPdv().bloqueado();
}

void AtualizaArquivosEletronicos()
{
    if (passosFiscais().atualizaArquivosEletronicos)
        passosFiscais().atualizaArquivosEletronicos();
}

} // namespace Pdv
