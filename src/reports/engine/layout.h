#pragma once

#include "reports/engine/data_source.h"
#include "reports/engine/laid_out_report.h"
#include "reports/engine/report.h"

#include <QDateTime>
#include <QLocale>

namespace nuvo::report {

struct LayoutOptions {
    QDateTime now = QDateTime::currentDateTime(); // [Date], [Time], [DateTime]
    QLocale locale;                               // separators and names in formats
};

// Lays the report out over its data in two passes, the second knowing the page count.
// Throws ReportError for an unknown field or source, or a malformed expression.
LaidOutReport layoutReport(const Report& report, const ReportData& data,
                           const LayoutOptions& options = {});

} // namespace nuvo::report
