/*
 * Implements the Session constructors, the default browser and exit hooks, and the copy in both
 * directions between the session's connection fields and ConnectionSettings.
 */
#include "shell/session.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace nuvo {

Session::Session() = default;

Session::Session(std::shared_ptr<QSettings> settings, const QString& iniPath)
    : connection(std::move(settings)), ini(iniPath) {}

bool Session::openInBrowser(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void Session::exitProgram(int code) {
    QCoreApplication::exit(code);
}

// Backend and port come from the private fields and the rest from the public ones;
// takeConnectionSettings is its exact reverse.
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
