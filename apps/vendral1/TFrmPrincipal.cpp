/*
 * Runs the till's main window: it builds the toolbar and menus, opens the other screens by class
 * name and lets the printer go at the end. The constructor builds the controls, the first showing
 * opens the printer named by the parameters, and each login completes unfinished Z steps and looks
 * up the user's access to the printer setup. Most openers pass the fiscal gate, the database
 * update or a permission check first, and a refusal ends the command. Long steps run between two
 * calls of mostraAguarde, the second with an empty text. The sale and stock openers leave values
 * in estadoPdv before their screens open.
 */
#include "vendral1/TFrmPrincipal.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/VerificaCaixa.h"
#include "fiscal/logic/Dllg2Api.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/SwedaSerialApi.h"
#include "pos/day/logic/AposReducaoZ.h"
#include "pos/day/logic/DiaFiscalPdv.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/screens/PainelRetornoImpressora.h"
#include "pos/sale/screens/TFrmLoginPdv.h"
#include "pos/tef/logic/TransacaoPendenteTef.h"
#include "ui/program/AbreTelaComPermissao.h"
#include "ui/program/JanelasNaTela.h"
#include "ui/program/RegistroTelas.h"
#include "ui/Tela.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTimer>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Pdv {

namespace {

// The till's screens by the class names the registry knows them by.
const QString TelaVenda = QStringLiteral("TFormPDV");
const QString TelaEstoque = QStringLiteral("TFrmEstoque");
const QString TelaLancaCaixa = QStringLiteral("TFrmLancaCaixa");
const QString TelaGerenciaCaixa = QStringLiteral("TFrmGerenciaCaixa");
const QString TelaOrcamento = QStringLiteral("TFrmOrcamento");
const QString TelaCliente = QStringLiteral("TFrmCadCliente");
const QString TelaProdutos = QStringLiteral("TFrmProdutos");
const QString TelaFechaNotas = QStringLiteral("TF_Baixa");
const QString TelaMenuFiscal = QStringLiteral("TFrmVendralPed");
const QString TelaCartao = QStringLiteral("TFrmCartao");
const QString TelaArquivos = QStringLiteral("TFrmArquivosEletronicos");

// Takes the member, not the function in it: the predicate looks into passosFiscais() at each call,
// so a step installed after the menus are built still makes its item available.
std::function<bool()> instalado(std::function<void()> PassosFiscais::*passo)
{
    return [passo] { return bool(passosFiscais().*passo); };
}

// Without a data module, or with a parameter that is blank or not a number, the type is 0.
int tipoImpressora()
{
    return DM ? DM->parametro(QStringLiteral("TIPOIMPRES")).toInt() : 0;
}

} // namespace

// The controls are made first, since the banner callback set below writes to BtnMsn_Configuracao.
TFrmPrincipal::TFrmPrincipal(QWidget *parent) : TJanelaPrincipalBase(parent, Titulo, CodigoTela, TextoCreditos)
{
    criaControles();
    criaToolBar();
    criaMenus();
    preparaJanela();
    // The files after a Z are made under the wait banner.
    passosAposZ().aguarde = [this](const QString &texto) { mostraAguarde(texto); };
    // A till often has a bare screen: no window of it may reach past it.
    JanelasNaTela::mantemJanelasNaTela();
}

TFrmPrincipal::~TFrmPrincipal()
{
    // The callback captured this window and passosAposZ() outlives it, so it is emptied before the
    // window goes.
    passosAposZ().aguarde = {};
}

// ---------------------------------------------------------------- controls

