/*
 * Runs the report generator's explorer window on top of a ReportStore. The folder tree and the
 * report list are always rebuilt from the store by fillFolders and fillReports, and each row
 * carries its database id in itemIdRole on column 0. Every change the operator makes (create,
 * rename, delete, move, drop, save from the designer) first writes to the store and then refills
 * the widgets. Database failures inside actions are caught by guarded() and shown through the
 * session's prompter. open() does the first load, deletes the window if that load fails, and then
 * restores the saved layout through applyState. closeEvent writes the layout back.
 */
#include "reports/generator/windows/report_explorer_window.h"

#include "core/session.h"
#include "reports/engine/output.h"
#include "reports/engine/report_error.h"
#include "reports/generator/report_run.h"
#include "reports/generator/windows/explorer_views.h"
#include "reports/generator/windows/parameter_dialog.h"
#include "reports/preview/report_preview_window.h"
#include "shell/activity_log.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

namespace nuvo::generator {

namespace {

const QString rootCaption = QStringLiteral("Relatórios");
const QSize defaultSize(790, 600);

// Depth-first search that checks the item itself before its children. It returns the first item
// whose id equals folderId, or null when none does.
QTreeWidgetItem* findFolder(QTreeWidgetItem* from, int folderId) {
    if (from->data(0, itemIdRole).toInt() == folderId)
        return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QTreeWidgetItem* found = findFolder(from->child(i), folderId))
            return found;
    return nullptr;
}

} // namespace

// The constructor builds widgets only. Nothing is read from the store until reload(), which open()
// calls.
ReportExplorerWindow::ReportExplorerWindow(Session& session, DesignerOpener designer,
                                           QWidget* parent)
    : QMainWindow(parent), m_session(session), m_store(session), m_designer(std::move(designer)) {
    setObjectName(QStringLiteral("ReportExplorerWindow"));
    setWindowTitle(QStringLiteral("Nuvo - Gerador de Relatórios - Explorando"));
    // The window deletes itself when closed, so the pointer returned by open() must not be used
    // after the window closes.
    setAttribute(Qt::WA_DeleteOnClose);

    m_folders = new ExplorerFolderTree(this);
    m_folders->setObjectName(QStringLiteral("folders"));
    m_reports = new ExplorerReportList(this);
    m_reports->setObjectName(QStringLiteral("reports"));
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_folders);
    splitter->addWidget(m_reports);
    splitter->setStretchFactor(1, 3);
    setCentralWidget(splitter);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    statusBar()->addWidget(m_status);

    buildActions();
    buildMenus();

    // Changing folder reads that folder's reports. guarded turns a database failure into a message
    // instead of letting it reach the event loop.
    connect(m_folders, &QTreeWidget::currentItemChanged, this,
            [this] { guarded([this] { fillReports(); }); });
    // This is not wrapped in guarded because runSelected catches its own failures.
    connect(m_reports, &QTreeWidget::itemDoubleClicked, this, [this] { openSelected(); });
    connect(m_folders, &ExplorerFolderTree::reportsDropped, this,
            &ReportExplorerWindow::moveReports);
    connect(m_folders, &ExplorerFolderTree::folderDropped, this, &ReportExplorerWindow::moveFolder);
}

// The saved layout is read before the window is filled. It is applied only after reload succeeds,
// because applyState selects a folder and a report by looking them up in the filled widgets.
ReportExplorerWindow* ReportExplorerWindow::open(Session& session, DesignerOpener designer,
                                                 QWidget* parent) {
    auto* window = new ReportExplorerWindow(session, std::move(designer), parent);
    const std::optional<ExplorerState> saved =
        ExplorerState::load(ExplorerState::filePath(session));
    try {
        window->reload();
    } catch (const DatabaseError&) {
        // The window is deleted before it was ever shown, and the caller receives null.
        delete window;
        session.prompter().error(QStringLiteral("Erro ao carregar o gerador"));
        return nullptr;
    }
    window->applyState(saved);
    return window;
}

