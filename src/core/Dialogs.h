#pragma once
// Every message box, confirmation and input prompt of both programs goes
// through here, so that tests can answer them by script and read their texts.
#include <QString>
#include <memory>

class QWidget;

namespace Dialogs {

enum class Kind { Info, Warning, Error, Question, Input };

// What actually shows the boxes. The programs install the window system's
// boxes (ui/DialogosPadrao.h) as the standard provider at start-up; tests
// install their own.
class Provider {
public:
    virtual ~Provider() = default;
    virtual void show(Kind kind, const QString &title, const QString &text, QWidget *parent) = 0;
    virtual bool ask(const QString &title, const QString &text, bool defaultYes, QWidget *parent) = 0;
    // Returns false when the user cancels; `value` holds the proposal on entry.
    virtual bool askText(const QString &title, const QString &label, QString &value,
                         bool password, QWidget *parent) = 0;
    // The information box with OK and Cancel (core/ConfirmaOkCancela.h);
    // true on OK. A provider without one asks it as a question (Yes: OK).
    virtual bool confirmOkCancel(const QString &title, const QString &text, QWidget *parent)
    {
        return ask(title, text, true, parent);
    }
};

// Title used when a caller gives none (the application's title).
QString defaultTitle();

void show(const QString &text, const QString &title = QString(), QWidget *parent = nullptr);
void warning(const QString &text, const QString &title = QString(), QWidget *parent = nullptr);
void error(const QString &text, const QString &title = QString(), QWidget *parent = nullptr);
bool ask(const QString &text, const QString &title = QString(), bool defaultYes = true,
         QWidget *parent = nullptr);
bool askText(const QString &label, QString &value, const QString &title = QString(),
             bool password = false, QWidget *parent = nullptr);

// The provider used when none is installed (by default the texts go to the
// standard error and questions take their default answer).
void setStandardProvider(std::shared_ptr<Provider> provider);
// Replaces the provider; returns the previous one. Passing nullptr restores
// the standard one.
std::shared_ptr<Provider> setProvider(std::shared_ptr<Provider> provider);

} // namespace Dialogs
