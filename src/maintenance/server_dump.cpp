/*
 * Runs pg_dump as a child process driven by QProcess signals. Its verbose error output becomes
 * progress reports, and its end becomes one BackupResult. start counts the schema's base tables
 * and launches the dump into a ".parcial" file beside the target. readProgress parses the output
 * line by line, and processFinished or processFailed hands over to finish, which emits finished()
 * at most once.
 */
#include "maintenance/server_dump.h"

#include "data/database.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace nuvo {

// The partial path is the target plus a suffix: "/x/b.dump" is written as "/x/b.dump.parcial". The
// signals are connected here, before start can run the process.
ServerDump::ServerDump(Database& db, QString path, QObject* parent)
    : QObject(parent), m_db(db), m_path(std::move(path)),
      m_partial(m_path + QStringLiteral(".parcial")) {
    connect(&m_process, &QProcess::readyReadStandardError, this, &ServerDump::readProgress);
    connect(&m_process, &QProcess::finished, this, &ServerDump::processFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &ServerDump::processFailed);
}

// The killed process is waited out, so it has ended before its partial file is removed.
ServerDump::~ServerDump() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
        QFile::remove(m_partial);
    }
}

bool ServerDump::start() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    // Without pg_dump on the search path, the result is marked finished with its reason and no
    // finished() is emitted; the caller reads result() instead.
    if (program.isEmpty()) {
        m_finished = true;
        m_result.message =
            QStringLiteral("O programa pg_dump não está instalado neste computador.");
        return false;
    }
    // The count only scales the progress. The tables seen can exceed it, which is why progress
    // reports the larger of the two.
    m_tables = m_db.scalar(QStringLiteral("select count(*) from information_schema.tables "
                                          "where table_schema = current_schema() and "
                                          "table_type = 'BASE TABLE'"))
                   .toInt();
    const ConnectionSettings& s = m_db.settings();
    // --no-password makes pg_dump fail instead of waiting for a password at a prompt no one sees.
    // --verbose produces the per-table lines that readProgress counts.
    QStringList args{QStringLiteral("--no-password"), QStringLiteral("--verbose"),
                     QStringLiteral("--format=custom"), QStringLiteral("--file=") + m_partial,
                     QStringLiteral("--port=") + QString::number(s.port)};
    if (!s.server.isEmpty())
        args << QStringLiteral("--host=") + s.server;
    if (!s.user.isEmpty())
        args << QStringLiteral("--username=") + s.user;
    args << QStringLiteral("--dbname=") + s.database;
    // A partial file left by an earlier run is removed before this dump writes there.
    QFile::remove(m_partial);
    m_process.start(program, args);
    // When the failure to start is reported during the start call itself, finish has already run
    // and this returns false.
    return !m_finished;
}

void ServerDump::cancel() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_cancelled = true;
    m_process.kill();
}

// Output can arrive in pieces, so bytes wait in m_pendingOutput until a whole line is there. Lines
// with "error:" or "detail:" are kept for the failure message. A line reading dumping contents of
// table "public.livros" counts one table and reports "livros", because the pattern drops the
// schema prefix.
void ServerDump::readProgress() {
    static const QRegularExpression table(
        QStringLiteral(R"re(dumping contents of table "(?:[^"]*\.)?([^"]+)")re"));
    m_pendingOutput += m_process.readAllStandardError();
    qsizetype end = 0;
    while ((end = m_pendingOutput.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(m_pendingOutput.left(end)).trimmed();
        m_pendingOutput.remove(0, end + 1);
        if (line.contains(QLatin1String("error:")) || line.contains(QLatin1String("detail:"))) {
            m_errors << line;
            continue;
        }
        const QRegularExpressionMatch match = table.match(line);
        if (match.hasMatch()) {
            ++m_copied;
            emit progress(m_copied, std::max(m_tables, m_copied), match.captured(1));
        }
    }
}

void ServerDump::processFinished(int exitCode, QProcess::ExitStatus status) {
    // Drains any output still unread, so the last error lines are in m_errors. Cancellation is
    // checked first, because the kill also ends the process abnormally.
    readProgress();
    if (m_cancelled) {
        m_result.cancelled = true;
        finish(QStringLiteral("A cópia de segurança foi cancelada; nenhum arquivo foi gravado."));
        return;
    }
    if (status != QProcess::NormalExit || exitCode != 0) {
        finish(QStringLiteral("Não foi possível fazer a cópia de segurança:\r") +
               (m_errors.isEmpty() ? m_process.errorString() : m_errors.join(QLatin1Char('\r'))));
        return;
    }
    // The old target is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(m_path);
    if (!QFile::rename(m_partial, m_path)) {
        finish(QStringLiteral("Não foi possível gravar ") + m_path);
        return;
    }
    m_result.done = true;
    m_result.path = m_path;
    finish(QStringLiteral("Cópia de segurança gravada em ") + m_path);
}

void ServerDump::processFailed(QProcess::ProcessError error) {
    // Any other error ends in finished() as well.
    if (error == QProcess::FailedToStart)
        finish(QStringLiteral("Não foi possível fazer a cópia de segurança:\r") +
               m_process.errorString());
}

// Later calls do nothing. The partial file is removed unless the copy was renamed into place.
void ServerDump::finish(const QString& message) {
    if (m_finished)
        return;
    m_finished = true;
    if (!m_result.done)
        QFile::remove(m_partial);
    m_result.message = message;
    emit finished();
}

} // namespace nuvo