void TFrmPrincipal::criaControles()
{
    QBoxLayout *layout = criaPainelCentral();
    // The panel that owns the layout is the parent of the controls, so it also destroys them.
    QWidget *central = layout->parentWidget();

    // The wait banner is a button that never takes the focus, so showing it does not move the
    // user's cursor. It stays hidden until mostraAguarde gives it a text.
    BtnMsn_Configuracao = new QPushButton(TextoAguarde, central);
    BtnMsn_Configuracao->setObjectName(QStringLiteral("BtnMsn_Configuracao"));
    QFont negrito = BtnMsn_Configuracao->font();
    negrito.setBold(true);
    // The banner's type is 1.4 times the normal size: 10 points become 14.
    negrito.setPointSizeF(negrito.pointSizeF() * 1.4);
    BtnMsn_Configuracao->setFont(negrito);
    BtnMsn_Configuracao->setMinimumHeight(48);
    BtnMsn_Configuracao->setFocusPolicy(Qt::NoFocus);
    BtnMsn_Configuracao->hide();
    layout->addWidget(BtnMsn_Configuracao);

    criaImagemEStatus(central);
    // The stretch of 1 gives the image the spare height, so it shrinks when the banner appears.
    layout->addWidget(Image1, 1);

    // The printer-status register of the status checks, kept hidden.
    GroupBox1 = new PainelRetornoImpressora(central);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->hide();

    criaProgressoEStatus(central, layout, QStringLiteral("Projeção dos dados em andamento."));

    // Hidden controls that other screens read or click.
    criaEditsSessao(central);

    BtnConsulta = new QPushButton(central);
    oculta(BtnConsulta, "BtnConsulta");
    Btn_Verifica_GT_Serie = new QPushButton(central);
    oculta(Btn_Verifica_GT_Serie, "Btn_Verifica_GT_Serie");
    // A hidden button still answers click(), which is how other screens start this check. The step
    // is tested at the click, since it may not be installed.
    connect(Btn_Verifica_GT_Serie, &QPushButton::clicked, this, [] {
        if (passosFiscais().verificaGtSerie)
            passosFiscais().verificaGtSerie(OrigemPortao::Principal);
    });
    BTNSINTEGRA = new QPushButton(QStringLiteral("BEMATECH SINTEGRA 60 M e A"), central);
    oculta(BTNSINTEGRA, "BTNSINTEGRA");
    BTN_DARAUMA_SINTEGRA = new QPushButton(central);
    oculta(BTN_DARAUMA_SINTEGRA, "BTN_DARAUMA_SINTEGRA");
    SpeedButton1 = new QPushButton(QStringLiteral("INDEXA GLOBAL"), central);
    oculta(SpeedButton1, "SpeedButton1");
    // The same update that BtnSairClick runs on the way out.
    connect(SpeedButton1, &QPushButton::clicked, this, [] { AtualizaArquivosEletronicos(); });
}

