/*
 * Builds a session around a prompter, optionally with its own settings and INI file. It copies
 * connection settings between the session's public fields and a ConnectionSettings value, with the
 * backend and port kept private.
 */
#include "core/session.h"

#include <QCoreApplication>

namespace nuvo {

Session::Session(Prompter& prompter) : m_prompter(prompter) {}

Session::Session(Prompter& prompter, std::shared_ptr<QSettings> settings, const QString& iniPath)
    : connection(std::move(settings)), ini(iniPath), m_prompter(prompter) {}

void Session::exitProgram(int code) {
    QCoreApplication::exit(code);
}

ConnectionSettings Session::connectionSettings() const {
    ConnectionSettings s;
    s.backend = m_backend;
    s.server = server;
    s.port = m_port;
    s.workstation = workstation;
    s.database = database;
    s.user = db_user;
    s.password = db_password;
    return s;
}

// createIfMissing is not taken over, and connectionSettings() always leaves it false.
void Session::takeConnectionSettings(const ConnectionSettings& s) {
    m_backend = s.backend;
    m_port = s.port;
    server = s.server;
    workstation = s.workstation;
    database = s.database;
    db_user = s.user;
    db_password = s.password;
}

} // namespace nuvo
