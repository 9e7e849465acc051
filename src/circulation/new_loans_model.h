#pragma once

#include "circulation/loan_rows.h"

#include <QAbstractTableModel>
#include <QList>

namespace nuvo {

class LoanDesk;
class Session;

// The desk's new-loans grid: the loans made in this visit, newest on top. Only the "Cancelar"
// box can be changed; ticking it cancels the loan at once and the row goes away.
class NewLoansModel : public QAbstractTableModel {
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
    const NewLoanRow& loan(int row) const { return m_rows.at(row); }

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
    QList<NewLoanRow> m_rows;
};

} // namespace nuvo