void ReportExplorerWindow::buildActions() {
    // make is a generic lambda, so a slot can take the triggered flag (the view toggles below) or
    // take nothing.
    const auto make = [this](const QString& text, const QString& name, auto slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_open = make(QStringLiteral("Abrir"), QStringLiteral("open"), [this] { openSelected(); });
    m_newFolder =
        make(QStringLiteral("Nova Pasta"), QStringLiteral("newFolder"), [this] { newFolder(); });
    m_newReport = make(QStringLiteral("Novo Relatório"), QStringLiteral("newReport"),
                       [this] { newReport(); });
    m_design =
        make(QStringLiteral("Desenhar"), QStringLiteral("design"), [this] { designSelected(); });
    m_print =
        make(QStringLiteral("Imprimir"), QStringLiteral("print"), [this] { printSelected(); });
    m_preview = make(QStringLiteral("Visualizar Impressão"), QStringLiteral("preview"),
                     [this] { openSelected(); });
    // Delete and F2 work on the folder tree only when the tree has the focus. Otherwise they act
    // on the selected reports.
    m_delete = make(QStringLiteral("Excluir"), QStringLiteral("delete"), [this] {
        if (m_folders->hasFocus())
            deleteCurrentFolder();
        else
            deleteSelectedReports();
    });
    m_rename = make(QStringLiteral("Renomear"), QStringLiteral("rename"), [this] {
        if (m_folders->hasFocus())
            renameCurrentFolder();
        else
            renameSelectedReport();
    });
    m_close = make(QStringLiteral("Fechar"), QStringLiteral("close"), [this] { close(); });
    m_delete->setShortcut(QKeySequence::Delete);
    m_rename->setShortcut(Qt::Key_F2);

    m_viewToolbar = make(QStringLiteral("Barra de Ferramentas"), QStringLiteral("viewToolbar"),
                         [this](bool on) { m_toolBar->setVisible(on); });
    m_viewStatusBar = make(QStringLiteral("Barra de Status"), QStringLiteral("viewStatusBar"),
                           [this](bool on) { statusBar()->setVisible(on); });
    m_viewList =
        make(QStringLiteral("Lista"), QStringLiteral("viewList"), [this] { setDetails(false); });
    m_viewDetails = make(QStringLiteral("Detalhes"), QStringLiteral("viewDetails"),
                         [this] { setDetails(true); });
    for (QAction* action : {m_viewToolbar, m_viewStatusBar, m_viewList, m_viewDetails})
        action->setCheckable(true);
    // A QActionGroup is exclusive by default, so only one of Lista and Detalhes can be checked.
    auto* views = new QActionGroup(this);
    views->addAction(m_viewList);
    views->addAction(m_viewDetails);
}

void ReportExplorerWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("Arquivo"));
    file->setObjectName(QStringLiteral("Arquivo"));
    file->addActions({m_open, m_newFolder, m_newReport, m_design});
    file->addSeparator();
    file->addActions({m_print, m_preview});
    file->addSeparator();
    file->addActions({m_delete, m_rename});
    file->addSeparator();
    file->addAction(m_close);
    QMenu* view = menuBar()->addMenu(QStringLiteral("Exibir"));
    view->setObjectName(QStringLiteral("Exibir"));
    view->addActions({m_viewToolbar, m_viewStatusBar});
    view->addSeparator();
    view->addActions({m_viewList, m_viewDetails});

    m_toolBar = addToolBar(QStringLiteral("Ferramentas"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->addActions({m_open, m_newFolder, m_newReport, m_design});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_print, m_preview, m_delete});
}

