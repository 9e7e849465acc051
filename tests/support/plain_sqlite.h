#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace nuvo::test {

// An embedded database file opened as any SQLite tool opens it: the bare library, with none of
// the program's functions or collations.
class PlainSqlite {
public:
    explicit PlainSqlite(const QString& path);
    ~PlainSqlite();
    PlainSqlite(const PlainSqlite&) = delete;
    PlainSqlite& operator=(const PlainSqlite&) = delete;

    // Every row of a statement, its columns as text joined with "|". A failure leaves its text
    // in error().
    QStringList rows(const QString& sql);
    // The first of them, or an empty text.
    QString firstRow(const QString& sql) { return rows(sql).value(0); }
    // The text of the last failure; empty after a statement that ran.
    QString error() const { return m_error; }

private:
    sqlite3* m_db = nullptr;
    QString m_error;
};

// Every table of the schema answers a count and the least value of its first text column through
// a bare connection, and the file passes SQLite's integrity check.
void expectReadableByAnySqliteTool(const QString& path);

} // namespace nuvo::test
