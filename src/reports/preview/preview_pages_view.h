#pragma once

#include "reports/engine/laid_out_report.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QWidget>

namespace nuvo::report {

// The pages of a laid-out report one under another on a grey desk, at a zoom, drawn with the
// engine's renderer (each page once per zoom, when it first comes into sight). A found text is
// outlined.
class PreviewPagesView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPagesView(const LaidOutReport& report, QWidget* parent = nullptr);

    double zoom() const { return m_zoom; } // 1: true size on the screen
    void setZoom(double zoom);
    // The zoom at which a page's width fills `width` pixels.
    double zoomToWidth(int width) const;

    // Where a page starts, in the widget's pixels; the page whose area holds a height.
    int pageTop(int page) const;
    int pageAt(int y) const;
    // A rectangle of a page (millimetres from its corner) in the widget's pixels.
    QRect pixelRect(int page, const QRectF& mm) const;
    void setHighlight(int page, const QRectF& mm);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pixelsPerMm() const;
    QSize pageSize() const;
    const QImage& pageImage(int page);

    const LaidOutReport& m_report;
    double m_zoom = 1;
    QHash<int, QImage> m_images;
    int m_highlightPage = -1;
    QRectF m_highlight;
};

} // namespace nuvo::report
