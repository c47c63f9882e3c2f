/*
 * Builds the back office's main window and turns its menu items, toolbar buttons and shortcuts
 * into opened screens. An entry that opens a screen describes the opening as a Passos record; abre
 * runs the record's checks in order and passes on to abreTela, which gets the form and shows it
 * under the screen permission or modally. Values for the opened screen travel through the shared
 * textosPrincipal() record, filled just before the opening. The two finance submenus are made
 * empty and filled later from the ESPECIE_CONTA table. The maintenance commands change the shop
 * database inside explicit transactions.
 */
#include "vendral2/TFrmPrincipal.h"

#include "admin/logic/ParametroSistema.h"

#include "admin/screens/TFrmLogin.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/VerificaCaixa.h"
#include "sale/Venda.h"
#include "ui/program/AbreTelaComPermissao.h"
#include "ui/program/RegistroTelas.h"
#include "ui/Tela.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>


// Set in the constructor once the controls, menus and toolbar exist, and cleared by the
// destructor; null while there is no main window.
TFrmPrincipal *FrmPrincipal = nullptr;

namespace {

// Joins the captions of a menu path into one text. The two finance paths below are written with
// the same separator and must agree with the captions that criaMenus gives to garanteMenu.
const QString Separador = QStringLiteral(" > ");
const QString ContaGenerica = QStringLiteral("TFrmContaGenerica");
const QString MenuContasPagar = QStringLiteral("Financeiro > Contas a Pagar");
const QString MenuContasReceber = QStringLiteral("Financeiro > Contas a Receber");

// Looks the name up in the database's own catalogue, where names created without quotes are stored
// in upper case, so `tabela` must be given that way. A query that fails counts as a missing table.
bool tabelaExiste(const QString &tabela)
{
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"));
    q.addBindValue(tabela);
    return q.exec() && q.next();
}

// Qt takes a single "&" in an action's text as the mark of its shortcut letter, while a doubled
// one is shown as a plain "&". "Luz & Gás" therefore becomes "Luz && Gás".
QString escapaCaption(QString texto)
{
    return texto.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Runs when a screen is about to open, not once at start-up. The comparison is exact: "SIM" turns
// the automatic new record on, while a missing parameter, "sim" or another text turns it off.
void novoRegistroDosParametros()
{
    textosPrincipal().NovoRegistroAutomatico = DM->parametro(QStringLiteral("NOVOREGISTRO")).toString() == QLatin1String("SIM");
}

} // namespace

// ---------------------------------------------------------------- opening patterns

struct TFrmPrincipal::Passos {
    QString tela;                              // class name in the registry
    // PermissaoNova asks for a new instance, the other modes use the kept one. PermissaoNova and
    // PermissaoLiberada delete the form after use, and Modal opens it without asking the screen
    // permission.
    Modo modo = Modo::Permissao;               // P, P new, P freed, M
    bool atualiza = false;                     // R: refresh step first
    bool acesso = false;                       // A: CONTACESSO = "SIM"
    // Zero means that no button grant is asked. The value is stated apart from the button's own
    // Tag, since Tags repeat on the toolbar: BtnClientes and SpeedButton1 both carry 3, and of the
    // two BtnClientes is the one that asks for grant 3.
    int botao = 0;                             // B: grant of this speed-button Tag
    // Left empty, the opening does not depend on the state of the cash.
    std::optional<ChecagemCaixa> caixa = {};   // C1, C2, C3
    std::function<void()> antes = {};          // texts handed to the screen
};

// Runs the steps in a fixed order and stops at the first that fails: registry, refresh,
// CONTACESSO, button grant, cash check, then `antes` and the opening. The refresh comes before the
// checks, so they work on the refreshed database. `antes` comes after them, so an opening refused
// by one of these checks leaves the shared texts as they were.
void TFrmPrincipal::abre(const Passos &p)
{
    // abreTela tests this too, but by then the refresh, the checks and `antes` would have run.
    // Tested here, an unregistered screen causes none of them.
    if (!RegistroTelas::registrada(p.tela))
        return;
    if (p.atualiza && !atualizaBanco())
        return;
    if (p.acesso && !VerificaAcessoUsuario())
        return;
    if (p.botao && !VerificaPermissaoBotao(CodigoTela, p.botao))
        return;
    if (p.caixa && !VerificaCaixa(*p.caixa))
        return;
    if (p.antes)
        p.antes();
    abreTela(p.tela, p.modo);
}

// Returns false when the screen is not registered, no form is obtained or AbreTelaComPermissao
// refuses; a modal opening returns true. `prepara` receives the form before it is shown, so what
// it sets is already there when the screen opens.
bool TFrmPrincipal::abreTela(const QString &classe, Modo modo, const std::function<void(QWidget *)> &prepara)
{
    if (!RegistroTelas::registrada(classe))
        return false;
    // Held in a QPointer because the form may be destroyed while it is open. The pointer then
    // turns null and the delete at the end is skipped, instead of freeing the form a second time.
    QPointer<QWidget> form = modo == Modo::PermissaoNova ? telaNova(classe) : telaMantida(classe);
    if (!form)
        return false;
    if (prepara)
        prepara(form);
    const bool liberar = modo == Modo::PermissaoNova || modo == Modo::PermissaoLiberada;
    // A form that is not a dialog can still be open when the opening call returns, so it cannot be
    // deleted at the end of this method. Qt deletes it on closing instead, and the attribute has
    // to be set before it is shown.
    auto *dialogo = qobject_cast<QDialog *>(form.data());
    if (liberar && !dialogo)
        form->setAttribute(Qt::WA_DeleteOnClose);
    bool aberta = true;
    // This branch does not ask the screen permission. exec() waits until a dialog is closed, while
    // a plain window is made application-modal and shown, and the method goes on with the window
    // still open.
    if (modo == Modo::Modal) {
        if (dialogo) {
            dialogo->exec();
        } else {
            form->setWindowModality(Qt::ApplicationModal);
            form->show();
        }
    } else {
        aberta = AbreTelaComPermissao(form);
    }
    // With PermissaoLiberada this is the very instance that telaMantida returned, so no plain
    // pointer to such a screen may be held from one opening to the next.
    if (liberar && dialogo && form)
        delete form;
    return aberta;
}

// ---------------------------------------------------------------- registry

void TFrmPrincipal::atualizaDisponibilidade()
{
    // The base class looks after the items and buttons enrolled through dependeDe. The Shift+F8
    // shortcut is not enrolled there, so it follows the registry here; it is null until the end of
    // criaMenus, hence the test.
    TJanelaPrincipalBase::atualizaDisponibilidade();
    if (m_consultaVendas)
        m_consultaVendas->setEnabled(RegistroTelas::registrada(QStringLiteral("TFrmOrcamento")));
}

// ---------------------------------------------------------------- window

TFrmPrincipal::TFrmPrincipal(QWidget *parent)
    : TJanelaPrincipalBase(parent, Titulo, CodigoTela, QStringLiteral("VENDRAL - Sistema de Retaguarda para o Comércio"))
{
    criaControles();
    criaMenus();
    criaSpeedBar();
    // Assigned before preparaJanela, so code that runs from there can already reach the window
    // through the global.
    FrmPrincipal = this;
    preparaJanela();
}

TFrmPrincipal::~TFrmPrincipal()
{
    // A newer window may have taken the global over; without the test, destroying the older one
    // would clear the newer one's pointer.
    if (FrmPrincipal == this)
        FrmPrincipal = nullptr;
}


void TFrmPrincipal::criaControles()
{
    QBoxLayout *layout = criaPainelCentral();
    // criaPainelCentral returns the panel's layout, not the panel. The widget on which the layout
    // is installed is the panel itself, and it becomes the parent of the controls made below.
    QWidget *central = layout->parentWidget();

    criaImagemEStatus(central);
    // Stretch 1 gives the image the spare height; the message label is added without stretch and
    // keeps its own height.
    layout->addWidget(Image1, 1);

    LBMensagemlimpezaCadastro = new QLabel(central);
    LBMensagemlimpezaCadastro->setObjectName(QStringLiteral("LBMensagemlimpezaCadastro"));
    LBMensagemlimpezaCadastro->setAlignment(Qt::AlignCenter);
    QFont negrito = LBMensagemlimpezaCadastro->font();
    negrito.setBold(true);
    LBMensagemlimpezaCadastro->setFont(negrito);
    // Shown while a purge with progress or the accent cleaning runs, and hidden again by the same
    // method.
    LBMensagemlimpezaCadastro->hide();
    layout->addWidget(LBMensagemlimpezaCadastro);

    criaProgressoEStatus(central, layout, QStringLiteral("Projeção em andamento"));
    MemoMenuItem = new QPlainTextEdit(central);
    oculta(MemoMenuItem, "MemoMenuItem");
}

void TFrmPrincipal::criaSpeedBar()
{
    SpeedBar = criaBarra("SpeedBar", 24);
    // Seventeen labelled buttons fit in 1024 pixels with a smaller font.
    QFont fonte = SpeedBar->font();
    // QFontInfo gives the point size really in use, which the QFont itself reports as -1 when its
    // size was set in pixels. With the factor 0.8 a 10-point font becomes 8 points.
    fonte.setPointSizeF(QFontInfo(fonte).pointSizeF() * 0.8);
    SpeedBar->setFont(fonte);
    SpeedBar->layout()->setSpacing(0);

    // Hidden controls that other screens read.
    criaEditsSessao(SpeedBar);
    // As children of the toolbar, these controls are deleted together with it.
    BtnConsulta = new QPushButton(SpeedBar);
    oculta(BtnConsulta, "BtnConsulta");
    oculta(new QLabel(SpeedBar), "Label_Usuario");
    oculta(new QScrollBar(SpeedBar), "ScrollBar1");

    // `antes` puts NotaConferencia back to "NAO", so a value left by an earlier opening does not
    // reach this sale, and reads NOVOREGISTRO again. criaMenus states the same steps for Ctrl+O in
    // a record of its own, so a change here does not reach the menu item.
    const Passos vendas{.tela = QStringLiteral("TFrmOrcamento"), .atualiza = true, .caixa = ChecagemCaixa::Venda,
                        .antes = [] {
                            textosPrincipal().NotaConferencia = QStringLiteral("NAO");
                            novoRegistroDosParametros();
                        }};
    const Passos entrada{.tela = QStringLiteral("TFrmEntradaMercadoria"), .atualiza = true,
                         .antes = novoRegistroDosParametros};

    // One row per toolbar button. `passos` is filled for a button that opens a screen and
    // `comando` for one that runs a method of this window; the loop below tests `passos` to tell
    // them apart.
    struct Botao {
        const char *nome;
        int tag;
        QString dica;
        QString texto;
        QStyle::StandardPixmap icone;
        std::optional<Passos> passos;
        std::function<void()> comando;
    };
    // The buttons are created in the order of this list. Menu items that open the same screens
    // carry their own records in criaMenus, so an added or removed check has to be considered in
    // both places.
    const QList<Botao> botoes{
        {"BtnParametro", 1, QStringLiteral("Cadastro de Usuarios"), QStringLiteral("Usuários"),
         QStyle::SP_FileDialogContentsView, Passos{.tela = QStringLiteral("TFrmUsuarios"), .acesso = true}, {}},
        {"BtnFuncionarios", 2, QStringLiteral("Cadastro de Funcionários"), QStringLiteral("Funcionários"),
         QStyle::SP_FileDialogDetailedView, Passos{.tela = QStringLiteral("TFrmFuncionarios"), .botao = 2}, {}},
        {"BtnClientes", 3, QStringLiteral("Cadastro de Clientes (Ctrl+A)"), QStringLiteral("Clientes"),
         QStyle::SP_DirHomeIcon, Passos{.tela = QStringLiteral("TFrmCadCliente"), .atualiza = true, .botao = 3}, {}},
        {"BtnGerenciaCaixa", 4, QStringLiteral("Vendas / Orçamentos (Ctrl+O)"), QStringLiteral("Vendas"),
         QStyle::SP_DialogApplyButton, vendas, {}},
        {"BtnComissao", 5, QStringLiteral("Relatório de Vendas, Compras e Duplicatas.(Ctrl+N)"),
         QStringLiteral("Resumo"), QStyle::SP_FileDialogListView,
         Passos{.tela = QStringLiteral("TFrmDataResumoVenda"), .modo = Modo::PermissaoLiberada}, {}},
        {"BtnProdutos", 6, QStringLiteral("Cadastro de produtos (Ctrl+P)"), QStringLiteral("Produtos"),
         QStyle::SP_DialogOpenButton, Passos{.tela = QStringLiteral("TFrmProdutos"), .atualiza = true}, {}},
        {"BtnRelAberatas", 7, QStringLiteral("Parametros Vendral"), QStringLiteral("Parâmetros"),
         QStyle::SP_FileDialogToParent,
         Passos{.tela = QStringLiteral("TFrmParametro"), .modo = Modo::PermissaoNova, .acesso = true}, {}},
        {"BtnEstoque", 8, QStringLiteral("Controle de Estoque (F10)"), QStringLiteral("Estoque"),
         QStyle::SP_DirIcon, Passos{.tela = QStringLiteral("TFrmEstoque"), .botao = 8}, {}},
        {"SpeedButton1", 3, QStringLiteral("Cadastro de Fornecedores (Ctrl+F)"), QStringLiteral("Fornecedores"),
         QStyle::SP_FileDialogNewFolder, Passos{.tela = QStringLiteral("TFrmFornecedores"), .atualiza = true}, {}},
        {"SpeedButton2", 6, QStringLiteral("Compras: Entrada de Mercadorias (Ctrl+M)"), QStringLiteral("Compras"),
         QStyle::SP_ArrowDown, entrada, {}},
        {"SpeedButton3", 4, QStringLiteral("Controle de Caixa (Ctrl+G)"), QStringLiteral("Caixa"),
         QStyle::SP_DialogSaveButton, Passos{.tela = QStringLiteral("TFrmGerenciaCaixa"), .atualiza = true}, {}},
        {"SpeedButton4", 5, QStringLiteral("Relatório de Produtos (Ctrl+I)"), QStringLiteral("Listagem"),
         QStyle::SP_FileIcon, Passos{.tela = QStringLiteral("TFrmRelProdutos")}, {}},
        {"SpeedButton5", 5, QStringLiteral("Relatório Financeiro"), QStringLiteral("Financeiro"),
         QStyle::SP_FileDialogInfoView, Passos{.tela = QStringLiteral("TFrmRelContaPagarReceber")}, {}},
        {"SpeedButton6", 1, QStringLiteral("Troca Usuário (F11)"), QStringLiteral("Usuário"),
         QStyle::SP_BrowserReload, std::nullopt, [this] { TrocaUsuario(); }},
        {"SpeedButton7", 7, QStringLiteral("Fecha Notas (F3)"), QStringLiteral("Fecha Notas"),
         QStyle::SP_MediaSeekForward,
         Passos{.tela = QStringLiteral("TF_Baixa"), .modo = Modo::PermissaoLiberada, .atualiza = true,
                .caixa = ChecagemCaixa::FechaNotas},
         {}},
        {"SpeedButton8", 7, QStringLiteral("Caixa Financeiro (Ctrl + F2))"), QStringLiteral("Quitação"),
         QStyle::SP_DialogOkButton,
         Passos{.tela = QStringLiteral("TFrmBaixaConta"), .atualiza = true, .caixa = ChecagemCaixa::Quitacao}, {}},
        {"BtnSair", 0, QStringLiteral("Sair|Sair desta aplicação"), QStringLiteral("Sair"),
         QStyle::SP_DialogCloseButton, std::nullopt, [this] { BtnSairClick(); }},
    };
    for (const Botao &b : botoes) {
        // "Sair|Sair desta aplicação" gives the tooltip "Sair" and the status-bar text "Sair desta
        // aplicação". A hint without "|" serves whole for both.
        const QString curta = b.dica.section(QLatin1Char('|'), 0, 0);
        QToolButton *botao = botaoDaBarra(SpeedBar, b.nome, b.tag, b.texto, curta, b.icone);
        botao->setStatusTip(b.dica.contains(QLatin1Char('|')) ? b.dica.section(QLatin1Char('|'), 1) : curta);
        if (b.passos) {
            // Copied for the lambda, because `b` refers to a list that no longer exists once
            // criaSpeedBar has returned, and the click comes after that.
            const Passos passos = *b.passos;
            connect(botao, &QToolButton::clicked, this, [this, passos] { abre(passos); });
            // The button's enabled state follows the registration of its screen. The buttons with
            // a `comando` get no such condition.
            dependeDe(botao, quandoRegistrada(passos.tela));
        } else {
            connect(botao, &QToolButton::clicked, this, b.comando);
        }
    }
}

// An empty `telaNecessaria` becomes an empty condition, so the item does not depend on the
// registry; otherwise it is tied to that screen being registered.
QAction *TFrmPrincipal::adicionaItem(const QStringList &caminho, const QKeySequence &atalho,
                                     std::function<void()> acao, const QString &telaNecessaria)
{
    return itemDeMenu(caminho, atalho, std::move(acao),
                      telaNecessaria.isEmpty() ? std::function<bool()>() : quandoRegistrada(telaNecessaria));
}

void TFrmPrincipal::criaMenus()
{
    // The lambda copies `p`, since the records passed in are temporaries that end with the call.
    // The screen name serves twice: for the opening and for the item's enabled state.
    auto item = [this](const QStringList &caminho, const QKeySequence &atalho, const Passos &p) {
        return adicionaItem(caminho, atalho, [this, p] { abre(p); }, p.tela);
    };
    auto comando = [this](const QStringList &caminho, const QKeySequence &atalho, std::function<void()> f,
                          const QString &telaNecessaria = QString()) {
        return adicionaItem(caminho, atalho, std::move(f), telaNecessaria);
    };
    // Adds the caption with no shortcut and no action, and takes it out of sight at once.
    auto oculto = [this](const QStringList &caminho) { adicionaItem(caminho, {}, {})->setVisible(false); };
    // Builds a command that shows the text when the item is chosen. The text is captured by value
    // because the argument is gone by then.
    auto mensagem = [](const QString &texto) { return [texto] { Dialogs::show(texto); }; };
    // Three short forms for the common records: P adds no step before the opening, R asks for the
    // refresh first, and A asks for CONTACESSO = "SIM" first. Items that need a cash check or
    // texts handed over write out the whole record.
    auto P = [](const char *tela, Modo modo = Modo::Permissao) {
        return Passos{.tela = QString::fromLatin1(tela), .modo = modo};
    };
    auto R = [](const char *tela, Modo modo = Modo::Permissao) {
        return Passos{.tela = QString::fromLatin1(tela), .modo = modo, .atualiza = true};
    };
    auto A = [](const char *tela, Modo modo = Modo::Permissao) {
        return Passos{.tela = QString::fromLatin1(tela), .modo = modo, .acesso = true};
    };
    const auto vendas = [] {
        textosPrincipal().NotaConferencia = QStringLiteral("NAO");
        novoRegistroDosParametros();
    };

    const QString cad = QStringLiteral("Cadastros");
    const QString cli = QStringLiteral("Cadastro de Clientes");
    item({cad, cli, QStringLiteral("Cadastro")}, QKeySequence(Qt::CTRL | Qt::Key_A), P("TFrmCadCliente"));
    item({cad, cli, QStringLiteral("Categoria de Clientes")}, {}, P("TFrmCategoriaCliente"));
    // Modal mode, so this one opens without asking the screen permission that its neighbours ask.
    item({cad, cli, QStringLiteral("Ficha de Todos Clientes")}, {}, P("TFrmQrpCadCli", Modo::Modal));
    item({cad, cli, QStringLiteral("Rota e Classificação")}, {}, P("TFrmListCliRota"));
    item({cad, cli, QStringLiteral("Relatório de Clientes")}, {}, P("TFrmRelClientes"));
    item({cad, cli, QStringLiteral("Seleção de Email"), QStringLiteral("Seleção")}, {}, P("TFrmSelecionaEmail"));
    item({cad, cli, QStringLiteral("Seleção de Email"), QStringLiteral("Envio de Email")}, {}, P("TFrmEmail"));
    const QString fun = QStringLiteral("Cadastro de Funcionários");
    item({cad, fun, QStringLiteral("Cadastro...")}, {}, P("TFrmFuncionarios"));
    item({cad, fun, QStringLiteral("Cargos")}, {}, P("TFrmCargos"));
    item({cad, fun, QStringLiteral("Comissão para cobrador")}, {}, P("TFrmControleComisCobrador"));
    comando({cad, fun, QStringLiteral("Comissão Vendedor")}, {}, {});
    const QString pro = QStringLiteral("Cadastro de Produtos");
    item({cad, pro, QStringLiteral("Cadastro")}, QKeySequence(Qt::CTRL | Qt::Key_P), R("TFrmProdutos"));
    item({cad, pro, QStringLiteral("Categoria")}, {}, P("TFrmCategoriaProduto"));
    item({cad, pro, QStringLiteral("Sub Categoria")}, {}, P("TFrmSubCategoriaProduto"));
    item({cad, pro, QStringLiteral("Marca")}, {}, P("TFrmMarcas"));
    item({cad, pro, QStringLiteral("Cores")}, {}, P("TFrmCores"));
    item({cad, pro, QStringLiteral("Tipos  e  Situação Tributária")}, {}, P("TFrmTipoProduto"));
    item({cad, QStringLiteral("Cadastro Fornecedores")}, QKeySequence(Qt::CTRL | Qt::Key_F), R("TFrmFornecedores"));
    item({cad, QStringLiteral("Cadastro Transportadora")}, {}, P("TFrmTransportadora"));
    const QString usu = QStringLiteral("Cadastro de Usuários");
    item({cad, usu, QStringLiteral("Cadastro")}, {}, A("TFrmUsuarios"));
    item({cad, usu, QStringLiteral("Controle de Usuários")}, {}, A("TFrmControleUsuario"));
    item({cad, usu, QStringLiteral("Atualização de Telas")}, {}, A("TFrmVerificaTela"));
    item({cad, QStringLiteral("Cadastro de Inadiplentes")}, {}, P("TFrmInadiplentes", Modo::PermissaoLiberada));
    item({cad, QStringLiteral("Cadastro de Filial")}, {}, P("TFrmFilial"));
    item({cad, QStringLiteral("Cadastro de Recibo")}, QKeySequence(Qt::CTRL | Qt::Key_R), P("TFrmRecibo", Modo::PermissaoLiberada));
    item({cad, QStringLiteral("Cadastro de Operadora de Cartões")}, {}, P("TFrmOperadoraCartao"));
    item({cad, QStringLiteral("Parâmetros do Sistema")}, {}, A("TFrmParametro", Modo::PermissaoNova));
    item({cad, QStringLiteral("Transações: Tipo de Documento")}, {}, P("TFrmTipoDocumento"));
    item({cad, QStringLiteral("Planos_: Tipos de Vendas")}, {}, P("TFrmTipoVenda"));
    item({cad, QStringLiteral("Cadastro de Cidades")}, {}, P("TFrmCadCidade"));
    item({cad, QStringLiteral("Controle de Estoque")}, QKeySequence(Qt::Key_F10), P("TFrmEstoque"));
    // Ctrl+Z closes without a question, while the top-level "Sair" goes through BtnSairClick and
    // asks first.
    comando({cad, QStringLiteral("Sair")}, QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { encerra(); });

    const QString vc = QStringLiteral("Vendas/Compras");
    const QString lv = QStringLiteral("Lançamento de Vendas...");
    item({vc, lv, QStringLiteral("Vendas/ Orçamento")}, QKeySequence(Qt::CTRL | Qt::Key_O),
         Passos{.tela = QStringLiteral("TFrmOrcamento"), .atualiza = true, .caixa = ChecagemCaixa::Venda,
                .antes = vendas});
    oculto({vc, lv, QStringLiteral("Vendas Atacado")});
    comando({vc, lv, QStringLiteral("Relatório de Devoluções")}, {},
            mensagem(QStringLiteral("Opção não devinida, Utilize o Relatório devolução de entrada")));
    // The same sale screen, cash check and texts as Ctrl+O, but without the refresh, and the form
    // is deleted after use. Since both take the kept instance, a later Ctrl+O has to obtain the
    // form again.
    item({vc, lv, QStringLiteral("Pedido de Cliente")}, {},
         Passos{.tela = QStringLiteral("TFrmOrcamento"), .modo = Modo::PermissaoLiberada,
                .caixa = ChecagemCaixa::Venda, .antes = vendas});
    // Hidden item; its shortcut Shift+F8 stays active (m_consultaVendas).
    oculto({vc, lv, QStringLiteral("Consultar Vendas por Controle")});
    oculto({vc, lv, QStringLiteral("Consultar Movimento Cliente")});
    oculto({vc, lv, QStringLiteral("Exclusão de Pedido")});
    const QString em = QStringLiteral("Entrada de Mercadorias");
    item({vc, em, QStringLiteral("Lançamento de Mercadorias")}, QKeySequence(Qt::CTRL | Qt::Key_M),
         Passos{.tela = QStringLiteral("TFrmEntradaMercadoria"), .atualiza = true, .antes = novoRegistroDosParametros});
    item({vc, em, QStringLiteral("Consulta Lançamento por Série")}, {}, P("TFrmConsultaSerie"));
    comando({vc, em, QStringLiteral("Devolução de Mercadorias")}, {},
            mensagem(QStringLiteral("Opção não devinida, Utilize a Transação devolução de entrada")));
    // The plain mode keeps the screen after it closes, while the toolbar's "Fecha Notas" opens the
    // same screen with PermissaoLiberada and deletes it.
    item({vc, QStringLiteral("Fecha Notas")}, QKeySequence(Qt::Key_F3),
         Passos{.tela = QStringLiteral("TF_Baixa"), .atualiza = true, .caixa = ChecagemCaixa::FechaNotas});
    item({vc, QStringLiteral("Gerar Arquivo Sintegra")}, {}, P("TFrmGerarSintegra"));

    const QString cx = QStringLiteral("Caixa");
    oculto({cx, QStringLiteral("Contas a Pagar")});
    item({cx, QStringLiteral("Gerenciador do Caixa")}, QKeySequence(Qt::CTRL | Qt::Key_G), R("TFrmGerenciaCaixa"));
    item({cx, QStringLiteral("Quitação de Duplicatas")}, QKeySequence(Qt::CTRL | Qt::Key_F3),
         Passos{.tela = QStringLiteral("TFrmPgtDuplicata"), .modo = Modo::PermissaoLiberada, .atualiza = true,
                .caixa = ChecagemCaixa::Quitacao});
    item({cx, QStringLiteral("Quitação Financeiro")}, QKeySequence(Qt::CTRL | Qt::Key_F2),
         Passos{.tela = QStringLiteral("TFrmBaixaConta"), .atualiza = true, .caixa = ChecagemCaixa::Quitacao});

    const QString fin = QStringLiteral("Financeiro");
    // Made empty here so that both submenus hold their place at the top of the menu.
    // MontaMenuEspecieConta looks them up by path to fill them, so these captions must agree with
    // MenuContasPagar and MenuContasReceber.
    garanteMenu({fin, QStringLiteral("Contas a Pagar")});
    garanteMenu({fin, QStringLiteral("Contas a Receber")});
    item({fin, QStringLiteral("Cobrança: Controle Fichario/Carta Cobrança")}, {}, R("TFrmControleCobranca", Modo::PermissaoLiberada));
    item({fin, QStringLiteral("Cadastro: Especificação de Contas")}, {}, P("TFrmEspecificacaoConta"));
    item({fin, QStringLiteral("Cadastro: Bancos/Portadores")}, {}, P("TFrmBanco"));
    item({fin, QStringLiteral("Cadastro: Espécie da Conta")}, {}, P("TFrmEspecieConta"));
    item({fin, QStringLiteral("Carta Cobrança")}, {}, R("TFrmControleCobranca", Modo::PermissaoLiberada));
    // Goes through its own method because the permission asked is that of another screen. The last
    // argument still ties the item to the registration of the screen it opens.
    comando({fin, QStringLiteral("Retorno Boleto Bancário")}, {}, [this] { RetornoBoletoBancario(); },
            QStringLiteral("TFrmRetornoBoletoBanco"));

    const QString lst = QStringLiteral("Listagens");
    item({lst, QStringLiteral("Movimento por produto")}, {}, P("TFrmResumoProduto"));
    item({lst, QStringLiteral("Relatório de Produtos")}, QKeySequence(Qt::CTRL | Qt::Key_I), P("TFrmRelProdutos"));
    item({lst, QStringLiteral("Curva ABC")}, {}, P("TFrmResumoProduto"));
    item({lst, QStringLiteral("Gerenciais Financeiro")}, {}, P("TFrmRelContaPagarReceber", Modo::PermissaoLiberada));
    item({lst, QStringLiteral("Relatório Financeiro")}, {}, P("TFrmRelContaPagarReceber"));
    item({lst, QStringLiteral("Relatório de Vendas, Compras e Duplicatas de Carnet")}, QKeySequence(Qt::CTRL | Qt::Key_N),
         P("TFrmDataResumoVenda"));
    item({lst, QStringLiteral("Movimentação do Fluxo de Caixa")}, {}, P("TFrmRelatorioCaixa", Modo::PermissaoNova));
    item({lst, QStringLiteral("Relatório Cadastro Especificação de Contas")}, {}, P("TFrmEspecificacaoConta"));

    const QString ut = QStringLiteral("Utilitários");
    // No screen name is passed: the work is done by this window, so the item does not depend on
    // the registry.
    comando({ut, QStringLiteral("Indexar")}, {}, [this] { Indexar(); });
    item({ut, QStringLiteral("Parâmetros do Sistema")}, QKeySequence(Qt::CTRL | Qt::Key_F10),
         A("TFrmParametro", Modo::PermissaoNova));
    comando({ut, QStringLiteral("Backup")}, {}, [this] { Backup(); }, QStringLiteral("TFrmBeckup"));
    comando({ut, QStringLiteral("Restaurar Backup")}, {}, [this] { RestaurarBackup(); },
            QStringLiteral("TFrmBeckupRestore"));
    item({ut, QStringLiteral("Alterar Data e Hora do Sistema")}, {}, P("TFrmAlteraDataHora", Modo::Modal));
    comando({ut, QStringLiteral("Calculadora")}, QKeySequence(Qt::CTRL | Qt::Key_F11), [this] { Calculadora(); });
    comando({ut, QStringLiteral("Troca de Usuário")}, QKeySequence(Qt::Key_F11), [this] { TrocaUsuario(); });
    // The accent cleaning of the registers is wired once the text helpers
    // and the register tables it cleans are in place.
    comando({ut, QStringLiteral("Retira Acento dos Cadastros para NFE")}, {}, [this] { RetiraAcentoCadastros(); });
    item({ut, QStringLiteral("Sobre")}, {}, P("TFrmSobre", Modo::Modal));

    comando({QStringLiteral("Sair")}, {}, [this] { BtnSairClick(); });

    // In Qt an invisible action also counts as disabled, so a shortcut set on the hidden menu item
    // would not fire. This separate shortcut on the window does, and atualizaDisponibilidade
    // enables it together with the sale screen.
    m_consultaVendas = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
    m_consultaVendas->setObjectName(QStringLiteral("ConsultarVendasPorControle"));
    connect(m_consultaVendas, &QShortcut::activated, this, [this] { ConsultarVendasPorControle(); });
}




void TFrmPrincipal::aoMostrarPrimeiraVez()
{
    // Stays out of sight from here until a purge or the accent cleaning shows it.
    ProgressBar1->hide();
}

void TFrmPrincipal::BtnSairClick()
{
    if (confirmaSaida())
        encerra();
}

// ---------------------------------------------------------------- session

bool TFrmPrincipal::VerificaAcessoUsuario()
{
    // Asks the table at each call instead of relying on a value stored at login. The session keeps
    // the user code as text; an empty or non-numeric one becomes 0 and is looked up as such.
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT NOME, CONTACESSO FROM USUARIO WHERE CODUSUARIO = ?"));
    q.addBindValue(sessao().EditCodUSU.trimmed().toInt());
    // The name for the refusal message: the session's, unless the row is found and gives the
    // table's.
    QString nome = sessao().EditNomeUSU;
    if (q.exec() && q.next()) {
        // A null CONTACESSO reads as an empty text and is refused like any value other than "SIM".
        if (q.value(1).toString() == QLatin1String("SIM"))
            return true;
        nome = q.value(0).toString();
    } else if (q.lastError().isValid()) {
        // A failed query is reported as an error and also refuses. A query that worked but found
        // no row skips this branch and ends in the no-permission message, with the session's name.
        Dialogs::error(q.lastError().text());
        return false;
    }
    Dialogs::show(mensagemSemPermissao(nome));
    return false;
}

// ---------------------------------------------------------------- direct finance entry

void TFrmPrincipal::MontaMenuEspecieConta()
{
    // Rebuilds both finance submenus, with one item per ESPECIE_CONTA row in code order. They are
    // emptied first, so a repeated call, as after a change of user, does not add the same items
    // twice.
    const bool ativo = RegistroTelas::registrada(ContaGenerica);
    // Rows with EC_COD_TIPO_CONTA 1 go under the payables and those with 2 under the receivables;
    // a row of another type gets no item.
    const std::pair<QString, int> grupos[] = {{MenuContasPagar, 1}, {MenuContasReceber, 2}};
    for (const auto &[caminho, tipo] : grupos) {
        QMenu *sub = menu(caminho);
        // clear() deletes the actions that belong to the menu, so the call that follows must drop
        // them from the list of dependents, or that list would still refer to them.
        sub->clear();
        esqueceDependentesRemovidos();
    }
    // Tested after the clearing: on a database without this table both submenus stay empty and no
    // query is sent to it.
    if (!tabelaExiste(QStringLiteral("ESPECIE_CONTA")))
        return;
    for (const auto &[caminho, tipo] : grupos) {
        QMenu *sub = menu(caminho);
        QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                    QStringLiteral("SELECT EC_CODIGO, EC_DESCRICAO FROM ESPECIE_CONTA "
                                                   "WHERE EC_COD_TIPO_CONTA = ? ORDER BY EC_CODIGO"),
                                    {tipo});
        while (q.next()) {
            const QString descricao = q.value(1).toString();
            // The escaped text is for display. The object name, the hints and the click handler
            // keep the raw description, because EspecieContaMenuClick compares it with
            // EC_DESCRICAO, and a doubled "&" would match no row.
            QAction *a = sub->addAction(escapaCaption(descricao));
            a->setObjectName(caminho + Separador + descricao);
            a->setToolTip(descricao);
            a->setStatusTip(descricao);
            // Sets the state at once from the check made at the top; the dependeDe call below ties
            // it to later changes of the registry.
            a->setEnabled(ativo);
            connect(a, &QAction::triggered, this, [this, descricao] { EspecieContaMenuClick(descricao); });
            dependeDe(a, quandoRegistrada(ContaGenerica));
        }
    }
}

