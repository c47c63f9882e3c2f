/*
 * Passes an address to the opener set by setAbridor, or else to the one from setPadrao; keeping
 * two slots lets the standard opener survive a replacement.
 */
#include "core/AbreEndereco.h"

namespace AbreEndereco {
namespace {
Abridor &abridorPadrao()
{
    static Abridor a;
    return a;
}
Abridor &abridorAtual()
{
    static Abridor a;
    return a;
}
} // namespace

bool abre(const QUrl &endereco)
{
    if (abridorAtual())
        return abridorAtual()(endereco);
    return abridorPadrao() ? abridorPadrao()(endereco) : false;
}

void setPadrao(Abridor abridor)
{
    abridorPadrao() = std::move(abridor);
}

void setAbridor(Abridor abridor)
{
    abridorAtual() = std::move(abridor);
}

} // namespace AbreEndereco
