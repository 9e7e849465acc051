/*
 * Makes and restores copies of the library. On the embedded database it uses SQLite's online
 * backup between connections. On the server it delegates to ServerDump and waits for it to finish.
 * Every copy is written to a ".parcial" file and renamed only when complete. restore first checks
 * the chosen file and keeps the current library aside before copying over it. DailyBackup writes
 * at most one dated copy a day into a folder and deletes dated copies older than the number of
 * days it keeps.
 */
#include "maintenance/library_backup.h"

#include "core/session.h"
#include "data/database.h"
#include "maintenance/server_dump.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QThread>
#include <sqlite3.h>

namespace nuvo {

namespace {

// Tables every library has had since its first version: a file without them is something else.
const QStringList libraryTables{QStringLiteral("bib"), QStringLiteral("usuarios"),
                                QStringLiteral("bib_titulo"), QStringLiteral("bib_exemplar")};

sqlite3* sqliteHandle(Database& db) {
    const QVariant handle = db.handle().driver()->handle();
    // For the SQLite driver, the handle variant holds the sqlite3 connection pointer; data()
    // points at that pointer.
    return *static_cast<sqlite3* const*>(handle.data());
}

QString sqliteError(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// One whole copy of `from` into `to`, in one step so that it is one snapshot. Waits while
// another desk holds a lock that keeps the copy from starting.
int copyDatabase(sqlite3* to, sqlite3* from) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return sqlite3_errcode(to);
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 200; ++attempt) {
        // A page count of -1 copies every page in one step. On busy or locked results the step is
        // retried up to 200 times at 50 ms intervals, so roughly ten seconds in all, before the
        // last code is returned.
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        QThread::msleep(50);
    }
    sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Copies the live database to a new file at `path`; the file is complete or absent.
QString writeCopy(sqlite3* live, const QString& path) {
    const QString partial = path + QStringLiteral(".parcial");
    // A leftover partial file from an earlier failed attempt would otherwise become the backup's
    // target.
    QFile::remove(partial);
    sqlite3* target = nullptr;
    const QByteArray file = QFile::encodeName(partial);
    if (sqlite3_open_v2(file.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const QString error = sqliteError(target);
        sqlite3_close(target);
        return error;
    }
    QString error;
    if (copyDatabase(target, live) != SQLITE_OK)
        error = sqliteError(target);
    // A copy in one file, with no write-ahead log beside it, whatever the library uses.
    else if (sqlite3_exec(target, "pragma journal_mode = delete", nullptr, nullptr, nullptr) !=
             SQLITE_OK)
        error = sqliteError(target);
    sqlite3_close(target);
    if (error.isEmpty()) {
        // QFile::rename does not replace an existing file, so any older copy at `path` is removed
        // first.
        QFile::remove(path);
        if (!QFile::rename(partial, path))
            error = QStringLiteral("não foi possível gravar ") + path;
    }
    if (!error.isEmpty())
        QFile::remove(partial);
    return error;
}

// The path as the file system resolves it (links followed), also for a file not written yet.
QString resolvedPath(const QString& path) {
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    // If the folder does not exist either, its canonical path is empty and the plain absolute path
    // is used.
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

// `path` is the library file or one of the files SQLite keeps beside it while it is open.
bool isPartOfLibrary(const QString& path, const QString& library) {
    const QString target = resolvedPath(path);
    const QString live = resolvedPath(library);
    // For example, with library /data/bib.db, both /data/bib.db-wal and /data/bib.db are refused.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (target == live + QLatin1String(suffix))
            return true;
    return false;
}

} // namespace

LibraryBackup::LibraryBackup(Database& db) : m_db(db) {}

QString LibraryBackup::fileName(const QDate& day) const {
    // The result looks like "biblioteca-YYYY-MM-DD.db", or ".dump" on the server. prune recognises
    // only the ".db" form.
    return QStringLiteral("biblioteca-") + day.toString(Qt::ISODate) +
           (m_db.backend() == Backend::PostgreSQL ? QStringLiteral(".dump")
                                                  : QStringLiteral(".db"));
}

BackupResult LibraryBackup::backup(const QString& path) {
    return m_db.backend() == Backend::PostgreSQL ? backupServer(path) : backupEmbedded(path);
}

BackupResult LibraryBackup::backupEmbedded(const QString& path) {
    BackupResult result;
    // The ".parcial" file is checked as well, because writeCopy creates and deletes it next to
    // `path`.
    if (isPartOfLibrary(path, m_db.settings().database) ||
        isPartOfLibrary(path + QStringLiteral(".parcial"), m_db.settings().database)) {
        result.message = QStringLiteral("A cópia não pode ser gravada sobre a própria biblioteca "
                                        "em uso:\r") +
                         path + QStringLiteral("\rEscolha outro nome ou outra pasta.");
        return result;
    }
    const QString error = writeCopy(sqliteHandle(m_db), path);
    if (!error.isEmpty()) {
        result.message = QStringLiteral("Não foi possível fazer a cópia de segurança:\r") + error;
        return result;
    }
    result.done = true;
    result.path = path;
    result.message = QStringLiteral("Cópia de segurança gravada em ") + path;
    return result;
}

BackupResult LibraryBackup::backupServer(const QString& path) {
    ServerDump dump(m_db, path);
    QEventLoop loop;
    // The dump runs asynchronously. This local loop blocks until it finishes, unless start fails,
    // in which case its result is read at once.
    QObject::connect(&dump, &ServerDump::finished, &loop, &QEventLoop::quit);
    if (dump.start())
        loop.exec();
    return dump.result();
}

// Returns empty text when the file opens read-only, passes integrity_check with "ok", and has all
// of libraryTables, matched without regard to case. Otherwise it returns the refusal text.
QString LibraryBackup::refusal(const QString& path) {
    const QString notALibrary =
        QStringLiteral("O arquivo escolhido não é uma cópia da biblioteca:\r") + path;
    if (!QFileInfo(path).isFile())
        return notALibrary;
    sqlite3* copy = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &copy, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(copy);
        return notALibrary;
    }
    QString refusal;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(copy, "pragma integrity_check", -1, &check, nullptr) != SQLITE_OK ||
        sqlite3_step(check) != SQLITE_ROW ||
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") != 0)
        refusal = notALibrary;
    sqlite3_finalize(check);
    if (refusal.isEmpty()) {
        sqlite3_stmt* tables = nullptr;
        sqlite3_prepare_v2(copy,
                           "select count(*) from sqlite_master where type = 'table' and "
                           "lower(name) in ('bib', 'usuarios', 'bib_titulo', 'bib_exemplar')",
                           -1, &tables, nullptr);
        // The count must equal the number of names in libraryTables. With 4 names, a file missing
        // one of the tables gives 3 and is refused.
        if (!tables || sqlite3_step(tables) != SQLITE_ROW ||
            sqlite3_column_int(tables, 0) != libraryTables.size())
            refusal = notALibrary;
        sqlite3_finalize(tables);
    }
    sqlite3_close(copy);
    return refusal;
}

BackupResult LibraryBackup::restore(const QString& copyPath, const QDateTime& moment) {
    BackupResult result;
    if (m_db.backend() != Backend::SQLite) {
        result.message = QStringLiteral("A cópia de um servidor é restaurada pelo administrador do "
                                        "servidor, com o pg_restore.");
        return result;
    }
    result.message = refusal(copyPath);
    if (!result.message.isEmpty())
        return result;
    const QString library = m_db.settings().database;
    // Both files exist at this point, so their canonical paths are both available to compare.
    if (QFileInfo(copyPath).canonicalFilePath() == QFileInfo(library).canonicalFilePath()) {
        result.message = QStringLiteral("A cópia escolhida é a própria biblioteca em uso.");
        return result;
    }
    sqlite3* live = sqliteHandle(m_db);
    // The saved file is named like library + ".antes-da-restauracao-YYYYMMDD-HHMMSS", which keeps
    // separate restores from overwriting one another.
    const QString aside = library + QStringLiteral(".antes-da-restauracao-") +
                          moment.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString error = writeCopy(live, aside);
    if (!error.isEmpty()) {
        result.message =
            QStringLiteral("Não foi possível guardar a biblioteca atual; nada foi alterado.\r") +
            error;
        return result;
    }
    sqlite3* copy = nullptr;
    const QByteArray file = QFile::encodeName(copyPath);
    if (sqlite3_open_v2(file.constData(), &copy, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        copyDatabase(live, copy) != SQLITE_OK)
        error = sqliteError(live);
    sqlite3_close(copy);
    if (!error.isEmpty()) {
        result.message = QStringLiteral("Não foi possível restaurar a cópia:\r") + error +
                         QStringLiteral("\rA biblioteca anterior está guardada em ") + aside;
        // On failure the saved copy is still reported, so the operator can recover from it.
        result.path = aside;
        return result;
    }
    result.done = true;
    result.path = aside;
    result.message = QStringLiteral("Cópia restaurada. A biblioteca anterior foi guardada em ") +
                     aside + QStringLiteral(".\rO programa será encerrado; abra-o novamente.");
    return result;
}

DailyBackup::DailyBackup(Database& db, const QString& folder, int keptDays)
    : m_db(db), m_folder(folder), m_keptDays(keptDays) {}

DailyBackup DailyBackup::forSession(Session& session) {
    // By default, copies go to a "copias" folder next to the ini file. An empty setting also falls
    // back to it.
    const QString standard = QFileInfo(session.ini.path()).dir().filePath(QStringLiteral("copias"));
    const QString folder =
        session.iniValue(QStringLiteral("backup"), QStringLiteral("pasta"), standard);
    const int days =
        session.iniValue(QStringLiteral("backup"), QStringLiteral("dias"), QStringLiteral("7"))
            .toInt();
    return DailyBackup(session.BASE, folder.isEmpty() ? standard : folder, days);
}

BackupResult DailyBackup::runIfDue(const QDate& today) {
    BackupResult result;
    // Only the embedded database has daily copies; a zero or negative day count turns them off.
    if (m_db.backend() != Backend::SQLite || m_keptDays <= 0)
        return result;
    LibraryBackup backup(m_db);
    const QString path = QDir(m_folder).filePath(backup.fileName(today));
    // At most one copy a day: if today's file already exists, no new one is made and result stays
    // not done, with an empty message.
    if (!QFileInfo::exists(path)) {
        if (!QDir().mkpath(m_folder)) {
            result.message =
                QStringLiteral("Não foi possível criar a pasta das cópias diárias: ") + m_folder;
            return result;
        }
        result = backup.backup(path);
    }
    // Old copies are pruned only when today's copy exists, so a failed backup never removes the
    // older ones.
    if (result.done || QFileInfo::exists(path))
        prune(today);
    return result;
}

void DailyBackup::prune(const QDate& today) {
    static const QRegularExpression daily(
        QStringLiteral(R"(^biblioteca-(\d{4}-\d{2}-\d{2})\.db$)"));
    // With 7 days kept, oldestKept is six days before today, so today and the six days before it
    // stay.
    const QDate oldestKept = today.addDays(1 - m_keptDays);
    const QDir dir(m_folder);
    // Only files named like the ".db" daily copies are considered. Server dumps and other files in
    // the folder are left alone.
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = daily.match(name);
        if (!match.hasMatch())
            continue;
        const QDate day = QDate::fromString(match.captured(1), Qt::ISODate);
        if (day.isValid() && day < oldestKept)
            QFile::remove(dir.filePath(name));
    }
}

} // namespace nuvo
