/*
 * Turns an operation's outcome into what the user sees: a refusal becomes a message box followed
 * by focus on the control it names, and a DbError thrown by an action becomes an error box and a
 * false result.
 */
#include "ui/Tela.h"

#include "core/Transaction.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace Tela {

void mostra(const Recusa &recusa, QWidget *tela)
{
    switch (recusa.tipo) {
    case Dialogs::Kind::Info:
        Dialogs::show(recusa.mensagem, recusa.titulo, tela);
        break;
    case Dialogs::Kind::Error:
        Dialogs::error(recusa.mensagem, recusa.titulo, tela);
        break;
    default:
        Dialogs::warning(recusa.mensagem, recusa.titulo, tela);
        break;
    }
    if (!tela || recusa.campo.isEmpty())
        return;
    QWidget *campo = tela->findChild<QWidget *>(recusa.campo);
    // A disabled control cannot take focus, so it is skipped; the message has already been shown.
    if (!campo || !campo->isEnabled())
        return;
    campo->setFocus(Qt::OtherFocusReason);
    // Selecting the old content lets the next typed key replace it; a combo box has a line edit
    // only when editable.
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        e->selectAll();
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(campo))
        s->selectAll();
    else if (auto *c = qobject_cast<QComboBox *>(campo); c && c->lineEdit())
        c->lineEdit()->selectAll();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(campo))
        p->selectAll();
    else if (auto *t = qobject_cast<QTextEdit *>(campo))
        t->selectAll();
}

bool executa(QWidget *tela, const std::function<void()> &acao)
{
    // Exceptions other than DbError pass through to the caller.
    try {
        acao();
        return true;
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), tela);
        return false;
    }
}

} // namespace Tela
