#pragma once

#include <QList>
#include <QString>
#include <chrono>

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

// How long a report's script may run, the time at the parameter window aside: it only asks
// for parameters, and an endless loop must not freeze the program.
inline constexpr std::chrono::milliseconds scriptTimeLimit{10000};

// Runs a report's script (JavaScript) with the program's functions: ExecuteShowForm asks
// through `form`. Throws ReportError with the script's line and message when it fails, and
// when it runs past its time limit.
void runReportScript(const QString& script, ParameterForm& form,
                     std::chrono::milliseconds timeLimit = scriptTimeLimit);

} // namespace nuvo::generator
