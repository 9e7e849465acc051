#pragma once

#include "core/session.h"

namespace nuvo {

// Runs a window's handler. A failed statement shows the database's own message and stops the
// handler there, leaving the window open; false when that happened.
template <typename Handler> bool guarded(Session& session, Handler&& handler) {
    try {
        handler();
        return true;
    } catch (const DatabaseError& e) {
        session.prompter().error(e.text(), QStringLiteral("Nuvo"));
        return false;
    }
}

} // namespace nuvo
