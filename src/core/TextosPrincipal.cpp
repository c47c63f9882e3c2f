#include "core/TextosPrincipal.h"

#include "core/Config.h"

TextosPrincipal &textosPrincipal()
{
    static TextosPrincipal textos{.QtdLinhaOrcamento = Config::DefaultQtdLinhaOrcamento};
    return textos;
}
