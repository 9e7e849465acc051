#pragma once

#include "reports/generator/windows/report_explorer_window.h"

class QWidget;

namespace nuvo {

class Session;
class WindowRegistry;

// The report generator's explorer, for "Relatórios" > "Gerador de Relatórios" and the tool button
// "Relatórios".
void registerReportGeneratorWindows(WindowRegistry& registry, Session& session,
                                    QWidget* mainWindow);

// How the explorer opens a report in the visual designer; until it is set, "Desenhar" says the
// designer is not available.
void setDesignerOpener(generator::DesignerOpener opener);

} // namespace nuvo
