/*
 * Runs a stored report in three steps. First its script, which may fill the parameter table
 * through the form. Then its read-only data. Then the layout, with the latest parameter texts set
 * as variables.
 */
#include "reports/generator/report_run.h"

#include "core/session.h"
#include "reports/engine/layout.h"
#include "reports/generator/read_only_data.h"
#include "reports/generator/report_parameters.h"
#include "reports/generator/report_script.h"

namespace nuvo::generator {

report::LaidOutReport runStoredReport(Session& session, const report::Report& report,
                                      ParameterAsker& asker,
                                      std::chrono::milliseconds scriptLimit) {
    // The form outlives the script, so its lastValues hold what the last window returned. If the
    // script never opens the window, lastValues are five empty texts.
    ParameterForm form(session, asker);
    runReportScript(report.script, form, scriptLimit);
    // The data is read after the script, so the queries see the parameter row the script left.
    report::ReportData data = readReportData(session.BASE, session.library_profile, report);
    for (int n = 0; n < parameterCount; ++n)
        data.setVariable(QStringLiteral("p%1").arg(n + 1), form.lastValues()[n]);
    report::LayoutOptions options;
    options.now = session.clock.now();
    options.locale = session.locale;
    return report::layoutReport(report, data, options);
}

} // namespace nuvo::generator
