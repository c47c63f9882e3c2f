/*
 * Asks the chooser from setEscolhedor, or else the standard one from setPadrao, to prepare the
 * printer; with neither installed the answer is false, the same as for a cancelled dialog.
 */
#include "core/EscolhaImpressora.h"

namespace EscolhaImpressora {
namespace {
Escolhedor &atual()
{
    static Escolhedor escolhedor;
    return escolhedor;
}
Escolhedor &padrao()
{
    static Escolhedor escolhedor;
    return escolhedor;
}
} // namespace

bool escolhe(QWidget *parent, QPrinter &printer, int paginas)
{
    if (atual())
        return atual()(parent, printer, paginas);
    return padrao() && padrao()(parent, printer, paginas);
}

void setEscolhedor(Escolhedor escolhedor)
{
    atual() = std::move(escolhedor);
}

void setPadrao(Escolhedor escolhedor)
{
    padrao() = std::move(escolhedor);
}

} // namespace EscolhaImpressora
