#include "ui/CampoNumerico.h"

#include "core/Dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QValidator>

namespace CampoNumerico {
namespace {

// The rule of one field: its validator (the text stays typeable, but only a
// valid one is "acceptable", so the edit emits neither returnPressed nor
// editingFinished for another).
class Validador : public QValidator {
public:
    Validador(const Numero::Regra &r, QLineEdit *edit) : QValidator(edit), regra(r) {}

    State validate(QString &texto, int &) const override
    {
        return Numero::le(texto, regra).ok() ? Acceptable : Intermediate;
    }

    Numero::Regra regra;
};

// Enter and Tab in a refused field, seen by the application before any
// filter a screen put on the field (those move the focus on Enter).
class Filtro : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *edit = qobject_cast<QLineEdit *>(o);
        if (!edit || !gerenciado(edit) || edit->isReadOnly() || !edit->isEnabled())
            return false;
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter && tecla != Qt::Key_Tab && tecla != Qt::Key_Backtab)
            return false;
        return !confere(edit);
    }
};

void instalaFiltro()
{
    static QPointer<Filtro> filtro;
    if (!filtro && QCoreApplication::instance()) {
        filtro = new Filtro(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filtro);
    }
}

const Validador *validador(const QWidget *w)
{
    const auto *e = qobject_cast<const QLineEdit *>(w);
    return e ? dynamic_cast<const Validador *>(e->validator()) : nullptr;
}

} // namespace

void instala(QLineEdit *edit, const Numero::Regra &r)
{
    if (!edit)
        return;
    if (auto *v = const_cast<Validador *>(validador(edit))) {
        v->regra = r;
        return;
    }
    instalaFiltro();
    edit->setValidator(new Validador(r, edit));
    edit->setProperty(Propriedade, true);
}

bool gerenciado(const QWidget *w)
{
    return validador(w) != nullptr;
}

std::optional<Numero::Regra> regra(const QWidget *w)
{
    const Validador *v = validador(w);
    return v ? std::optional<Numero::Regra>(v->regra) : std::nullopt;
}

Numero::Leitura le(const QLineEdit *edit)
{
    const Validador *v = validador(edit);
    if (!v)
        return Numero::le(edit->text(), Numero::Regra{});
    return Numero::le(edit->text(), v->regra);
}

std::optional<double> valor(const QLineEdit *edit)
{
    const Numero::Leitura l = le(edit);
    return l.ok() ? l.valor : std::nullopt;
}

bool confere(QLineEdit *edit)
{
    if (!edit || !gerenciado(edit))
        return true;
    const Numero::Leitura l = le(edit);
    if (l.ok())
        return true;
    Dialogs::warning(l.recusa, QString(), edit->window());
    // A field on a tab page not in view: that page first (the page is the
    // child of the tab widget's stack).
    QWidget *filho = nullptr, *neto = nullptr;
    for (QWidget *w = edit; w; w = w->parentWidget()) {
        if (auto *abas = qobject_cast<QTabWidget *>(w); abas && neto && abas->indexOf(neto) >= 0)
            abas->setCurrentWidget(neto);
        neto = filho;
        filho = w;
    }
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return false;
}

bool confere(const QList<QLineEdit *> &edits)
{
    for (QLineEdit *e : edits)
        if (!confere(e))
            return false;
    return true;
}

bool confere(std::initializer_list<QLineEdit *> edits)
{
    return confere(QList<QLineEdit *>(edits));
}

QList<QLineEdit *> campos(QWidget *janela)
{
    QList<QLineEdit *> r;
    if (!janela)
        return r;
    for (QLineEdit *e : janela->findChildren<QLineEdit *>())
        if (gerenciado(e))
            r << e;
    return r;
}

bool confereTodos(QWidget *janela)
{
    for (QLineEdit *e : campos(janela))
        if (e->isVisibleTo(janela) && e->isEnabled() && !e->isReadOnly() && !confere(e))
            return false;
    return true;
}

} // namespace CampoNumerico
