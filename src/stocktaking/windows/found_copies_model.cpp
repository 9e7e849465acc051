/*
 * Serves a list of found copies to Qt views as a flat, display-only table. The rows are the
 * copies, and the columns follow FoundCopies::captions().
 */
#include "stocktaking/windows/found_copies_model.h"

namespace nuvo {

void FoundCopiesModel::setCopies(QList<FoundCopy> copies) {
    beginResetModel();
    m_copies = std::move(copies);
    endResetModel();
}

int FoundCopiesModel::rowCount(const QModelIndex& parent) const {
    // A flat table has no children, so any valid parent has no rows.
    return parent.isValid() ? 0 : int(m_copies.size());
}

int FoundCopiesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FoundCopies::captions().size());
}

QVariant FoundCopiesModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const FoundCopy& c = m_copies.at(index.row());
    // These cases follow the order of FoundCopies::captions(), which also gives the headers and
    // the column count.
    switch (index.column()) {
    case 0:
        return c.CodigoTombo;
    case 1:
        return c.Titulo;
    case 2:
        return c.CodigoHierarquico;
    case 3:
        return c.localizacao;
    case 4:
        return c.situacao;
    default:
        return {};
    }
}

QVariant FoundCopiesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // value() gives an empty string for a section beyond the captions.
    return FoundCopies::captions().value(section);
}

} // namespace nuvo
