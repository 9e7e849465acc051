#pragma once

#include "data/database.h"
#include "ui/record_list.h"

#include <QAbstractTableModel>
#include <optional>

namespace nuvo {

class Session;

// The rows of a RecordList as its grid edits them. Like a data-aware grid, one row at a time is
// being added or edited (the pending row); it is stored when the cursor leaves it, and a row that
// cannot be stored is explained and left as it was typed. Writes are conditional: a row that
// another workstation changed or deleted meanwhile is reported and shown as stored, never
// overwritten, and a duplicate stored meanwhile gets the list's duplicate message.
//
// Qt Core and Sql only, beside the window in ui/ but in a library of its own, so that rule
// libraries declare their lists against it and tests drive it without a widget.
class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RecordModel(Session& session, RecordList list, QObject* parent = nullptr);

    const RecordList& list() const { return m_list; }

    // Reads the table again in the list's order; any pending row is dropped.
    void load();
    // Reads the rows that match one of the list's searches; the number of rows found.
    int search(int which, const QString& text);

    // The field a grid column edits; none for the key (shown first, read-only, when labelled).
    const RecordField* fieldAt(int column) const;
    // The first column the operator types in.
    int firstEditableColumn() const { return m_keyShown ? 1 : 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Typed text, case rule applied; in a number field empty or a whole number, anything else is
    // refused with a message. Check boxes take Qt::CheckStateRole.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Row being added or edited, or -1.
    int pendingRow() const { return m_pending; }
    // The key allocated to a row: null for a row not yet stored and for natural keys.
    QVariant keyOf(int row) const;
    // An empty row at the end, being added. Its index.
    int appendEmpty();
    // Stores the pending row. False, after a message, when it cannot be stored and stays pending;
    // true once no row is pending (a row changed elsewhere is reported and shown as stored).
    bool store();
    // Forgets the pending row's edits: a new row goes away, an edited one shows what is stored.
    void revert() override;
    // Deletes a row from the table (or drops it when it was never stored). A row still in use,
    // or changed elsewhere meanwhile, is explained and kept.
    void remove(int row);
    // Leaving the grid: the pending row is stored when its required fields are filled, otherwise
    // dropped. A row that still cannot be stored is explained and dropped.
    void finish();

private:
    struct Row {
        QVariantList values; // per field
        QVariant key;        // the allocated key; null for a new row and for natural keys
        // The fields as stored; none for a row being added.
        std::optional<QVariantList> stored;
    };

    int fieldOf(int column) const { return m_keyShown ? column - 1 : column; }
    RecordValues valuesOf(const Row& row, const QVariantList& values) const;
    void warn(const QString& text, const Row& row, const QVariantList& values) const;
    bool isFilled(const RecordField& field, const QVariant& value, bool strict) const;
    QString selectList() const;
    void read(const QString& where, const Params& params);
    QString comparedColumn(const QString& column) const;
    QString orderClause() const;
    Row rowFrom(const QSqlQuery& query) const;
    // "CodigoAutor = :key" or "dia = :k0 and mes = :k1": the stored row, whatever its fields.
    QString keyMatch(const Row& row, Params& params) const;
    QVariant singleKey(const Row& row) const;
    // The stored row as it was read: its key and every field unchanged.
    QString storedMatch(const Row& row, Params& params) const;
    bool isDuplicate(const Row& row) const;
    // The row's values with its filtered column, as they would be stored.
    RecordValues filledValues(const Row& row) const;
    QVariant filteredValue(const QVariantList& values) const;
    // A stored row has the same askBeforeRepeating value.
    bool repeatsStoredRow(const Row& row) const;
    // Rows of the usedBy tables that use this one.
    int uses(const Row& row) const;
    void warnInUse(const Row& row) const;
    void insert(Row& row);
    bool update(const Row& row);
    // Shows the row as it is stored now, or drops it when it is gone.
    void reread(int row);
    void dropRow(int row);

    Session& m_session;
    const RecordList m_list;
    bool m_keyShown;
    QList<Row> m_rows;
    int m_pending = -1;
};

} // namespace nuvo
