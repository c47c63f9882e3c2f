/*
 * Sets up the job-title form on the code-and-description base and gives access to its single
 * instance.
 */
#include "registers/common/screens/TFrmCargos.h"

TFrmCargos::TFrmCargos(QWidget *parent)
    : TFrmCodigoDescricao({.tabela = "CARGOS",
                           .chave = "C_CODIGO",
                           .tela = 32,
                           .titulo = "Cadastro de Cargos",
                           .imprimir = false},
                          "C_DESCRICAO", parent)
{
    // Called last, when the base constructor has already declared both fields.
    monta();
}

TFrmCargos *FrmCargos()
{
    return formularioUnico<TFrmCargos>();
}
