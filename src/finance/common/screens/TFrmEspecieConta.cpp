/*
 * Sets up the register of ESPECIE_CONTA on top of TFrmCadastroBase, with a looked-up account type
 * and a fixed list of links. antesDeGravar() requires both of those before a row is saved, and
 * podeExcluir() protects kinds that the program or existing titles depend on. Each refusal tells
 * the user why and returns false.
 */
#include "finance/common/screens/TFrmEspecieConta.h"

#include "finance/common/logic/CadastrosFinanceiros.h"

#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "ui/program/FormularioUnico.h"

TFrmEspecieConta::TFrmEspecieConta(QWidget *parent)
    : TFrmCadastroBase({.tabela = "ESPECIE_CONTA",
                        .chave = "EC_CODIGO",
                        .tela = 50,
                        .titulo = "Espécie da Conta",
                        .imprimir = false},
                       parent)
{
    setObjectName(QStringLiteral("FrmEspecieConta"));
    campo("EC_CODIGO", "DBEdit1", "Código").somenteLeitura().amarelo().largura(8);
    campo("EC_DESCRICAO", "DBEdit2", "Descrição").nome();
    campoConsulta("EC_COD_TIPO_CONTA", "DBLookupComboBox1", "Tipo de Conta", "TIPO_CONTA", "TC_CODIGO",
                  "TC_DESCRICAO")
        .foco();
    campoLista("EC_VINCULACAO", "DBComboBox1", "Vinculação", Financeiro::VinculacoesEspecie());
    grade({{"EC_CODIGO", "Código"}, {"EC_DESCRICAO", "Descrição"}});
    monta();
}

void TFrmEspecieConta::editaRegistro()
{
    // Editing starts on the description, although the account type is the field declared with
    // foco().
    focaControle(campoDe("EC_DESCRICAO")->controle());
}

bool TFrmEspecieConta::antesDeGravar()
{
    // Blanks alone count as empty. When both fields are missing just this message appears, and the
    // type is asked for on the next attempt.
    if (tabela().valor("EC_VINCULACAO").toString().trimmed().isEmpty()) {
        Dialogs::show(QStringLiteral("É preciso colocar a vinculação!! "), QString(), this);
        focaControle(campoDe("EC_VINCULACAO")->controle());
        return false;
    }
    if (tabela().valor("EC_COD_TIPO_CONTA").isNull()) {
        Dialogs::show(QStringLiteral("Informe o Tipo de Conta: 1 (Débito) ou 2 (Crédito) ! "), QString(), this);
        focaControle(campoDe("EC_COD_TIPO_CONTA")->controle());
        return false;
    }
    return true;
}

bool TFrmEspecieConta::podeExcluir()
{
    const int codigo = tabela().valor(definicao().chave).toInt();
    // Tested before the titles, so a system kind gets its own message even when titles also carry
    // it.
    if (Financeiro::EspecieDoSistema(codigo)) {
        Dialogs::show(QStringLiteral("Espécie de conta usada pelo sistema (duplicatas de fornecedores e de "
                                     "clientes), não pode ser excluída ! "),
                      QString(), this);
        return false;
    }
    // The title lookup is passed as a function for livreParaExcluir() to run; the code is captured
    // by value.
    return livreParaExcluir([codigo] { return Financeiro::EspecieEmTitulo(codigo); },
                            QStringLiteral("Espécie de conta vinculada a títulos do financeiro (contas a "
                                           "pagar/receber), não pode ser excluída ! "));
}

TFrmEspecieConta *FrmEspecieConta()
{
    return formularioUnico<TFrmEspecieConta>();
}
