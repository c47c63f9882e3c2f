/*
 * Carries the start-up, login, menu, screen and shutdown behaviour that a program's main window
 * inherits. A derived window builds its widgets and menus with the helpers here and then calls
 * preparaJanela, which publishes it, ties its items to the screen registry and leaves it disabled
 * until entrou. Both status bars and the session edits must exist before the first showing and the
 * login, which write to them unchecked. Conditions and kept screens are held through guarded
 * pointers, so an object deleted elsewhere reads as null.
 */
#include "ui/program/JanelaPrincipalBase.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/TextosPrincipal.h"
#include "ui/program/JanelasNaTela.h"
#include "ui/program/RegistroTelas.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString Separador = QStringLiteral(" > ");
}

TJanelaPrincipalBase::TJanelaPrincipalBase(QWidget *parent, const QString &titulo, int codigoTela,
                                           const QString &linhaSistema)
    : QMainWindow(parent), m_linhaSistema(linhaSistema)
{
    setObjectName(QStringLiteral("FrmPrincipal"));
    setTag(this, codigoTela);
    setWindowTitle(titulo);
}

TJanelaPrincipalBase::~TJanelaPrincipalBase()
{
    // The registry's callback captures this window, so it must be dropped before the object goes;
    // a negative number means preparaJanela never registered one.
    if (m_avisoRegistro >= 0)
        RegistroTelas::esquece(m_avisoRegistro);
    // Another window may have taken the place since, and its pointer must survive this one's end.
    if (janelaPrincipal() == this)
        setJanelaPrincipal(nullptr);
}

void TJanelaPrincipalBase::preparaJanela()
{
    setJanelaPrincipal(this);
    m_avisoRegistro = RegistroTelas::aoMudar([this] { atualizaDisponibilidade(); });
    // The callback answers changes from now on; this call sets the state for the screens
    // registered already. It is virtual, and from a derived constructor it reaches that class's
    // override, so whatever the override updates must be built by now.
    atualizaDisponibilidade();
    // Nothing can be used until a login succeeds.
    setEnabled(false);
    // Only a flag while the window is hidden; setVisible reads it to decide whether to fill the
    // screen.
    setWindowState(Qt::WindowMaximized);
    JanelasNaTela::devolveTecladoAoFechar(this);
}

void TJanelaPrincipalBase::setVisible(bool visivel)
{
    // Only the passage from hidden to shown counts, and the area is set before the base class
    // shows the window, so it does not appear at another size first.
    if (visivel && !isVisible() && (windowState() & Qt::WindowMaximized))
        JanelasNaTela::ocupaTela(this);
    QMainWindow::setVisible(visivel);
}

void TJanelaPrincipalBase::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events come again whenever the window is hidden and shown, but the start-up belongs to
    // the first. The flag goes up before the work, so a show event that arrives during
    // aoMostrarPrimeiraVez does not start it again.
    if (m_mostrada)
        return;
    m_mostrada = true;
    aoMostrarPrimeiraVez();
    textosPrincipal().leConfp();
    StatusBar2->setTexto(1, m_linhaSistema);
}

void TJanelaPrincipalBase::closeEvent(QCloseEvent *event)
{
    // Nothing lowers this flag again, so a derived handler that may refuse to close has to decide
    // before it calls this one.
    m_encerrado = true;
    QMainWindow::closeEvent(event);
}

void TJanelaPrincipalBase::encerra()
{
    // Raised before close(), so that a derived close handler can read encerrado() and leave out
    // its question.
    m_encerrado = true;
    close();
}

bool TJanelaPrincipalBase::confirmaSaida()
{
    return Dialogs::ask(QStringLiteral("Deseja sair do Sistema Vendral ?"), QStringLiteral("Finalizando Vendral !!! "));
}

bool TJanelaPrincipalBase::atualizaBanco(QWidget *pai)
{
    QString erro;
    if (DM->Atualiza(&erro))
        return true;
    Dialogs::error(erro, QString(), pai);
    return false;
}

QWidget *TJanelaPrincipalBase::telaMantida(const QString &classe)
{
    // The reference lets the new screen be stored straight into the map. A screen deleted
    // elsewhere reads as null and is made again; a class that could not be created leaves a null
    // entry and is tried again at the next call.
    QPointer<QWidget> &form = m_telas[classe];
    if (!form)
        form = RegistroTelas::cria(classe, this);
    return form;
}

QWidget *TJanelaPrincipalBase::telaNova(const QString &classe)
{
    // Deleting null does nothing, so a screen never made is fine here. The guarded pointer in the
    // map clears itself, which makes telaMantida create a new one; plain pointers to the old
    // screen are invalid from here on.
    delete m_telas.value(classe).data();
    return telaMantida(classe);
}

QWidget *TJanelaPrincipalBase::telaExistente(const QString &classe) const
{
    // value() does not add an entry, so asking about a screen leaves the map as it was.
    return m_telas.value(classe);
}

