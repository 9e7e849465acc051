#pragma once

#include <QGraphicsView>

namespace nuvo::report {

class DesignerScene;

// The designer's page at a zoom (1: true size on a 96-dpi screen); Ctrl+wheel zooms.
class DesignerView : public QGraphicsView {
    Q_OBJECT
public:
    explicit DesignerView(DesignerScene* scene, QWidget* parent = nullptr);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom); // kept between 25 % and 400 %

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    double m_zoom = 1;
};

} // namespace nuvo::report
