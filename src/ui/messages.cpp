/*
 * Records every message, question and input box in a list before showing it, then either opens a
 * Qt box over the set parent or, once scripted, answers from queues without showing anything.
 * Questions take their answers from one queue and input boxes their texts from another, each in
 * order.
 */
#include "ui/messages.h"

#include <QInputDialog>
#include <QMessageBox>

namespace nuvo {

QString Messages::displayText(QString text) {
    // Pairs are replaced first, so "\r\n" becomes one new line rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QStringList Messages::shownTexts() const {
    QStringList texts;
    for (const Shown& s : m_shown)
        texts << s.text;
    return texts;
}

void Messages::show(const QString& text, const QString& title, MessageIcon icon) {
    m_shown.append({text, title, icon});
    if (m_scripted)
        return;
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(displayText(text));
    switch (icon) {
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::None:
        break;
    }
    box.exec();
}

bool Messages::ask(const QString& text, const QString& title) {
    m_shown.append({text, title, MessageIcon::Question});
    if (m_scripted) {
        if (m_answers.empty())
            return false;
        // queueAnswer stores a non-empty text for yes, so any non-empty entry counts as "Sim".
        const bool yes = !m_answers.front().isEmpty();
        m_answers.pop_front();
        return yes;
    }
    return QMessageBox::question(m_parent, title, displayText(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool Messages::input(const QString& title, const QString& label, QString& value) {
    // The label is recorded as the shown text; a scripted input returns true and replaces value
    // with the queued text.
    m_shown.append({label, title, MessageIcon::None});
    if (m_scripted) {
        if (m_inputs.empty())
            return false;
        value = m_inputs.front();
        m_inputs.pop_front();
        return true;
    }
    bool ok = false;
    const QString typed =
        QInputDialog::getText(m_parent, title, displayText(label), QLineEdit::Normal, value, &ok);
    if (ok)
        value = typed;
    return ok;
}

} // namespace nuvo
