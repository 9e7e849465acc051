#pragma once

#include "reports/labels/windows/label_window.h"

class QWidget;

namespace nuvo {

class Session;
class WindowRegistry;

// "Relatórios" > "Etiquetas". `designer` opens the report designer on a model for the
// supervisor; without it the design button does nothing.
void registerLabelWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow,
                          LabelDesignerOpener designer = {});

} // namespace nuvo
