#pragma once

#include "data/database.h"
#include "reports/engine/report.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace nuvo::report {

// The rows of one named data source, read once before the report runs. Field names are found
// without regard to letter case (the shared server folds unquoted names to lower case).
class DataSet {
public:
    DataSet() = default;
    DataSet(const QString& name, const QStringList& fields, QList<QVariantList> rows);

    // The rows of a statement on the database, its parameters bound. Throws DatabaseError.
    static DataSet fromQuery(Database& db, const QString& name, const QString& sql,
                             const Params& params = {});
    // Rows the code supplies; the fields are every key of every row.
    static DataSet fromRows(const QString& name, const QList<QVariantMap>& rows);

    const QString& name() const { return m_name; }
    const QStringList& fields() const { return m_fields; }
    int rowCount() const { return int(m_rows.size()); }
    bool hasField(const QString& field) const { return fieldIndex(field) >= 0; }
    int fieldIndex(const QString& field) const;
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& field) const;

private:
    QString m_name;
    QStringList m_fields;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
};

// One row of a data set, as calculated fields see it.
struct DataRow {
    const DataSet* set = nullptr;
    int row = -1;
    QVariant value(const QString& field) const {
        return set && row >= 0 ? set->value(row, field) : QVariant();
    }
};

// Everything a report reads: the main data set (one detail band per row), further named sources
// read at their first row ("DBBiblioteca.EmpresaNome"), fields the code calculates per row and
// variables ([Cabecalho]). Without a main data set the detail band prints once.
class ReportData {
public:
    using Calculated = std::function<QVariant(const DataRow&)>;

    ReportData() = default;
    explicit ReportData(DataSet main) { setMain(std::move(main)); }

    void setMain(DataSet main);
    // Adds a named source, replacing one of the same name.
    void addSource(DataSet source);
    void addCalculatedField(const QString& name, Calculated calculate);
    void setVariable(const QString& name, const QVariant& value);

    // The same data with a named source as the main one (a sub-report's rows). Throws
    // ReportError when there is no such source.
    ReportData over(const QString& source) const;

    bool hasMain() const { return m_hasMain; }
    const DataSet& main() const { return m_main; }
    // The main set or another source by name (letter case ignored); null when none.
    const DataSet* source(const QString& name) const;
    const QList<DataSet>& sources() const { return m_sources; }
    const Calculated* calculated(const QString& name) const;
    bool hasVariable(const QString& name) const;
    QVariant variable(const QString& name) const;

private:
    bool m_hasMain = false;
    DataSet m_main;
    QList<DataSet> m_sources;
    QHash<QString, Calculated> m_calculated; // by lower-case name
    QHash<QString, QVariant> m_variables;    // by lower-case name
};

// The name under which every report finds the library profile row.
inline constexpr const char* libraryProfileSource = "DBBiblioteca";

// The library profile row that start-up read (the session keeps it) as the source
// "DBBiblioteca".
DataSet libraryProfileData(const QSqlRecord& profile);

// The data of a report of this program: the main rows plus the library profile.
ReportData libraryReportData(const QSqlRecord& profile, DataSet main);

// Runs one of a stored report's queries.
using QueryReader = std::function<DataSet(const DataQuery&)>;

// The data a stored report reads with its own queries, each run by `read` (the first the main
// data, the others named sources), plus the library profile.
ReportData reportQueryData(const QSqlRecord& profile, const Report& report,
                           const QueryReader& read);

} // namespace nuvo::report
