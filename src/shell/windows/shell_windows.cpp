/*
 * Binds five menu entries to the windows they open. Each opener captures the session by reference
 * and the main window by pointer, so the session must outlive the registry's openers.
 */
#include "shell/windows/shell_windows.h"

#include "shell/windows/connection_dialog.h"
#include "shell/windows/library_move_dialog.h"
#include "shell/windows/library_profile_dialog.h"
#include "shell/windows/main_window.h"
#include "shell/windows/operator_list_dialog.h"
#include "shell/windows/password_dialog.h"
#include "shell/windows/window_registry.h"

namespace nuvo {

void registerShellWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow) {
    // A new library name shows in the status bar as soon as it is saved.
    registry.add(MenuEntry::LibraryProfile, [&session, mainWindow] {
        LibraryProfileDialog::open(session, mainWindow, [mainWindow] {
            // qobject_cast yields null when mainWindow is not a MainWindow, and then the status
            // bar is simply not refreshed.
            if (auto* main = qobject_cast<MainWindow*>(mainWindow))
                main->refreshStatusBar();
        });
    });
    registry.add(MenuEntry::ChangeMyPassword,
                 [&session, mainWindow] { PasswordDialog::openForOperator(session, mainWindow); });
    // Role checks happen inside the openForSupervisor functions, not here, so every entry is
    // registered whatever the operator's role.
    registry.add(MenuEntry::Operators, [&session, mainWindow] {
        OperatorListDialog::openForSupervisor(session, mainWindow);
    });
    registry.add(MenuEntry::ConnectionSettings, [&session, mainWindow] {
        ConnectionDialog::openForSupervisor(session, mainWindow);
    });
    registry.add(MenuEntry::MoveLibraryToServer, [&session, mainWindow] {
        LibraryMoveDialog::openForSupervisor(session, mainWindow);
    });
}

} // namespace nuvo
