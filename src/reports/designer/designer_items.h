#pragma once

#include "reports/designer/design_geometry.h"
#include "reports/engine/laid_out_report.h"

#include <QGraphicsItem>
#include <QString>

namespace nuvo::report {

// A band on the designer's page: its caption strip and its body with the grid. It only draws;
// the scene handles the mouse.
class BandItem : public QGraphicsItem {
public:
    // Sizes in scene pixels; `columnWidth` marks where the first column ends (0: no mark).
    BandItem(const QString& caption, double width, double height, double columnWidth,
             const GridSettings& grid, bool selected);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QString m_caption;
    double m_width;
    double m_height;
    double m_columnWidth;
    GridSettings m_grid;
    bool m_selected;
};

// An element drawn by the engine's renderer, with its outline, and with the selection's frame
// and, when it is the only one selected, its resize handles.
class ElementItem : public QGraphicsItem {
public:
    static constexpr double handleSize = 6; // pixels

    explicit ElementItem(const Element& element);

    // The element's size while the mouse drags a handle, in millimetres (the scene moves it).
    void showSize(const QSizeF& mm);
    void setSelectedLook(bool selected, bool handles);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // The eight handles around a rectangle, each with its edges (1 left, 2 top, 4 right, 8
    // bottom).
    static QList<QPair<int, QRectF>> handles(const QRectF& rect);

private:
    QRectF sizePixels() const;

    PlacedElement m_placed;
    bool m_selected = false;
    bool m_handles = false;
};

} // namespace nuvo::report
