#pragma once

#include "data/connection_settings.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace nuvo {

// The options that name a PostgreSQL server database on the command line of the tools
// (--host, --port, --dbname, --user). The password is never one of them, since a command line
// is visible to every user of the computer: it comes from PGPASSWORD, from the user's PostgreSQL
// password file, or else is typed at the terminal without being shown.
class ServerCommandLine {
public:
    explicit ServerCommandLine(QCommandLineParser& parser);

    // True when a server database was named.
    bool isSet() const;
    // The settings the options give, the password found as above. `workstation` is sent to the
    // server as the application name.
    ConnectionSettings settings(const QString& workstation) const;

private:
    QCommandLineParser& m_parser;
    QCommandLineOption m_host;
    QCommandLineOption m_port;
    QCommandLineOption m_dbname;
    QCommandLineOption m_user;
};

// A line typed at the terminal with echo off, after `prompt` on the standard error; empty when
// the standard input is not a terminal (an unattended run finds its password elsewhere).
QString readHiddenLine(const QString& prompt);

} // namespace nuvo
