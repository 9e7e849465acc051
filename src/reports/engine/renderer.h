#pragma once

#include "reports/engine/laid_out_report.h"

class QPainter;

namespace nuvo::report {

// Draws a laid-out page with the painter, millimetres measured from the device's top-left corner
// and converted at the device's own resolution, so a 1200-dpi printer prints at the same size as
// a 300-dpi one. Printers are set to full-page mode for their origin to be the paper's corner.
void renderPage(QPainter& painter, const LaidOutPage& page);

// Draws one placed element with the painter's coordinates in millimetres, for whoever shows
// elements one at a time at a scale of its own (the designer): they look as they print.
void renderElement(QPainter& painter, const PlacedElement& item);

} // namespace nuvo::report
