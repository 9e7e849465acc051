/*
 * Presents the new loans of this visit as rows of a DeskRowsModel, with text per column from
 * display and a Cancelar box that is always shown unticked. Ticking that box calls the desk's
 * cancelNewLoan through act, and reload takes the rows again from the desk's newLoans, so the grid
 * shows whatever the desk holds after each change.
 */
#include "circulation/windows/new_loans_model.h"

#include "circulation/loan_desk.h"
#include "common/date_text.h"

namespace nuvo {

NewLoansModel::NewLoansModel(Session& session, LoanDesk& desk, QObject* parent)
    : DeskRowsModel<NewLoanRow>(session, desk,
                                {QStringLiteral("Cancelar"), QStringLiteral("Registro"),
                                 QStringLiteral("Título"), QStringLiteral("Volume"),
                                 QStringLiteral("Data Devolução"), QStringLiteral("Local"),
                                 QStringLiteral("ID")},
                                {CancelarColumn}, {RegistroColumn, IdColumn}, parent) {}

void NewLoansModel::reload() {
    takeRows(desk().newLoans());
}

// The Cancelar column gets Unchecked so the view draws a box; every other column gets no check
// state and so no box.
QVariant NewLoansModel::checkState(const NewLoanRow&, int column) const {
    if (column == CancelarColumn)
        return Qt::Unchecked; // a ticked row is cancelled and gone
    return {};
}

QVariant NewLoansModel::display(const NewLoanRow& loan, int column) const {
    switch (column) {
    case RegistroColumn:
        return loan.CodigoTombo;
    case TituloColumn:
        return loan.Titulo;
    case VolumeColumn:
        return loan.Volume;
    case DataDevolucaoColumn:
        // The due date is stored as a date and turned into text here, not in the desk.
        return dayText(loan.DataDevolucao);
    case LocalColumn:
        return loan.Local;
    case IdColumn:
        return loan.CodigoRetirada;
    default:
        return {};
    }
}

bool NewLoansModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only a check change on a Cancelar cell of a row that exists is handled; every other edit,
    // role or column is refused with false.
    if (role != Qt::CheckStateRole || index.column() != CancelarColumn || !rowAt(index))
        return false;
    // Unticking does nothing: the box is never shown ticked.
    if (value.toInt() != Qt::Checked)
        return false;
    // The view's row number is passed as is to cancelNewLoan, so the rows must stay in the order
    // takeRows received them from the desk's newLoans.
    const int row = index.row();
    act([&] { desk().cancelNewLoan(row); });
    return true;
}

} // namespace nuvo
