#pragma once

#include "catalogue/title_lists.h"

#include <QAbstractTableModel>

namespace nuvo {

// The columns of one list's grid: the entry's name under `nameCaption` and, for lists with roles,
// the "et al." mark and the role ("Tipo:").
struct ListColumns {
    QString nameCaption;
    bool hasRole = false;
    // Authors tick "et al." in a check box; responsible parties show it as a plain column.
    bool etalAsCheckBox = false;
};

// The rows of a title's list (or of a copy's subjects) as the grid edits them. Like a data-aware
// grid, at most one row is pending: a new row or a stored one being changed. The page stores it
// through the list's rules; until then the model only remembers it, and what the row was before.
class TitleListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Column { Name, EtAl, Role };

    TitleListModel(ListColumns columns, QObject* parent = nullptr);

    static ListColumns columnsOf(TitleList list);

    Column columnAt(int column) const;
    // Replaces every row; any pending row is dropped.
    void setRows(const QList<TitleListRow>& rows);
    const TitleListRow& rowAt(int row) const { return m_rows.at(row); }

    int pendingRow() const { return m_pending; }
    bool pendingIsNew() const { return m_pending >= 0 && m_isNew; }
    // The pending row as it was stored; meaningless for a new row.
    const TitleListRow& storedVersion() const { return m_before; }
    // Appends `initial` as a new pending row; its index.
    int appendPending(const TitleListRow& initial);
    // Puts a stored row in the pending state before it is changed (nothing when already so).
    void beginChange(int row);
    // The pending row is stored as `stored` (with its `contador` when it got one).
    void markStored(const TitleListRow& stored);
    // Forgets the pending row: a new one goes away, a changed one shows what was stored.
    void dropPending();
    void removeStored(int row);

    // Edits of one cell; each makes the row pending.
    void setEntry(int row, int code, const QString& name);
    void setRole(int row, int code, const QString& name);
    void setEtal(int row, bool etal);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The "et al." check box.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void changed(int row);

    ListColumns m_columns;
    QList<TitleListRow> m_rows;
    int m_pending = -1;
    bool m_isNew = false;
    TitleListRow m_before;
};

} // namespace nuvo
