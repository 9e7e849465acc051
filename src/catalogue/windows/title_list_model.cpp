/*
 * A table model of one title list's rows, with at most one pending row. appendPending adds a new
 * pending row. Each cell edit calls beginChange, which on the row's first edit copies the stored
 * row into m_before. The page then calls markStored with what was stored, or dropPending to remove
 * a new row or restore m_before. setRows replaces everything and clears the pending state, and
 * ListColumns decides between one column and three.
 */
#include "catalogue/windows/title_list_model.h"

namespace nuvo {

namespace {

// The plain "et al." column shows these texts; setData takes "Sim" as true and any other text as
// false.
const QString yes = QStringLiteral("Sim");
const QString no = QStringLiteral("Não");

} // namespace

TitleListModel::TitleListModel(ListColumns columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

// Subjects breaks out of the switch, so it and any other value get the "Assunto:" caption with one
// column.
ListColumns TitleListModel::columnsOf(TitleList list) {
    switch (list) {
    case TitleList::Authors:
        // Fields are the caption, hasRole and etalAsCheckBox: authors get roles and a check box,
        // and responsible parties get roles with a plain "et al." column.
        return {QStringLiteral("Nome:"), true, true};
    case TitleList::ResponsibleParties:
        return {QStringLiteral("Nome:"), true, false};
    case TitleList::PlacesOfEdition:
        return {QStringLiteral("Local Edição:"), false, false};
    case TitleList::Publishers:
        return {QStringLiteral("Editora(s):"), false, false};
    case TitleList::Subjects:
        break;
    }
    return {QStringLiteral("Assunto:"), false, false};
}

// With one column, index 0 is the name; with three, 1 is "et al." and 2 is the role.
TitleListModel::Column TitleListModel::columnAt(int column) const {
    switch (column) {
    case 1:
        return Column::EtAl;
    case 2:
        return Column::Role;
    default:
        return Column::Name;
    }
}

void TitleListModel::setRows(const QList<TitleListRow>& rows) {
    beginResetModel();
    m_rows = rows;
    m_pending = -1;
    m_isNew = false;
    endResetModel();
}

int TitleListModel::appendPending(const TitleListRow& initial) {
    // The new row's index is the row count before the append; m_before is not touched, so it still
    // holds an earlier row.
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(initial);
    endInsertRows();
    m_pending = row;
    m_isNew = true;
    return row;
}

void TitleListModel::beginChange(int row) {
    // A further edit of the same pending row keeps m_before as the row first was, and keeps a new
    // row marked new.
    if (m_pending == row)
        return;
    m_before = m_rows.at(row);
    m_pending = row;
    m_isNew = false;
}

void TitleListModel::markStored(const TitleListRow& stored) {
    // With no pending row the call does nothing.
    if (m_pending < 0)
        return;
    m_rows[m_pending] = stored;
    // The whole row is replaced, so every column of it is reported changed.
    emit dataChanged(index(m_pending, 0), index(m_pending, columnCount() - 1));
    m_pending = -1;
    m_isNew = false;
}

void TitleListModel::dropPending() {
    if (m_pending < 0)
        return;
    const int row = m_pending;
    m_pending = -1;
    // A new row was never stored and is removed; a stored one gets back the copy taken in
    // beginChange.
    if (m_isNew) {
        m_isNew = false;
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        return;
    }
    m_rows[row] = m_before;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TitleListModel::removeStored(int row) {
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void TitleListModel::changed(int row) {
    // beginChange is already a no-op for the pending row, so this check only skips the call.
    if (m_pending != row)
        beginChange(row);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TitleListModel::setEntry(int row, int code, const QString& name) {
    // beginChange runs before the write so that m_before holds the row as it was before this edit.
    beginChange(row);
    m_rows[row].code = code;
    m_rows[row].name = name;
    changed(row);
}

void TitleListModel::setRole(int row, int code, const QString& name) {
    beginChange(row);
    m_rows[row].role = code;
    m_rows[row].roleName = name;
    changed(row);
}

void TitleListModel::setEtal(int row, bool etal) {
    beginChange(row);
    m_rows[row].etal = etal;
    changed(row);
}

int TitleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TitleListModel::columnCount(const QModelIndex& parent) const {
    // Index children have no rows or columns, which keeps the model a flat table.
    return parent.isValid() ? 0 : (m_columns.hasRole ? 3 : 1);
}

QVariant TitleListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const TitleListRow& row = m_rows.at(index.row());
    switch (columnAt(index.column())) {
    case Column::Name:
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(row.name) : QVariant();
    case Column::EtAl:
        // In check-box mode the column answers only the check state; otherwise it shows "Sim" or
        // "Não" as text.
        if (m_columns.etalAsCheckBox)
            return role == Qt::CheckStateRole ? QVariant(row.etal ? Qt::Checked : Qt::Unchecked)
                                              : QVariant();
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(row.etal ? yes : no)
                                                               : QVariant();
    case Column::Role:
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(row.roleName)
                                                               : QVariant();
    }
    return {};
}

QVariant TitleListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (columnAt(section)) {
    case Column::Name:
        return m_columns.nameCaption;
    case Column::EtAl:
        return QStringLiteral("et al.");
    case Column::Role:
        return QStringLiteral("Tipo:");
    }
    return {};
}

Qt::ItemFlags TitleListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The check-box column is checkable instead of editable; the name and role cells are flagged
    // editable even though setData refuses them.
    if (columnAt(index.column()) == Column::EtAl && m_columns.etalAsCheckBox)
        return flags | Qt::ItemIsUserCheckable;
    return flags | Qt::ItemIsEditable;
}

bool TitleListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Name and role change only through setEntry and setRole, which carry both the code and the
    // name.
    if (!index.isValid() || columnAt(index.column()) != Column::EtAl)
        return false;
    // Ticking the box gives Qt::Checked, so setEtal(row, true) runs; each accepted change makes
    // the row pending.
    if (role == Qt::CheckStateRole && m_columns.etalAsCheckBox)
        setEtal(index.row(), value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole && !m_columns.etalAsCheckBox)
        setEtal(index.row(), value.toString() == yes);
    else
        return false;
    return true;
}

} // namespace nuvo
