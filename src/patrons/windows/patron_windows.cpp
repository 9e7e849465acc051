/*
 * Binds each patron menu entry to the static open function of its window, with the session and the
 * main window as the dialog's parent. The lambdas capture the session by reference, so the session
 * must outlive the registry's callbacks. The student import dialog is registered alongside the
 * four list windows.
 */
#include "patrons/windows/patron_windows.h"

#include "patrons/windows/enrolments_window.h"
#include "patrons/windows/staff_window.h"
#include "patrons/windows/student_import_dialog.h"
#include "patrons/windows/students_window.h"
#include "patrons/windows/teachers_window.h"
#include "shell/windows/window_registry.h"

namespace nuvo {

void registerPatronWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow) {
    registry.add(MenuEntry::Students,
                 [&session, mainWindow] { StudentsWindow::open(session, mainWindow); });
    registry.add(MenuEntry::Enrolments,
                 [&session, mainWindow] { EnrolmentsWindow::open(session, mainWindow); });
    registry.add(MenuEntry::Teachers,
                 [&session, mainWindow] { TeachersWindow::open(session, mainWindow); });
    registry.add(MenuEntry::Staff,
                 [&session, mainWindow] { StaffWindow::open(session, mainWindow); });
    registry.add(MenuEntry::StudentImport,
                 [&session, mainWindow] { StudentImportDialog::open(session, mainWindow); });
}

} // namespace nuvo
