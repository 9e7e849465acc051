#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace nuvo {

class Database;
class Session;

struct BackupResult {
    bool done = false;
    bool cancelled = false; // by the operator
    // What happened, for the operator.
    QString message;
    // The copy written, or where the replaced library was kept.
    QString path;
};

// Copies of the library that a librarian makes and restores without help. A copy is consistent
// while other desks keep working: the embedded database is copied through SQLite's online backup
// from the program's own connection (one snapshot, readers and writers of other desks are not
// held up); a shared server's database is written by pg_dump in its own archive format, which
// finds the password in the user's PostgreSQL password file, never on its command line.
class LibraryBackup {
public:
    explicit LibraryBackup(Database& db);

    // "biblioteca-2024-03-01.db" (embedded) or "biblioteca-2024-03-01.dump" (server).
    QString fileName(const QDate& day) const;
    // Writes the copy to `path`, replacing a file there only once the copy is complete. The
    // embedded library's own file (or the files beside it) is never a target.
    BackupResult backup(const QString& path);

    // Why `path` is not a copy of an embedded library (it does not open as a database, fails the
    // full integrity check, or lacks the library's tables); empty when it is one.
    static QString refusal(const QString& path);
    // Puts the copy in place of the embedded library this connection is on. The copy is checked
    // first and nothing is touched when it is refused; the library as it was is then kept aside,
    // next to it, under a name with `moment`, before its content is replaced. The result's path
    // is where it was kept. Servers are restored with pg_restore by their administrator.
    BackupResult restore(const QString& copyPath, const QDateTime& moment);

private:
    BackupResult backupEmbedded(const QString& path);
    BackupResult backupServer(const QString& path);

    Database& m_db;
};

// The daily copy of an embedded library, made at the first start of each day into the folder of
// the workstation setting "backup"/"pasta" (by default "copias" beside the workstation settings),
// kept for the number of days of "backup"/"dias" (7 by default; 0 turns the daily copy off).
class DailyBackup {
public:
    DailyBackup(Database& db, const QString& folder, int keptDays);
    // From the workstation settings of the session.
    static DailyBackup forSession(Session& session);

    QString folder() const { return m_folder; }
    int keptDays() const { return m_keptDays; }
    // Makes today's copy unless it exists, then deletes the daily copies older than the days
    // kept (only files named as daily copies are ever deleted). Nothing is done on a server, or
    // when turned off; the result is then not done and has no message.
    BackupResult runIfDue(const QDate& today);

private:
    void prune(const QDate& today);

    Database& m_db;
    QString m_folder;
    int m_keptDays;
};

} // namespace nuvo