void TFrmPrincipal::EspecieContaMenuClick(const QString &descricao)
{
    // Finds the row again by its description, hands its codes over through the shared texts, and
    // then fits the generic account screen to the row before opening it. If several rows share the
    // description, the one with the lowest EC_CODIGO is taken.
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT EC_CODIGO, EC_COD_TIPO_CONTA, EC_VINCULACAO FROM ESPECIE_CONTA "
                             "WHERE EC_DESCRICAO = ? ORDER BY EC_CODIGO"));
    q.addBindValue(descricao);
    if (!q.exec()) {
        Dialogs::error(q.lastError().text());
        return;
    }
    // The row may have been removed or renamed since the menu was built; the click then opens
    // nothing.
    if (!q.next())
        return;
    // Written before telaMantida is called, so that a screen created there already finds them in
    // place.
    textosPrincipal().CodEspecieConta = q.value(0).toString();
    textosPrincipal().CodTipoConta = q.value(1).toString();
    textosPrincipal().SituacaoConta = QStringLiteral("Nao Paga");
    textosPrincipal().VinculacaoConta = q.value(2).toString();

    QWidget *form = telaMantida(ContaGenerica);
    if (!form)
        return;
    // These are values of EC_VINCULACAO and, at the same time, endings of control names on the
    // screen: "Cliente" leads to DBEditCliente and DBLookupCliente.
    static const QStringList partes{QStringLiteral("Fornecedor"), QStringLiteral("Transportadora"),
                                    QStringLiteral("Funcionario"), QStringLiteral("Cliente"), QStringLiteral("Venda")};
    // The screen is reused between openings, so each part is set either way, not just the chosen
    // one. For "Venda" the Venda controls turn white and enabled, and those of the other four turn
    // sky blue and disabled. A value outside the list leaves the controls as they are.
    if (partes.contains(textosPrincipal().VinculacaoConta)) {
        static const QColor azulCeu(0xA6, 0xCA, 0xF0);
        for (const QString &parte : partes) {
            const bool escolhida = parte == textosPrincipal().VinculacaoConta;
            for (const QString &prefixo : {QStringLiteral("DBEdit"), QStringLiteral("DBLookup")}) {
                // A part may have one of the two controls or neither; a name that is not found is
                // skipped.
                if (QWidget *w = form->findChild<QWidget *>(prefixo + parte)) {
                    QPalette pal = w->palette();
                    pal.setColor(QPalette::Base, escolhida ? QColor(Qt::white) : azulCeu);
                    w->setPalette(pal);
                    w->setEnabled(escolhida);
                }
            }
        }
    }
    // The same form serves each kind of account, so the title has to be set anew at each opening.
    form->setWindowTitle(descricao);
    AbreTelaComPermissao(form);
}