// The toolbar is a table of buttons walked once below. The name matters beyond the screen: the
// menus fetch BtnRelAberatas and BtnSair by it to click them.
void TFrmPrincipal::criaToolBar()
{
    ToolBar1 = criaBarra("ToolBar1", 32);

    struct Botao {
        const char *nome;
        // The number the permission check knows the button by. The stock button repeats its 8 in
        // the call to BtnEstoqueClick, and the two must agree.
        int tag;
        QString texto;
        QString dica;
        QStyle::StandardPixmap icone;
        std::function<void()> comando;
        // Tells whether the command can be carried out now; left empty for commands that depend on
        // no screen or fiscal step.
        std::function<bool()> disponivel;
    };
    const QList<Botao> botoes{
        {"BtnGerenciaCaixa", 0, QStringLiteral("(LX) Leitura X"), QStringLiteral("Leitura X (Ctrl+Alt+X)"),
         QStyle::SP_FileDialogDetailedView,
         [] {
             // leituraX is called untested because the button depends on
             // instalado(&PassosFiscais::leituraX); calling an empty std::function would throw.
             if (liberadoPeloFiscal())
                 passosFiscais().leituraX();
         },
         instalado(&PassosFiscais::leituraX)},
        {"BtnSair", 0, QStringLiteral("SAIR SISTEMA VENDRAL"), QStringLiteral("Sair do sistema"),
         QStyle::SP_DialogCloseButton, [this] { BtnSairClick(); }, {}},
        {"BtnRelAberatas", 0, QStringLiteral("PDV (Vendas)"), QStringLiteral("Vendas ECF/TEF (F2)"),
         QStyle::SP_DialogApplyButton, [this] { BtnRelAberatasClick(); }, quandoRegistrada(TelaVenda)},
        {"BtnEstoque", 8, QStringLiteral("Controle Estoque"), QStringLiteral("Controle de Estoque"),
         QStyle::SP_DirIcon, [this] { BtnEstoqueClick(8); }, quandoRegistrada(TelaEstoque)},
        {"SpeedButton3", 0, QStringLiteral("CAIXA"), QStringLiteral("Gerenciador do Caixa (Ctrl+G)"),
         QStyle::SP_DialogSaveButton, [this] { GerenciadordoCaixa1Click(); },
         [] { return RegistroTelas::registrada(TelaLancaCaixa) && RegistroTelas::registrada(TelaGerenciaCaixa); }},
        {"SpeedButton6", 0, QStringLiteral("Troca de Usuário (F11)"), QStringLiteral("Troca de Usuário (F11)"),
         QStyle::SP_BrowserReload, [this] { TrocaUsuario(); }, {}},
        {"SpeedButton7", 0, QStringLiteral("Notas Fiscais"), QStringLiteral("Notas Fiscais"),
         QStyle::SP_FileIcon, [this] { SpeedButton7Click(); }, quandoRegistrada(TelaOrcamento)},
        {"SpeedButton8", 0, QStringLiteral("MENU FISCAL"), QStringLiteral("Menu Fiscal"),
         QStyle::SP_FileDialogContentsView, [this] { abreMenuFiscal(true); }, quandoRegistrada(TelaMenuFiscal)},
    };
    for (const Botao &b : botoes) {
        QToolButton *botao = botaoDaBarra(ToolBar1, b.nome, b.tag, b.texto, b.dica, b.icone);
        botao->setMinimumWidth(110);
        // connect keeps its own copy of the command, so the table may end with this method.
        connect(botao, &QToolButton::clicked, this, b.comando);
        if (b.disponivel)
            dependeDe(botao, b.disponivel);
    }
}

