#pragma once

namespace nuvo {

class Session;
class Tmain;

// Connects the main window's entries to the windows that open from them, and the login box to
// the sign-in rules.
void wireWindows(Tmain& main, Session& session);

} // namespace nuvo
