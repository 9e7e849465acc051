#pragma once

#include <QAbstractTableModel>

namespace nuvo {

class FineLedger;
class Session;

// The fines grid over the ledger's rows: "Registro:", the title, the loan's dates, the amounts,
// "Meio de Pagamento:", "Data:" and "Observacao:". Only the payment method and the note are
// typed in; what is typed stays pending in the ledger until the row is posted.
class FinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        CodigoTomboColumn,
        TituloColumn,
        DataRetiradaColumn,
        DataPrevistaColumn,
        DataDevolucaoColumn,
        ValorMultaColumn,
        ValorDescontoColumn,
        ValorPagoColumn,
        MeioPagColumn,
        DataPagamentoColumn,
        ObservacaoColumn,
        ColumnCount
    };

    FinesModel(Session& session, FineLedger& ledger, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Shows the ledger's rows again after it changed them.
    void refresh();
    // Shows rows read anew (a search).
    void reload();

private:
    Session& m_session;
    FineLedger& m_ledger;
    int m_shownRows = 0;
};

} // namespace nuvo
