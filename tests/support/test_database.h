#pragma once

#include "data/database.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace nuvo::test {

// The backend a database test runs on: NUVO_TEST_DB=sqlite (default) or postgres. The PostgreSQL
// server comes from NUVO_TEST_PG_HOST / NUVO_TEST_PG_PORT / NUVO_TEST_PG_USER, which scripts/test
// sets after starting a throwaway server.
Backend backendUnderTest();

// False when the tests should run on PostgreSQL but no test server is configured: the test
// program then runs nothing and reports itself skipped.
bool testServerConfigured();
// What such a test program exits with; ctest shows the test as skipped.
constexpr int skippedExitCode = 77;

// Connection settings for a fresh, up-to-date database holding only the reference rows.
// Each test process gets its own database; every call empties it again.
ConnectionSettings freshDatabase();

// Drops this process's test database; the test program calls it before its application ends,
// while the database drivers are still loaded.
void releaseProcessDatabase();

// The test server's settings for one of its databases, as its administrator.
ConnectionSettings testServerDatabase(const QString& database);

// An empty database of the test server (no table, not even the library's), for as long as this
// lives: for what must start from a database nobody has used yet.
class EmptyServerDatabase {
public:
    EmptyServerDatabase();
    ~EmptyServerDatabase();
    EmptyServerDatabase(const EmptyServerDatabase&) = delete;
    EmptyServerDatabase& operator=(const EmptyServerDatabase&) = delete;
    const ConnectionSettings& settings() const { return m_settings; }

private:
    ConnectionSettings m_settings;
};

// Every `event` ("insert", "update" or "delete") on `table` fails, as a full disk or a lost
// server would make it, for as long as this lives.
class FailingWrites {
public:
    FailingWrites(Database& db, const QString& event, const QString& table);
    ~FailingWrites();
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    Database& m_db;
    QString m_name;
    QString m_table;
};

// Fixture: m_db is open on a fresh database of the backend under test.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A second, independent connection to the same database (another workstation).
    std::unique_ptr<Database> openOtherWorkstation();
    // The library profile row as start-up reads it (library 1).
    QSqlRecord libraryProfileRow() const;

    ConnectionSettings m_settings;
    std::unique_ptr<Database> m_db;
};

} // namespace nuvo::test