// ---------------------------------------------------------------- maintenance

QString TFrmPrincipal::perguntaExclusaoTemporarias()
{
    // The user agrees to the deletion on the strength of this text, so the tables it names have to
    // stay in step with the list in ExcluiTabelasTemporarias. It is asked by Indexar, where a
    // refusal ends the routine.
    return QStringLiteral("Esta rotina exclui as vendas em andamento de todos os caixas (tabelas AUXILIO e "
                          "AUXILIOVENDA) e a tabela de comissões.\n"
                          "Um cupom aberto em um caixa não poderá mais ser recuperado.\n"
                          "Execute-a somente com todos os caixas parados. Deseja continuar?");
}

QString TFrmPrincipal::perguntaExclusaoAntesDoBackup()
{
    // Unlike the question above, a "no" here still goes on to the backup, which is why the text
    // spells out the effect of both answers.
    return QStringLiteral("Antes do backup, excluir as vendas em andamento de todos os caixas (tabelas AUXILIO e "
                          "AUXILIOVENDA) e a tabela de comissões?\n"
                          "Um cupom aberto em um caixa não poderá mais ser recuperado: exclua somente com todos os "
                          "caixas parados.\n\n"
                          "Sim: exclui essas tabelas e faz o backup.\n"
                          "Não: faz o backup sem excluir nada.");
}

