/*
 * Snaps millimetre positions to the designer's grid and lines rectangles up against the first of a
 * list, as pure functions over values.
 */
#include "reports/designer/design_geometry.h"

#include <cmath>

namespace nuvo::report {

double snapToGrid(double mm, const GridSettings& grid) {
    // A step of zero or less counts as snapping off, so the division below never divides by zero.
    // Example: step 2.5 and mm 3.8 give 3.8 / 2.5 = 1.52, which rounds to 2, so the result is 5.0.
    if (!grid.snap || grid.step <= 0)
        return mm;
    // Rounded to a hundredth so that typed and snapped values compare equal.
    return std::round(std::round(mm / grid.step) * grid.step * 100) / 100;
}

QList<QRectF> aligned(const QList<QRectF>& rects, Alignment alignment) {
    if (rects.isEmpty())
        return rects;
    // Copied before the loop so every rectangle, the first one included, is measured against the
    // first's original place; the first comes out unchanged.
    const QRectF anchor = rects.first();
    QList<QRectF> result;
    for (QRectF r : rects) {
        switch (alignment) {
        case Alignment::Left:
            r.moveLeft(anchor.left());
            break;
        case Alignment::Right:
            r.moveRight(anchor.right());
            break;
        case Alignment::Top:
            r.moveTop(anchor.top());
            break;
        case Alignment::Bottom:
            r.moveBottom(anchor.bottom());
            break;
        case Alignment::CentreX:
            // Example: an anchor centred at x 50 and a rectangle 20 wide give a left edge of 40.
            r.moveLeft(anchor.center().x() - r.width() / 2);
            break;
        case Alignment::CentreY:
            r.moveTop(anchor.center().y() - r.height() / 2);
            break;
        // Only the size changes: setWidth keeps the left edge, so the rectangle grows or shrinks
        // to the right.
        case Alignment::SameWidth:
            r.setWidth(anchor.width());
            break;
        case Alignment::SameHeight:
            r.setHeight(anchor.height());
            break;
        }
        result << r;
    }
    return result;
}

} // namespace nuvo::report
