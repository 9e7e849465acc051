#pragma once

#include <QList>
#include <QRectF>

namespace nuvo::report {

// The designer's grid: positions and sizes placed with the mouse land on its lines.
struct GridSettings {
    double step = 2.5; // millimetres
    bool snap = true;
    bool visible = true;
    bool operator==(const GridSettings&) const = default;
};

// The grid line nearest to a position, or the position itself when snapping is off.
double snapToGrid(double mm, const GridSettings& grid);

enum class Alignment {
    Left,
    Right,
    Top,
    Bottom,
    CentreX, // the same horizontal centre: one under another
    CentreY, // the same vertical centre: side by side on one line
    SameWidth,
    SameHeight,
};

// The rectangles lined up with the first one, which stays where it is.
QList<QRectF> aligned(const QList<QRectF>& rects, Alignment alignment);

} // namespace nuvo::report
