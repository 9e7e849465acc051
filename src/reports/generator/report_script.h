#pragma once

#include <QList>
#include <QString>

namespace nuvo::generator {

class ParameterForm;

// A function the program adds to the report scripts' language, as the designer lists it.
struct ScriptFunction {
    QString name;
    QString category;
    QString declaration;
    QString help;
};

// Every function the program adds to report scripts.
const QList<ScriptFunction>& scriptFunctions();

// Runs a report's script (JavaScript) with the program's functions: ExecuteShowForm asks
// through `form`. Throws ReportError with the script's line and message when it fails.
void runReportScript(const QString& script, ParameterForm& form);

} // namespace nuvo::generator
