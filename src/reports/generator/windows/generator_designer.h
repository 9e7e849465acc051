#pragma once

#include "reports/generator/windows/report_explorer_window.h"

namespace nuvo {

class Session;

namespace generator {

// Opens a stored report in the visual designer: its data views test-run read-only on the
// program's connection, its preview runs it as the explorer does (parameters asked for), and its
// script page lists the functions reports may call.
DesignerOpener reportDesigner(Session& session);

} // namespace generator
} // namespace nuvo
