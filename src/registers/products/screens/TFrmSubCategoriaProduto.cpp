/*
 * Configures the shared code-and-description form for SUB_CATEG_PRODUTO by passing its table, key,
 * screen number and titles to the base, then calls monta; FrmSubCategoriaProduto obtains the form
 * through formularioUnico.
 */
#include "registers/products/screens/TFrmSubCategoriaProduto.h"

TFrmSubCategoriaProduto::TFrmSubCategoriaProduto(QWidget *parent)
    : TFrmCodigoDescricao({.tabela = "SUB_CATEG_PRODUTO",
                           .chave = "SUB_CTG_PRO_CODIGO",
                           .tela = 23,
                           .titulo = "Vendral - Sub categoria de Produtos",
                           .tituloListagem = "Relatório do Cadastro de Sub - Categoria"},
                          "SUB_CTG_PRO_DESCRICAO", parent)
{
    monta();
}

TFrmSubCategoriaProduto *FrmSubCategoriaProduto()
{
    return formularioUnico<TFrmSubCategoriaProduto>();
}
