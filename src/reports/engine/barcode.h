#pragma once

#include "reports/engine/report.h"

#include <QList>
#include <QString>

namespace nuvo::report {

// The bars of a one-dimensional barcode, in modules from its left edge.
struct BarcodeBars {
    struct Bar {
        double x = 0;
        double width = 0;
    };
    double width = 0; // the whole symbol
    QList<Bar> bars;

    // Throws ReportError with the encoder's reason when the text cannot be encoded
    // (a character Code 39 lacks, an empty text).
    static BarcodeBars encode(BarcodeType type, const QString& text);
};

} // namespace nuvo::report