// Each path runs from the menu on the bar down to the item, whose caption comes last; a path of
// one caption puts the item on the bar itself.
void TFrmPrincipal::criaMenus()
{
    // The menus below read as a table, one item (itemDeMenu) a line.
    const auto item = [this](const QStringList &caminho, const QKeySequence &atalho, std::function<void()> acao,
                             std::function<bool()> disponivel = {}) {
        return itemDeMenu(caminho, atalho, std::move(acao), std::move(disponivel));
    };
    const QString cad = QStringLiteral("Cadastros");
    // The true frees the client form after use, so each opening starts from a new one. Products
    // and stock pass false and keep theirs.
    item({cad, QStringLiteral("Cadastro de Clientes"), QStringLiteral("Cadastro")}, QKeySequence(Qt::CTRL | Qt::Key_A),
         [this] { abreTela(TelaCliente, true); }, quandoRegistrada(TelaCliente));
    item({cad, QStringLiteral("Cadastro de Produtos"), QStringLiteral("Cadastro")}, QKeySequence(Qt::CTRL | Qt::Key_P),
         [this] {
             if (atualizaBanco(this))
                 abreTela(TelaProdutos, false);
         },
         quandoRegistrada(TelaProdutos));
    item({cad, QStringLiteral("Controle de Estoque")}, QKeySequence(Qt::Key_F10), [this] { abreTela(TelaEstoque, false); },
         quandoRegistrada(TelaEstoque));
    // Goes straight to encerra, so BtnSairClick's question and file update are not part of this
    // path and m_semFechamento stays false.
    item({cad, QStringLiteral("Sair")}, QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { encerra(); });

    const QString vendas = QStringLiteral("Vendas: (PAF/ECF/TEF)");
    const QString pdv = QStringLiteral("PDV");
    item({vendas, QStringLiteral("Fecha Notas")}, QKeySequence(Qt::Key_F3),
         [this] {
             if (VerificaCaixa(ChecagemCaixa::FechaNotas))
                 abreTela(TelaFechaNotas, true);
         },
         quandoRegistrada(TelaFechaNotas));
    // Clicks the toolbar button instead of calling its handler: click() does nothing on a disabled
    // button, so F2 obeys the same state as the toolbar.
    item({vendas, pdv, QStringLiteral("Vendas ECF/TEF...")}, QKeySequence(Qt::Key_F2),
         [this] { botao(QStringLiteral("BtnRelAberatas"))->click(); }, quandoRegistrada(TelaVenda));
    item({vendas, pdv, QStringLiteral("Administrativo TEF")}, QKeySequence(Qt::Key_F7),
         [this] {
             if (!liberadoPeloFiscal())
                 return;
             abreTela(TelaCartao, true);
         },
         quandoRegistrada(TelaCartao));
    item({vendas, pdv, QStringLiteral("Leitura X")}, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X),
         [] {
             if (liberadoPeloFiscal())
                 passosFiscais().leituraX();
         },
         instalado(&PassosFiscais::leituraX))
        ->setVisible(false);
    item({vendas, pdv, QStringLiteral("Memoria Fiscal")}, {}, [] { passosFiscais().memoriaFiscal(); },
         instalado(&PassosFiscais::memoriaFiscal))
        ->setVisible(false);
    // It only sends the user to the fiscal menu: there while that menu is.
    item({vendas, pdv, QStringLiteral("Relatório Sintegra")}, {},
         [] { Dialogs::show(QStringLiteral("Comando não executado ! Utilize o Menu Fiscal")); },
         quandoRegistrada(TelaMenuFiscal));
    item({vendas, pdv, QStringLiteral("Menu Fiscal")}, {}, [this] { abreMenuFiscal(false); },
         quandoRegistrada(TelaMenuFiscal));
    // The pointer is kept because this item depends on the user as well as on the installed step:
    // atualizaDisponibilidade shows or hides it after each login.
    m_configuraImpressora = item({vendas, pdv, QStringLiteral("Configura Impressora Fiscal")}, {},
                                 [this] {
                                     // The banner covers the whole step; the empty text afterwards
                                     // takes it away.
                                     mostraAguarde(TextoAguarde);
                                     passosFiscais().configuraImpressora();
                                     mostraAguarde(QString());
                                 },
                                 [this] { return m_contaAcesso && bool(passosFiscais().configuraImpressora); });
    // Hidden until a user whose access allows it has entered.
    m_configuraImpressora->setVisible(false);

    item({QStringLiteral("Caixa"), QStringLiteral("Gerenciador do Caixa")}, QKeySequence(Qt::CTRL | Qt::Key_G),
         [this] { GerenciadordoCaixa1Click(); },
         [] { return RegistroTelas::registrada(TelaLancaCaixa) && RegistroTelas::registrada(TelaGerenciaCaixa); });

    const QString util = QStringLiteral("Utilitários");
    item({util, QStringLiteral("Calculadora  ")}, QKeySequence(Qt::CTRL | Qt::Key_F11), [this] { Calculadora(); });
    item({util, QStringLiteral("Troca de Usuário")}, QKeySequence(Qt::Key_F11), [this] { TrocaUsuario(); });
    item({util, QStringLiteral("Arquivos Eletronicos")}, {},
         [this] {
             // The cast gives null when there is no form or it is not a dialog, and then nothing
             // opens.
             if (auto *d = qobject_cast<QDialog *>(telaMantida(TelaArquivos)))
                 d->exec();
         },
         quandoRegistrada(TelaArquivos));
    item({util, QStringLiteral("Grava Série da Impressora Bematech")}, {}, [] { passosFiscais().gravaSerieBematech(); },
         instalado(&PassosFiscais::gravaSerieBematech));

    item({QStringLiteral("Menu Fiscal")}, {}, [this] { abreMenuFiscal(false); }, quandoRegistrada(TelaMenuFiscal));
    // Unlike the Sair under Cadastros, this one goes through the toolbar button and so through the
    // confirmation and the file update.
    item({QStringLiteral("Sair")}, {}, [this] { botao(QStringLiteral("BtnSair"))->click(); });
    // Has to stay last: it walks the finished menus, and an item added after it would get no
    // underlined letter.
    poeMnemonicos(menuBar()->actions());
}

