#pragma once

#include "reports/engine/laid_out_report.h"
#include "reports/engine/report.h"
#include "reports/generator/report_script.h"

namespace nuvo {

class Session;

namespace generator {

class ParameterAsker;

// Runs a stored report: its script first (ExecuteShowForm asks through `asker`; stopped past
// `scriptLimit`), then its data views read-only, then the layout. The texts of the latest
// parameter window are the report variables [p1] … [p5]. Throws ReportError with the
// operator's message.
report::LaidOutReport runStoredReport(Session& session, const report::Report& report,
                                      ParameterAsker& asker,
                                      std::chrono::milliseconds scriptLimit = scriptTimeLimit);

} // namespace generator
} // namespace nuvo
