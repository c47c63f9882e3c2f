/*
 * Edits the employees, finds them by code or through a name search, prints their list and opens
 * the job titles. Both searches work on the same table object that the record fields show, so a
 * match becomes the current record. Closing the form passes through podeFechar(), which settles a
 * pending edit by saving or cancelling it. The commission is required both by its field and on
 * closing, with the same message.
 */
#include "registers/common/screens/TFrmFuncionarios.h"

#include "ui/program/RegistroTelas.h"

#include "registers/common/screens/TFrmCargos.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "reports/RelatorioPreview.h"
#include "ui/register/TabelaDados.h"

#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace {
// One text for the field's own check and for podeFechar().
const QString ComissaoObrigatoria = QStringLiteral("A comissão é um campo obrigatório");
}

// The filter keeps employee 0 off the screen, as the listing's query does on paper. Fields, grid
// columns and the two extra buttons are declared before monta() lays the form out.
TFrmFuncionarios::TFrmFuncionarios(QWidget *parent)
    : TFrmCadastroBase({.tabela = "FUNCIONARIOS",
                        .chave = "CODIGO",
                        .tela = 4,
                        .titulo = "Cadastro de Funcionários",
                        .tituloListagem = "Relatório do Cadastro de Funcionários",
                        .teclas = Teclas::Simples,
                        .painel = Painel::Direita,
                        .rotuloLocalizar = "&Consultar",
                        .paresPorLinha = 2,
                        .mensagemGravado = "Registro Atualizado com Sucesso!!",
                        .filtro = "CODIGO <> 0",
                        .novoAutomatico = true},
                       parent)
{
    setObjectName(QStringLiteral("FrmFuncionarios"));
    campo("CODIGO", "DBEdit1", "Código").somenteLeitura().largura(8);
    campo("NOME", "DBEditNome", "Nome").maiusculas().foco().nome();
    // The row stores the job title's code while the box shows its description.
    campoConsulta("COD_CARGO", "DBLookupComboBox1", "Função / Cargo", "CARGOS", "C_CODIGO", "C_DESCRICAO");
    campo("RAMAL", "DBEdit3", "Ramal").largura(6);
    campo("ENDERECO", "DBEdit4", "Endereço");
    campo("COMPLEMENTO", "DBEdit5", "Complemento");
    campo("BAIRRO", "DBEdit15", "Bairro");
    campo("CIDADE", "DBEdit16", "Cidade");
    campo("UF", "DBEdit17", "UF").maiusculas().largura(4);
    campo("CEP", "DBEdit6", "CEP");
    campo("TELEFONE", "DBEdit7", "Telefone").mascara(Form::Mascara::Telefone);
    campo("CELULAR", "DBEdit8", "Celular").mascara(Form::Mascara::Telefone);
    campo("CONTATO1", "DBEdit18", "Contato 1");
    campo("TELEFONE1", "DBEdit19", "Telefone").mascara(Form::Mascara::Telefone);
    campo("CONTATO2", "DBEdit20", "Contato 2");
    campo("TELEFONE2", "DBEdit21", "Telefone").mascara(Form::Mascara::Telefone);
    campo("EMAIL", "DBEdit22", "E-mail").minusculas();
    // Zero and empty differ here: 0 is a valid entry that hands the commission over to the
    // category, while an empty box is refused.
    campo("COMISSAO", "DBEdit9", "Comissão %")
        .amarelo()
        .largura(8)
        .dica("Percentual de Comissão - Se informa 0(zero) o vendedor passará a receber pela comissão da Categoria.")
        .obrigatorio(ComissaoObrigatoria);
    grade({{"CODIGO", "Código"},
           {"NOME", "Nome"},
           {"TELEFONE", "Telefone"},
           {"CELULAR", "Celular"},
           {"COMISSAO", "Comissão %"}});

    BitBtn2 = adicionaBotao(QStringLiteral("BitBtn2"), QStringLiteral("Consulta"), 6, BtnLocalizar);
    BitBtn1 = adicionaBotao(QStringLiteral("BitBtn1"), QStringLiteral("Cadastro de Car&gos"));
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmFuncionarios::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmFuncionarios::BitBtn1Click);
    monta();
    resize(900, 600);
}

