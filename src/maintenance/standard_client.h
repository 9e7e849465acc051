#pragma once

#include "data/connection_settings.h"

#include <QString>
#include <QStringList>

class QProcess;

namespace nuvo {

// Runs the editor's text through the database's own command-line client (Ctrl+U) and hands back
// its output (Ctrl+L): "psql" on a shared server, "sqlite3" on the embedded file. The text goes
// to "sql.txt" and the client's output, errors included, to "log_sql.txt", both in `folder`.
// No password is ever put on the command line, where every user of the computer could read it:
// psql finds it as the program's own connection does, in the user's PostgreSQL password file.
class StandardClient {
public:
    StandardClient(const ConnectionSettings& settings, const QString& folder);

    QString scriptPath() const;
    QString outputPath() const;
    QString program() const;
    // The client's arguments; the script comes in on the standard input.
    QStringList arguments() const;

    // Writes the script and starts the client on `process` without waiting for it. False with
    // the reason in `error` when the script cannot be written or the client not started.
    bool start(const QString& text, QProcess& process, QString* error);
    // The output file when there is one, the script then deleted as spent; empty otherwise.
    QString takeOutput() const;

private:
    ConnectionSettings m_settings;
    QString m_folder;
};

} // namespace nuvo
