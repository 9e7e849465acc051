#pragma once

#include <QString>
#include <QUrl>

namespace nuvo {

enum class MessageIcon { None, Information, Warning, Error, Question };

// Everything the rules tell the operator or ask of them: message boxes, questions, input boxes
// and file dialogs, and the few desktop services they use (opening an address or a file in its
// default program, the clipboard, the wait cursor). The program shows real dialogs; tests script
// the answers and read what the operator would have seen. Texts keep their "\r" breaks; the
// screen shows them as new lines.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A plain message with an OK button.
    virtual void show(const QString& text, const QString& title = QStringLiteral("Nuvo"),
                      MessageIcon icon = MessageIcon::Information) = 0;
    void error(const QString& text, const QString& title = QStringLiteral("Alerta")) {
        show(text, title, MessageIcon::Error);
    }
    // A Yes/No question; true for "Sim".
    virtual bool ask(const QString& text, const QString& title = QStringLiteral("Pergunta")) = 0;
    // A text typed by the operator, starting from `value`; false when cancelled.
    virtual bool input(const QString& title, const QString& label, QString& value) = 0;

    // The chosen path, or an empty text when the dialog was cancelled.
    virtual QString openFile(const QString& caption, const QString& filter,
                             const QString& folder = {}) = 0;
    virtual QString saveFile(const QString& caption, const QString& filter,
                             const QString& suggested = {}) = 0;

    // Opens an address or a file in the desktop's default program.
    virtual bool openExternal(const QUrl& url) = 0;
    virtual void copyToClipboard(const QString& text) = 0;
    // The wait cursor while a slow statement runs.
    virtual void setBusy(bool busy) = 0;

    // "\r" line breaks as the screen shows them.
    static QString displayText(QString text);
};

// Shows the wait cursor for as long as it lives.
class BusyScope {
public:
    explicit BusyScope(Prompter& prompter) : m_prompter(prompter) { m_prompter.setBusy(true); }
    ~BusyScope() { m_prompter.setBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Prompter& m_prompter;
};

} // namespace nuvo
