/*
 * Registers one explorer opener under two menu entries. Each trigger creates a new explorer window
 * over the main window.
 */
#include "reports/generator/windows/report_generator_windows.h"

#include "shell/windows/window_registry.h"

namespace nuvo {

void registerReportGeneratorWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow,
                                    generator::DesignerOpener designer) {
    // session is captured by reference, so it must outlive the registry's entries. designer is
    // copied into the lambda.
    const auto open = [&session, mainWindow, designer] {
        generator::ReportExplorerWindow::open(session, designer, mainWindow);
    };
    registry.add(MenuEntry::ReportGenerator, open);
    registry.add(MenuEntry::ReportsTool, open);
}

} // namespace nuvo
