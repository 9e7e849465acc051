/*
 * A table model that holds a snapshot of a query. load copies every row into m_rows as one
 * QVariant list per row, with one entry per configured column. data, value and headerData are then
 * served from that copy alone. Field positions are looked up by name once per load. display turns
 * a stored value into text by its column kind, while EditRole and value return the stored value
 * itself.
 */
#include "circulation/read_only_rows.h"

#include "common/date_text.h"
#include "data/dialect.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace nuvo {

ReadOnlyRows::ReadOnlyRows(QList<RowColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

void ReadOnlyRows::load(QSqlQuery& query) {
    beginResetModel();
    m_rows.clear();
    QList<int> positions;
    // indexOf gives -1 for a field the query lacks, and that column then holds null in every row.
    for (const RowColumn& column : m_columns)
        positions << query.record().indexOf(column.field);
    while (query.next()) {
        QVariantList row;
        for (int c = 0; c < m_columns.size(); ++c) {
            QVariant value = positions[c] >= 0 ? query.value(positions[c]) : QVariant();
            // The embedded database keeps moments as text.
            if (m_columns[c].kind == RowColumn::Kind::Date && !value.isNull())
                value = asDateTime(value);
            row << value;
        }
        m_rows << row;
    }
    endResetModel();
}

int ReadOnlyRows::columnOf(const QString& field) const {
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant ReadOnlyRows::value(int row, const QString& field) const {
    const int column = columnOf(field);
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    return m_rows[row][column];
}

int ReadOnlyRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReadOnlyRows::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString ReadOnlyRows::display(const QVariant& value, RowColumn::Kind kind) const {
    if (value.isNull())
        return {};
    switch (kind) {
    case RowColumn::Kind::Date: {
        const QDateTime moment = value.toDateTime();
        // A moment at exactly midnight shows as the day alone, the same as a plain date.
        return moment.time() == QTime(0, 0) ? dayText(moment.date()) : momentText(moment);
    }
    case RowColumn::Kind::Money:
        // For example, 1234.5 shows as "1.234,50" with this locale's group and decimal separators.
        return m_locale.toString(value.toDouble(), 'f', 2);
    case RowColumn::Kind::Number:
    case RowColumn::Kind::Text:
        break;
    }
    return value.toString();
}

QVariant ReadOnlyRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const QVariant& value = m_rows[index.row()][index.column()];
    const RowColumn::Kind kind = m_columns[index.column()].kind;
    switch (role) {
    case Qt::DisplayRole:
        return display(value, kind);
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        if (kind == RowColumn::Kind::Number || kind == RowColumn::Kind::Money)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ReadOnlyRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columns.size())
        return {};
    const RowColumn& column = m_columns[section];
    // An empty caption falls back to the field name.
    return column.caption.isEmpty() ? column.field : column.caption;
}

} // namespace nuvo
