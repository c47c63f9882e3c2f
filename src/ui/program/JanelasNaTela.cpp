/*
 * Keeps windows inside their screen and passes the keyboard on when one of them hides. ocupaTela
 * and cabeNaTela act at once on the window given, while the two switches share a single event
 * filter on the application and each turn on one of its duties. The filter picks out ordinary
 * top-level windows and leaves the actual work to zero timers, after the current event has been
 * dealt with. The switches need the application object to exist and do nothing without it.
 */
#include "ui/program/JanelasNaTela.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace JanelasNaTela {

namespace {

// Null only when there is no screen at all, which both callers check.
QScreen *telaDe(QWidget *janela)
{
    QWidget *pai = janela->parentWidget();
    QScreen *tela = pai ? pai->screen() : janela->screen();
    return tela ? tela : QGuiApplication::primaryScreen();
}

// The frame the platform draws around `janela` (none without a window
// manager); known once the native window exists.
QMargins moldura(QWidget *janela)
{
    QWindow *w = janela->windowHandle();
    return w ? w->frameMargins() : QMargins();
}

// Windows that come and go on their own: menus, tips, splash notices.
bool janelaComum(QWidget *w)
{
    // A widget with this attribute counts as shown without appearing, so it must not be moved or
    // cause a change of active window.
    if (!w->isWindow() || w->testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
        return true;
    default:
        return false;
    }
}

// Climbs from `w` through the parents' windows to the first one that is visible; null gives null.
QWidget *visivel(QWidget *w)
{
    while (w && !(w->isVisible() && w->isWindow()))
        w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return w;
}

class Vigia final : public QObject {
public:
    explicit Vigia(QObject *pai) : QObject(pai) {}

    // Guarded, because the filter lives as long as the application and the main window may go
    // earlier.
    QPointer<QWidget> principal;
    bool devolveTeclado = false;
    bool mantemNaTela = false;

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        const QEvent::Type tipo = evento->type();
        const bool medida = tipo == QEvent::Show || tipo == QEvent::Resize;
        // The filter sees the events of every object, so the cheap test on the type comes first:
        // show and resize pass only with mantemNaTela, hide only with devolveTeclado.
        if ((!medida || !mantemNaTela) && (tipo != QEvent::Hide || !devolveTeclado))
            return false;
        // Objects other than widgets come through here too; the cast holds only after
        // isWidgetType.
        if (!objeto->isWidgetType() || !janelaComum(static_cast<QWidget *>(objeto)))
            return false;
        auto *janela = static_cast<QWidget *>(objeto);
        // Shown, or grown while shown (a layout whose texts came later).
        if (tipo == QEvent::Show || (tipo == QEvent::Resize && janela->isVisible()))
            QTimer::singleShot(0, janela, [janela] { cabeNaTela(janela); });
        else if (tipo == QEvent::Hide)
            aoEsconder(janela);
        return false;
    }

private:
    void aoEsconder(QWidget *janela)
    {
        // Taken now because the window may be deleted before the timer runs. For the same reason
        // the timer hangs on the filter and not on the window.
        QPointer<QWidget> debaixo = janela->parentWidget() ? janela->parentWidget()->window() : nullptr;
        // Once the hiding is over (a modal loop has returned, a window that
        // follows has shown): only when no window holds the keyboard.
        QTimer::singleShot(0, this, [this, debaixo] {
            QWidget *ativa = QApplication::activeWindow();
            if (ativa && ativa->isVisible())
                return;
            // An open modal window comes first, since it blocks input to the windows beneath it.
            QWidget *alvo = visivel(QApplication::activeModalWidget());
            if (!alvo)
                alvo = visivel(debaixo);
            if (!alvo)
                alvo = visivel(principal);
            if (!alvo)
                return;
            alvo->raise();
            alvo->activateWindow();
        });
    }
};

Vigia *vigia()
{
    // Becomes null when the application deletes the filter, so a later application object gets a
    // new one, with both duties off.
    static QPointer<Vigia> v;
    if (!v && qApp) {
        v = new Vigia(qApp);
        qApp->installEventFilter(v);
    }
    return v;
}

} // namespace

void ocupaTela(QWidget *janela)
{
    QScreen *tela = telaDe(janela);
    if (!tela)
        return;
    janela->setWindowState((janela->windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen))
                           | Qt::WindowMaximized);
    // setGeometry places the inside of the window, without its frame, so the frame is taken off:
    // with an area of 1920 x 1080 and a title bar of 30, the inside starts at 30 and is 1050 high.
    janela->setGeometry(tela->availableGeometry() - moldura(janela));
}

void cabeNaTela(QWidget *janela)
{
    QScreen *tela = telaDe(janela);
    if (!tela || janela->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect area = tela->availableGeometry();
    const QMargins m = moldura(janela);
    QRect g = janela->geometry();
    const QSize cabe = (area - m).size();
    // The minimum size is applied last and wins, so a window with a large minimum may still exceed
    // the area.
    if (g.width() > cabe.width() || g.height() > cabe.height())
        g.setSize(g.size().boundedTo(cabe).expandedTo(janela->minimumSize()));
    const QRect quadro = g + m;
    QPoint desloca;
    // The right edge is corrected first and the left one last, so a window that is too wide keeps
    // its left side in view. In an area from 0 to 1023, a frame 300 wide at 900 ends at 1199 and
    // moves by -176 to 724; one 1100 wide at 10 ends up at 0. The vertical part does the same in
    // favour of the title bar.
    if (quadro.right() > area.right())
        desloca.rx() = area.right() - quadro.right();
    if (quadro.left() + desloca.x() < area.left())
        desloca.rx() = area.left() - quadro.left();
    if (quadro.bottom() > area.bottom())
        desloca.ry() = area.bottom() - quadro.bottom();
    if (quadro.top() + desloca.y() < area.top())
        desloca.ry() = area.top() - quadro.top();
    g.translate(desloca);
    // Setting the geometry can cause a resize event that brings the filter back here; the
    // comparison ends that round once nothing changes.
    if (g != janela->geometry())
        janela->setGeometry(g);
}

void devolveTecladoAoFechar(QWidget *principal)
{
    if (Vigia *v = vigia()) {
        v->principal = principal;
        v->devolveTeclado = true;
    }
}

void mantemJanelasNaTela()
{
    if (Vigia *v = vigia())
        v->mantemNaTela = true;
}

} // namespace JanelasNaTela
