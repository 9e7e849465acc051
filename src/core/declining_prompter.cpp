/*
 * Records every message and question as one "title|text" entry and declines each question;
 * takeShown hands the record over and leaves an empty one.
 */
#include "core/declining_prompter.h"

#include <utility>

namespace nuvo {

namespace {

// Only "\r" becomes a space; a "\n" in the text stays as it is.
QString shownAs(const QString& title, const QString& text) {
    return title + QLatin1Char('|') + QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

} // namespace

void DecliningPrompter::show(const QString& text, const QString& title, MessageIcon) {
    m_shown << shownAs(title, text);
}

bool DecliningPrompter::ask(const QString& text, const QString& title) {
    m_shown << shownAs(title, text);
    return false;
}

QStringList DecliningPrompter::takeShown() {
    return std::exchange(m_shown, {});
}

} // namespace nuvo
