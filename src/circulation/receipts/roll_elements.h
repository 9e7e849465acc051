#pragma once

#include "reports/engine/element_builders.h"
#include "reports/engine/report.h"

#include <QString>

namespace nuvo {

// The pieces every receipt on the 76 mm roll is laid out with: texts in "Arial Narrow" and rules.
namespace roll {

constexpr double width = 76;

// An empty receipt on the roll: `height` mm of paper (999: as long as what is printed), 4 mm left
// blank above and below, none at the sides.
report::Report receipt(const QString& name, double height = 999);

report::Element text(report::TextSource source, const QString& content, double x, double y,
                     double width, double height, double points, bool bold = false,
                     report::HAlign align = report::HAlign::Left);
// The element with a name, for the code to fill before a run.
using report::named;
report::Element rule(double x, double y, double width,
                     report::PenStyle style = report::PenStyle::Solid);

} // namespace roll

} // namespace nuvo
