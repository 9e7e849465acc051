#pragma once

class QMenu;
class QTableView;
class QWidget;

namespace nuvo {

// The operator shows and hides a grid's columns from its header's context menu; the last
// visible column cannot be hidden.
void addColumnChooser(QTableView* view);
// The menu the header shows: one checkable entry per column, named after its caption.
QMenu* columnChooserMenu(QTableView* view, QWidget* parent);

} // namespace nuvo