// Deletes inside the caller's transaction and does not commit: the caller has to, after this
// returns. With `mostraProgresso` false neither the bar nor the label is touched.
void TFrmPrincipal::ExcluiTabelasTemporarias(Transaction &tx, bool mostraProgresso)
{
    struct Etapa {
        const char *tabela;
        QString mensagem;
    };
    const Etapa etapas[] = {
        {"AUXILIOVENDA", QStringLiteral("EXCLUINDO TABELA TEMPORÁRIA DE AUXILIO VENDAS !!!")},
        {"AUXILIO", QStringLiteral("EXCLUINDO TABELA TEMPORÁRIA DE AUXILIO MOVIMENTO CUPOM !!!")},
        {"COMISSAO", QStringLiteral("Executando Tabela de Comissão !!!")},
    };
    if (mostraProgresso) {
        // Three tables give a range from 0 to 3, and the bar moves one step after each DELETE, so
        // it stands at 2 while COMISSAO is being emptied.
        ProgressBar1->setRange(0, int(std::size(etapas)));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        LBMensagemlimpezaCadastro->show();
    }
    // The progress goes away however the purge ends.
    struct Esconde {
        TFrmPrincipal *form;
        bool ativo;
        // Being a destructor, this also runs when an exception from Sql::executa leaves the loop,
        // which plain lines after the loop would not.
        ~Esconde()
        {
            if (!ativo)
                return;
            form->ProgressBar1->setValue(0);
            form->ProgressBar1->hide();
            form->LBMensagemlimpezaCadastro->hide();
        }
    } esconde{this, mostraProgresso};
    // All three tables or none (the caller's one transaction): a half-done
    // purge would leave a till's sale headers without their lines.
    for (const Etapa &etapa : etapas) {
        if (mostraProgresso) {
            LBMensagemlimpezaCadastro->setText(etapa.mensagem);
            // Lets the new message be painted now, because the DELETE that follows blocks the
            // interface until it is done.
            QApplication::processEvents();
        }
        // SQL does not accept a table name as a bound parameter, so it is written into the
        // statement, through Sql::nome. There is no WHERE: the table is emptied completely.
        Sql::executa(tx, QStringLiteral("DELETE FROM %1").arg(Sql::nome(QString::fromLatin1(etapa.tabela))));
        if (mostraProgresso)
            ProgressBar1->setValue(ProgressBar1->value() + 1);
    }
}

