/*
 * Supplies the parts shared by the desk's loan grids: the captions fix the column count and the
 * headers, the check columns decide which cells are user-checkable, and the number columns decide
 * alignment. `act` is the single path by which a tick reaches the desk. It runs the tick under
 * `guarded` and then emits `acted`, so the window redraws after every tick.
 */
#include "circulation/windows/desk_rows_model.h"

#include "core/guarded.h"

namespace nuvo {

DeskGridModel::DeskGridModel(Session& session, LoanDesk& desk, QStringList captions,
                             QList<int> checkColumns, QList<int> numberColumns, QObject* parent)
    : QAbstractTableModel(parent), m_session(session), m_desk(desk),
      m_captions(std::move(captions)), m_checkColumns(std::move(checkColumns)),
      m_numberColumns(std::move(numberColumns)) {}

int DeskGridModel::columnCount(const QModelIndex& parent) const {
    // A valid parent means a child of a cell, and this flat table has none.
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant DeskGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // `value` returns an empty string for a section past the last caption.
    return m_captions.value(section);
}

Qt::ItemFlags DeskGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the check columns are checkable; every other cell can be selected but not changed.
    if (isCheckColumn(index.column()))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant DeskGridModel::alignment(int column) const {
    const bool number = m_numberColumns.contains(column);
    // The flags are returned as an int inside the variant for `Qt::TextAlignmentRole`.
    return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void DeskGridModel::act(const std::function<void()>& tick) {
    guarded(m_session, tick);
    // `acted` is emitted even when the tick failed, so the window still shows the desk's unchanged
    // state.
    emit acted();
}

} // namespace nuvo
