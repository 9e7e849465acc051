#pragma once

#include <QList>
#include <QTreeWidget>

namespace nuvo::generator {

// What a tree item of the explorer carries in its first column.
inline constexpr int itemIdRole = Qt::UserRole + 1;

// The folder tree: folders are dragged onto other folders, and reports dropped on a folder move
// into it.
class ExplorerFolderTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit ExplorerFolderTree(QWidget* parent = nullptr);

signals:
    void reportsDropped(const QList<int>& itemIds, int folderId);
    void folderDropped(int folderId, int parentId);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The report list, in list or details view, whose reports are dragged onto folders.
class ExplorerReportList : public QTreeWidget {
    Q_OBJECT
public:
    explicit ExplorerReportList(QWidget* parent = nullptr);

    void setDetails(bool details);
    bool details() const { return m_details; }
    // A column's width, also while the list view hides it.
    int keptColumnWidth(int column) const;

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;

private:
    bool m_details = true;
    QList<int> m_keptWidths;
};

} // namespace nuvo::generator
