#pragma once

#include "reports/engine/report.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace nuvo::report {

// An element as it prints: where on the page (millimetres from the paper's top-left corner) and
// with what content (the formatted text, the HTML, the QR or barcode payload, the picture).
struct PlacedElement {
    Element element;
    QRectF rect;
    QString content;
    QByteArray data;
};

struct LaidOutPage {
    QList<PlacedElement> items;

    // The texts of the page's text elements, in the order they were placed.
    QStringList texts() const;
};

// A report laid out over its data, ready to be drawn on any device.
struct LaidOutReport {
    QString name;
    PageSetup page;
    QList<LaidOutPage> pages;

    // A report laid out on a roll (one portrait page as long as the roll) as a sheet that ends
    // where its content ends, for a file: a phone shows it whole and a home printer uses one
    // sheet. Reports of several pages, or landscape ones, are left as they are.
    LaidOutReport endingAtContent() const;
};

} // namespace nuvo::report