// Returns true once the cleaning is committed. A refused refresh returns false before the
// registers are touched. A DbError leaves the block before the commit, and its text is kept in
// `erro` and shown after the bar is put away.
bool TFrmPrincipal::RetiraAcentoCadastros()
{
    if (!atualizaBanco())
        return false;
    // Messages by table name. A table that is not listed here shows its bare name, through the
    // default given to value() in the callback.
    const QHash<QString, QString> mensagens{
        {QStringLiteral("PRODUTOS"), QStringLiteral("Retirando acento Cadastro de Produtos !!!")},
        {QStringLiteral("CLIENTE"), QStringLiteral("Retirando acento Cadastro de Clientes !!!")},
        {QStringLiteral("CFOP"), QStringLiteral("Retirando acento Cadastro de CFOP !!!")},
        {QStringLiteral("TBFORNECEDOR"), QStringLiteral("Retirando acento Cadastro de Fornecedores !!!")},
        {QStringLiteral("EMPRESA"), QStringLiteral("Retirando acento Cadastro de Empresa !!!")},
    };
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    LBMensagemlimpezaCadastro->show();
    QString erro;
    bool ok = true;
    try {
        Transaction tx(DM->IBDatabase1());
        // The callback gets the table, the current row and the number of rows. The range is set at
        // each call because the count differs between tables: at row 50 of 200 the bar stands at a
        // quarter. processEvents keeps the window painted during the long loop.
        ParametroSistema::RetiraAcentoCadastros(tx, [&](const QString &tabela, int linha, int linhas) {
            LBMensagemlimpezaCadastro->setText(mensagens.value(tabela, tabela));
            ProgressBar1->setRange(0, linhas);
            ProgressBar1->setValue(linha);
            QApplication::processEvents();
        });
        tx.commit();
        ParametroSistema::RetiraAcentoMensagem();
    } catch (const DbError &e) {
        erro = e.text();
        ok = false;
    }
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    if (ok) {
        // Runs the refresh step again now that the changes are committed. Its result is not looked
        // at, as the cleaning itself is already stored.
        atualizaBanco();
        Dialogs::show(QStringLiteral("Operacao Concluida !!!"), QString(), this);
    } else {
        Dialogs::error(erro, QString(), this);
    }
    // Hidden after the box is closed, so the last table's message stays visible behind it.
    LBMensagemlimpezaCadastro->hide();
    return ok;
}

