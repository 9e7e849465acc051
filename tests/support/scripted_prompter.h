#pragma once

#include "core/prompter.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <optional>

namespace nuvo::test {

// The prompter of every test: nothing is shown on screen; questions, input boxes and file
// dialogs take the answers queued beforehand, in order, and a prompt with no queued answer fails
// the test (then answers "Não", cancels the input or the dialog). Everything the operator would
// have seen is kept for the test to read.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        QString text;
        QString title;
        MessageIcon icon;
    };

    void show(const QString& text, const QString& title, MessageIcon icon) override;
    bool ask(const QString& text, const QString& title) override;
    bool input(const QString& title, const QString& label, QString& value) override;
    QString openFile(const QString& caption, const QString& filter, const QString& folder) override;
    QString saveFile(const QString& caption, const QString& filter,
                     const QString& suggested) override;
    bool openExternal(const QUrl& url) override;
    void copyToClipboard(const QString& text) override { m_clipboard = text; }
    void setBusy(bool) override {}

    void queueAnswer(bool yes) { m_answers.push_back(yes); }
    void queueInput(const QString& text) { m_inputs.push_back(text); }
    void queueCancelledInput() { m_inputs.push_back(std::nullopt); }
    // The path a file dialog returns; an empty path is a cancelled dialog.
    void queuePath(const QString& path) { m_paths.push_back(path); }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList shownTexts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clearShown() { m_shown.clear(); }
    // The path each save dialog proposed, in order.
    const QStringList& suggestedPaths() const { return m_suggested; }
    const QList<QUrl>& openedUrls() const { return m_openedUrls; }
    const QString& clipboard() const { return m_clipboard; }

private:
    QString nextPath(const QString& caption);

    std::deque<bool> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<QString> m_paths;
    QList<Shown> m_shown;
    QStringList m_suggested;
    QList<QUrl> m_openedUrls;
    QString m_clipboard;
};

} // namespace nuvo::test
