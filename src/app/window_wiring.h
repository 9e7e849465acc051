#pragma once

#include "shell/menu_entries.h"

#include <span>

namespace nuvo {

class MainWindow;
class Session;

// Registers every subsystem's windows with the main window and connects the login box to the
// sign-in rules.
void wireWindows(MainWindow& main, Session& session);

// The entries whose windows do not exist yet: they stay disabled.
std::span<const MenuEntry> entriesNotBuiltYet();

} // namespace nuvo