std::function<bool()> TJanelaPrincipalBase::quandoRegistrada(const QString &classe)
{
    // The name is captured by copy because the test outlives this call: dependeDe keeps it and the
    // registry is asked anew at each update.
    return [classe] { return RegistroTelas::registrada(classe); };
}

QAction *TJanelaPrincipalBase::acao(const QString &caminho) const
{
    // garanteMenu gives a submenu's own action the same path as its name, so an item and a submenu
    // with equal captions would both be found; the one that opens a menu is passed over.
    const auto acoes = findChildren<QAction *>(caminho);
    for (QAction *a : acoes)
        if (!a->menu())
            return a;
    return nullptr;
}

QMenu *TJanelaPrincipalBase::menu(const QString &caminho) const
{
    return m_menus.value(caminho);
}

QToolButton *TJanelaPrincipalBase::botao(const QString &nome) const
{
    return findChild<QToolButton *>(nome);
}

QBoxLayout *TJanelaPrincipalBase::criaPainelCentral()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("PainelCentral"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window takes ownership of the panel, and the panel of its layout, so the caller must not
    // delete either.
    setCentralWidget(central);
    return layout;
}

void TJanelaPrincipalBase::criaEditsSessao(QWidget *pai)
{
    auto edit = [pai](const char *nome) {
        auto *e = new QLineEdit(pai);
        e->setObjectName(QString::fromLatin1(nome));
        e->hide();
        return e;
    };
    EditNomeUSU = edit("EditNomeUSU");
    EditCodUSU = edit("EditCodUSU");
    EditCoEmpresa = edit("EditCoEmpresa");
    // Whoever writes the hidden edits writes the session that every module reads.
    connect(EditCodUSU, &QLineEdit::textChanged, this, [](const QString &t) { sessao().EditCodUSU = t; });
    connect(EditNomeUSU, &QLineEdit::textChanged, this, [](const QString &t) { sessao().EditNomeUSU = t; });
    connect(EditCoEmpresa, &QLineEdit::textChanged, this, [](const QString &t) { sessao().EditCoEmpresa = t; });
    // Done after the connections: a window made while a session exists starts with its values, and
    // the signals merely write the same values back.
    EditCodUSU->setText(sessao().EditCodUSU);
    EditNomeUSU->setText(sessao().EditNomeUSU);
    EditCoEmpresa->setText(sessao().EditCoEmpresa);
}

void TJanelaPrincipalBase::criaImagemEStatus(QWidget *pai)
{
    Image1 = new TImagemLogo(pai);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Panel 0 holds the caption, 1 the user and 2, of width 0, the company in the remaining space;
    // entrou writes to 1 and 2 by these numbers.
    StatusBar1 = new TStatusBarPaineis(QStringLiteral("StatusBar1"), {90, 200, 0}, pai);
    StatusBar1->setTexto(0, QStringLiteral("USUÁRIO_:"));
    StatusBar2 = new TStatusBarPaineis(QStringLiteral("StatusBar2"), {90, 0}, pai);
    StatusBar2->setTexto(0, QStringLiteral("SISTEMA_:"));
}

// Puts the status bars into the layout, so criaImagemEStatus has to run first. Memo1 stays out of
// the layout and is only a hidden child of the panel.
void TJanelaPrincipalBase::criaProgressoEStatus(QWidget *pai, QBoxLayout *layout, const QString &dicaProgresso)
{
    ProgressBar1 = new QProgressBar(pai);
    ProgressBar1->setToolTip(dicaProgresso);
    oculta(ProgressBar1, "ProgressBar1");
    layout->addWidget(ProgressBar1);
    Memo1 = new QPlainTextEdit(pai);
    oculta(Memo1, "Memo1");
    layout->addWidget(StatusBar1);
    layout->addWidget(StatusBar2);
}

void TJanelaPrincipalBase::oculta(QWidget *controle, const char *nome)
{
    controle->setObjectName(QString::fromLatin1(nome));
    controle->hide();
}

QToolBar *TJanelaPrincipalBase::criaBarra(const char *nome, int icone)
{
    auto *barra = new QToolBar(this);
    barra->setObjectName(QString::fromLatin1(nome));
    barra->setMovable(false);
    barra->setFloatable(false);
    barra->setIconSize(QSize(icone, icone));
    barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, barra);
    return barra;
}

QToolButton *TJanelaPrincipalBase::botaoDaBarra(QToolBar *barra, const char *nome, int tag, const QString &texto,
                                                const QString &dica, QStyle::StandardPixmap icone)
{
    auto *botao = new QToolButton(barra);
    botao->setObjectName(QString::fromLatin1(nome));
    if (tag)
        setTag(botao, tag);
    botao->setText(texto);
    botao->setToolTip(dica);
    botao->setIcon(style()->standardIcon(icone));
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    botao->setAutoRaise(true);
    barra->addWidget(botao);
    return botao;
}

