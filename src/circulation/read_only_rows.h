#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace nuvo {

// A column of a read-only grid: the query field it shows, its caption and how its values read.
struct RowColumn {
    enum class Kind { Text, Number, Date, Money };
    QString field;
    QString caption; // empty: the field name
    Kind kind = Kind::Text;
};

// The rows of a query as a read-only grid shows them. Values are read once, so the grid can be
// scrolled and printed after the query is gone; dates show as day/month/year (with the time when
// there is one) and money with two decimals, both with the Brazilian separators.
class ReadOnlyRows : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReadOnlyRows(QList<RowColumn> columns, QObject* parent = nullptr);

    // Replaces the rows with those of the query, reading each column's field by name.
    void load(QSqlQuery& query);

    // The stored value (not its display text); null for an unknown field.
    QVariant value(int row, const QString& field) const;
    int columnOf(const QString& field) const;
    const QList<RowColumn>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the text shown; EditRole: the stored value.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString display(const QVariant& value, RowColumn::Kind kind) const;

    QList<RowColumn> m_columns;
    QList<QVariantList> m_rows;
    QLocale m_locale{QLocale::Portuguese, QLocale::Brazil};
};

} // namespace nuvo