void ReportExplorerWindow::applyState(const std::optional<ExplorerState>& saved) {
    // With no saved state, the defaults of ExplorerState are used.
    const ExplorerState state = saved.value_or(ExplorerState{});
    m_viewToolbar->setChecked(state.viewToolbar);
    m_toolBar->setVisible(state.viewToolbar);
    m_viewStatusBar->setChecked(state.viewStatusBar);
    statusBar()->setVisible(state.viewStatusBar);
    for (int column = 0; column < 4; ++column)
        m_reports->setColumnWidth(column, state.columnWidths[size_t(column)]);
    (state.viewList ? m_viewList : m_viewDetails)->setChecked(true);
    setDetails(!state.viewList);
    // The saved sort mode counts from 1, and it is clamped before it becomes a column. For
    // example, 7 becomes 4 and sorts column 3, while 0 becomes 1 and sorts column 0.
    const int sortColumn = std::clamp(state.sortMode, 1, 4) - 1;
    m_reports->sortByColumn(sortColumn, Qt::AscendingOrder);
    // The folder has to be selected before the report. Making a folder current emits
    // currentItemChanged, which refills the report list and would clear a report selected earlier.
    selectFolder(state.selectedFolder);
    selectReport(state.selectedItem);

    // Centred at the default size first; a saved normal window then takes its place and size.
    // A minimised window is never brought back minimised.
    resize(defaultSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (saved && saved->windowState == ExplorerState::WindowState::Normal) {
        setGeometry(saved->geometry);
        show();
    } else if (saved && saved->windowState == ExplorerState::WindowState::Minimized) {
        show();
    } else {
        // With no saved state, or a maximised one, the window opens maximised.
        showMaximized();
    }
}

ExplorerState ReportExplorerWindow::currentState() const {
    ExplorerState state;
    if (isMinimized())
        state.windowState = ExplorerState::WindowState::Minimized;
    else if (isMaximized())
        state.windowState = ExplorerState::WindowState::Maximized;
    else
        state.windowState = ExplorerState::WindowState::Normal;
    // For a maximised or minimised window, the normal geometry is stored, so the next start
    // restores the size the window returns to, not the full screen.
    state.geometry = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    state.viewList = !m_reports->details();
    state.viewToolbar = m_viewToolbar->isChecked();
    state.viewStatusBar = m_viewStatusBar->isChecked();
    // This adds 1 to undo the "- 1" in applyState, which keeps the file's sort mode in the range 1
    // to 4.
    state.sortMode = m_reports->header()->sortIndicatorSection() + 1;
    for (int column = 0; column < 4; ++column)
        state.columnWidths[size_t(column)] = m_reports->keptColumnWidth(column);
    state.selectedFolder = currentFolder();
    const QList<QTreeWidgetItem*> selected = m_reports->selectedItems();
    // Only the name of the first selected report is kept. selectReport later picks the first row
    // with that name.
    state.selectedItem = selected.isEmpty() ? QString() : selected.first()->text(0);
    return state;
}

void ReportExplorerWindow::closeEvent(QCloseEvent* event) {
    // The state is saved on every close request, before the base class accepts the event.
    currentState().save(ExplorerState::filePath(m_session));
    QMainWindow::closeEvent(event);
}

// Only DatabaseError is caught here. Any other exception passes through to the caller.
void ReportExplorerWindow::guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const DatabaseError& e) {
        m_session.prompter().error(e.text());
    }
}

void ReportExplorerWindow::reload() {
    // The current folder is kept across a reload. A fresh tree has no current item, so it starts
    // at the root.
    fillFolders(m_folders->currentItem() ? currentFolder() : rootFolderId);
    fillReports();
}

void ReportExplorerWindow::fillFolders(int selected) {
    // Signals are blocked while the tree is rebuilt, so nothing here refills the report list.
    // Every caller follows with fillReports itself.
    const QSignalBlocker block(m_folders);
    m_folders->clear();
    auto* root = new QTreeWidgetItem(m_folders, {rootCaption});
    root->setData(0, itemIdRole, rootFolderId);
    // The root can never be dragged onto another folder.
    root->setFlags(root->flags() & ~Qt::ItemIsDragEnabled);
    QList<ReportFolder> pending = m_store.folders();
    // Parents before children: each pass places the folders whose parent is already in the tree.
    while (!pending.isEmpty()) {
        const qsizetype before = pending.size();
        for (qsizetype i = 0; i < pending.size();) {
            if (QTreeWidgetItem* parent = findFolder(root, pending[i].parent_id)) {
                auto* item = new QTreeWidgetItem(parent, {pending[i].folder_name});
                item->setData(0, itemIdRole, pending[i].folder_id);
                pending.removeAt(i);
            } else {
                ++i;
            }
        }
        // A pass that places nothing ends the loop. Folders whose parent never appears in the tree
        // are left out, and so are folders in a parent cycle.
        if (pending.size() == before)
            break;
    }
    m_folders->expandAll();
    QTreeWidgetItem* current = findFolder(root, selected);
    // If the requested folder is not in the new tree, the root becomes current.
    m_folders->setCurrentItem(current ? current : root);
}

void ReportExplorerWindow::fillReports() {
    const bool sorting = m_reports->isSortingEnabled();
    // Sorting is off while rows are added and is restored afterwards, so the list is re-sorted
    // once instead of after every insert.
    m_reports->setSortingEnabled(false);
    m_reports->clear();
    const QList<ReportItem> items = m_store.reports(currentFolder());
    for (const ReportItem& report : items) {
        auto* item = new QTreeWidgetItem(m_reports);
        item->setText(0, report.item_name);
        item->setData(0, itemIdRole, report.item_id);
        item->setText(1, m_session.locale.formattedDataSize(report.item_size));
        // The raw byte count is kept beside the formatted text shown in column 1.
        item->setData(1, Qt::UserRole, report.item_size);
        item->setText(2, QStringLiteral("Relatório"));
        // The modified column is left blank when the store has no valid date.
        item->setText(
            3, report.modified.isValid()
                   ? m_session.locale.toString(report.modified, QStringLiteral("dd/MM/yyyy HH:mm"))
                   : QString());
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
    }
    m_reports->setSortingEnabled(sorting);
    // The singular is used only for exactly one report, so an empty folder reads "0 relatórios".
    m_status->setText(items.size() == 1 ? QStringLiteral("1 relatório")
                                        : QStringLiteral("%1 relatórios").arg(items.size()));
}