// Cancelling the question or entering only spaces ends the search without a message.
void TFrmFuncionarios::localiza()
{
    QString codigo;
    if (!Dialogs::askText(QStringLiteral("Digite o código"), codigo, QStringLiteral("Pesquisa"), false, this))
        return;
    codigo = codigo.trimmed();
    if (codigo.isEmpty())
        return;
    bool ok = false;
    const qlonglong n = codigo.toLongLong(&ok);
    // The number is read as 64 bits and checked before it is narrowed to int: "3000000000" is
    // above 2147483647 and is refused instead of wrapping to another code. "12a" fails the
    // conversion, and "007" looks for 7.
    if (!ok || n < 0 || n > std::numeric_limits<int>::max()) {
        Dialogs::show(QStringLiteral("Para pesquisar por Código informe somente números!"), QString(), this);
        return;
    }
    if (!tabela().localiza(definicao().chave, int(n)))
        Dialogs::show(QStringLiteral("Funcionário não encontrado!!"), QString(), this);
}

// The permission attached to the button is tested first. A row being edited must be saved before
// the search, which would move the table to another record.
void TFrmFuncionarios::BitBtn2Click()
{
    if (!permitido(tagOf(BitBtn2)))
        return;
    if (tabela().emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes, QString(), this);
        return;
    }
    PesquisaRegistro(QStringLiteral("CODIGO"), QStringLiteral("NOME"), tabela());
}

void TFrmFuncionarios::BitBtn1Click()
{
    // The job-title register, through the screen registry (the program
    // registers its one instance, FrmCargos()).
    if (!RegistroTelas::abre(QStringLiteral("TFrmCargos"), this))
        return;
    // Reached only when the register was opened; otherwise nothing can have changed and the
    // current data stays.
    abreTabela(); // the job-title list again, with what was added there
}

// Returns true when the form may close. With no edit pending it does so at once; otherwise the
// edit is either saved or dropped before the answer is given.
bool TFrmFuncionarios::podeFechar()
{
    if (!tabela().emEdicao())
        return true;
    // Tested before the question about saving, so an empty commission keeps the form open with the
    // focus on that box.
    if (textoCampo("COMISSAO").trimmed().isEmpty()) {
        Dialogs::show(ComissaoObrigatoria, QString(), this);
        campoDe("COMISSAO")->controle()->setFocus();
        return false;
    }
    // The question appears only when something changed; an edit without changes is cancelled
    // without asking.
    if (tabela().alterado()
        && Dialogs::ask(QStringLiteral("Gravar alterações?"), QStringLiteral("Dados Alterados"), true, this)) {
        BtnGravarClick();
        // The save reports nothing back, so the table's state tells: still in edit means a check
        // or the save itself stopped it.
        return !tabela().emEdicao(); // stays open when the save did not go through
    }
    // Reached when nothing changed or the user declined to save: the edit is undone and the fields
    // are locked again.
    tabela().cancela();
    BloqueiaCampos(this);
    return true;
}

Relatorio::Definicao TFrmFuncionarios::listagem() const
{
    using Relatorio::Coluna;
    // The commission is aligned right with two decimals, so the figures line up. The widths add up
    // to 182, as in the company listings.
    return Relatorio::listagemDeCadastro(
        definicao().tituloListagem,
        {Coluna(QStringLiteral("Código"), QStringLiteral("CODIGO"), 14),
         Coluna(QStringLiteral("Nome"), QStringLiteral("NOME"), 58),
         Coluna(QStringLiteral("Telefone"), QStringLiteral("TELEFONE"), 24),
         Coluna(QStringLiteral("Cidade"), QStringLiteral("CIDADE"), 30),
         Coluna(QStringLiteral("Estado"), QStringLiteral("UF"), 10),
         Coluna(QStringLiteral("CPF"), QStringLiteral("CPF"), 26),
         Coluna(QStringLiteral("Comissão"), QStringLiteral("COMISSAO"), 20, Qt::AlignRight, QStringLiteral("##0.00"))},
        Relatorio::Dados::consulta(DM->IBDatabase1(),
                                   QStringLiteral("SELECT * FROM FUNCIONARIOS WHERE CODIGO <> 0 ORDER BY CODIGO")));
}

void TFrmFuncionarios::imprime()
{
    // The preview opens at 80 percent rather than fitted to the page width as for the companies.
    RelatorioPreview::mostra(listagem(), Relatorio::OpcoesPreview::percentual(80), this);
}
