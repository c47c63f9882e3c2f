#pragma once
// A screen's reactions to its controls' focus and keys, without an
// eventFilter of its own: what runs as a control takes the focus (a hint, a
// preset), and a key a control hands to an action instead of taking it (F8
// searches). The screen keeps it as a member, so that it stops reacting
// together with the screen's own part while the widgets are taken down.
#include <QObject>

#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

class QWidget;

class ReacoesFoco : public QObject {
public:
    // Each time one of `controles` takes the focus, `acao` runs; the control
    // then gets the focus as usual.
    void aoEntrar(std::initializer_list<QWidget *> controles, const std::function<void()> &acao);
    // `tecla` pressed on one of `controles` runs `acao` and goes no further.
    void naTecla(std::initializer_list<QWidget *> controles, int tecla, const std::function<void()> &acao);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    std::map<const QObject *, std::function<void()>> m_aoEntrar;
    std::map<std::pair<const QObject *, int>, std::function<void()>> m_teclas;
};
