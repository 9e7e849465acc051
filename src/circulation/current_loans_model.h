#pragma once

#include "circulation/loan_rows.h"

#include <QAbstractTableModel>
#include <QList>

namespace nuvo {

class LoanDesk;
class Session;

// The desk's current-loans grid: the open loans the patron had when loaded. Only the "Renov."
// and "Devol." boxes can be changed; each change renews or returns the loan at once, and the
// desk decides which box ends up ticked.
class CurrentLoansModel : public QAbstractTableModel {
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
    const CurrentLoanRow& loan(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // A tick reached the desk: the window shows its state again.
    void acted();

private:
    Session& m_session;
    LoanDesk& m_desk;
    QList<CurrentLoanRow> m_rows;
};

} // namespace nuvo
