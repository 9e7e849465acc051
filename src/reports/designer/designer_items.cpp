/*
 * Draws the designer's page items: a band as a caption strip over a white body with grid lines and
 * a column mark, and an element rendered by the engine in millimetres, scaled up to scene pixels
 * and framed by its selection outline and handles. The scene creates these items, positions them
 * and tells each element how it is selected and, during a handle drag, what size to show.
 */
#include "reports/designer/designer_items.h"

#include "reports/designer/design_elements.h"
#include "reports/designer/designer_scene.h"
#include "reports/engine/renderer.h"

#include <QPainter>

namespace nuvo::report {

namespace {

// Scene pixels per millimetre; the element's own geometry is in millimetres.
constexpr double ppm = DesignerScene::pixelsPerMm;

} // namespace

BandItem::BandItem(const QString& caption, double width, double height, double columnWidth,
                   const GridSettings& grid, bool selected)
    : m_caption(caption), m_width(width), m_height(height), m_columnWidth(columnWidth),
      m_grid(grid), m_selected(selected) {}

QRectF BandItem::boundingRect() const {
    // One pixel of margin on each side keeps the body's bottom line and the edge pixels inside the
    // area Qt repaints.
    return QRectF(0, 0, m_width, DesignerScene::captionHeight + m_height).adjusted(-1, -1, 1, 1);
}

void BandItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF strip(0, 0, m_width, DesignerScene::captionHeight);
    painter->fillRect(strip, m_selected ? QColor(0xb8, 0xd0, 0xf0) : QColor(0xe4, 0xe4, 0xe4));
    QFont font = painter->font();
    font.setPointSizeF(8);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(strip.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);

    const QRectF body(0, DesignerScene::captionHeight, m_width, m_height);
    painter->fillRect(body, Qt::white);
    if (m_grid.visible && m_grid.step > 0) {
        painter->setPen(QPen(QColor(0xee, 0xee, 0xee), 0));
        // The grid step is converted from millimetres to pixels, about 9.45 pixels for 2.5 mm;
        // lines start one step in from the left edge and from the body top, so none is drawn on
        // the border.
        const double step = m_grid.step * ppm;
        for (double x = step; x < m_width; x += step)
            painter->drawLine(QPointF(x, body.top()), QPointF(x, body.bottom()));
        for (double y = body.top() + step; y < body.bottom(); y += step)
            painter->drawLine(QPointF(0, y), QPointF(m_width, y));
    }
    // The column mark shows only when it falls inside the band; a width of 0, or one not less than
    // the band's width, draws nothing.
    if (m_columnWidth > 0 && m_columnWidth < m_width) {
        painter->setPen(QPen(QColor(0x90, 0x90, 0xd0), 0, Qt::DashLine));
        painter->drawLine(QPointF(m_columnWidth, body.top()),
                          QPointF(m_columnWidth, body.bottom()));
    }
    painter->setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 0));
    painter->drawLine(body.bottomLeft(), body.bottomRight());
}

// A Z value of 1 keeps elements above the bands, which stay at the default 0.
ElementItem::ElementItem(const Element& element) : m_placed(designPlacement(element)) {
    setZValue(1);
}

void ElementItem::showSize(const QSizeF& mm) {
    // Announced before the size changes so the scene drops the old bounding rectangle from its
    // index.
    prepareGeometryChange();
    m_placed.element.width = mm.width();
    m_placed.element.height = mm.height();
    // The placement stays at its own origin, so only its size changes here; the scene moves the
    // item.
    m_placed.rect = QRectF(0, 0, mm.width(), mm.height());
}

void ElementItem::setSelectedLook(bool selected, bool handles) {
    m_selected = selected;
    m_handles = handles;
    update();
}

QRectF ElementItem::sizePixels() const {
    return QRectF(0, 0, m_placed.rect.width() * ppm, m_placed.rect.height() * ppm);
}

QRectF ElementItem::boundingRect() const {
    // The margin leaves room for the handles, which are centred on the outline and reach half
    // their size outside it.
    const double margin = handleSize;
    return sizePixels().adjusted(-margin, -margin, margin, margin);
}

// Corners combine two bits, for example 1 | 2 = 3 top-left and 4 | 8 = 12 bottom-right; the list
// runs clockwise from the top-left corner, with the edge midpoints between the corners.
QList<QPair<int, QRectF>> ElementItem::handles(const QRectF& r) {
    const double h = handleSize;
    const auto at = [h](const QPointF& centre) {
        return QRectF(centre - QPointF(h / 2, h / 2), QSizeF(h, h));
    };
    const double midX = r.center().x();
    const double midY = r.center().y();
    return {
        {1 | 2, at(r.topLeft())},    {2, at({midX, r.top()})},     {4 | 2, at(r.topRight())},
        {4, at({r.right(), midY})},  {4 | 8, at(r.bottomRight())}, {8, at({midX, r.bottom()})},
        {1 | 8, at(r.bottomLeft())}, {1, at({r.left(), midY})},
    };
}

void ElementItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    // The renderer works in millimetres, so scaling by ppm draws the element at the item's pixel
    // size; save and restore keep that scale off the frame drawn next.
    painter->scale(ppm, ppm);
    renderElement(*painter, m_placed);
    painter->restore();

    const QRectF r = sizePixels();
    if (m_selected) {
        // A pen width of 0 is Qt's cosmetic pen: one pixel wide at any zoom.
        painter->setPen(QPen(QColor(0x20, 0x60, 0xd0), 0, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        if (m_handles) {
            painter->setPen(QPen(Qt::black, 0));
            painter->setBrush(QColor(0x20, 0x60, 0xd0));
            for (const auto& handle : handles(r))
                painter->drawRect(handle.second);
        }
    } else {
        painter->setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 0, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
    }
}

} // namespace nuvo::report
