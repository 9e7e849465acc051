/*
 * Sums, per statement text, the run time SQLite reports for each statement on the application's
 * database connection. The constructor takes the native connection from the Qt driver and
 * registers traced() as its profile callback. Each report reaches add(), which counts it only
 * while recording is on. take() hands the totals back, costliest first, and leaves none. On
 * another backend no handle is taken, so nothing is registered and the destructor has nothing to
 * unregister.
 */
#include "statement_profile.h"

#include "data/database.h"

#include <QSqlDriver>
#include <algorithm>
#include <sqlite3.h>

namespace nuvo::bench {

namespace {

int traced(unsigned kind, void* context, void* statement, void* nanoseconds) {
    if (kind == SQLITE_TRACE_PROFILE)
        static_cast<StatementProfile*>(context)->add(
            sqlite3_sql(static_cast<sqlite3_stmt*>(statement)),
            qint64(*static_cast<sqlite3_int64*>(nanoseconds)));
    return 0;
}

} // namespace

StatementProfile::StatementProfile(Database& db) {
    if (db.backend() != Backend::SQLite)
        return;
    const QVariant handle = db.handle().driver()->handle();
    m_handle = *static_cast<sqlite3* const*>(handle.data());
    // SQLite keeps `this` as the callback's context until the destructor unregisters it, so the
    // object must stay at this address.
    sqlite3_trace_v2(static_cast<sqlite3*>(m_handle), SQLITE_TRACE_PROFILE, traced, this);
}

StatementProfile::~StatementProfile() {
    if (m_handle)
        sqlite3_trace_v2(static_cast<sqlite3*>(m_handle), 0, nullptr, nullptr);
}

void StatementProfile::add(const char* sql, qint64 nanoseconds) {
    if (!m_recording || !sql)
        return;
    // simplified() collapses runs of whitespace, so the same statement written with other line
    // breaks adds to one entry.
    const QString text = QString::fromUtf8(sql).simplified();
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&text](const Entry& e) { return e.sql == text; });
    if (it == m_entries.end())
        it = m_entries.insert(m_entries.end(), Entry{text});
    ++it->calls;
    // For example, 2,500,000 ns adds 2.5 ms.
    it->milliseconds += nanoseconds / 1e6;
}

std::vector<StatementProfile::Entry> StatementProfile::take() {
    std::vector<Entry> entries = std::exchange(m_entries, {});
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.milliseconds > b.milliseconds; });
    return entries;
}

} // namespace nuvo::bench