// Despite its name, this empties the tills' temporary tables and the commission table; no index is
// touched here. The order is question, refresh, purge with progress, refresh. It returns false
// when the user declines, the first refresh fails or the purge does not go through, and the commit
// is the last act inside the guarded block.
bool TFrmPrincipal::Indexar()
{
    if (!Dialogs::ask(perguntaExclusaoTemporarias(), QString(), false))
        return false;
    if (!atualizaBanco())
        return false;
    if (!Tela::executa(nullptr, [&] {
        Transaction tx(DM->IBDatabase1());
        ExcluiTabelasTemporarias(tx, true);
        tx.commit();
    }))
        return false;
    atualizaBanco();
    return true;
}

void TFrmPrincipal::Backup()
{
    // Both conditions come before the question, so the user is not asked to delete sales in
    // progress for a backup that could not be opened afterwards.
    if (!RegistroTelas::registrada(QStringLiteral("TFrmBeckup")) || !atualizaBanco())
        return;
    // Emptying the tills' sales in progress is offered, not imposed: the
    // backup goes on either way.
    if (Dialogs::ask(perguntaExclusaoAntesDoBackup(), QStringLiteral("Backup"), false)) {
        // The purge is committed before the backup screen opens, so the backup is made without
        // those rows. If the purge fails, the method ends here and the screen is not opened; it is
        // the answer "no" that goes straight on.
        if (!Tela::executa(nullptr, [&] {
            Transaction tx(DM->IBDatabase1());
            ExcluiTabelasTemporarias(tx, false);
            tx.commit();
        }))
            return;
    }
    abreTela(QStringLiteral("TFrmBeckup"), Modo::Modal);
}

