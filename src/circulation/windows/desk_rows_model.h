#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>

namespace nuvo {

class LoanDesk;
class Session;

// What the desk's loan grids share: fixed captions, check-box columns whose ticks act on the desk
// at once, and numbers aligned to the right.
class DeskGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A tick reached the desk: the window shows its state again.
    void acted();

protected:
    DeskGridModel(Session& session, LoanDesk& desk, QStringList captions, QList<int> checkColumns,
                  QList<int> numberColumns, QObject* parent);

    LoanDesk& desk() const { return m_desk; }
    bool isCheckColumn(int column) const { return m_checkColumns.contains(column); }
    // The alignment of a column's cells: numbers to the right, the rest to the left.
    QVariant alignment(int column) const;

    // Hands a tick to the desk, showing a database error it raises, and tells the window.
    void act(const std::function<void()>& tick);

private:
    Session& m_session;
    LoanDesk& m_desk;
    const QStringList m_captions;
    const QList<int> m_checkColumns;
    const QList<int> m_numberColumns;
};

// A desk grid over the rows of one kind the desk keeps.
template <typename Row> class DeskRowsModel : public DeskGridModel {
public:
    const Row& loan(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        const Row* const row = rowAt(index);
        if (!row)
            return {};
        if (role == Qt::CheckStateRole)
            return checkState(*row, index.column());
        if (role == Qt::TextAlignmentRole)
            return alignment(index.column());
        if (role == Qt::DisplayRole)
            return display(*row, index.column());
        return {};
    }

protected:
    using DeskGridModel::DeskGridModel;

    // A check-box column's state for the row; nothing for the other columns.
    virtual QVariant checkState(const Row& row, int column) const = 0;
    // The text or number a column shows for the row.
    virtual QVariant display(const Row& row, int column) const = 0;

    // The row of a cell; null outside the rows.
    const Row* rowAt(const QModelIndex& index) const {
        return index.isValid() && index.row() < m_rows.size() ? &m_rows.at(index.row()) : nullptr;
    }

    // Takes the rows read again from the desk. Another number of rows resets the grid; the same
    // rows with boxes or dates changed keep the cursor and the selection where they are.
    void takeRows(const QList<Row>& rows) {
        if (rows.size() != m_rows.size()) {
            beginResetModel();
            m_rows = rows;
            endResetModel();
            return;
        }
        m_rows = rows;
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
    }

private:
    QList<Row> m_rows;
};

} // namespace nuvo
