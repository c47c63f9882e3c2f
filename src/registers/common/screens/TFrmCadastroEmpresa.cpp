/*
 * Builds the two-tab form on which company registers are based and supplies their shared checks,
 * messages and listing. A register's constructor runs after this one: it adds its fields to the
 * record page, closes that page with fechaCamposRegistro(), fills the search page and then calls
 * montaPaginas(). The hint panel is shared by the hooks, which clear it whenever a new step
 * starts, so a hint does not outlive the record it was shown for.
 */
#include "registers/common/screens/TFrmCadastroEmpresa.h"

#include "registers/common/logic/CadastrosComuns.h"

#include "core/DataModule.h"
#include "core/Sql.h"
#include "reports/RelatorioPreview.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>

namespace {

// Runs before the base form is constructed and overwrites these settings, so a register that sets
// one of them itself has no effect.
Cadastro::Definicao deEmpresa(Cadastro::Definicao d)
{
    d.teclas = Cadastro::Teclas::Nenhuma;
    d.painel = Cadastro::Painel::Direita;
    d.rotuloLocalizar = QStringLiteral("&Consultar");
    d.paresPorLinha = 2;
    d.mensagensDelecao = true;
    d.novoAutomatico = true;
    return d;
}

} // namespace

// The pages are created in member order: the tabs need PageControl1, and the field grid needs
// TabSheet1. usaCampos() must come before the first campo(), so that the fields land in that grid.
TFrmCadastroEmpresa::TFrmCadastroEmpresa(Cadastro::Definicao definicao, const QString &tituloConsulta,
                                         QWidget *parent)
    : TFrmCadastroBase(deEmpresa(std::move(definicao)), parent),
      PageControl1(Form::paginas(QStringLiteral("PageControl1"), this)),
      TabSheet1(Form::pagina(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("C&adastro"))),
      TabSheet2(Form::pagina(PageControl1, QStringLiteral("TabSheet2"), tituloConsulta)),
      m_camposRegistro(TabSheet1, 2)
{
    PageControl1->setTabPosition(QTabWidget::South);
    usaCampos(&m_camposRegistro);
    campo("CONTROLE", "EditControle", "Código").somenteLeitura().largura(8);
}

// The stretch goes to the row after the last one used, so fields added later would end up below
// the hint panel.
void TFrmCadastroEmpresa::fechaCamposRegistro()
{
    m_camposRegistro.add(QStringLiteral("Mensagem:"), painelMensagem(), 2);
    m_camposRegistro.grade()->setRowStretch(m_camposRegistro.grade()->rowCount(), 1);
}

void TFrmCadastroEmpresa::montaPaginas()
{
    monta(PageControl1);
    // The search page is for browsing: closed while a row is inserted or edited.
    connect(&tabela(), &TabelaDados::estadoMudou, this,
            [this] { PageControl1->setTabEnabled(1, !tabela().emEdicao()); });
}

// Leaving an empty box writes "ISENTO" and returns false once; leaving it again finds text and
// runs the state's check. On save there is no stop: the value just written goes straight to that
// check, so ESTADO should be filled by then.
bool TFrmCadastroEmpresa::confereInscricao(bool gravando)
{
    if (textoCampo("INSCRICAO").trimmed().isEmpty()) {
        tabela().setValor(QStringLiteral("INSCRICAO"), Cadastros::Isento);
        mostraMensagem(Cadastros::DicaIsento);
        if (!gravando)
            return false; // stays in the box, showing "ISENTO"
    }
    return Cadastros::VerificaInscricao(textoCampo("INSCRICAO"), textoCampo("ESTADO"));
}

void TFrmCadastroEmpresa::novoRegistro()
{
    mostraMensagem(QString());
}

void TFrmCadastroEmpresa::editaRegistro()
{
    mostraMensagem(QString());
}

bool TFrmCadastroEmpresa::antesDeGravar()
{
    mostraMensagem(QString());
    return true;
}

// Changing the tab is all that is needed here; a register can react to the tab change to refresh
// its list.
void TFrmCadastroEmpresa::localiza()
{
    mostraMensagem(QString());
    PageControl1->setCurrentWidget(TabSheet2);
}

Relatorio::Definicao TFrmCadastroEmpresa::listagem() const
{
    using Relatorio::Coluna;
    // The rows are read from the table in the definition, so each register prints its own
    // companies under its own title.
    return Relatorio::listagemDeCadastro(
        definicao().tituloListagem,
        {Coluna(QStringLiteral("Código"), QStringLiteral("CONTROLE"), 14),
         Coluna(QStringLiteral("Nome"), QStringLiteral("EMPRESA"), 48),
         Coluna(QStringLiteral("Telefone"), QStringLiteral("TELEFONE"), 24),
         Coluna(QStringLiteral("Cidade"), QStringLiteral("CIDADE"), 28),
         Coluna(QStringLiteral("Estado"), QStringLiteral("ESTADO"), 10),
         Coluna(QStringLiteral("CNPJ/CPF"), QStringLiteral("CGC"), 28),
         Coluna(QStringLiteral("Contato"), QStringLiteral("CONTATO"), 30)},
        Relatorio::Dados::consulta(DM->IBDatabase1(),
                                   QStringLiteral("SELECT * FROM %1 WHERE CONTROLE <> 0 ORDER BY CONTROLE")
                                       .arg(Sql::nome(definicao().tabela))));
}

void TFrmCadastroEmpresa::imprime()
{
    RelatorioPreview::mostra(listagem(), Relatorio::OpcoesPreview::larguraDaPagina(), this);
}