void TFrmPrincipal::RestaurarBackup()
{
    // Obtaining the form comes before the refresh, so without the restore screen the database is
    // not refreshed for nothing. The fields are filled on the kept form and then it opens under
    // its own permission.
    QWidget *form = telaMantida(QStringLiteral("TFrmBeckupRestore"));
    if (!form || !atualizaBanco())
        return;
    // Read at each opening: the screen is kept, so texts typed the last time are replaced by the
    // parameters. A missing parameter gives an empty text, and a field that the form lacks is
    // skipped.
    const QVariantMap p = DM->parametros();
    if (auto *e = form->findChild<QLineEdit *>(QStringLiteral("Edit1")))
        e->setText(p.value(QStringLiteral("LOCALBEKUP")).toString());
    if (auto *e = form->findChild<QLineEdit *>(QStringLiteral("Edit2")))
        e->setText(p.value(QStringLiteral("LOCALRESTORE")).toString());
    AbreTelaComPermissao(form);
}

void TFrmPrincipal::RetornoBoletoBancario()
{
    // The grant of the financial reports (screen 52) governs the slip return.
    const QString nome = sessao().EditNomeUSU;
    QString erro;
    switch (permissaoTela(52, sessao().EditCodUSU, &erro)) {
    case Permissao::Permitido:
        // Modal on purpose of the flow: the permission has just been decided with screen 52, and
        // the Permissao mode would ask a second time, for the slip screen itself.
        abreTela(QStringLiteral("TFrmRetornoBoletoBanco"), Modo::Modal);
        break;
    case Permissao::Negado:
        Dialogs::show(mensagemSemPermissao(nome));
        break;
    // The user has no entry for the screen, which is told apart from an entry that denies it, so
    // the message says that the access was not defined.
    case Permissao::SemRegistro:
        Dialogs::show(QStringLiteral("Usuário sem Acesso definido para esta tela: ") + nome
                      + QStringLiteral(" sem permissão !"));
        break;
    case Permissao::Erro:
        Dialogs::error(erro);
        break;
    // The slip screen stays closed and this method shows no message of its own.
    case Permissao::Duplicado:
        break;
    }
}



