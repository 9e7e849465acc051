/*
 * Lets the operator hide and show a grid's columns from its header's right-click menu, and refuses
 * to hide the last visible one.
 */
#include "fines/windows/column_chooser.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

namespace nuvo {

// The menu is built anew from the model's captions and the header's current hidden state.
QMenu* columnChooserMenu(QTableView* view, QWidget* parent) {
    auto* menu = new QMenu(parent);
    QAbstractItemModel* model = view->model();
    QHeaderView* header = view->horizontalHeader();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString caption = model->headerData(column, Qt::Horizontal).toString();
        QAction* action = menu->addAction(caption);
        action->setObjectName(caption);
        action->setCheckable(true);
        action->setChecked(!header->isSectionHidden(column));
        // Hiding is refused when at most one column is visible: with 11 columns and 10 hidden, 11
        // - 10 = 1, so the entry is checked again and the column stays.
        QObject::connect(action, &QAction::toggled, view, [view, header, action, column](bool on) {
            if (!on && header->count() - header->hiddenSectionCount() <= 1) {
                action->setChecked(true);
                return;
            }
            view->setColumnHidden(column, !on);
        });
    }
    return menu;
}

void addColumnChooser(QTableView* view) {
    QHeaderView* header = view->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(header, &QHeaderView::customContextMenuRequested, view,
                     [view, header](const QPoint& at) {
                         QMenu* menu = columnChooserMenu(view, view);
                         // A new menu is built for every right-click; deleting it on close keeps
                         // menus from piling up under the view.
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         menu->popup(header->mapToGlobal(at));
                     });
}

} // namespace nuvo
