/*
 * Shows the desk's new loans as a table whose only editable cell is the Cancelar checkbox. reload
 * copies LoanDesk::newLoans into m_rows. It resets the model when the count changed and otherwise
 * only signals dataChanged. setData sends a tick to cancelNewLoan through guarded and then emits
 * acted. It does not touch m_rows, so the rows stay as they were until reload runs again.
 */
#include "circulation/new_loans_model.h"

#include "circulation/loan_desk.h"
#include "shell/guarded.h"

namespace nuvo {

NewLoansModel::NewLoansModel(Session& session, LoanDesk& desk, QObject* parent)
    : QAbstractTableModel(parent), m_session(session), m_desk(desk) {}

void NewLoansModel::reload() {
    const QList<NewLoanRow>& rows = m_desk.newLoans();
    // A cancelled loan removes a row and a new loan adds one, so a count change needs a reset. A
    // list with the same count is taken to be the same loans.
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    // The same loans, a due date changed at most: the cursor and selection stay where they are.
    m_rows = rows;
    // With no rows, index(-1, …) would be invalid, so no signal is sent.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

int NewLoansModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int NewLoansModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant NewLoansModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const NewLoanRow& loan = m_rows.at(index.row());
    // The box always reads unticked, so a tick always arrives as a change to Checked.
    if (role == Qt::CheckStateRole && index.column() == CancelarColumn)
        return Qt::Unchecked; // a ticked row is cancelled and gone
    if (role == Qt::TextAlignmentRole) {
        // Registro and ID hold numbers and are right-aligned. Every other column is left-aligned.
        const bool number = index.column() == RegistroColumn || index.column() == IdColumn;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case RegistroColumn:
        return loan.CodigoTombo;
    case TituloColumn:
        return loan.Titulo;
    case VolumeColumn:
        return loan.Volume;
    case DataDevolucaoColumn:
        // An invalid date gives an empty string rather than a malformed day.
        return loan.DataDevolucao.toString(QStringLiteral("dd/MM/yyyy"));
    case LocalColumn:
        return loan.Local;
    case IdColumn:
        return loan.CodigoRetirada;
    default:
        return {};
    }
}

QVariant NewLoansModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList captions{
        QStringLiteral("Cancelar"), QStringLiteral("Registro"),       QStringLiteral("Título"),
        QStringLiteral("Volume"),   QStringLiteral("Data Devolução"), QStringLiteral("Local"),
        QStringLiteral("ID")};
    // value gives an empty string for a section outside the seven captions.
    return captions.value(section);
}

Qt::ItemFlags NewLoansModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == CancelarColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool NewLoansModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only a check-state change on the Cancelar column of an existing row reaches the desk.
    if (role != Qt::CheckStateRole || index.column() != CancelarColumn ||
        index.row() >= m_rows.size())
        return false;
    // Unticking does nothing: the box is never shown ticked.
    if (value.toInt() != Qt::Checked)
        return false;
    // The row number is the model's own. It matches the desk's list position only while m_rows
    // mirrors newLoans, that is, since the last reload.
    const int row = index.row();
    guarded(m_session, [&] { m_desk.cancelNewLoan(row); });
    emit acted();
    return true;
}

} // namespace nuvo
