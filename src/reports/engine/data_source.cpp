#include "reports/engine/data_source.h"

#include <QSqlField>
#include <QSqlRecord>

namespace nuvo::report {

namespace {

// The shared server hands exact numbers over as text; reports sum and format them as numbers.
QVariant normalised(const QVariant& value, const QSqlField& field) {
    if (value.isNull() || value.typeId() != QMetaType::QString)
        return value;
    const int declared = field.metaType().id();
    if (declared == QMetaType::Double || declared == QMetaType::LongLong ||
        declared == QMetaType::Int) {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        if (ok)
            return number;
    }
    return value;
}

} // namespace

DataSet::DataSet(const QString& name, const QStringList& fields, QList<QVariantList> rows)
    : m_name(name), m_fields(fields), m_rows(std::move(rows)) {
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString key = m_fields[i].toLower();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

DataSet DataSet::fromQuery(Database& db, const QString& name, const QString& sql,
                           const Params& params) {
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
            row << normalised(query.value(i), record.field(i));
        rows << row;
    }
    return DataSet(name, fields, std::move(rows));
}

DataSet DataSet::fromRows(const QString& name, const QList<QVariantMap>& rows) {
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
    return m_index.value(field.toLower(), -1);
}

QVariant DataSet::value(int row, int column) const {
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

const DataSet* ReportData::source(const QString& name) const {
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

DataSet libraryProfileData(Database& db) {
    return DataSet::fromQuery(db, QLatin1String(libraryProfileSource),
                              QStringLiteral("select * from bib where cod_bib=1"));
}

ReportData libraryReportData(Database& db, DataSet main) {
    ReportData data(std::move(main));
    data.addSource(libraryProfileData(db));
    return data;
}

} // namespace nuvo::report
