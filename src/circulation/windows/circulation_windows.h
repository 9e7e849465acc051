#pragma once

#include "circulation/windows/loan_desk_window.h"

class QWidget;

namespace nuvo {

class DayPanel;
class Session;
class WindowRegistry;

// The circulation windows the main window's entries open: the loan desk, the holidays, the
// reservations and the receipt-printer settings. `dayPanel` reads its figures again after every
// visit the loan desk confirms; the desk opens the fines window through `openFines`.
void registerCirculationWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow,
                                DayPanel* dayPanel, LoanDeskWindow::FinesOpener openFines = {});

} // namespace nuvo
