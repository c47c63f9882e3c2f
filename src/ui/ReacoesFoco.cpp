/*
 * Keeps two maps, from control to focus action and from control and key to key action, and looks
 * each event up in them. Registering the same control or pair again replaces the earlier action.
 */
#include "ui/ReacoesFoco.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

void ReacoesFoco::aoEntrar(std::initializer_list<QWidget *> controles, const std::function<void()> &acao)
{
    for (QWidget *w : controles) {
        m_aoEntrar[w] = acao;
        w->installEventFilter(this);
    }
}

void ReacoesFoco::naTecla(std::initializer_list<QWidget *> controles, int tecla, const std::function<void()> &acao)
{
    for (QWidget *w : controles) {
        m_teclas[{w, tecla}] = acao;
        w->installEventFilter(this);
    }
}

bool ReacoesFoco::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusIn) {
        if (const auto it = m_aoEntrar.find(objeto); it != m_aoEntrar.end())
            it->second();
    } else if (evento->type() == QEvent::KeyPress) {
        // The key code alone is matched, so Shift or Ctrl held with it makes no difference.
        const auto it = m_teclas.find({objeto, static_cast<QKeyEvent *>(evento)->key()});
        if (it != m_teclas.end()) {
            it->second();
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}