// Only records the pair: the object keeps its present state until the next
// atualizaDisponibilidade. The test is called there without a check, so it must not be an empty
// function.
void TJanelaPrincipalBase::dependeDe(QObject *objeto, std::function<bool()> disponivel)
{
    m_dependentes.append({objeto, std::move(disponivel)});
}

void TJanelaPrincipalBase::esqueceDependentesRemovidos()
{
    // Dead entries are skipped when updating, but each rebuilt menu would leave more of them in
    // the list.
    m_dependentes.removeIf([](const auto &d) { return d.first.isNull(); });
}

void TJanelaPrincipalBase::atualizaDisponibilidade()
{
    // The constant view keeps the list from being copied by the loop if its data is shared.
    for (const auto &[objeto, disponivel] : std::as_const(m_dependentes)) {
        if (!objeto)
            continue;
        const bool ativo = disponivel();
        if (auto *a = qobject_cast<QAction *>(objeto))
            a->setEnabled(ativo);
        else if (auto *w = qobject_cast<QWidget *>(objeto))
            w->setEnabled(ativo);
    }
}

// Writes the session twice on purpose: through the edits' signals and then as a whole. The last
// assignment goes by position, so user code, user name and company code must keep the order of
// Sessao's fields.
void TJanelaPrincipalBase::gravaSessao(const QString &codUsuario, const QString &nomeUsuario, const QString &codEmpresa)
{
    EditCodUSU->setText(codUsuario);
    EditNomeUSU->setText(nomeUsuario);
    EditCoEmpresa->setText(codEmpresa);
    // setText does not signal when the text is unchanged: keep both in step.
    sessao() = Sessao{codUsuario, nomeUsuario, codEmpresa};
}

void TJanelaPrincipalBase::carregaLogoMarca()
{
    Image1->carregaLogoMarca();
}

void TJanelaPrincipalBase::entrou(const QString &codUsuario, const QString &nomeUsuario, const QString &codEmpresa,
                                  const QString &textoEmpresa)
{
    setEnabled(true);
    StatusBar1->setTexto(1, nomeUsuario);
    StatusBar1->setTexto(2, textoEmpresa);
    gravaSessao(codUsuario, nomeUsuario, codEmpresa);
    carregaLogoMarca();
}

// Works from the end of the path towards its start: for A > B > C it looks for the whole key, then
// asks itself for A > B, and that for A, which goes on the menu bar. The path needs at least one
// caption. The map keeps plain pointers, so a menu made here has to live as long as the window.
QMenu *TJanelaPrincipalBase::garanteMenu(const QStringList &caminho)
{
    const QString chave = caminho.join(Separador);
    if (QMenu *m = m_menus.value(chave))
        return m;
    QMenu *menu = caminho.size() == 1 ? menuBar()->addMenu(caminho.first())
                                      : garanteMenu(caminho.mid(0, caminho.size() - 1))->addMenu(caminho.last());
    menu->setObjectName(chave);
    menu->menuAction()->setObjectName(chave);
    m_menus.insert(chave, menu);
    return menu;
}

QAction *TJanelaPrincipalBase::itemDeMenu(const QStringList &caminho, const QKeySequence &atalho,
                                          std::function<void()> acao, std::function<bool()> disponivel)
{
    // Missing parent menus are made on the way, so items can be added in any order of menus; the
    // order of the calls becomes the order on the screen.
    QAction *a = caminho.size() == 1 ? menuBar()->addAction(caminho.first())
                                     : garanteMenu(caminho.mid(0, caminho.size() - 1))->addAction(caminho.last());
    a->setObjectName(caminho.join(Separador));
    if (!atalho.isEmpty()) {
        a->setShortcut(atalho);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a); // the shortcut answers while the menu is closed
    }
    // Without a function the item is still made, and the caller can connect it later through the
    // returned action.
    if (acao)
        connect(a, &QAction::triggered, this, std::move(acao));
    if (disponivel)
        dependeDe(a, std::move(disponivel));
    return a;
}

std::function<bool(const QString &)> &TJanelaPrincipalBase::iniciaPrograma()
{
    // One function for the whole program, returned by reference: an assignment to the result
    // replaces it for every later call. The default starts the program detached, so it goes on
    // running after this one ends.
    static std::function<bool(const QString &)> inicia = [](const QString &programa) {
        return QProcess::startDetached(programa, {});
    };
    return inicia;
}

void TJanelaPrincipalBase::Calculadora()
{
    // The first path is used when the file exists, otherwise the second one without looking; if
    // that is missing too, the start fails and the warning names it.
    const QString windows = Config::localPath(QStringLiteral("C:\\WINDOWS\\CALC.EXE"));
    const QString programa =
        QFileInfo::exists(windows) ? windows : Config::localPath(QStringLiteral("c:\\windows\\System32\\CALC.EXE"));
    if (!iniciaPrograma()(programa))
        Dialogs::warning(QStringLiteral("Não foi possível iniciar a calculadora:\n%1").arg(programa));
}
