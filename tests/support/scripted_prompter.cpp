/*
 * Plays back queued answers, input texts and paths in place of on-screen dialogs, each queue taken
 * from the front. Messages, questions and input boxes are recorded in m_shown, the input box by
 * its label; file dialogs are not, though save dialogs keep their suggested path.
 */
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace nuvo::test {

void ScriptedPrompter::show(const QString& text, const QString& title, MessageIcon icon) {
    m_shown.append({text, title, icon});
}

bool ScriptedPrompter::ask(const QString& text, const QString& title) {
    m_shown.append({text, title, MessageIcon::Question});
    // The question is recorded before the queue is checked, so a failing test still shows what was
    // asked.
    if (m_answers.empty()) {
        ADD_FAILURE() << "question with no scripted answer: " << text.toStdString();
        return false;
    }
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

bool ScriptedPrompter::input(const QString& title, const QString& label, QString& value) {
    m_shown.append({label, title, MessageIcon::None});
    if (m_inputs.empty()) {
        ADD_FAILURE() << "input box with no scripted text: " << label.toStdString();
        return false;
    }
    // A queued nullopt is a cancelled box: value is left as it was and false is returned.
    const std::optional<QString> typed = m_inputs.front();
    m_inputs.pop_front();
    if (typed)
        value = *typed;
    return typed.has_value();
}

QString ScriptedPrompter::nextPath(const QString& caption) {
    if (m_paths.empty()) {
        ADD_FAILURE() << "file dialog with no scripted path: " << caption.toStdString();
        return {};
    }
    const QString path = m_paths.front();
    m_paths.pop_front();
    return path;
}

QString ScriptedPrompter::openFile(const QString& caption, const QString&, const QString&) {
    return nextPath(caption);
}

QString ScriptedPrompter::saveFile(const QString& caption, const QString&,
                                   const QString& suggested) {
    m_suggested << suggested;
    return nextPath(caption);
}

// The url is only recorded; nothing is opened and the answer is always true.
bool ScriptedPrompter::openExternal(const QUrl& url) {
    m_openedUrls << url;
    return true;
}

QStringList ScriptedPrompter::shownTexts() const {
    QStringList texts;
    for (const Shown& s : m_shown)
        texts << s.text;
    return texts;
}

} // namespace nuvo::test
