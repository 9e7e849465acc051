/*
 * Builds the function the explorer calls to open a stored report in the designer, filling the
 * designer's options with the caller's save callback, a query test on the session database, a
 * preview run with parameters asked for by dialog, and the list of script functions.
 */
#include "reports/generator/windows/generator_designer.h"

#include "core/session.h"
#include "reports/designer/designer_window.h"
#include "reports/generator/read_only_data.h"
#include "reports/generator/report_run.h"
#include "reports/generator/report_script.h"
#include "reports/generator/windows/parameter_dialog.h"

namespace nuvo::generator {

DesignerOpener reportDesigner(Session& session) {
    // The session is captured by reference, so it must outlive the opener and every designer it
    // opens.
    return [&session](QWidget* parent, const report::Report& report,
                      std::function<bool(const report::Report&)> save) {
        report::DesignerOptions options;
        options.save = std::move(save);
        options.testQuery = [&session](const QString& sql) {
            return queryFields(session.BASE, sql);
        };
        // The parameter dialog is parented to the window that opened the designer.
        options.layOut = [&session, parent](const report::Report& designed) {
            DialogParameterAsker asker(session.prompter(), parent);
            return runStoredReport(session, designed, asker);
        };
        // Only name, category and declaration are passed on; the help text is not.
        for (const ScriptFunction& function : scriptFunctions())
            options.scriptFunctions << report::DesignerScriptFunction{
                function.name, function.category, function.declaration};
        report::DesignerWindow::open(session, report, std::move(options), parent);
    };
}

} // namespace nuvo::generator
