#pragma once

#include "reports/engine/report.h"

#include <QString>

namespace nuvo::report {

// A report as the JSON text that the label and report tables store. Values left at their
// defaults are not written; loading gives them back, so a round trip loses nothing.
QString reportToJson(const Report& report);

// Throws ReportError when the text is not a report template.
Report reportFromJson(const QString& text);

} // namespace nuvo::report