void TFrmPrincipal::poeMnemonicos(const QList<QAction *> &acoes)
{
    // Every menu and item by keyboard (Alt, then the underlined letters): in
    // each menu the first capital of a caption not yet taken, else its first
    // free letter. The captions keep their text; only the underline is added.
    QSet<QChar> usadas;
    // The set of taken letters belongs to one call, so letters are unique within a menu and may
    // repeat in another.
    for (QAction *a : acoes) {
        // A caption that already has an ampersand is left alone, and its submenu is not walked
        // either.
        if (a->isSeparator() || a->text().contains(QLatin1Char('&')))
            continue;
        const QString texto = a->text();
        qsizetype escolhida = -1;
        // The first pass takes capitals only, the second any letter or digit. Once "Cadastros" has
        // taken C, "Caixa" has no other capital, so the second pass skips its C and takes the a:
        // "C&aixa", reached with Alt+A.
        for (int passo = 0; passo < 2 && escolhida < 0; ++passo)
            for (qsizetype i = 0; i < texto.size() && escolhida < 0; ++i) {
                const QChar c = texto.at(i);
                if (!c.isLetterOrNumber() || (passo == 0 && !c.isUpper()) || usadas.contains(c.toUpper()))
                    continue;
                escolhida = i;
            }
        // When every letter of a caption is taken, it stays without an underline.
        if (escolhida >= 0) {
            usadas.insert(texto.at(escolhida).toUpper());
            a->setText(QString(texto).insert(escolhida, QLatin1Char('&')));
        }
        // A submenu is walked even when its own caption found no free letter.
        if (QMenu *menu = a->menu())
            poeMnemonicos(menu->actions());
    }
}

void TFrmPrincipal::atualizaDisponibilidade()
{
    // The base goes first so that the visibility set below has the last word. The pointer is
    // tested because it exists only once criaMenus has run.
    TJanelaPrincipalBase::atualizaDisponibilidade();
    if (m_configuraImpressora)
        m_configuraImpressora->setVisible(m_contaAcesso);
}



// ---------------------------------------------------------------- start and end

void TFrmPrincipal::changeEvent(QEvent *event)
{
    TJanelaPrincipalBase::changeEvent(event);
    // ActivationChange also arrives when the window loses the activation; only gaining it counts
    // here.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // Every activation turns the program's line by one character: its first
    // character goes to its end.
    const QString linha = StatusBar2->texto(1);
    // "ABCD" becomes "BCDA", and after as many activations as there are characters the line is
    // whole again.
    if (!linha.isEmpty())
        StatusBar2->setTexto(1, linha.mid(1) + linha.left(1));
    // Nothing is checked before the window is shown or a user has entered, nor while an earlier
    // check is queued or running.
    if (!mostrada() || m_verificandoTef || sessao().EditCodUSU.trimmed().isEmpty())
        return;
    // After the activation has been handled: the notices and questions of
    // the resolution activate other windows.
    m_verificandoTef = true;
    // The flag falls only after the resolution returns, so activations caused by its own dialogs
    // queue no second one. With this window as context, the call is dropped if the window is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        Pdv::cancelaTransacaoPendente();
        m_verificandoTef = false;
    });
}

