/*
 * Configures the shared code-and-description register for the CORES table purely through
 * constructor options, with Enter not acting as Tab. FrmCores() gives callers the form through
 * formularioUnico, so they need not construct it themselves.
 */
#include "registers/products/screens/TFrmCores.h"

TFrmCores::TFrmCores(QWidget *parent)
    : TFrmCodigoDescricao({.tabela = "CORES",
                           .chave = "COR_CODIGO",
                           .tela = 25,
                           .titulo = "Cores",
                           .tituloListagem = "Relatório do Cadastro de Cores",
                           .teclas = Teclas::F2F3F6,
                           .painel = Painel::Direita,
                           .enterComoTab = false,
                           .rotuloLocalizar = "&Consultar"},
                          "COR_DESCRICAO", parent)
{
    monta();
}

TFrmCores *FrmCores()
{
    return formularioUnico<TFrmCores>();
}
