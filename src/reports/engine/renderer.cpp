/*
 * Paints the elements of a laid-out page. Positions arrive in millimetres, and toUnits turns them
 * into the painter's internal units. renderPage and renderElement set the painter's scale so those
 * units come out at the right size. drawItem picks the drawing for each element's kind and paints
 * background, then content, then frame, so the frame lies on top.
 */
#include "reports/engine/renderer.h"

#include "reports/engine/barcode.h"
#include "reports/engine/qr_code.h"
#include "reports/engine/text_block.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>

namespace nuvo::report {

namespace {

QRectF toUnits(const QRectF& mm) {
    return QRectF(mm.topLeft() * unitsPerMm, mm.size() * unitsPerMm);
}

QPen penOf(const Element& element) {
    // A width of 0 or less draws no line at all. Flat caps keep a line from reaching past its ends
    // by half its width.
    if (element.lineWidth <= 0)
        return Qt::NoPen;
    QPen pen(element.color, element.lineWidth * unitsPerMm);
    pen.setCapStyle(Qt::FlatCap);
    pen.setStyle(element.lineStyle == PenStyle::Dash  ? Qt::DashLine
                 : element.lineStyle == PenStyle::Dot ? Qt::DotLine
                                                      : Qt::SolidLine);
    return pen;
}

void fillBackground(QPainter& painter, const PlacedElement& item) {
    if (item.element.background.isValid())
        painter.fillRect(toUnits(item.rect), item.element.background);
}

void drawFrame(QPainter& painter, const PlacedElement& item) {
    if (!item.element.frame)
        return;
    painter.setPen(penOf(item.element));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(toUnits(item.rect));
}

void drawImage(QPainter& painter, const PlacedElement& item) {
    const QImage image = QImage::fromData(item.data);
    // Data that cannot be decoded draws nothing here, though drawItem still draws a frame around
    // it.
    if (image.isNull())
        return;
    QRectF target = toUnits(item.rect);
    if (item.element.fit == ImageFit::Proportional) {
        // Example: a 200 by 100 picture in a 50 by 50 frame becomes 50 by 25, centred, leaving
        // 12.5 above and 12.5 below.
        const QSizeF size = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    painter.drawImage(target, image);
}

void drawLine(QPainter& painter, const PlacedElement& item) {
    const Element& e = item.element;
    const QRectF r = toUnits(item.rect);
    painter.setPen(penOf(e));
    // The element's designed size picks the direction: no height draws along the top edge, no
    // width draws down the left edge, and otherwise the line is the diagonal from top left to
    // bottom right.
    if (e.height <= 0)
        painter.drawLine(r.topLeft(), r.topRight());
    else if (e.width <= 0)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    else
        painter.drawLine(r.topLeft(), r.bottomRight());
}

void drawRectangle(QPainter& painter, const PlacedElement& item) {
    painter.setPen(penOf(item.element));
    painter.setBrush(item.element.background.isValid() ? QBrush(item.element.background)
                                                       : QBrush(Qt::NoBrush));
    painter.drawRect(toUnits(item.rect));
}

// Square modules, as large as the frame allows, centred in it; runs of dark modules are drawn
// as one rectangle so no hairline shows between them.
void drawQrCode(QPainter& painter, const PlacedElement& item) {
    // Empty content draws nothing, not even the background. A payload too long to encode throws
    // ReportError out of the painting.
    if (item.content.isEmpty())
        return;
    fillBackground(painter, item);
    const QrMatrix matrix = QrMatrix::encode(item.content.toUtf8());
    const QRectF r = toUnits(item.rect);
    // Example: a 21-module code in a 30 by 40 frame gets modules 30/21 wide, so the code is 30
    // square and sits 5 below the frame's top.
    const double module = qMin(r.width(), r.height()) / matrix.size();
    const QPointF origin(r.center().x() - module * matrix.size() / 2,
                         r.center().y() - module * matrix.size() / 2);
    for (int y = 0; y < matrix.size(); ++y) {
        int x = 0;
        while (x < matrix.size()) {
            if (!matrix.dark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < matrix.size() && matrix.dark(x, y))
                ++x;
            painter.fillRect(QRectF(origin.x() + start * module, origin.y() + y * module,
                                    (x - start) * module, module),
                             item.element.color);
        }
    }
}

void drawBarcode(QPainter& painter, const PlacedElement& item) {
    if (item.content.isEmpty())
        return;
    fillBackground(painter, item);
    const Element& e = item.element;
    const BarcodeBars bars = BarcodeBars::encode(e.barcode, item.content);
    const QRectF r = toUnits(item.rect);
    const double textHeight =
        e.barcodeText ? QFontMetricsF(e.font.toFont(), layoutDevice()).height() : 0;
    const double barsHeight = qMax(0.0, r.height() - textHeight);
    // Bar positions and widths are in units of bars.width and are stretched so the whole code
    // spans the frame's width.
    const double scale = r.width() / bars.width;
    for (const BarcodeBars::Bar& bar : bars.bars)
        painter.fillRect(QRectF(r.left() + bar.x * scale, r.top(), bar.width * scale, barsHeight),
                         e.color);
    if (e.barcodeText) {
        Element caption = e;
        caption.align = HAlign::Center;
        caption.wordWrap = false;
        // drawTextBlock takes millimetres, so the bars' height is turned back from units to
        // millimetres before the caption's rect is cut below them.
        const QRectF below = item.rect.adjusted(0, barsHeight / unitsPerMm, 0, 0);
        drawTextBlock(painter, caption, item.content, below);
    }
}

void drawItem(QPainter& painter, const PlacedElement& item) {
    switch (item.element.kind) {
    case ElementKind::Text:
    case ElementKind::RichText:
        fillBackground(painter, item);
        drawTextBlock(painter, item.element, item.content, item.rect);
        drawFrame(painter, item);
        break;
    case ElementKind::Image:
        drawImage(painter, item);
        drawFrame(painter, item);
        break;
    case ElementKind::Line:
        drawLine(painter, item);
        break;
    case ElementKind::Rectangle:
        drawRectangle(painter, item);
        break;
    case ElementKind::QrCode:
        drawQrCode(painter, item);
        break;
    case ElementKind::Barcode:
        drawBarcode(painter, item);
        break;
    case ElementKind::SubReport:
        // Its contents are items of their own; the element adds a background and a frame.
        fillBackground(painter, item);
        drawFrame(painter, item);
        break;
    }
}

} // namespace

void renderPage(QPainter& painter, const LaidOutPage& page) {
    const QPaintDevice* device = painter.device();
    // save and restore keep this scale from carrying into whatever the painter draws next.
    painter.save();
    // Device dots per millimetre divided by units per millimetre gives dots per unit. At 300 dpi,
    // a 10 mm width becomes 10 x unitsPerMm units and then 10 x 300 / 25.4, about 118 dots,
    // whatever unitsPerMm is.
    painter.scale(device->logicalDpiX() / 25.4 / unitsPerMm,
                  device->logicalDpiY() / 25.4 / unitsPerMm);
    for (const PlacedElement& item : page.items)
        drawItem(painter, item);
    painter.restore();
}

void renderElement(QPainter& painter, const PlacedElement& item) {
    painter.save();
    // Undoes the factor toUnits applies, so the painter's own coordinates stay in millimetres.
    painter.scale(1 / unitsPerMm, 1 / unitsPerMm);
    drawItem(painter, item);
    painter.restore();
}

} // namespace nuvo::report
