/*
 * Registers the labels menu entry; each activation opens the modal label window with the captured
 * session, main window and designer opener.
 */
#include "reports/labels/windows/label_windows.h"

#include "shell/windows/window_registry.h"

namespace nuvo {

void registerLabelWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow,
                          LabelDesignerOpener designer) {
    registry.add(MenuEntry::Labels, [&session, mainWindow, designer] {
        LabelWindow::open(session, mainWindow, designer);
    });
}

} // namespace nuvo
