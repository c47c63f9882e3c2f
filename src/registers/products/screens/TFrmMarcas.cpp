/*
 * Binds the generic code-and-description register to table MARCA and hands out its form through
 * formularioUnico.
 */
#include "registers/products/screens/TFrmMarcas.h"

TFrmMarcas::TFrmMarcas(QWidget *parent)
    : TFrmCodigoDescricao({.tabela = "MARCA",
                           .chave = "MAR_CODIGO",
                           .tela = 24,
                           .titulo = "Marcas",
                           .tituloListagem = "Relatório do Cadastro de MARCAS"},
                          "MAR_DESCRICAO", parent)
{
    // Called here, once the base class has its definition.
    monta();
}

TFrmMarcas *FrmMarcas()
{
    return formularioUnico<TFrmMarcas>();
}
