#pragma once

#include <QList>
#include <QString>
#include <deque>

class QWidget;

namespace nuvo {

enum class MessageIcon { None, Information, Warning, Error, Question };

// Every message box, question and input box of the program goes through here, so that tests can
// script the answers and read what the operator would have seen. Texts keep their "\r" breaks;
// the boxes show them as new lines.
class Messages {
public:
    struct Shown {
        QString text;
        QString title;
        MessageIcon icon;
    };

    // A plain message with an OK button.
    void show(const QString& text, const QString& title = QStringLiteral("Nuvo"),
              MessageIcon icon = MessageIcon::Information);
    void error(const QString& text, const QString& title = QStringLiteral("Alerta")) {
        show(text, title, MessageIcon::Error);
    }
    // A Yes/No question; true for "Sim".
    bool ask(const QString& text, const QString& title = QStringLiteral("Pergunta"));
    // A text typed by the operator; false when cancelled.
    bool input(const QString& title, const QString& label, QString& value);

    void setParent(QWidget* parent) { m_parent = parent; }

    // Test hooks: once scripted, nothing is shown on screen and the queued answers are used in
    // order (a question with no queued answer gets "Não", an input box is cancelled).
    void script() { m_scripted = true; }
    bool isScripted() const { return m_scripted; }
    void queueAnswer(bool yes) { m_answers.push_back(yes ? QStringLiteral("1") : QString()); }
    void queueInput(const QString& text) { m_inputs.push_back(text); }
    const QList<Shown>& shown() const { return m_shown; }
    QStringList shownTexts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clearShown() { m_shown.clear(); }

    // "\r" line breaks as the screen shows them.
    static QString displayText(QString text);

private:
    QWidget* m_parent = nullptr;
    bool m_scripted = false;
    std::deque<QString> m_answers;
    std::deque<QString> m_inputs;
    QList<Shown> m_shown;
};

} // namespace nuvo
