#pragma once

#include <QString>
#include <vector>

namespace nuvo {
class Database;
}

namespace nuvo::bench {

// Where an operation's time goes, on SQLite: each statement's run time as SQLite measures it
// (commits and their disk syncs included), summed by statement text while recording is on. On
// PostgreSQL it records nothing.
class StatementProfile {
public:
    explicit StatementProfile(Database& db);
    ~StatementProfile();
    StatementProfile(const StatementProfile&) = delete;
    StatementProfile& operator=(const StatementProfile&) = delete;

    bool available() const { return m_handle != nullptr; }
    void setRecording(bool on) { m_recording = on; }

    struct Entry {
        QString sql;
        qint64 calls = 0;
        double milliseconds = 0;
    };
    // What was recorded, the costliest first; recording starts again from nothing.
    std::vector<Entry> take();

    void add(const char* sql, qint64 nanoseconds);

private:
    void* m_handle = nullptr;
    bool m_recording = false;
    std::vector<Entry> m_entries;
};

} // namespace nuvo::bench
