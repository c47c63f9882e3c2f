/*
 * Declares the code and description fields for the small registers and leaves monta() to them.
 */
#include "registers/common/screens/TFrmCodigoDescricao.h"

TFrmCodigoDescricao::TFrmCodigoDescricao(const Definicao &definicao, const QString &colunaDescricao,
                                         QWidget *parent)
    : TFrmCadastroBase(definicao, parent)
{
    // The box is bound to the key named in the definition, so the two cannot drift apart.
    campo(definicao.chave, QStringLiteral("DBEdit1"), QStringLiteral("Código")).somenteLeitura().amarelo().largura(8);
    campo(colunaDescricao, QStringLiteral("DBEdit2"), QStringLiteral("Descrição"))
        .maiusculas()
        .amarelo()
        .nome()
        .naListagem(QStringLiteral("Nome"));
}
