#pragma once

#include "maintenance/library_backup.h"

#include <QObject>
#include <QProcess>
#include <QString>

namespace nuvo {

class Database;

// The copy of a shared server's database: pg_dump, in its archive format, run as a process of
// its own so that the window waiting for it stays responsive. pg_dump finds the password in the
// user's PostgreSQL password file, never on its command line. It writes beside the target and
// the copy takes the target's name only once complete; a failed or cancelled dump leaves nothing
// behind.
class ServerDump : public QObject {
    Q_OBJECT
public:
    ServerDump(Database& db, QString path, QObject* parent = nullptr);
    ~ServerDump() override;

    // Starts the dump. False when it could not start; the result then says why.
    bool start();
    // Stops a running dump; finished() follows with a result that is not done.
    void cancel();
    bool cancelled() const { return m_cancelled; }
    const BackupResult& result() const { return m_result; }

signals:
    // pg_dump began copying the rows of `table`, the `done`th of the database's `total` tables.
    void progress(int done, int total, const QString& table);
    void finished();

private:
    void readProgress();
    void processFinished(int exitCode, QProcess::ExitStatus status);
    void processFailed(QProcess::ProcessError error);
    void finish(const QString& failure);

    Database& m_db;
    QString m_path;
    QString m_partial;
    QProcess m_process;
    QByteArray m_pendingOutput;
    QStringList m_errors;
    int m_tables = 0;
    int m_copied = 0;
    bool m_cancelled = false;
    bool m_finished = false;
    BackupResult m_result;
};

} // namespace nuvo
