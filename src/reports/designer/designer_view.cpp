/*
 * Shows the designer scene centred across the view and starting at its top, takes keyboard focus
 * for the arrow keys, accepts drops from the tool box and zooms with Ctrl+wheel by scaling the
 * view.
 */
#include "reports/designer/designer_view.h"

#include "reports/designer/designer_scene.h"

#include <QWheelEvent>

namespace nuvo::report {

DesignerView::DesignerView(DesignerScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
    setObjectName(QStringLiteral("designerView"));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setAcceptDrops(true);
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::StrongFocus);
}

void DesignerView::setZoom(double zoom) {
    // Zoom stays between 25 % and 400 %; the transform replaces the earlier one instead of adding
    // to it.
    m_zoom = qBound(0.25, zoom, 4.0);
    setTransform(QTransform::fromScale(m_zoom, m_zoom));
}

void DesignerView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // Each wheel step multiplies the zoom by 1.25 or 0.8, which undo each other exactly.
    setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
    event->accept();
}

} // namespace nuvo::report
