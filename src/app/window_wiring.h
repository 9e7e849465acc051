#pragma once

namespace nuvo {

class MainWindow;
class Session;

// Registers every subsystem's windows with the main window and connects the login box to the
// sign-in rules.
void wireWindows(MainWindow& main, Session& session);

} // namespace nuvo
