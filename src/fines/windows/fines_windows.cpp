/*
 * Binds the PIX control menu entry to opening its window over the main window; the captured
 * session reference must outlive the registry.
 */
#include "fines/windows/fines_windows.h"

#include "fines/windows/pix_control_window.h"
#include "shell/windows/window_registry.h"

namespace nuvo {

void registerFinesWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow) {
    registry.add(MenuEntry::PixControl,
                 [&session, mainWindow] { PixControlWindow::open(session, mainWindow); });
}

} // namespace nuvo
