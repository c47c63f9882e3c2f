#pragma once
// Answers the program's message boxes and prompts by script and keeps what
// they said, so tests check texts instead of clicking real boxes.
#include "core/Dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class ScriptedDialogs : public Dialogs::Provider {
public:
    struct Shown {
        Dialogs::Kind kind;
        QString title;
        QString text;
    };

    // Installs a fresh scripted provider for the lifetime of the returned
    // pointer's owner (the fixture).
    static std::shared_ptr<ScriptedDialogs> install();

    void answerYes() { m_yesNo.push_back(true); }
    void answerNo() { m_yesNo.push_back(false); }
    void answerText(const QString &text) { m_texts.push_back(text); }
    void cancelText() { m_texts.push_back(std::nullopt); }
    // A step run once, when the next question is asked (before its answer):
    // what changes in the world while the user reads the box.
    void beforeNextQuestion(std::function<void()> step) { m_beforeQuestion = std::move(step); }

    const std::vector<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QString last() const { return m_shown.empty() ? QString() : m_shown.back().text; }
    void clear() { m_shown.clear(); }
    bool pendingAnswers() const { return !m_yesNo.empty() || !m_texts.empty(); }

    void show(Dialogs::Kind kind, const QString &title, const QString &text, QWidget *parent) override;
    bool ask(const QString &title, const QString &text, bool defaultYes, QWidget *parent) override;
    bool askText(const QString &title, const QString &label, QString &value, bool password,
                 QWidget *parent) override;

private:
    std::vector<Shown> m_shown;
    std::deque<bool> m_yesNo;
    std::deque<std::optional<QString>> m_texts;
    std::function<void()> m_beforeQuestion;
};
