#include "core/TextosPrincipal.h"

#include "core/Config.h"

TextosPrincipal &textosPrincipal()
{
    static TextosPrincipal textos = [] {
        TextosPrincipal t;
        t.QtdLinhaOrcamento = Config::DefaultQtdLinhaOrcamento;
        return t;
    }();
    return textos;
}