void TFrmPrincipal::aoMostrarPrimeiraVez()
{
    // The printer (and with it the Dataregis driver object), as the
    // parameters name it.
    const int tipo = tipoImpressora();
    QString erro;
    // A printer that does not open is only logged: the window still comes up and the other screens
    // stay usable.
    if (!impressoraCaixa().abre(tipo, pastaImpressoraFiscal(), &erro))
        qWarning().noquote() << QStringLiteral("Impressora fiscal em %1: %2").arg(pastaImpressoraFiscal(), erro);
    if (tipo == ImpressoraSweda) {
        Ecf::SwedaSerialApi *sweda = impressoraCaixa().sweda();
        // The port is closed before it is opened, so an earlier opening does not stand in the way.
        // Any answer but 0 from the opening is reported to the user.
        sweda->ECFCloseSerial();
        if (sweda->ECFOpenSerial(1, 9600, 10, 1, 1, "serial") != 0)
            Dialogs::show(QStringLiteral("Erro na Abertura da Porta!"), QString(), this);
    }
    // The items are judged again now that the opening of the printer has been tried.
    atualizaDisponibilidade();
}

void TFrmPrincipal::entrou(const QString &codUsuario, const QString &nomeUsuario, const QString &codEmpresa,
                           const QString &textoEmpresa)
{
    // The base runs first, so the login is registered before the steps below run. This method also
    // serves a change of user, not only the first login.
    TJanelaPrincipalBase::entrou(codUsuario, nomeUsuario, codEmpresa, textoEmpresa);
    // Puts back the full text, which the activations may have left turned by some characters.
    StatusBar2->setTexto(1, TextoCreditos);
    // What a stop left after a Z: its steps completed, left-over temporaries removed.
    Tela::executa(this, [] { Pdv::DiaFiscalPdv().concluiReducoesPendentes(); });
    mostraConfiguraImpressora(codUsuario);
}

void TFrmPrincipal::mostraConfiguraImpressora(const QString &codUsuario)
{
    // Starts from no access, so an error in the query or a user without a row leaves the item
    // hidden, also when the previous user had access.
    m_contaAcesso = false;
    Tela::executa(this, [&] {
        QSqlQuery q = Sql::consulta(DM->IBDatabase1(), QStringLiteral("SELECT CONTACESSO FROM USUARIO WHERE CODUSUARIO = ?"),
                                    {codUsuario.trimmed().toInt()});
        // next() is tested before the value is read, and only the exact text "SIM" gives access.
        m_contaAcesso = q.next() && q.value(0).toString() == QLatin1String("SIM");
    });
    atualizaDisponibilidade();
}

