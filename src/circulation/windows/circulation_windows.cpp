/*
 * Binds four main-window menu entries to the circulation dialogs. Each entry is a lambda that
 * captures the session, and for the desk also the registry, by reference, so both must outlive the
 * registry's entries. Only the loan desk is kept as a single window, and its confirmed visits are
 * wired to the day panel after each open.
 */
#include "circulation/windows/circulation_windows.h"

#include "circulation/windows/day_panel.h"
#include "circulation/windows/holidays_dialog.h"
#include "circulation/windows/loan_desk_window.h"
#include "circulation/windows/receipt_printer_dialog.h"
#include "circulation/windows/reservation_dialog.h"
#include "shell/windows/window_registry.h"

namespace nuvo {

void registerCirculationWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow,
                                DayPanel* dayPanel, LoanDeskWindow::FinesOpener openFines) {
    registry.add(MenuEntry::Holidays,
                 [&session, mainWindow] { HolidaysDialog::open(session, mainWindow); });
    registry.add(MenuEntry::LoanDeskTool, [&session, &registry, mainWindow, dayPanel, openFines] {
        // The fines opener is copied into this lambda and handed on each time the entry is used.
        LoanDeskWindow::open(session, registry, mainWindow, openFines);
        // The desk may have refused to open (its lists could not be read).
        if (auto* desk = qobject_cast<LoanDeskWindow*>(registry.single(SingleWindow::LoanDesk)))
            QObject::connect(desk, &LoanDeskWindow::visitConfirmed, dayPanel, &DayPanel::refresh,
                             Qt::UniqueConnection);
    });
    registry.add(MenuEntry::Reservations,
                 [&session, mainWindow] { ReservationDialog::open(session, mainWindow); });
    registry.add(MenuEntry::ReceiptPrinter,
                 [&session, mainWindow] { ReceiptPrinterDialog::open(session, mainWindow); });
}

} // namespace nuvo
