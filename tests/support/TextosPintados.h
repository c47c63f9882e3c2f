#pragma once
// The texts a label was painted with, in order, each once in a row: what
// the user saw of a message that changes while a long step runs.
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QStringList>

namespace Ui {

class TextosPintados : public QObject {
public:
    explicit TextosPintados(QLabel *rotulo) : m_rotulo(rotulo) { rotulo->installEventFilter(this); }
    ~TextosPintados() override
    {
        if (m_rotulo)
            m_rotulo->removeEventFilter(this);
    }
    const QStringList &vistos() const { return m_vistos; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint && objeto == m_rotulo) {
            const QString t = m_rotulo->text();
            if (m_vistos.isEmpty() || m_vistos.last() != t)
                m_vistos << t;
        }
        return false;
    }

private:
    QPointer<QLabel> m_rotulo;
    QStringList m_vistos;
};

} // namespace Ui
