#pragma once

#include "reports/generator/windows/report_explorer_window.h"

class QWidget;

namespace nuvo {

class Session;
class WindowRegistry;

// The report generator's explorer, for "Relatórios" > "Gerador de Relatórios" and the tool button
// "Relatórios". `designer` opens a report in the visual designer; without it "Desenhar" says the
// designer is not available.
void registerReportGeneratorWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow,
                                    generator::DesignerOpener designer = {});

} // namespace nuvo
