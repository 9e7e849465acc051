/*
 * Presents the desk's current loans as a table model over `CurrentLoanRow`. `reload` copies the
 * rows the desk holds. `display` and `checkState` only read those rows. `setData` turns a tick in
 * the "Renov." or "Devol." column into a desk call through `act`. That call emits `acted`, the
 * window's `refresh` then calls `reload`, and so the box the user sees always comes back from the
 * desk's own rows rather than from the value that was ticked.
 */
#include "circulation/windows/current_loans_model.h"

#include "circulation/loan_desk.h"
#include "common/date_text.h"

namespace nuvo {

namespace {} // namespace

CurrentLoansModel::CurrentLoansModel(Session& session, LoanDesk& desk, QObject* parent)
    : DeskRowsModel<CurrentLoanRow>(
          session, desk,
          {QStringLiteral("Renov."), QStringLiteral("Devol."), QStringLiteral("Registro"),
           QStringLiteral("Título"), QStringLiteral("Data Prevista"),
           QStringLiteral("Data Devolução"), QStringLiteral("Data Renovação"),
           QStringLiteral("Dias de Atraso"), QStringLiteral("Local"),
           QStringLiteral("Data do Emprestimo"), QStringLiteral("CodigoRetirada"),
           QStringLiteral("Local")},
          {RenovColumn, DevolColumn}, {RegistroColumn, DiasDeAtrasoColumn, CodigoRetiradaColumn},
          parent) {}

void CurrentLoansModel::reload() {
    // `takeRows` resets the grid only when the number of rows changes, so a tick that merely flips
    // boxes keeps the selection.
    takeRows(desk().currentLoans());
}

QVariant CurrentLoansModel::checkState(const CurrentLoanRow& loan, int column) const {
    if (column == RenovColumn)
        return loan.renov ? Qt::Checked : Qt::Unchecked;
    if (column == DevolColumn)
        return loan.devol ? Qt::Checked : Qt::Unchecked;
    return {};
}

QVariant CurrentLoansModel::display(const CurrentLoanRow& loan, int column) const {
    switch (column) {
    case RegistroColumn:
        return loan.CodigoTombo;
    case TituloColumn:
        return loan.Titulo;
    case DataPrevistaColumn:
        // Every date column goes through `dayText`, so the grid shows the day only.
        return dayText(loan.DataPrevista);
    case DataDevolucaoColumn:
        return dayText(loan.DataDevolucao);
    case DataRenovacaoColumn:
        return dayText(loan.DataRenovacao);
    case DiasDeAtrasoColumn:
        return loan.DiasDeAtraso;
    case LocalColumn:
        return loan.Local;
    case DataEmprestimoColumn:
        return dayText(loan.DataEmprestimo);
    case CodigoRetiradaColumn:
        return loan.CodigoRetirada;
    case ConsultaLocalColumn:
        return loan.consultaLocal;
    default:
        // `ColumnCount` and any index past the last column show nothing.
        return {};
    }
}

bool CurrentLoansModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // `rowAt` rejects cells past the last row, so a stale index from the view cannot reach the
    // desk.
    if (role != Qt::CheckStateRole || !rowAt(index) || !isCheckColumn(index.column()))
        return false;
    // The view's row number is passed to the desk unchanged; this holds because the grids never
    // sort.
    const int row = index.row();
    // The value is compared with `Qt::Checked` (2); `Qt::PartiallyChecked` counts as unticked.
    const bool ticked = value.toInt() == Qt::Checked;
    act([&] {
        if (index.column() == RenovColumn)
            desk().renewRow(row, ticked);
        else
            desk().returnRow(row, ticked);
    });
    // True is returned once the tick has been handed on, even when the desk raised an error;
    // `refresh` then puts back the desk's real state.
    return true;
}

} // namespace nuvo
