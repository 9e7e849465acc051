/*
 * Draws a laid-out report's pages stacked down a grey desk, turning the page's millimetres into
 * screen pixels from the logical DPI and the zoom. Each page is rendered into an image once and
 * cached by page number, and the cache is emptied whenever the zoom changes. The same layout
 * arithmetic (page top, horizontal centring, millimetre scale) is shared by painting, hit-testing
 * a height to a page, and placing the highlight. Because the view keeps only a reference to the
 * report, the report must outlive it.
 */
#include "reports/preview/preview_pages_view.h"

#include "reports/engine/renderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace nuvo::report {

namespace {

// Example: the third page (index 2), 1000 px tall, starts at 12 + 2 × 1012 = 2036 px.
constexpr int gap = 12; // pixels of desk around and between the pages

} // namespace

PreviewPagesView::PreviewPagesView(const LaidOutReport& report, QWidget* parent)
    : QWidget(parent), m_report(report) {
    // The Window colour set below fills the widget's background only with auto-fill on.
    setAutoFillBackground(true);
    QPalette desk = palette();
    desk.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(desk);
}

double PreviewPagesView::pixelsPerMm() const {
    // Example: at 96 dpi and zoom 1 this is 96 / 25.4 ≈ 3.78 px per mm.
    return logicalDpiX() / 25.4 * m_zoom;
}

QSize PreviewPagesView::pageSize() const {
    return QSize(int(std::lround(m_report.page.width() * pixelsPerMm())),
                 int(std::lround(m_report.page.height() * pixelsPerMm())));
}

void PreviewPagesView::setZoom(double zoom) {
    // The zoom buttons multiply or divide by 1.25, so repeated presses stop at these bounds.
    zoom = std::clamp(zoom, 0.1, 8.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    // The cached images were drawn at the old size and would otherwise be reused at the wrong
    // scale.
    m_images.clear();
    // A widget inside a scroll area keeps its size unless told otherwise, so the new size is
    // applied here for the scroll bars to follow.
    resize(sizeHint());
    updateGeometry();
    update();
}

double PreviewPagesView::zoomToWidth(int width) const {
    // The page's width in pixels at zoom 1; the two desk gaps are taken off the available width.
    // Example: a 216 mm page at 96 dpi is about 816 px, so a 1000 px viewport gives (1000 − 24) /
    // 816 ≈ 1.20.
    const double page = m_report.page.width() * logicalDpiX() / 25.4;
    return page > 0 ? double(width - 2 * gap) / page : 1;
}

int PreviewPagesView::pageTop(int page) const {
    return gap + page * (pageSize().height() + gap);
}

int PreviewPagesView::pageAt(int y) const {
    const int step = pageSize().height() + gap;
    const int count = int(m_report.pages.size());
    // Shifting y by half a gap counts the gap above a page as part of it. Example: pages 1000 px
    // tall (step 1012), y = 1020 gives 1014 / 1012 = 1, the second page. An empty report still
    // answers 0, and max(step, 1) keeps the division away from zero.
    return count == 0 ? 0 : std::clamp((y - gap / 2) / std::max(step, 1), 0, count - 1);
}

QRect PreviewPagesView::pixelRect(int page, const QRectF& mm) const {
    const double scale = pixelsPerMm();
    // Centred the same way as in paintEvent, but never closer than one gap to the left edge when
    // the widget is narrower than the page.
    const int left = std::max(gap, (width() - pageSize().width()) / 2);
    return QRectF(left + mm.x() * scale, pageTop(page) + mm.y() * scale, mm.width() * scale,
                  mm.height() * scale)
        .toAlignedRect();
}

void PreviewPagesView::setHighlight(int page, const QRectF& mm) {
    m_highlightPage = page;
    m_highlight = mm;
    update();
}

QSize PreviewPagesView::sizeHint() const {
    const QSize page = pageSize();
    // An empty report still gets room for one page, so the view keeps a size.
    const int count = int(std::max<qsizetype>(m_report.pages.size(), 1));
    return QSize(page.width() + 2 * gap, count * (page.height() + gap) + gap);
}

const QImage& PreviewPagesView::pageImage(int page) {
    auto found = m_images.find(page);
    if (found != m_images.end())
        return *found;
    QImage image(pageSize(), QImage::Format_RGB32);
    // Giving the image the zoomed resolution makes anything the renderer measures in physical
    // units, such as point-sized fonts, scale with the zoom. Example: 3.78 px/mm gives 3780 dots
    // per metre.
    const int dotsPerMeter = int(std::lround(pixelsPerMm() * 1000));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderPage(painter, m_report.pages[page]);
    painter.end();
    // The returned reference points into the cache and stays valid only until the next setZoom
    // clears it.
    return *m_images.insert(page, image);
}

void PreviewPagesView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QSize size = pageSize();
    const int left = std::max(gap, (width() - size.width()) / 2);
    // Only the pages crossing the area to repaint are drawn, so pages far from view are never
    // rendered.
    const int first = pageAt(event->rect().top());
    const int last = pageAt(event->rect().bottom());
    // The size check stops the loop for an empty report, where pageAt still returns 0.
    for (int page = first; page <= last && page < m_report.pages.size(); ++page) {
        const QRect area(QPoint(left, pageTop(page)), size);
        // The darker copy offset by 3 px is drawn first so the page covers all but its lower-right
        // edge, which reads as a shadow.
        painter.fillRect(area.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.drawImage(area.topLeft(), pageImage(page));
        // A highlight page of -1 matches no page, so nothing is outlined.
        if (page == m_highlightPage) {
            painter.setPen(QPen(QColor(0xe0, 0x30, 0x30), 2));
            painter.setBrush(QColor(0xff, 0xe0, 0x40, 0x50));
            // The outline is grown by 2 px on each side so the pen does not cover the found text.
            painter.drawRect(pixelRect(page, m_highlight).adjusted(-2, -2, 2, 2));
        }
    }
}

} // namespace nuvo::report
