#pragma once

#include "circulation/loan_rows.h"
#include "circulation/windows/desk_rows_model.h"

namespace nuvo {

// The desk's new-loans grid: the loans made in this visit, newest on top. Only the "Cancelar"
// box can be changed; ticking it cancels the loan at once and the row goes away.
class NewLoansModel : public DeskRowsModel<NewLoanRow> {
    Q_OBJECT
public:
    enum Column {
        CancelarColumn,
        RegistroColumn,
        TituloColumn,
        VolumeColumn,
        DataDevolucaoColumn,
        LocalColumn,
        IdColumn,
        ColumnCount
    };

    NewLoansModel(Session& session, LoanDesk& desk, QObject* parent = nullptr);

    // Reads the rows again from the desk.
    void reload();

    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

protected:
    QVariant checkState(const NewLoanRow& loan, int column) const override;
    QVariant display(const NewLoanRow& loan, int column) const override;
};

} // namespace nuvo
