/*
 * Sets up the shared code-and-description register for the CATEG_PRODUTO table and adds a
 * commission percentage with two decimals. It overrides two hooks of that register:
 * antesDeExcluir() refuses the deletion of one reserved row, and depoisDeGravar() reloads the
 * table after a save.
 */
#include "registers/products/screens/TFrmCategoriaProduto.h"

#include "core/Dialogs.h"

TFrmCategoriaProduto::TFrmCategoriaProduto(QWidget *parent)
    : TFrmCodigoDescricao({.tabela = "CATEG_PRODUTO",
                           .chave = "CTG_PRO_CODIGO",
                           .tela = 22,
                           .titulo = "Categoria de Produtos",
                           .tituloListagem = "Relatório do Cadastro de Categoria",
                           .painel = Painel::Direita,
                           .rotuloLocalizar = "&Consultar"},
                          "CTG_PRO_DESCRICAO", parent)
{
    campo("COMISSAO", "DBEdit9", "Comissão %")
        .decimais(2)
        .largura(10)
        .dica("Percentual de Comissão - Se informa 0(zero) o vendedor passará a receber pela comissão da "
              "Categoria.");
    monta();
}

bool TFrmCategoriaProduto::antesDeExcluir()
{
    // Category 0 is where products without a category point.
    if (!tabela().aberta() || tabela().vazia())
        return true;
    const QVariant codigo = tabela().valor("CTG_PRO_CODIGO");
    // The null test comes first because toLongLong() turns a null code into 0, so a row that has
    // no code yet would otherwise be refused as if it were category 0.
    if (!codigo.isNull() && codigo.toLongLong() == 0) {
        Dialogs::show("Categoria não pode ser excluida", QString(), this);
        return false;
    }
    return true;
}

void TFrmCategoriaProduto::depoisDeGravar()
{
    // Read again from the database, back on the first row.
    if (abreTabela())
        tabela().primeiro();
}

TFrmCategoriaProduto *FrmCategoriaProduto()
{
    return formularioUnico<TFrmCategoriaProduto>();
}
