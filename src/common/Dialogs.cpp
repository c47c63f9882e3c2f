/*
 * Shows messages and questions through one replaceable Provider. The free functions fill in a
 * missing title and pass the call to the provider held by current(), which is a QtProvider with
 * real message boxes until setProvider installs another. They take the text first and the title
 * second, while the provider takes them the other way round.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace Dialogs {
namespace {

class QtProvider final : public Provider {
public:
    void show(Kind kind, const QString &title, const QString &text, QWidget *parent) override
    {
        switch (kind) {
        case Kind::Warning: QMessageBox::warning(parent, title, text); break;
        case Kind::Error: QMessageBox::critical(parent, title, text); break;
        default: QMessageBox::information(parent, title, text); break;
        }
    }
    bool ask(const QString &title, const QString &text, bool defaultYes, QWidget *parent) override
    {
        // Yes and No are the only buttons, so closing the box with Escape counts as No, whatever
        // defaultYes says.
        auto answer = QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                            defaultYes ? QMessageBox::Yes : QMessageBox::No);
        return answer == QMessageBox::Yes;
    }
    bool askText(const QString &title, const QString &label, QString &value, bool password,
                 QWidget *parent) override
    {
        bool ok = false;
        QString typed = QInputDialog::getText(parent, title, label,
                                              password ? QLineEdit::Password : QLineEdit::Normal,
                                              value, &ok);
        // `value` is also the initial text of the input, and it stays untouched when the user
        // cancels.
        if (ok)
            value = typed;
        return ok;
    }
};

// Returns a reference to the one shared pointer, so setProvider can assign through it. The static
// is created at the first call, which makes the order of start-up irrelevant.
std::shared_ptr<Provider> &current()
{
    static std::shared_ptr<Provider> provider = std::make_shared<QtProvider>();
    return provider;
}

QString titleOr(const QString &title)
{
    return title.isEmpty() ? defaultTitle() : title;
}

} // namespace

QString defaultTitle()
{
    QString name = QApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("VENDRAL") : name;
}

void show(const QString &text, const QString &title, QWidget *parent)
{
    current()->show(Kind::Info, titleOr(title), text, parent);
}

void warning(const QString &text, const QString &title, QWidget *parent)
{
    current()->show(Kind::Warning, titleOr(title), text, parent);
}

void error(const QString &text, const QString &title, QWidget *parent)
{
    current()->show(Kind::Error, titleOr(title), text, parent);
}

bool ask(const QString &text, const QString &title, bool defaultYes, QWidget *parent)
{
    return current()->ask(titleOr(title), text, defaultYes, parent);
}

bool askText(const QString &label, QString &value, const QString &title, bool password,
             QWidget *parent)
{
    return current()->askText(titleOr(title), label, value, password, parent);
}

std::shared_ptr<Provider> setProvider(std::shared_ptr<Provider> provider)
{
    // The copy keeps the old provider alive after the assignment, so the caller can hand it back
    // later. A null argument installs a fresh QtProvider, so current() is not left empty.
    auto previous = current();
    current() = provider ? std::move(provider) : std::make_shared<QtProvider>();
    return previous;
}

} // namespace Dialogs
