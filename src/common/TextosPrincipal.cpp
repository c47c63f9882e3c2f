#include "TextosPrincipal.h"

TextosPrincipal &textosPrincipal()
{
    static TextosPrincipal t;
    return t;
}
