#pragma once

class QWidget;

namespace nuvo {

class Session;
class WindowRegistry;

// The circulation windows the main window's entries open: the loan desk, the holidays, the
// reservations and the receipt-printer settings.
void registerCirculationWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow);

} // namespace nuvo
