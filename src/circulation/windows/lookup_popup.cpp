/*
 * Gives a combo box a table for its drop-down list and sizes that table to its columns.
 * dropDownAsTable must run before fitDropDown, which does nothing when the box's view is not a
 * table.
 */
#include "circulation/windows/lookup_popup.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace nuvo {

void dropDownAsTable(QComboBox* box, bool withHeader) {
    auto* table = new QTableView(box);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setVisible(withHeader);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table is parented to the box before setView, so the box owns it.
    box->setView(table);
}

void fitDropDown(QComboBox* box) {
    auto* table = qobject_cast<QTableView*>(box->view());
    if (!table)
        return;
    table->resizeColumnsToContents();
    // The width starts from the vertical scroll bar and both frame edges and then adds every
    // column, e.g. 16 + 2·1 + 200 + 60 = 278, so no column is cut when the bar shows.
    int width = table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth();
    for (int c = 0; c < box->model()->columnCount(); ++c)
        width += table->columnWidth(c);
    table->setMinimumWidth(width);
}

} // namespace nuvo
