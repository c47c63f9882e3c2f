/*
 * Builds a plain dialog; escolhe returns nothing, the same answer as a cancelled pick.
 */
#include "registers/screens/TFrmPesquisaProduto.h"

TFrmPesquisaProduto::TFrmPesquisaProduto(QWidget *parent) : QDialog(parent) {}

TFrmPesquisaProduto::~TFrmPesquisaProduto() = default;

std::optional<ProdutoEscolhido> TFrmPesquisaProduto::escolhe(QWidget *, const Opcoes &)
{
    return std::nullopt;
}
