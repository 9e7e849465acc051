#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <optional>
#include <utility>

namespace nuvo {

class Session;

// Why a day and month cannot be a holiday, or an empty text when they can. 29 February is
// accepted: it is a holiday in leap years.
QString holidayFailure(int dia, int mes);

// The rows of `bib_feriados` as the holiday grid edits them: "Dia:" and "Mês:". Like a
// data-aware grid, one row at a time is being added or edited; it is stored when the cursor
// leaves it (store) and a row that cannot be stored is explained and left as it was typed.
class HolidayRows : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DiaColumn = 0, MesColumn = 1 };

    explicit HolidayRows(Session& session, QObject* parent = nullptr);

    // Reads the table again; any row being edited is dropped.
    void load();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Typed text: empty or a whole number; anything else is refused with a message.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Row being added or edited, or -1.
    int pendingRow() const { return m_pending; }
    // An empty row at the end, being added. Its index.
    int appendEmpty();
    // Stores the pending row. False, after a message, when it cannot be stored.
    bool store();
    // Forgets the pending row's edits: a new row goes away, an edited one shows what is stored.
    void revert() override;
    // Deletes a row from the table (or drops it when it was never stored).
    void remove(int row);
    // Leaving the grid: the pending row is stored when its day and month are both above 0,
    // otherwise dropped. A row that still cannot be stored is explained and dropped.
    void finish();

private:
    struct Row {
        QVariant dia;
        QVariant mes;
        // Day and month as stored; none for a row being added.
        std::optional<std::pair<int, int>> stored;
    };

    void warn(const QString& text) const;
    bool isDuplicate(int row, int dia, int mes) const;

    Session& m_session;
    QList<Row> m_rows;
    int m_pending = -1;
};

} // namespace nuvo
