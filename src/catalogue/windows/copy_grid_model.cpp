/*
 * Serves the current title's copies to a grid view as a flat table, one row per ListedCopy and one
 * column per Column value; setCopies replaces every row at once through a model reset. The status
 * column answers only the decoration, user and tooltip roles; all other columns answer only the
 * display role.
 */
#include "catalogue/windows/copy_grid_model.h"

#include <QColor>
#include <QIcon>
#include <QLocale>
#include <QPixmap>

namespace nuvo {

namespace {

// One colour per copy status: available, lent, reserved, in repair, lost, written off, other.
QIcon statusIcon(int status) {
    static const char* const colours[] = {"#2e7d32", "#c62828", "#ef6c00", "#1565c0",
                                          "#757575", "#212121", "#6a1b9a"};
    // Codes 1 to 7 pick colours 0 to 6, and any other code falls to the last; for example, 3 picks
    // index 2, while 0 or 9 picks index 6.
    const int at = status >= 1 && status <= 7 ? status - 1 : 6;
    QPixmap swatch(12, 12);
    swatch.fill(QColor(QString::fromLatin1(colours[at])));
    return QIcon(swatch);
}

} // namespace

void CopyGridModel::setCopies(QList<ListedCopy> copies) {
    // A full reset, so views drop their selection and read every row again.
    beginResetModel();
    m_copies = std::move(copies);
    endResetModel();
}

int CopyGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_copies.size());
}

int CopyGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CopyGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const ListedCopy& row = m_copies.at(index.row());
    // The status column is handled before the display-role filter, because it shows only an icon,
    // its code and a tooltip.
    if (index.column() == Status) {
        if (role == Qt::DecorationRole)
            return statusIcon(row.ST);
        if (role == Qt::UserRole)
            return row.ST;
        // Status 3 shows "Reservado" instead of the copy's situation text.
        if (role == Qt::ToolTipRole)
            return row.ST == 3 ? QStringLiteral("Reservado") : row.copy.situacao;
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Numero:
        return row.copy.CodigoExemplar;
    case Descricao:
        return row.copy.Descricao;
    case Volume:
        return row.copy.Volume;
    case Registrado:
        // Formatted in the current locale's short date format.
        return QLocale().toString(row.copy.DataRegistro, QLocale::ShortFormat);
    case Tombo:
        return row.copy.CodigoTombo;
    case Local:
        return row.localizacao;
    case Origem:
        return row.origem;
    }
    return {};
}

QVariant CopyGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The first caption is empty because the status column shows only the icon; captions follow
    // Column order.
    static const char* const captions[ColumnCount] = {
        "", "Nº", "Descrição:", "Vol.:", "Data Registro:", "Registro:", "Localização:", "Origem:"};
    return QString::fromUtf8(captions[section]);
}

} // namespace nuvo
