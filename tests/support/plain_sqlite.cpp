/*
 * Opens a database file through the bare SQLite C library, runs statements with their rows as
 * text, and checks that every schema table reads that way. rows() clears the kept error before
 * each statement, so error() reports only the latest failure.
 */
#include "support/plain_sqlite.h"

#include "data/schema_tables.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace nuvo::test {

PlainSqlite::PlainSqlite(const QString& path) {
    // On most open failures SQLite still hands back a handle carrying the message; the destructor
    // closes whatever handle there is.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
}

PlainSqlite::~PlainSqlite() {
    sqlite3_close(m_db);
}

QStringList PlainSqlite::rows(const QString& sql) {
    QStringList rows;
    sqlite3_stmt* statement = nullptr;
    m_error.clear();
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return rows;
    }
    int step = SQLITE_ROW;
    // Any step result other than SQLITE_ROW or SQLITE_DONE is an error, and the rows read up to it
    // are still returned.
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            // A NULL column becomes an empty text, so NULL and an empty string look alike in the
            // joined row.
            columns << (text ? QString::fromUtf8(text) : QString());
        }
        rows << columns.join(QLatin1Char('|'));
    }
    if (step != SQLITE_DONE)
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_finalize(statement);
    return rows;
}

void expectReadableByAnySqliteTool(const QString& path) {
    PlainSqlite plain(path);
    ASSERT_TRUE(plain.error().isEmpty()) << plain.error().toStdString();
    for (const TableDefinition& table : schemaTables()) {
        QString sql = QStringLiteral("select count(*)");
        // The first body line holding {TEXT} gives its first word as the column: a line "Titulo
        // {TEXT}" adds ", min(Titulo)". min compares with the column's collation, so that
        // statement needs the collation to exist in the bare library.
        for (const QString& line : table.body.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.contains(QLatin1String("{TEXT}"))) {
                sql += QStringLiteral(", min(%1)").arg(line.section(QLatin1Char(' '), 0, 0));
                break;
            }
        }
        plain.rows(sql + QStringLiteral(" from ") + table.name);
        EXPECT_TRUE(plain.error().isEmpty())
            << table.name.toStdString() << ": " << plain.error().toStdString();
    }
    // integrity_check answers the single row "ok" when it finds nothing wrong.
    EXPECT_EQ(plain.firstRow(QStringLiteral("pragma integrity_check")).toStdString(), "ok");
}

} // namespace nuvo::test
