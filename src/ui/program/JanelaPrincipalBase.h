#pragma once
// What the back office's and the point of sale's main windows share: the
// session in the hidden edits EditCodUSU, EditNomeUSU and EditCoEmpresa
// (mirrored into sessao()), the two status bars, the logo, menus built by
// their caption path and enabled by the screen registry, the screens kept
// for the run, the first showing, the end of a login, the calculator and
// the program's end.
#include "ui/program/JanelaPrincipal.h"
#include "ui/program/PaineisPrincipal.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QStyle>
#include <functional>

class QAction;
class QBoxLayout;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QToolBar;
class QToolButton;

class TJanelaPrincipalBase : public QMainWindow, public JanelaPrincipal {
    Q_OBJECT
public:
    // "FrmPrincipal", with the program's caption and its screen code;
    // `linhaSistema` is the program's line in StatusBar2.
    TJanelaPrincipalBase(QWidget *parent, const QString &titulo, int codigoTela, const QString &linhaSistema);
    ~TJanelaPrincipalBase() override;

    // Menu items by their caption path, "Cadastros > Cadastro de Clientes >
    // Cadastro" (this path is also the action's objectName), menus likewise,
    // buttons by name.
    QAction *acao(const QString &caminho) const;
    QMenu *menu(const QString &caminho) const;
    QToolButton *botao(const QString &nome) const;

    // Session: written by the login, mirrored into sessao().
    QLineEdit *EditCodUSU = nullptr;
    QLineEdit *EditNomeUSU = nullptr;
    QLineEdit *EditCoEmpresa = nullptr;
    void gravaSessao(const QString &codUsuario, const QString &nomeUsuario, const QString &codEmpresa);

    // StatusBar1: "USUÁRIO_:", the user, the company; StatusBar2:
    // "SISTEMA_:", the program's line.
    TStatusBarPaineis *StatusBar1 = nullptr;
    TStatusBarPaineis *StatusBar2 = nullptr;
    TImagemLogo *Image1 = nullptr;
    // The progress of long refreshes and the hidden log other screens write.
    QProgressBar *ProgressBar1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    // Loads "LogoMarca.jpg" of the program's folder into Image1, when present.
    void carregaLogoMarca();

    // The login's end: session, status bar, logo, the window enabled.
    QString tituloJanela() const override { return windowTitle(); }
    void entrou(const QString &codUsuario, const QString &nomeUsuario, const QString &codEmpresa,
                const QString &textoEmpresa) override;

    // Utilitários > Calculadora (Ctrl+F11).
    void Calculadora();
    // Starts an external program; tests replace it.
    static std::function<bool(const QString &programa)> &iniciaPrograma();

    // The screen `classe` this window keeps for the run, created when
    // missing; null when the program has no such screen.
    QWidget *telaMantida(const QString &classe);

    // Ends the program: the window closes (through its close handler)
    // without questions.
    void encerra() override;
    // The window has closed, or is closing: the program ends.
    bool encerrado() const { return m_encerrado; }
    // The first showing has been done.
    bool mostrada() const { return m_mostrada; }

protected:
    // The first showing, once: the derived window's own start-up
    // (aoMostrarPrimeiraVez), then "Confp.ini" read and the program's line
    // shown in StatusBar2.
    void showEvent(QShowEvent *event) override;
    virtual void aoMostrarPrimeiraVez() {}
    // The program ends with the window (encerrado()).
    void closeEvent(QCloseEvent *event) override;
    // Shown maximised, the window takes its screen's available area, with or
    // without a window manager.
    void setVisible(bool visivel) override;

    // The question of both programs' "Sair" buttons; true to leave.
    static bool confirmaSaida();
    // The data module's refresh before a screen opens; a failure is shown
    // (over `pai`, when given) and gives false.
    static bool atualizaBanco(QWidget *pai = nullptr);
    // The kept screen `classe` freed and made anew (its opening starts from
    // scratch); null when the program has no such screen.
    QWidget *telaNova(const QString &classe);
    // The kept screen `classe` as it is: null when never made or freed.
    QWidget *telaExistente(const QString &classe) const;
    // A test that holds while the screen `classe` is registered.
    static std::function<bool()> quandoRegistrada(const QString &classe);

    // The end of a derived window's construction: the program's main window
    // from now on, its items following the screen registry
    // (atualizaDisponibilidade), disabled until a login, maximised; a
    // window of the program that closes hands the keyboard back to the one
    // beneath it (ui/program/JanelasNaTela.h).
    void preparaJanela();
    // Enables each item and button given to dependeDe by its test; a
    // derived window that has more to update calls this first.
    virtual void atualizaDisponibilidade();
    // `objeto` (an action or a widget) is enabled while `disponivel` holds.
    void dependeDe(QObject *objeto, std::function<bool()> disponivel);
    // Forgets the items deleted since they were given (a rebuilt menu).
    void esqueceDependentesRemovidos();

    // The central panel, made the window's central widget: its column, with
    // neither margins nor spacing, for the derived window to fill.
    QBoxLayout *criaPainelCentral();
    // The hidden session edits, children of `pai`.
    void criaEditsSessao(QWidget *pai);
    // Image1 and the two status bars, children of `pai`, for the caller's layout.
    void criaImagemEStatus(QWidget *pai);
    // The bottom of the central panel: ProgressBar1 (hidden, with its tip)
    // and the two status bars go into `layout`; Memo1 (hidden) is made too.
    void criaProgressoEStatus(QWidget *pai, QBoxLayout *layout, const QString &dicaProgresso);
    // A hidden control that other screens read or click, found by `nome`.
    static void oculta(QWidget *controle, const char *nome);
    // The window's tool bar at the top, fixed in place, its buttons' captions
    // under icons of `icone` pixels.
    QToolBar *criaBarra(const char *nome, int icone);
    // A button of a tool bar, added to it: its name, tag (when not 0),
    // caption under the icon, tip and standard icon.
    QToolButton *botaoDaBarra(QToolBar *barra, const char *nome, int tag, const QString &texto, const QString &dica,
                              QStyle::StandardPixmap icone);
    // The menu of a caption path, made with its parents when missing.
    QMenu *garanteMenu(const QStringList &caminho);
    // An item at the end of a caption path (a top-level item for a path of
    // one); its shortcut answers while the menu is closed; given
    // `disponivel`, it is enabled while that holds (dependeDe).
    QAction *itemDeMenu(const QStringList &caminho, const QKeySequence &atalho, std::function<void()> acao,
                        std::function<bool()> disponivel = {});

private:
    QHash<QString, QMenu *> m_menus;
    QList<QPair<QPointer<QObject>, std::function<bool()>>> m_dependentes;
    QHash<QString, QPointer<QWidget>> m_telas;
    QString m_linhaSistema;
    int m_avisoRegistro = -1;
    bool m_mostrada = false;
    bool m_encerrado = false;
};
