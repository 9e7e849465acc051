#include "reports/generator/windows/report_generator_windows.h"

#include "shell/windows/window_registry.h"

namespace nuvo {

namespace {

generator::DesignerOpener& designerOpener() {
    static generator::DesignerOpener opener;
    return opener;
}

} // namespace

void setDesignerOpener(generator::DesignerOpener opener) {
    designerOpener() = std::move(opener);
}

void registerReportGeneratorWindows(WindowRegistry& registry, Session& session,
                                    QWidget* mainWindow) {
    const auto open = [&session, mainWindow] {
        generator::ReportExplorerWindow::open(session, designerOpener(), mainWindow);
    };
    registry.add(MenuEntry::ReportGenerator, open);
    registry.add(MenuEntry::ReportsTool, open);
}

} // namespace nuvo
