#pragma once

class QWidget;

namespace nuvo {

class Session;
class WindowRegistry;

// The administration windows the main window's entries open: the library profile, the
// operator's own password and the operator accounts.
void registerShellWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow);

} // namespace nuvo
