/*
 * Converts "\r\n" pairs and then any lone "\r" to "\n", so each pair gives a single break.
 */
#include "core/prompter.h"

namespace nuvo {

QString Prompter::displayText(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace nuvo
