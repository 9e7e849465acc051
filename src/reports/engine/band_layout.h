#pragma once

#include "reports/engine/laid_out_report.h"
#include "reports/engine/report.h"

#include <optional>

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

// A built band cut in two at `at` millimetres from its top: what stays above and what carries on,
// moved up to start at 0. Rectangles, straight rules and sub-report frames that cross the cut
// are cut in two; anything else crossing it stays whole above.
struct BandParts {
    BuiltBand head;
    BuiltBand rest;
};
BandParts splitBand(const BuiltBand& band, double at);

// The lowest place, at most `room` from the band's top and below it, where the band can be cut
// without cutting through a text, picture or symbol, and best through no shape that would fit
// whole on the next page; none when there is no such place.
std::optional<double> cleanCut(const BuiltBand& band, double room);

} // namespace nuvo::report
