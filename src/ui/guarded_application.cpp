/*
 * Wraps every event delivery in a try block, so that an exception from a handler is reported
 * instead of leaving the event loop.
 */
#include "ui/guarded_application.h"

#include "core/prompter.h"
#include "data/database_error.h"

#include <QtDebug>
#include <exception>

namespace nuvo {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DatabaseError& e) {
        report(e.text());
    } catch (const std::exception& e) {
        report(QStringLiteral("Erro inesperado:\r") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(QStringLiteral("Erro inesperado."));
    }
    // After a caught exception, the event counts as not handled.
    return false;
}

void GuardedApplication::report(const QString& text) {
    // Without a prompter, the text goes to qCritical with its "\r" breaks already turned into new
    // lines.
    if (m_prompter)
        m_prompter->error(text, QStringLiteral("Nuvo"));
    else
        qCritical().noquote() << Prompter::displayText(text);
}

} // namespace nuvo
