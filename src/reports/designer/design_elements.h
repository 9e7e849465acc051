#pragma once

#include "reports/engine/laid_out_report.h"
#include "reports/engine/report.h"

#include <QList>
#include <QString>

namespace nuvo::report {

// What the tool box offers to place on a band.
enum class DesignTool {
    Text,
    DataField,
    Expression,
    RichText,
    Image,
    Line,
    Rectangle,
    QrCode,
    Barcode,
    SubReport,
};

QList<DesignTool> designTools();
QString toolCaption(DesignTool tool);

// A new element of the tool's kind with its top-left corner at (x, y) in its band; a data field
// shows `field`.
Element newElement(DesignTool tool, double x, double y, const QString& field = {});

// The element as the designer draws it, at its own origin: static content as it prints, a data
// field as its name in brackets, an expression as its text, so the page shows what comes from
// where.
PlacedElement designPlacement(const Element& element);

} // namespace nuvo::report
