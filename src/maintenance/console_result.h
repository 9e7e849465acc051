#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace nuvo {

class Database;
class Prompter;

// The rows of the console's last query, as read. `table` and `keyColumns` are filled when every
// column came from one table that has a primary key among them: only then can the grid write an
// edited or appended row back, by that key.
struct ConsoleResult {
    QStringList columns;
    QList<QVariantList> rows;
    QString table;
    QStringList keyColumns;
    // Why the grid cannot write back; empty when it can.
    QString readOnlyReason;

    bool isWritable() const { return !table.isEmpty() && readOnlyReason.isEmpty(); }
};

// A value as the grid and the exports show it: moments and days in the same text on both
// databases ("2024-03-01 10:20:30.000"), pictures and other binary values as "(BLOB)".
QString consoleCellText(const QVariant& value);

// Finds out whether the rows of `columns` came from `table` alone and can be written back by its
// primary key, and fills the result's table, key and reason accordingly. The table and column
// names are taken from the database's own catalogue, never from typed text.
void describeWritableSource(Database& db, const QString& table, ConsoleResult& result);

// The grid over the console's last result. Where the result is writable, an edited cell is
// written at once with a bound update by the row's key that also requires the cell to still hold
// the value read, so an edit never overwrites what another desk changed meanwhile; an appended
// row is written with a bound insert when posted. Failures go to the prompter and leave the grid
// as the database has it.
class ConsoleResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ConsoleResultModel(Database& db, Prompter& prompter, QObject* parent = nullptr);

    void setResult(ConsoleResult result);
    void clear();
    const ConsoleResult& result() const { return m_result; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An empty text stores NULL.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A new, empty row at the end, kept here until postNewRow; its position, or -1 when the
    // result cannot take new rows or one is already waiting.
    int appendRow();
    bool hasNewRow() const { return m_newRow; }
    // Writes the waiting row with the values typed in it; false (and the row stays) on failure.
    bool postNewRow();
    void cancelNewRow();
    // Deletes a stored row by its key; false when it failed or was already gone.
    bool deleteRow(int row);

private:
    QString quoted(const QString& identifier) const;
    // The key of a row as a condition and its values.
    QString keyCondition(const QVariantList& row, QVariantMap& params) const;
    bool reread(int row, const QVariantList& keyRow);
    void reportError(const QString& text);

    Database& m_db;
    Prompter& m_prompter;
    ConsoleResult m_result;
    bool m_newRow = false;
};

} // namespace nuvo
