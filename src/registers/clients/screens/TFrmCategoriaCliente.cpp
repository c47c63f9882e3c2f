/*
 * Sets up the shared code-and-description form for the CATEGORIA_CLIENTE table through the
 * settings handed to the base constructor, and gives callers one function to obtain it.
 */
#include "registers/clients/screens/TFrmCategoriaCliente.h"

TFrmCategoriaCliente::TFrmCategoriaCliente(QWidget *parent)
    : TFrmCodigoDescricao({.tabela = "CATEGORIA_CLIENTE",
                           .chave = "CTG_CLI_CODIGO",
                           .tela = 21,
                           .titulo = "Categoria de Clientes",
                           .painel = Painel::Direita,
                           .enterComoTab = false,
                           .rotuloLocalizar = "&Consultar",
                           .imprimir = false,
                           .ajuda = true},
                          "CTG_CLI_DESCRICAO", parent)
{
    // Comes last, once the base constructor has received the settings.
    monta();
}

TFrmCategoriaCliente *FrmCategoriaCliente()
{
    return formularioUnico<TFrmCategoriaCliente>();
}
