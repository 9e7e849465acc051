#pragma once

#include "reports/engine/laid_out_report.h"

#include <optional>

class QWidget;

namespace nuvo {

class Session;
class WindowRegistry;

namespace report {

// The general statistics and the novelties as the session's library shows them; none when a
// statement failed (the operator was told).
std::optional<LaidOutReport> statisticsReport(Session& session);
std::optional<LaidOutReport> noveltiesReport(Session& session);

} // namespace report

// "Relatórios" > "Estatística" (and the tool button "Estatística") and "Novidades (últimas
// aquisições)": each runs its report straight to the preview.
void registerStatisticsWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow);

} // namespace nuvo
