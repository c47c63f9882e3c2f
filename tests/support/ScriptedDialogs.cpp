/*
 * Answers questions and prompts from two queues that the test fills beforehand, and records what
 * each box said in m_shown. A question or prompt that finds its queue empty fails the test and
 * counts as refused. Nothing here waits for a user.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

std::shared_ptr<ScriptedDialogs> ScriptedDialogs::install()
{
    auto provider = std::make_shared<ScriptedDialogs>();
    Dialogs::setProvider(provider);
    return provider;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto &s : m_shown)
        out << s.text;
    return out;
}

void ScriptedDialogs::show(Dialogs::Kind kind, const QString &title, const QString &text, QWidget *)
{
    m_shown.push_back({kind, title, text});
}

bool ScriptedDialogs::ask(const QString &title, const QString &text, bool, QWidget *)
{
    // The step is moved out before it runs, so a question raised by the step itself does not run
    // it again.
    if (m_beforeQuestion)
        std::exchange(m_beforeQuestion, {})();
    m_shown.push_back({Dialogs::Kind::Question, title, text});
    if (m_yesNo.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const bool answer = m_yesNo.front();
    m_yesNo.pop_front();
    return answer;
}

bool ScriptedDialogs::askText(const QString &title, const QString &label, QString &value, bool, QWidget *)
{
    m_shown.push_back({Dialogs::Kind::Input, title, label});
    if (m_texts.empty()) {
        ADD_FAILURE() << "unexpected prompt: " << label.toStdString();
        return false;
    }
    auto answer = m_texts.front();
    m_texts.pop_front();
    if (!answer)
        return false;
    value = *answer;
    return true;
}
