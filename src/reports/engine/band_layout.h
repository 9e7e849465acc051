#pragma once

#include "reports/engine/laid_out_report.h"
#include "reports/engine/report.h"

namespace nuvo::report {

class RunScope;

// A band at the current row: its visible elements with their content, stretched and moved
// down below whatever grew above them, positioned relative to the band's top-left corner.
struct BuiltBand {
    double height = 0;
    QList<PlacedElement> items;
};

// False when the band is empty, switched off or its condition fails at the current row.
bool bandPrints(const Band& band, const RunScope& scope);

BuiltBand buildBand(const Band& band, const RunScope& scope);

} // namespace nuvo::report
