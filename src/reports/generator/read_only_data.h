#pragma once

#include "reports/engine/data_source.h"
#include "reports/engine/report.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>

namespace nuvo {

class Database;

namespace generator {

// A report's SQL as the database runs it: the parameter table's name ("#ParamGerador", in any
// letter case) becomes the temporary table's own.
QString databaseSql(const QString& sql);

// While it lives the connection refuses to change anything: a report reads, and a typo in its
// SQL must never change or delete the library's data. The embedded database is put in its
// query-only mode; on the server the statements run in a read-only transaction, rolled back.
// Each data view runs in a scope of its own, so that no view can lift it for the next.
class ReadOnlyScope {
public:
    explicit ReadOnlyScope(Database& db);
    ~ReadOnlyScope();
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;

private:
    Database& m_db;
};

// The data of a stored report: its queries read-only (the first the main data, the others named
// sources), plus the library profile. Throws ReportError when a statement is not a query (a
// pragma, attaching a file, transaction control), tries to write, holds more than one command
// or fails.
report::ReportData readReportData(Database& db, const QSqlRecord& profile,
                                  const report::Report& report);

// Test-runs one data view's SQL read-only and returns its field names (the designer's data
// view). Throws ReportError as readReportData does.
QStringList queryFields(Database& db, const QString& sql);

} // namespace generator
} // namespace nuvo
