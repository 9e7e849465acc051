/*
 * Registers the three maintenance windows with the registry, each under its menu entry as a
 * callback that opens it. The lambdas hold the session and the registry by reference, so both must
 * outlive the registered callbacks; only the SQL console uses the registry to keep a single
 * instance open.
 */
#include "maintenance/windows/maintenance_windows.h"

#include "maintenance/windows/backup_dialog.h"
#include "maintenance/windows/duplicate_merge_window.h"
#include "maintenance/windows/sql_console_window.h"
#include "shell/windows/window_registry.h"

namespace nuvo {

void registerMaintenanceWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow) {
    registry.add(MenuEntry::SqlConsole, [&session, &registry, mainWindow] {
        SqlConsoleWindow::open(session, registry, mainWindow);
    });
    registry.add(MenuEntry::DuplicateMerge,
                 [&session, mainWindow] { DuplicateMergeWindow::open(session, mainWindow); });
    registry.add(MenuEntry::Backup,
                 [&session, mainWindow] { BackupDialog::openForSupervisor(session, mainWindow); });
}

} // namespace nuvo
