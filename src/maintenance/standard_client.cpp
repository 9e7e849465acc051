/*
 * Hands the editor's text to the database's own command-line client, run as a separate process.
 * start writes the text to sql.txt, points the client's standard input at that file and its
 * combined output at log_sql.txt, and returns once the client is launched. takeOutput is meant for
 * after the run. The arguments depend only on the backend in the connection settings.
 */
#include "maintenance/standard_client.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace nuvo {

StandardClient::StandardClient(const ConnectionSettings& settings, const QString& folder)
    : m_settings(settings), m_folder(folder) {}

QString StandardClient::scriptPath() const {
    return QDir(m_folder).filePath(QStringLiteral("sql.txt"));
}

QString StandardClient::outputPath() const {
    return QDir(m_folder).filePath(QStringLiteral("log_sql.txt"));
}

QString StandardClient::program() const {
    return m_settings.backend == Backend::PostgreSQL ? QStringLiteral("psql")
                                                     : QStringLiteral("sqlite3");
}

QStringList StandardClient::arguments() const {
    if (m_settings.backend == Backend::PostgreSQL) {
        // --no-psqlrc keeps the user's own psql startup file out of the run, and --echo-all
        // repeats each statement in the log. Host and user are left out when empty, so psql falls
        // back to its defaults.
        QStringList args{QStringLiteral("--no-psqlrc"), QStringLiteral("--no-password"),
                         QStringLiteral("--echo-all")};
        if (!m_settings.server.isEmpty())
            args << QStringLiteral("--host=") + m_settings.server;
        args << QStringLiteral("--port=") + QString::number(m_settings.port);
        if (!m_settings.user.isEmpty())
            args << QStringLiteral("--username=") + m_settings.user;
        args << QStringLiteral("--dbname=") + m_settings.database;
        return args;
    }
    // For sqlite3 the database setting is the file to open. -echo and -header put each statement
    // and the column names into the log.
    return {QStringLiteral("-echo"), QStringLiteral("-header"), m_settings.database};
}

bool StandardClient::start(const QString& text, QProcess& process, QString* error) {
    // The result is not checked; a folder that cannot be made shows up as the script failing to
    // open.
    QDir().mkpath(m_folder);
    QSaveFile script(scriptPath());
    const QByteArray bytes = text.toUtf8();
    if (!script.open(QIODevice::WriteOnly) || script.write(bytes) != bytes.size() ||
        !script.commit()) {
        if (error)
            *error = script.errorString();
        return false;
    }
    // The client is looked for only after the script is written, so a missing client still leaves
    // sql.txt behind.
    const QString client = QStandardPaths::findExecutable(program());
    if (client.isEmpty()) {
        if (error)
            *error =
                QStringLiteral("O programa %1 não está instalado neste computador.").arg(program());
        return false;
    }
    process.setProgram(client);
    process.setArguments(arguments());
    process.setStandardInputFile(scriptPath());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The output is truncated so the log holds only this run. Because the channels are merged,
    // error lines appear in place among the results.
    process.setStandardOutputFile(outputPath(), QIODevice::Truncate);
    process.start();
    // Waits only until the process is launched, not until it ends.
    if (!process.waitForStarted()) {
        if (error)
            *error = process.errorString();
        return false;
    }
    return true;
}

QString StandardClient::takeOutput() const {
    // When there is no log, this returns empty and leaves the script in place.
    if (!QFile::exists(outputPath()))
        return {};
    QFile::remove(scriptPath());
    return outputPath();
}

} // namespace nuvo
