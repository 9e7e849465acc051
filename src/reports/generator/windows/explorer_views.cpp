/*
 * Gives the explorer's two views drag and drop by id: the report list drags the ids of the chosen
 * reports, and the folder tree drags folder ids and accepts either kind. The ids come from each
 * item's itemIdRole data in column 0 and travel as a QList<int> written with QDataStream under one
 * of two MIME types of the program's own. A drop on the tree moves no items; it becomes a signal
 * carrying the dragged ids and the id of the folder dropped on.
 */
#include "reports/generator/windows/explorer_views.h"

#include <QDataStream>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

namespace nuvo::generator {

namespace {

const QString reportsMime = QStringLiteral("application/x-nuvo-generator-reports");
const QString folderMime = QStringLiteral("application/x-nuvo-generator-folder");

QMimeData* idsMime(const QString& type, const QList<QTreeWidgetItem*>& items) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    QList<int> ids;
    for (const QTreeWidgetItem* item : items)
        ids << item->data(0, itemIdRole).toInt();
    out << ids;
    auto* mime = new QMimeData;
    mime->setData(type, bytes);
    return mime;
}

QList<int> idsOf(const QMimeData* mime, const QString& type) {
    QList<int> ids;
    // A drag without this format gives empty bytes, and so no ids.
    QByteArray bytes = mime->data(type);
    QDataStream in(&bytes, QIODevice::ReadOnly);
    in >> ids;
    return ids;
}

bool carriesOurs(const QDropEvent* event) {
    // Drags from outside the explorer are ignored.
    return event->mimeData()->hasFormat(folderMime) || event->mimeData()->hasFormat(reportsMime);
}

} // namespace

ExplorerFolderTree::ExplorerFolderTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

QStringList ExplorerFolderTree::mimeTypes() const {
    return {folderMime, reportsMime};
}

QMimeData* ExplorerFolderTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
    return idsMime(folderMime, items);
}

void ExplorerFolderTree::dragEnterEvent(QDragEnterEvent* event) {
    if (carriesOurs(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ExplorerFolderTree::dragMoveEvent(QDragMoveEvent* event) {
    // Dropping is offered only over an item; empty space in the tree takes no drop.
    if (carriesOurs(event) && itemAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The tree is rebuilt from the database after every move, so the drop itself changes no item.
void ExplorerFolderTree::dropEvent(QDropEvent* event) {
    const QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (!target) {
        event->ignore();
        return;
    }
    const int folderId = target->data(0, itemIdRole).toInt();
    const QMimeData* mime = event->mimeData();
    // IgnoreAction keeps Qt from moving the tree items itself, and the view the drag came from
    // removes nothing.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // A drag carrying reports is handled as reports; folders are handled one signal per folder.
    if (mime->hasFormat(reportsMime)) {
        emit reportsDropped(idsOf(mime, reportsMime), folderId);
    } else if (mime->hasFormat(folderMime)) {
        for (int id : idsOf(mime, folderMime))
            emit folderDropped(id, folderId);
    }
}

ExplorerReportList::ExplorerReportList(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSortingEnabled(true);
    setColumnCount(4);
    setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tamanho"), QStringLiteral("Tipo"),
                     QStringLiteral("Modificado em")});
}

void ExplorerReportList::setDetails(bool details) {
    // Widths are saved only when leaving details view, so the list view keeps the widths the
    // operator last had in details.
    if (m_details && !details) {
        m_keptWidths.clear();
        for (int column = 0; column < columnCount(); ++column)
            m_keptWidths << columnWidth(column);
    }
    m_details = details;
    header()->setVisible(details);
    // Column 0, the name, always stays visible.
    for (int column = 1; column < columnCount(); ++column)
        setColumnHidden(column, !details);
}

int ExplorerReportList::keptColumnWidth(int column) const {
    // A hidden column gives its saved width, or 0 when none was saved.
    return isColumnHidden(column) ? m_keptWidths.value(column) : columnWidth(column);
}

QStringList ExplorerReportList::mimeTypes() const {
    return {reportsMime};
}

QMimeData* ExplorerReportList::mimeData(const QList<QTreeWidgetItem*>& items) const {
    return idsMime(reportsMime, items);
}

} // namespace nuvo::generator