void ReportExplorerWindow::setDetails(bool details) {
    m_reports->setDetails(details);
}

int ReportExplorerWindow::currentFolder() const {
    const QTreeWidgetItem* item = m_folders->currentItem();
    return item ? item->data(0, itemIdRole).toInt() : rootFolderId;
}

void ReportExplorerWindow::selectFolder(int folderId) {
    // Does nothing when the tree is empty or the id is not found, and leaves the current folder as
    // it is.
    if (m_folders->topLevelItemCount() == 0)
        return;
    if (QTreeWidgetItem* item = findFolder(m_folders->topLevelItem(0), folderId))
        m_folders->setCurrentItem(item);
}

void ReportExplorerWindow::selectReport(const QString& name) {
    // The selection is cleared even when no row matches the name.
    m_reports->clearSelection();
    for (int i = 0; i < m_reports->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_reports->topLevelItem(i);
        if (item->text(0) == name) {
            m_reports->setCurrentItem(item);
            item->setSelected(true);
            return;
        }
    }
}

QList<int> ReportExplorerWindow::selectedReports() const {
    QList<int> ids;
    for (const QTreeWidgetItem* item : m_reports->selectedItems())
        ids << item->data(0, itemIdRole).toInt();
    return ids;
}

std::optional<report::LaidOutReport> ReportExplorerWindow::runSelected() {
    const QList<int> selected = selectedReports();
    // With several reports selected, only the first one is run.
    if (selected.isEmpty())
        return std::nullopt;
    try {
        const std::optional<report::Report> templ = m_store.loadTemplate(selected.first());
        // A missing template ends the run with no message.
        if (!templ)
            return std::nullopt;
        // The asker lives on this stack frame only for the length of runStoredReport. Its dialogs
        // are modal over this window.
        DialogParameterAsker asker(m_session.prompter(), this);
        return runStoredReport(m_session, *templ, asker);
    } catch (const report::ReportError& e) {
        m_session.prompter().error(e.text());
    } catch (const DatabaseError& e) {
        m_session.prompter().error(e.text());
    }
    return std::nullopt;
}

// This one method serves Abrir, Visualizar Impressão and a double-click on a report.
void ReportExplorerWindow::openSelected() {
    if (std::optional<report::LaidOutReport> laidOut = runSelected()) {
        report::PreviewOptions options;
        // The search field of the preview starts with this hint text.
        options.searchText = QStringLiteral("<Texto a localizar>");
        report::showPreview(m_session.prompter(), std::move(*laidOut), this, options);
    }
}

void ReportExplorerWindow::printSelected() {
    // The report runs, and may ask for parameters, before the print dialog opens. Cancelling the
    // print dialog throws the run away.
    const std::optional<report::LaidOutReport> laidOut = runSelected();
    if (!laidOut)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(laidOut->name);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // The report's own page setup is applied only after the operator has accepted the print
        // dialog.
        report::applyPageSetup(printer, laidOut->page);
        report::paintReport(printer, *laidOut);
    } catch (const report::ReportError& e) {
        m_session.prompter().error(e.text());
    }
}

void ReportExplorerWindow::designSelected() {
    const QList<int> selected = selectedReports();
    if (selected.isEmpty())
        return;
    const int id = selected.first();
    // The reference capture is valid here because guarded runs the lambda before designSelected
    // returns.
    guarded([&] {
        const std::optional<ReportItem> item = m_store.report(id);
        if (!item)
            return;
        // Logged before the designer opens, so that a design that fails is on record too.
        logSchoolEvent(m_session, 71, QStringLiteral("Desenho: ") + item->item_name);
        const std::optional<report::Report> templ = m_store.loadTemplate(id);
        if (!templ)
            return;
        if (!m_designer) {
            m_session.prompter().error(
                QStringLiteral("O desenho de relatórios não está disponível."));
            return;
        }
        // The save callback may be called after this window has closed and deleted itself. The
        // QPointer becomes null then, and the callback returns false without touching the window.
        const QPointer<ReportExplorerWindow> self(this);
        m_designer(this, *templ, [self, id](const report::Report& designed) {
            if (!self)
                return false;
            // saved stays false when the store throws, because guarded shows the error and returns
            // normally.
            bool saved = false;
            self->guarded([&] {
                saved = self->m_store.saveTemplate(id, designed);
                self->fillReports();
                if (const std::optional<ReportItem> item = self->m_store.report(id))
                    self->selectReport(item->item_name);
            });
            return saved;
        });
    });
}

