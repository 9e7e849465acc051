#pragma once

#include "reports/engine/report.h"

#include <QRectF>
#include <QString>
#include <QTextDocument>
#include <memory>

class QPainter;
class QPaintDevice;

namespace nuvo::report {

// Text is laid out once, at a resolution of its own (one unit is a hundredth of a millimetre),
// and drawn scaled onto the device: a 1200-dpi printer, a PDF and the preview all get the same
// lines at the same places.
inline constexpr double unitsPerMm = 100.0;

// The device whose resolution text is laid out at.
QPaintDevice* layoutDevice();

// The laid-out text of a text or rich-text element at a width.
std::unique_ptr<QTextDocument> textDocument(const Element& element, const QString& content,
                                            double widthMm);

// Height in millimetres the content needs at that width.
double textHeight(const Element& element, const QString& content, double widthMm);

// Draws the content in its rectangle (millimetres); the painter works in layout units.
void drawTextBlock(QPainter& painter, const Element& element, const QString& content,
                   const QRectF& rectMm);

} // namespace nuvo::report
