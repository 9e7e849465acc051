/*
 * Holds tabular report data and the named values around it. DataSet keeps field names and rows,
 * and a lowercased index makes field lookup case-insensitive. ReportData groups a main set, extra
 * named sources, calculated fields and variables, and matches all of these names
 * case-insensitively. The builders fill sets from an SQL query, from map rows or from a single
 * profile record. They also assemble the data of a report from its queries plus the library
 * profile.
 */
#include "reports/engine/data_source.h"

#include "reports/engine/report_error.h"

#include <QSqlRecord>

namespace nuvo::report {

DataSet::DataSet(const QString& name, const QStringList& fields, QList<QVariantList> rows)
    : m_name(name), m_fields(fields), m_rows(std::move(rows)) {
    // For names that differ only in case, the first one wins, so with "Id" then "ID" the key "id"
    // maps to column 0.
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString key = m_fields[i].toLower();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

DataSet DataSet::fromQuery(Database& db, const QString& name, const QString& sql,
                           const Params& params) {
    // The whole result is read into memory before the set is built.
    QSqlQuery query = db.exec(sql, params);
    const QSqlRecord record = query.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        rows << row;
    }
    return DataSet(name, fields, std::move(rows));
}

DataSet DataSet::fromRows(const QString& name, const QList<QVariantMap>& rows) {
    // Field order is the order of first appearance across all rows; a key missing from a row gives
    // a null QVariant in that cell.
    QStringList fields;
    for (const QVariantMap& row : rows)
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (!fields.contains(it.key()))
                fields << it.key();
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        QVariantList line;
        line.reserve(fields.size());
        for (const QString& field : fields)
            line << row.value(field);
        values << line;
    }
    return DataSet(name, fields, std::move(values));
}

int DataSet::fieldIndex(const QString& field) const {
    // An unknown field gives -1, which value() turns into a null QVariant.
    return m_index.value(field.toLower(), -1);
}

QVariant DataSet::value(int row, int column) const {
    // A row or column out of range gives a null QVariant instead of failing.
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].value(column);
}

QVariant DataSet::value(int row, const QString& field) const {
    return value(row, fieldIndex(field));
}

void ReportData::setMain(DataSet main) {
    m_main = std::move(main);
    m_hasMain = true;
}

void ReportData::addSource(DataSet source) {
    for (DataSet& existing : m_sources) {
        // A source with the same name, in any case, is replaced in place and keeps its position.
        if (existing.name().compare(source.name(), Qt::CaseInsensitive) == 0) {
            existing = std::move(source);
            return;
        }
    }
    m_sources << std::move(source);
}

void ReportData::addCalculatedField(const QString& name, Calculated calculate) {
    m_calculated.insert(name.toLower(), std::move(calculate));
}

void ReportData::setVariable(const QString& name, const QVariant& value) {
    m_variables.insert(name.toLower(), value);
}

// Returns a copy with the named set as its main, as used for sub-reports; it throws when no set
// has that name.
ReportData ReportData::over(const QString& source) const {
    const DataSet* set = this->source(source);
    if (!set)
        throw ReportError(
            QStringLiteral("Fonte de dados não encontrada no relatório: %1").arg(source));
    ReportData data = *this;
    data.setMain(*set);
    return data;
}

const DataSet* ReportData::source(const QString& name) const {
    // The main set is checked first, so it shadows any extra source with the same name.
    if (m_hasMain && m_main.name().compare(name, Qt::CaseInsensitive) == 0)
        return &m_main;
    for (const DataSet& set : m_sources)
        if (set.name().compare(name, Qt::CaseInsensitive) == 0)
            return &set;
    return nullptr;
}

const ReportData::Calculated* ReportData::calculated(const QString& name) const {
    auto it = m_calculated.constFind(name.toLower());
    return it == m_calculated.cend() ? nullptr : &it.value();
}

bool ReportData::hasVariable(const QString& name) const {
    return m_variables.contains(name.toLower());
}

QVariant ReportData::variable(const QString& name) const {
    return m_variables.value(name.toLower());
}

DataSet libraryProfileData(const QSqlRecord& profile) {
    QStringList fields;
    QVariantList values;
    for (int i = 0; i < profile.count(); ++i) {
        fields << profile.fieldName(i);
        values << profile.value(i);
    }
    // A single-row set holding the profile record's fields, under the library profile source name.
    return DataSet(QLatin1String(libraryProfileSource), fields, QList<QVariantList>{values});
}

ReportData libraryReportData(const QSqlRecord& profile, DataSet main) {
    ReportData data(std::move(main));
    data.addSource(libraryProfileData(profile));
    return data;
}

ReportData reportQueryData(const QSqlRecord& profile, const Report& report,
                           const QueryReader& read) {
    ReportData data;
    for (qsizetype i = 0; i < report.queries.size(); ++i) {
        DataSet set = read(report.queries[i]);
        // The first query becomes the main set and the others become sources; with no queries
        // there is no main set.
        if (i == 0)
            data.setMain(std::move(set));
        else
            data.addSource(std::move(set));
    }
    // Added last, so it replaces any query source of the same name.
    data.addSource(libraryProfileData(profile));
    return data;
}

} // namespace nuvo::report
