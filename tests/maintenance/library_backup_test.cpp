/*
 * Tests library copies and restores on whichever backend is under test, a SQLite file or a
 * PostgreSQL server. Copies are checked from outside the program: authorsIn reads a SQLite copy
 * with a plain SQLite reader, or restores a server archive into an empty database, and compares
 * author codes with the lists that codes builds. Restore is exercised only on SQLite. There, a
 * refused file must leave the library untouched, and an accepted one replaces the library after
 * the old file is set aside. DailyBackup adds the once-a-day copy and its pruning by age.
 */
#include "support/plain_sqlite.h"
#include "support/session_fixture.h"

#include "maintenance/library_backup.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace nuvo;
using nuvo::test::backendUnderTest;

namespace {

class LibraryBackupTest : public test::SessionTest {
protected:
    void addAuthors(Database& db, int from, int to) {
        // Both ends are inclusive: from 1 to 3 adds authors 1, 2 and 3, named AUTOR 1 to AUTOR 3.
        // A from above to adds nothing.
        for (int code = from; code <= to; ++code)
            db.execute("insert into bib_autor (CodigoAutor, Nome) values (:c, :n)",
                       {{"c", code}, {"n", QStringLiteral("AUTOR %1").arg(code)}});
    }

    // Authors held by a copy: the embedded file read as any SQLite tool reads it, or the server's
    // archive restored into an empty database.
    QStringList authorsIn(const QString& copy) {
        QStringList out;
        if (backendUnderTest() == Backend::SQLite) {
            test::PlainSqlite file(copy);
            out = file.rows("select CodigoAutor from bib_autor order by CodigoAutor");
            EXPECT_TRUE(file.error().isEmpty()) << file.error().toStdString();
            return out;
        }
        test::EmptyServerDatabase target;
        const ConnectionSettings& s = target.settings();
        QProcess restore;
        // --no-password makes pg_restore fail instead of prompting. --no-owner skips restoring the
        // dumped ownership onto the empty database.
        restore.start("pg_restore", {"--no-owner", "--no-password", "--host=" + s.server,
                                     "--port=" + QString::number(s.port), "--username=" + s.user,
                                     "--dbname=" + s.database, copy});
        EXPECT_TRUE(restore.waitForFinished(120000));
        EXPECT_EQ(restore.exitCode(), 0) << restore.readAllStandardError().toStdString();
        Database db(QStringLiteral("restored_copy"));
        EXPECT_TRUE(db.open(s));
        db.forEach("select CodigoAutor from bib_autor order by CodigoAutor", {},
                   [&](const QSqlRecord& r) { out << r.value(0).toString(); });
        return out;
    }
};

// Returns strings in the form authorsIn returns them: codes(1, 4) gives 1, 2, 3 and 4, and a to
// below from gives an empty list.
QStringList codes(int from, int to) {
    QStringList out;
    for (int code = from; code <= to; ++code)
        out << QString::number(code);
    return out;
}

// Another desk keeps writing: what it committed before the copy is in it, what it had not
// committed is not, and it commits afterwards as if nothing happened.
TEST_F(LibraryBackupTest, CopyTakenWhileAnotherDeskWritesHoldsEveryCommittedRow) {
    auto other = openOtherWorkstation();
    addAuthors(*other, 1, 50);
    // Authors 1 to 50 are committed; author 51 is written inside a transaction that stays open
    // across the copy.
    other->begin();
    addAuthors(*other, 51, 51);

    LibraryBackup backup(session().BASE);
    const QString path = tempPath(backup.fileName(QDate(2024, 3, 1)));
    const BackupResult result = backup.backup(path);
    ASSERT_TRUE(result.done) << result.message.toStdString();
    EXPECT_EQ(result.path, path);
    // The other desk can still commit after the copy; its row 51 then reaches the library but not
    // the copy.
    other->commit();
    EXPECT_FALSE(QFile::exists(path + ".parcial"));

    EXPECT_EQ(authorsIn(path), codes(1, 50));
    if (backendUnderTest() == Backend::SQLite) {
        // The name comes from fileName with the date: 1 March 2024 gives biblioteca-2024-03-01,
        // with .db for SQLite and .dump for the server.
        EXPECT_TRUE(path.endsWith("biblioteca-2024-03-01.db"));
        test::expectReadableByAnySqliteTool(path);
    } else {
        EXPECT_TRUE(path.endsWith("biblioteca-2024-03-01.dump"));
    }
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autor").toInt(), 51);
}

TEST_F(LibraryBackupTest, RestoreRefusesWhatIsNotALibraryAndKeepsTheReplacedOne) {
    LibraryBackup backup(session().BASE);
    if (backendUnderTest() == Backend::PostgreSQL) {
        // On the server, restore is refused even for a file that was never written, with a message
        // naming pg_restore.
        const BackupResult result = backup.restore(tempPath("x.db"), QDateTime::currentDateTime());
        EXPECT_FALSE(result.done);
        EXPECT_TRUE(result.message.contains("pg_restore"));
        return;
    }
    addAuthors(*m_db, 1, 3);
    const QString copy = tempPath("copia.db");
    // The copy holds authors 1 to 3; author 4 is added afterwards, so the live library differs
    // from the copy.
    ASSERT_TRUE(backup.backup(copy).done);
    addAuthors(*m_db, 4, 4);

    QFile text(tempPath("notas.db"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("isto não é uma biblioteca\n");
    text.close();
    {
        // A real SQLite database with a bib_autor table that is still not a library. The block
        // closes its connection before restore looks at the file.
        ConnectionSettings other;
        other.database = tempPath("outro.db");
        other.createIfMissing = true;
        Database db(QStringLiteral("other_database"));
        ASSERT_TRUE(db.open(other));
        db.execute("create table bib_autor (CodigoAutor integer)");
    }
    const QString library = m_settings.database;
    const QDateTime moment(QDate(2024, 3, 1), QTime(10, 20, 30));
    // The text file, that other database and a path with no file are each refused.
    for (const QString& refused :
         {tempPath("notas.db"), tempPath("outro.db"), tempPath("nada.db")}) {
        const BackupResult result = backup.restore(refused, moment);
        EXPECT_FALSE(result.done) << refused.toStdString();
        EXPECT_TRUE(result.message.startsWith("O arquivo escolhido não é uma cópia da biblioteca"));
    }
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autor").toInt(), 4);
    EXPECT_FALSE(QFile::exists(library + ".antes-da-restauracao-20240301-102030"));

    const BackupResult result = backup.restore(copy, moment);
    ASSERT_TRUE(result.done) << result.message.toStdString();
    // The replaced library is kept beside it, named with the moment as yyyyMMdd-hhmmss: 1 March
    // 2024 at 10:20:30 gives 20240301-102030. The set-aside file still holds the four authors from
    // before.
    EXPECT_EQ(result.path, library + ".antes-da-restauracao-20240301-102030");
    EXPECT_EQ(authorsIn(result.path), codes(1, 4));
    // Every connection to the library, this one and other desks', sees the copy.
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autor").toInt(), 3);
    EXPECT_EQ(session().BASE.scalar("select count(*) from bib_autor").toInt(), 3);
}

// A copy whose index no longer matches its table passes SQLite's quick check but not the full
// integrity check: it is refused and the library stays as it was.
TEST_F(LibraryBackupTest, RestoreRefusesACopyFailingTheFullIntegrityCheck) {
    if (backendUnderTest() != Backend::SQLite)
        return;
    addAuthors(*m_db, 1, 3);
    LibraryBackup backup(session().BASE);
    const QString copy = tempPath("copia.db");
    ASSERT_TRUE(backup.backup(copy).done);
    {
        test::PlainSqlite file(copy);
        // Swapping the root pages of two indexes leaves each page valid on its own while its
        // entries stop matching its table. With root pages 5 and 7 the sum is 12, so 5 becomes 7
        // and 7 becomes 5.
        for (const char* sql :
             {"create table nuvo_a (x integer)", "create table nuvo_b (x integer)",
              "create index nuvo_ia on nuvo_a (x)", "create index nuvo_ib on nuvo_b (x)",
              "insert into nuvo_a values (1), (2), (3)",
              "insert into nuvo_b values (7), (8), (9), (10)", "pragma writable_schema = on",
              // Each index now points at the other's pages.
              "update sqlite_master set rootpage = (select sum(rootpage) from sqlite_master "
              "where name in ('nuvo_ia', 'nuvo_ib')) - rootpage where name in ('nuvo_ia', "
              "'nuvo_ib')"}) {
            file.rows(sql);
            ASSERT_TRUE(file.error().isEmpty()) << sql << ": " << file.error().toStdString();
        }
    }
    // Asserted first, so the refusal below can only come from the full integrity check.
    ASSERT_EQ(test::PlainSqlite(copy).firstRow("pragma quick_check"), "ok");
    // refusal returns the reason a file cannot be restored; an acceptable copy gets an empty
    // reason, as checked for the daily copy below.
    EXPECT_TRUE(LibraryBackup::refusal(copy).startsWith(
        "O arquivo escolhido não é uma cópia da biblioteca"));
    const BackupResult result = backup.restore(copy, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    EXPECT_FALSE(result.done);
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autor").toInt(), 3);
}

// The copy of the day is made once, and daily copies older than the days kept go; other files in
// the folder are never touched.
TEST_F(LibraryBackupTest, DailyCopyOncePerDayKeptForTheConfiguredDays) {
    const QString folder = tempPath("copias");
    DailyBackup daily(session().BASE, folder, 3);
    const QDate today(2024, 3, 10);
    if (backendUnderTest() == Backend::PostgreSQL) {
        // On the server no daily copy is made: it reports not done, gives no message and creates
        // no folder.
        const BackupResult result = daily.runIfDue(today);
        EXPECT_FALSE(result.done);
        EXPECT_TRUE(result.message.isEmpty());
        EXPECT_FALSE(QDir(folder).exists());
        return;
    }
    QDir().mkpath(folder);
    // Seeds daily copies for 1, 7 and 8 March plus two files not named by date. With three days
    // kept on 10 March, the copies for 8, 9 and 10 stay. So 1 and 7 are removed, while notas.db
    // and biblioteca-velha.db are left alone.
    for (const char* name : {"biblioteca-2024-03-01.db", "biblioteca-2024-03-07.db",
                             "biblioteca-2024-03-08.db", "notas.db", "biblioteca-velha.db"}) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const BackupResult first = daily.runIfDue(today);
    ASSERT_TRUE(first.done) << first.message.toStdString();
    EXPECT_EQ(first.path, QDir(folder).filePath("biblioteca-2024-03-10.db"));
    EXPECT_TRUE(LibraryBackup::refusal(first.path).isEmpty());
    const QStringList left = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, (QStringList{"biblioteca-2024-03-08.db", "biblioteca-2024-03-10.db",
                                 "biblioteca-velha.db", "notas.db"}));

    // A second run on the same day is not due and reports nothing.
    const BackupResult again = daily.runIfDue(today);
    EXPECT_FALSE(again.done);
    EXPECT_TRUE(again.message.isEmpty());
    // With 0 days kept, no copy is made even on a new day.
    EXPECT_FALSE(DailyBackup(session().BASE, folder, 0).runIfDue(today.addDays(1)).done);
}

TEST_F(LibraryBackupTest, DailyCopySettingsComeFromTheWorkstation) {
    const DailyBackup standard = DailyBackup::forSession(session());
    // Without ini values the defaults are 7 days and the copias folder under nuvo in the test's
    // temporary area.
    EXPECT_EQ(standard.keptDays(), 7);
    EXPECT_EQ(standard.folder(), tempPath("nuvo/copias"));
    session().setIniValue("backup", "pasta", tempPath("outra"));
    // The backup section's pasta and dias values replace the defaults, with dias read as a number.
    session().setIniValue("backup", "dias", "30");
    const DailyBackup configured = DailyBackup::forSession(session());
    EXPECT_EQ(configured.folder(), tempPath("outra"));
    EXPECT_EQ(configured.keptDays(), 30);
}

} // namespace
