#pragma once

#include "reports/engine/laid_out_report.h"
#include "reports/generator/explorer_state.h"
#include "reports/generator/report_store.h"

#include <QMainWindow>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QToolBar;
class QTreeWidgetItem;

namespace nuvo {

class Session;

namespace generator {

class ExplorerFolderTree;
class ExplorerReportList;

// Opens a stored report in the visual designer, over `parent`. `save` stores the designed
// template in the report's row and refreshes the explorer; it returns false when the row could
// not be written (the operator was told why).
using DesignerOpener = std::function<void(QWidget* parent, const report::Report& report,
                                          std::function<bool(const report::Report&)> save)>;

// The report generator's explorer: the folder tree, the reports of the chosen folder, and what
// can be done with them (run to the preview or the printer, design, create, rename, move by
// dragging onto a folder, delete). It remembers how it looked in "gerador.ini".
class ReportExplorerWindow : public QMainWindow {
    Q_OBJECT
public:
    ReportExplorerWindow(Session& session, DesignerOpener designer, QWidget* parent = nullptr);

    // Creates and shows the explorer; null, after "Erro ao carregar o gerador", when its reports
    // cannot be read.
    static ReportExplorerWindow* open(Session& session, DesignerOpener designer, QWidget* parent);

    // Reads the folders and the reports again (throws DatabaseError).
    void reload();
    int currentFolder() const;
    void selectFolder(int folderId);
    void selectReport(const QString& name);
    QList<int> selectedReports() const;

    // The chosen report run (its script may ask for parameters); nothing when it could not run
    // (the operator was told why).
    std::optional<report::LaidOutReport> runSelected();
    void openSelected();
    void printSelected();
    void designSelected();
    void newFolder();
    void newReport();
    // "Excluir" and "Renomear" act on the folder tree when it has the focus, else on the reports.
    void deleteSelectedReports();
    void deleteCurrentFolder();
    void renameSelectedReport();
    void renameCurrentFolder();
    void moveReports(const QList<int>& itemIds, int folderId);
    void moveFolder(int folderId, int parentId);

    ExplorerState currentState() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    void applyState(const std::optional<ExplorerState>& saved);
    void fillFolders(int selected);
    void fillReports();
    void setDetails(bool details);
    // Runs `action` and tells the operator about a database failure instead of escaping.
    void guarded(const std::function<void()>& action);

    Session& m_session;
    ReportStore m_store;
    DesignerOpener m_designer;
    ExplorerFolderTree* m_folders = nullptr;
    ExplorerReportList* m_reports = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_status = nullptr;
    QAction* m_open = nullptr;
    QAction* m_newFolder = nullptr;
    QAction* m_newReport = nullptr;
    QAction* m_design = nullptr;
    QAction* m_print = nullptr;
    QAction* m_preview = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_close = nullptr;
    QAction* m_viewToolbar = nullptr;
    QAction* m_viewStatusBar = nullptr;
    QAction* m_viewList = nullptr;
    QAction* m_viewDetails = nullptr;
};

} // namespace generator
} // namespace nuvo