void ReportExplorerWindow::newFolder() {
    QString name = QStringLiteral("Nova Pasta");
    // input pre-fills the default name and returns false on cancel, which leaves the store
    // untouched.
    if (!m_session.prompter().input(QStringLiteral("Nova Pasta"), QStringLiteral("Nome da pasta:"),
                                    name))
        return;
    guarded([&] {
        // The new folder goes under the current one and becomes current. When addFolder gives no
        // id, only the report list is refreshed.
        if (const std::optional<int> id = m_store.addFolder(currentFolder(), name))
            fillFolders(*id);
        fillReports();
    });
}

void ReportExplorerWindow::newReport() {
    QString name = QStringLiteral("Novo Relatório");
    if (!m_session.prompter().input(QStringLiteral("Novo Relatório"),
                                    QStringLiteral("Nome do relatório:"), name))
        return;
    guarded([&] {
        if (m_store.addReport(currentFolder(), name)) {
            fillReports();
            // The new report is found by its trimmed name, the form the list is matched against.
            selectReport(name.trimmed());
        }
    });
}

void ReportExplorerWindow::deleteSelectedReports() {
    const QList<int> selected = selectedReports();
    if (selected.isEmpty())
        return;
    const QString question =
        selected.size() == 1
            ? QStringLiteral("Excluir o relatório selecionado?")
            : QStringLiteral("Excluir os %1 relatórios selecionados?").arg(selected.size());
    if (!m_session.prompter().ask(question, QStringLiteral("Confirmação")))
        return;
    guarded([&] {
        m_store.deleteReports(selected);
        fillReports();
    });
}

void ReportExplorerWindow::deleteCurrentFolder() {
    const int folder = currentFolder();
    // The root folder can be neither deleted nor renamed.
    if (folder == rootFolderId)
        return;
    const QString question =
        QStringLiteral("Excluir a pasta \"%1\" com todas as suas pastas e relatórios?")
            .arg(m_folders->currentItem()->text(0));
    if (!m_session.prompter().ask(question, QStringLiteral("Confirmação")))
        return;
    guarded([&] {
        m_store.deleteFolder(folder);
        // After the delete, the rebuilt tree has the root as its current folder.
        fillFolders(rootFolderId);
        fillReports();
    });
}

void ReportExplorerWindow::renameSelectedReport() {
    const QList<QTreeWidgetItem*> selected = m_reports->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the first selected report is renamed.
    const int id = selected.first()->data(0, itemIdRole).toInt();
    QString name = selected.first()->text(0);
    if (!m_session.prompter().input(QStringLiteral("Renomear"),
                                    QStringLiteral("Nome do relatório:"), name))
        return;
    guarded([&] {
        m_store.renameReport(id, name);
        fillReports();
        selectReport(name.trimmed());
    });
}

void ReportExplorerWindow::renameCurrentFolder() {
    const int folder = currentFolder();
    if (folder == rootFolderId)
        return;
    QString name = m_folders->currentItem()->text(0);
    if (!m_session.prompter().input(QStringLiteral("Renomear"), QStringLiteral("Nome da pasta:"),
                                    name))
        return;
    guarded([&] {
        m_store.renameFolder(folder, name);
        fillFolders(folder);
        fillReports();
    });
}

void ReportExplorerWindow::moveReports(const QList<int>& itemIds, int folderId) {
    guarded([&] {
        // Moving stops at the first report the store refuses. Reports moved before that one stay
        // moved, and the list is refreshed either way.
        for (int id : itemIds)
            if (!m_store.moveReport(id, folderId))
                break;
        fillReports();
    });
}

void ReportExplorerWindow::moveFolder(int folderId, int parentId) {
    guarded([&] {
        m_store.moveFolder(folderId, parentId);
        // The tree is rebuilt around the same current folder, so the moved folder keeps the focus
        // if it was current.
        fillFolders(currentFolder());
        fillReports();
    });
}

} // namespace nuvo::generator
