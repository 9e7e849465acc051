/*
 * Declares a read-only table model of found copies whose whole list is replaced at once by
 * setCopies.
 */
#pragma once

#include "stocktaking/found_copies.h"

#include <QAbstractTableModel>

namespace nuvo {

// The read-only grid of the copies found in a stocktaking.
class FoundCopiesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setCopies(QList<FoundCopy> copies);
    // Gives the list as it was last set; the window writes this list to a workbook.
    const QList<FoundCopy>& copies() const { return m_copies; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<FoundCopy> m_copies;
};

} // namespace nuvo
