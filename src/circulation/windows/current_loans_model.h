#pragma once

#include "circulation/loan_rows.h"
#include "circulation/windows/desk_rows_model.h"

namespace nuvo {

// The desk's current-loans grid: the open loans the patron had when loaded. Only the "Renov."
// and "Devol." boxes can be changed; each change renews or returns the loan at once, and the
// desk decides which box ends up ticked.
class CurrentLoansModel : public DeskRowsModel<CurrentLoanRow> {
    Q_OBJECT
public:
    enum Column {
        RenovColumn,
        DevolColumn,
        RegistroColumn,
        TituloColumn,
        DataPrevistaColumn,
        DataDevolucaoColumn,
        DataRenovacaoColumn,
        DiasDeAtrasoColumn,
        LocalColumn,
        DataEmprestimoColumn,
        CodigoRetiradaColumn, // hidden
        ConsultaLocalColumn,  // hidden: the loan's `Local` flag
        ColumnCount
    };

    CurrentLoansModel(Session& session, LoanDesk& desk, QObject* parent = nullptr);

    // Reads the rows again from the desk.
    void reload();

    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

protected:
    QVariant checkState(const CurrentLoanRow& loan, int column) const override;
    QVariant display(const CurrentLoanRow& loan, int column) const override;
};

} // namespace nuvo
