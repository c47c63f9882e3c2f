/*
 * Holds one program-wide pointer to the main window, without owning it.
 */
#include "ui/program/JanelaPrincipal.h"

namespace {
JanelaPrincipal *g_janela = nullptr;
}

JanelaPrincipal *janelaPrincipal()
{
    return g_janela;
}

void setJanelaPrincipal(JanelaPrincipal *janela)
{
    g_janela = janela;
}