void TFrmPrincipal::TrocaUsuario()
{
    // The form lives on the stack and runs modally: when exec() returns the login is over, and the
    // form is destroyed with the method. The main window stays open behind it.
    TFrmLogin login(this, this);
    login.exec();
}

void TFrmPrincipal::ConsultarVendasPorControle()
{
    // Tests the registry before the grant, so an unregistered sale screen brings up no permission
    // message. Grant 17 is not the Tag of a button made in criaSpeedBar; it stands for this query
    // alone within this window's code.
    if (!RegistroTelas::registrada(QStringLiteral("TFrmOrcamento")) || !VerificaPermissaoBotao(CodigoTela, 17))
        return;
    QString codigo;
    if (!Dialogs::askText(QStringLiteral("Digite o código"), codigo, QStringLiteral("Vendral - Pesquisa por Controle")))
        return;
    bool numero = false;
    // The number is normalised before the search: " 0012 " becomes 12 and is looked up as "12". A
    // text such as "12a" leaves `numero` false, so no query is made and the user gets the same
    // "não encontrado" message as for an unknown code.
    const int cod = codigo.trimmed().toInt(&numero);
    bool achou = false;
    if (numero) {
        try {
            achou = Venda::LocalizaVenda(DM->IBDatabase1(), Venda::CampoPesquisa::Controle, QString::number(cod))
                        .has_value();
        } catch (const DbError &e) {
            // Returns at once, so a database error is not also reported as a sale that does not
            // exist.
            Dialogs::error(e.text());
            return;
        }
    }
    if (!achou) {
        Dialogs::show(QStringLiteral("Orçamento/ Venda não encontrado!!"));
        return;
    }
    IBTOrcamentoCODORCAMENTO = cod;
    // Written after the sale is found. An earlier opening may have left the automatic new record
    // on, which would start a new sale instead of showing the one asked for.
    textosPrincipal().NovoRegistroAutomatico = false;
    // The code goes to the form as a dynamic property, set by `prepara` before the form is shown.
    // The form is the kept one, so the property is overwritten at each query.
    abreTela(QStringLiteral("TFrmOrcamento"), Modo::Permissao,
             [cod](QWidget *f) { f->setProperty("CodOrcamentoInicial", cod); });
}
