/*
 * Forwards the programs' messages and questions to a replaceable Provider, filling in the title
 * when the caller gives none. Two shared pointers hold the state: the standard provider and the
 * one in use, which starts as the standard one. The OK and Cancel box has a handler of its own and
 * falls back on the provider while none is set. Once the program is ending on a signal, questions
 * are answered false without reaching a provider, while plain messages still go through.
 */
#include "core/Dialogs.h"
#include "core/ConfirmaOkCancela.h"

#include "core/EncerramentoPorSinal.h"

#include <QCoreApplication>

#include <cstdio>

namespace Dialogs {
namespace {

// Without a window system (a tool, a test that installed nothing) the texts
// go to the standard error and questions take their default answer.
class ConsoleProvider final : public Provider {
public:
    void show(Kind, const QString &title, const QString &text, QWidget *) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool ask(const QString &title, const QString &text, bool defaultYes, QWidget *) override
    {
        std::fprintf(stderr, "%s: %s [%s]\n", qPrintable(title), qPrintable(text), defaultYes ? "Sim" : "Não");
        return defaultYes;
    }
    // Nobody can type here, so the prompt counts as cancelled and the value keeps the caller's
    // proposal.
    bool askText(const QString &, const QString &, QString &, bool, QWidget *) override { return false; }
};

// Returns a reference so that setStandardProvider() can assign through it. The static is built on
// first use, which makes it usable during the start-up of other files.
std::shared_ptr<Provider> &standard()
{
    static std::shared_ptr<Provider> provider = std::make_shared<ConsoleProvider>();
    return provider;
}

// Starts as a copy of standard(), so both point to the same object until one of them is replaced.
std::shared_ptr<Provider> &current()
{
    static std::shared_ptr<Provider> provider = standard();
    return provider;
}

QString titleOr(const QString &title)
{
    return title.isEmpty() ? defaultTitle() : title;
}

} // namespace

QString defaultTitle()
{
    QString name = QCoreApplication::applicationName();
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

// Note the order of the arguments: callers pass the text first, the provider takes the title
// first.
bool ask(const QString &text, const QString &title, bool defaultYes, QWidget *parent)
{
    // Ending on a signal asks nothing and agrees to nothing.
    if (EncerramentoPorSinal::pedido())
        return false;
    return current()->ask(titleOr(title), text, defaultYes, parent);
}

bool askText(const QString &label, QString &value, const QString &title, bool password,
             QWidget *parent)
{
    // As in ask(), a shutdown counts as a cancel; value is left untouched.
    if (EncerramentoPorSinal::pedido())
        return false;
    return current()->askText(titleOr(title), label, value, password, parent);
}

void setStandardProvider(std::shared_ptr<Provider> provider)
{
    // Must be read before standard() changes, since afterwards the two pointers would differ in
    // any case. A provider installed through setProvider(), such as a test's, therefore stays in
    // use.
    const bool wasStandard = current() == standard();
    standard() = std::move(provider);
    if (wasStandard)
        current() = standard();
}

// The caller can keep the returned pointer and pass it back later to restore what was there.
std::shared_ptr<Provider> setProvider(std::shared_ptr<Provider> provider)
{
    auto previous = current();
    current() = provider ? std::move(provider) : standard();
    return previous;
}

} // namespace Dialogs

// ---------------------------------------------------------------- OK and Cancel

namespace Dialogs {

namespace {

// Starts empty, and confirmaOkCancela() tests for that before calling it.
ConfirmadorOkCancela &confirmador()
{
    static ConfirmadorOkCancela f;
    return f;
}

} // namespace

bool confirmaOkCancela(const QString &text, const QString &title, QWidget *parent)
{
    // Ending on a signal agrees to nothing.
    if (EncerramentoPorSinal::pedido())
        return false;
    const QString titulo = title.isEmpty() ? defaultTitle() : title;
    // With no handler set, the provider answers; its base version asks a yes/no question with Yes
    // as the default.
    if (!confirmador())
        return current()->confirmOkCancel(titulo, text, parent);
    return confirmador()(titulo, text, parent);
}

void setConfirmadorOkCancela(ConfirmadorOkCancela f)
{
    confirmador() = std::move(f);
}

} // namespace Dialogs
