/*
 * Gives the main window its sign-in action: each attempt builds a new Login on the shared session
 * and returns what cxButton2Click gives for that user and password.
 */
#include "shell/window_wiring.h"

#include "shell/login.h"
#include "shell/session.h"
#include "shell/tmain.h"

namespace nuvo {

void wireWindows(Tmain& main, Session& session) {
    main.setSignIn([&session, &main](const QString& user, const QString& password) {
        Login login(session, [](const QString&) {});
        return login.cxButton2Click(user, password);
    });
}

} // namespace nuvo
