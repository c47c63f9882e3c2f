/*
 * Sets up the register of TBANCOS by declaration: the constructor passes table, key, screen number
 * and wording to TFrmCadastroBase, declares two fields and the grid, and calls monta() after them.
 * The one rule added here is podeExcluir(), which looks for titles that use the bank. FrmBanco()
 * hands out the form through formularioUnico().
 */
#include "finance/common/screens/TFrmBanco.h"

#include "finance/common/logic/CadastrosFinanceiros.h"

#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "ui/program/FormularioUnico.h"

TFrmBanco::TFrmBanco(QWidget *parent)
    : TFrmCadastroBase({.tabela = "TBANCOS",
                        .chave = "CONTROLE",
                        .tela = 53,
                        .titulo = "VENDRAL - Cadastro de Bancos/Portadores",
                        .painel = Painel::Direita,
                        .rotuloLocalizar = "&Consultar",
                        .imprimir = false,
                        .mensagemGravado = "Registro Atualizado com Sucesso!",
                        .perguntaExcluir = "Deseja Deletar?",
                        .tituloExcluir = "Deleção de Registros",
                        .filtro = "CONTROLE <> 0"},
                       parent)
{
    setObjectName(QStringLiteral("FrmBanco"));
    campo("CONTROLE", "DBEdit1", "Código").somenteLeitura().amarelo().largura(8);
    campo("BANCO", "DBEdit4", "Nome do Banco").maiusculas().nome();
    grade({{"CONTROLE", "Código"}, {"BANCO", "Banco"}});
    monta();
}

bool TFrmBanco::podeExcluir()
{
    // Both a bank found in a title and a failed lookup refuse the deletion; without an answer from
    // the database the row is kept.
    try {
        if (Financeiro::BancoEmTitulo(tabela().valor(definicao().chave).toInt())) {
            Dialogs::show(QStringLiteral("Impossíve excluir este cadastro VINCULADO "), QString(), this);
            return false;
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
    return true;
}

TFrmBanco *FrmBanco()
{
    return formularioUnico<TFrmBanco>();
}
