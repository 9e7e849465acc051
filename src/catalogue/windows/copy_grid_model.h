#pragma once

#include "catalogue/copies.h"

#include <QAbstractTableModel>

namespace nuvo {

// The copies of the current title as the title window's list page shows them: the status icon
// (a copy with any reservation shows the reserved one), "Nº", "Descrição:", "Vol.:", the day it
// was registered, "Registro:", "Localização:" and "Origem:".
class CopyGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Status,
        Numero,
        Descricao,
        Volume,
        Registrado,
        Tombo,
        Local,
        Origem,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setCopies(QList<ListedCopy> copies);
    const QList<ListedCopy>& copies() const { return m_copies; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // The status column holds the icon (Qt::DecorationRole) and its code (Qt::UserRole).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<ListedCopy> m_copies;
};

} // namespace nuvo