// A text shows the banner and an empty one removes it. Callers pair the two calls around a long
// step; a second text only replaces the first.
void TFrmPrincipal::mostraAguarde(const QString &texto)
{
    BtnMsn_Configuracao->setText(texto.isEmpty() ? TextoAguarde : texto);
    BtnMsn_Configuracao->setVisible(!texto.isEmpty());
    BtnMsn_Configuracao->setEnabled(!texto.isEmpty());
    // Painted at once, because the caller is about to keep the event loop busy.
    BtnMsn_Configuracao->repaint();
    // A window over this one would hide the banner: it goes over that
    // window, a borderless strip at the top of the screen that takes no
    // focus, for as long as the text lasts.
    QWidget *cima = QApplication::activeModalWidget();
    // Hides the strip at once but deletes it later, when the event loop is back. Clearing the
    // pointer makes the next call build a new one.
    const auto retira = [this] {
        if (!m_aguardeSobre)
            return;
        m_aguardeSobre->hide();
        m_aguardeSobre->deleteLater();
        m_aguardeSobre = nullptr;
    };
    // The strip is needed only while another visible modal window is on top; otherwise the banner
    // in this window can be seen.
    if (texto.isEmpty() || !cima || cima == this || !cima->isVisible()) {
        retira();
    } else {
        // The strip is a child of the window it covers, so when a different modal window is on top
        // the old strip is dropped and a new one made for it.
        if (m_aguardeSobre && m_aguardeSobre->parentWidget() != cima)
            retira();
        if (!m_aguardeSobre) {
            m_aguardeSobre = new QLabel(cima, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
            m_aguardeSobre->setObjectName(QStringLiteral("AguardeSobreJanelas"));
            m_aguardeSobre->setAttribute(Qt::WA_ShowWithoutActivating);
            m_aguardeSobre->setFont(BtnMsn_Configuracao->font());
            m_aguardeSobre->setAlignment(Qt::AlignCenter);
            m_aguardeSobre->setFrameStyle(QFrame::Panel | QFrame::Raised);
            m_aguardeSobre->setLineWidth(2);
            m_aguardeSobre->setAutoFillBackground(true);
            m_aguardeSobre->setTextFormat(Qt::PlainText);
        }
        m_aguardeSobre->setText(texto);
        const QRect tela = (cima->screen() ? cima->screen() : QApplication::primaryScreen())->availableGeometry();
        // At least 600 wide, but never wider than the screen less 16. On a screen of 800, a text
        // needing 300 gives 600 at x = 100; one needing 900 gives min(784, 948) = 784 at x = 8.
        const int largura = std::min(tela.width() - 16, std::max(600, m_aguardeSobre->sizeHint().width() + 48));
        const int altura = std::max(BtnMsn_Configuracao->minimumHeight(), m_aguardeSobre->sizeHint().height() + 16);
        m_aguardeSobre->setGeometry(tela.x() + (tela.width() - largura) / 2, tela.y() + 4, largura, altura);
        m_aguardeSobre->show();
        m_aguardeSobre->raise();
        m_aguardeSobre->repaint();
    }
    // Lets the windows paint without taking keys or clicks, which could start another command in
    // the middle of the step. That input is not lost: it is handled when events are next processed
    // in full.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QLabel *TFrmPrincipal::aguardeSobreJanelas() const
{
    // Null when no strip is showing. The strip still belongs to the window under it, so the caller
    // must not delete or keep it.
    return m_aguardeSobre && m_aguardeSobre->isVisible() ? m_aguardeSobre.data() : nullptr;
}

void TFrmPrincipal::BtnSairClick()
{
    if (!confirmaSaida())
        return;
    // The banner stays up while the files are updated, which happens before the window starts to
    // end.
    mostraAguarde(QStringLiteral("AGUARDE: INTEGRAÇÃO COM RETAQUARDA !!!"));
    AtualizaArquivosEletronicos();
    mostraAguarde(QString());
    // The program ends here: the window's close handler does not run.
    m_semFechamento = true;
    // The flag is set before this call because closeEvent reads it to decide whether to let the
    // printer go.
    encerra();
}

void TFrmPrincipal::closeEvent(QCloseEvent *event)
{
    TJanelaPrincipalBase::closeEvent(event);
    if (!m_semFechamento) {
        // The printer's port or channel is let go; its answer is not acted on.
        const int tipo = tipoImpressora();
        // The type is read again from the parameters and picks the driver to release. The pointers
        // are tested because the driver may never have been created.
        if (tipo == ImpressoraDataregis) {
            if (Ecf::clDataregis *driver = impressoraCaixa().DriverDataregis())
                driver->EncerraDriver();
        } else if (tipo == ImpressoraElgin) {
            if (Ecf::AcessoElgin *elgin = impressoraCaixa().acessoElgin())
                elgin->ElginAnalisaRetorno(elgin->ElginFechaPortaSerial());
        }
    }
}

// ---------------------------------------------------------------- openers

bool TFrmPrincipal::abreTela(const QString &classe, bool liberar)
{
    // A QPointer, because the form may be destroyed while it is open; it then reads as null and
    // the delete below does nothing.
    QPointer<QWidget> form = telaMantida(classe);
    if (!form)
        return false;
    const bool aberta = AbreTelaComPermissao(form);
    // Freed, the form is built anew at its next opening; kept, it comes back with the state it
    // had. The false above means there was no form to open.
    if (liberar)
        delete form.data();
    return aberta;
}

void TFrmPrincipal::BtnRelAberatasClick()
{
    if (!liberadoPeloFiscal())
        return; // the gate has said why
    if (!atualizaBanco(this))
        return;
    // Today's opening row and no closing row, for the session's company and
    // this till (bound parameters).
    if (!VerificaCaixa(ChecagemCaixa::Venda))
        return;
    // The sale screen takes the till number from this shared state, so it is set before the screen
    // opens. A blank or non-numeric parameter gives 0.
    estadoPdv().NumeroCaixa = DM->parametro(QStringLiteral("INDICE")).toString().trimmed().toInt();
    if (!atualizaBanco(this))
        return;
    // A sale screen left by another screen is used once and then freed.
    abreTela(TelaVenda, true);
}

void TFrmPrincipal::BtnEstoqueClick(int tag)
{
    if (!liberadoPeloFiscal())
        return;
    // Stored before the permission check, so the tag stays set even when the user is refused.
    estadoPdv().TagBotaoEstoque = tag;
    if (!VerificaPermissaoBotao(CodigoTela, tag))
        return;
    abreTela(TelaEstoque, false);
}

void TFrmPrincipal::GerenciadordoCaixa1Click()
{
    if (!liberadoPeloFiscal() || !atualizaBanco(this))
        return;
    // A new cash-entry form at every opening; its hidden button issues a
    // pending Z reduction before the manager opens.
    QPointer<QWidget> lanca = RegistroTelas::cria(TelaLancaCaixa, this);
    // The shared printer answers are cleared first, so whatever they hold after the click below
    // comes from this check and not from an earlier command.
    EstadoEcf &ecf = estadoEcf();
    ecf.StatusECF.clear();
    ecf.MensagemErroECF.clear();
    ecf.FimPapelECF.clear();
    estadoPdv().BloqueioFiscal.clear();
    mostraAguarde(QStringLiteral("AGUARDE. Verificando Pendências !!!"));
    if (lanca) {
        // The button is found by its object name, so renaming it in the cash-entry form would
        // silently skip the pending reduction. click() returns when its handler has ended, so the
        // banner lasts for the whole step.
        if (auto *pendente = lanca->findChild<QAbstractButton *>(QStringLiteral("BTN_REDUCAO_Z_PENDENTE")))
            pendente->click();
    }
    mostraAguarde(QString());
    // Asked again because the reduction may have run since the first call.
    if (!atualizaBanco(this))
        return;
    abreTela(TelaGerenciaCaixa, false);
}

void TFrmPrincipal::SpeedButton7Click()
{
    if (!liberadoPeloFiscal() || !atualizaBanco(this))
        return;
    abreTela(TelaOrcamento, false);
    // The form lives for the run: its next opening shows these again (the
    // options menu of the sale screen hides them for its own opening).
    if (QWidget *form = telaExistente(TelaOrcamento)) {
        // Done after the opening above, so it undoes the hiding for the next one. A name not found
        // in the form is passed over.
        for (const char *nome : {"BtnNovo", "BtnEditar", "BtnGravar", "BtnImprimir"})
            if (auto *b = form->findChild<QWidget *>(QString::fromLatin1(nome)))
                b->setVisible(true);
    }
}

// Runs the dialog directly, without liberadoPeloFiscal or AbreTelaComPermissao, so it also opens
// when the gate refuses the other commands. The toolbar passes true and frees the form; the menus
// pass false and keep it.
void TFrmPrincipal::abreMenuFiscal(bool liberar)
{
    QPointer<QWidget> form = telaMantida(TelaMenuFiscal);
    if (auto *d = qobject_cast<QDialog *>(form.data()))
        d->exec();
    if (liberar)
        delete form.data();
}

void TFrmPrincipal::TrocaUsuario()
{
    // The form lives only for this call, so each change of user starts with empty fields.
    TFrmLoginPdv login(this, this);
    login.exec();
}



} // namespace Pdv
