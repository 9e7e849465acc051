/*
 * Lays the document's bands out down the page as BandItems with their ElementItems and turns
 * mouse, key and drag-and-drop input into edits of the DesignDocument. Every change the document
 * announces runs rebuild, which deletes all items and creates them again, so item pointers and
 * BandPlaces hold only until the next change. m_items holds the elements of all bands in page
 * order, band after band, so an ElementRef maps to an item by counting the elements of the bands
 * before it. A press picks one Drag mode, moves only change what is on screen, and the release
 * writes the result to the document.
 */
#include "reports/designer/designer_scene.h"

#include "reports/designer/design_document.h"
#include "reports/designer/designer_items.h"

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace nuvo::report {

namespace {

// Scene pixels per millimetre.
constexpr double ppm = DesignerScene::pixelsPerMm;
constexpr double bandGap = 4;   // pixels between one band and the next caption
constexpr double edgeReach = 3; // pixels either side of a band's bottom edge that grab it
// Built once from designToolMimeType for the drag-and-drop checks below.
const QString toolMime = QString::fromLatin1(designToolMimeType);

// Only these bands get the column mark in rebuild.
bool isFlowing(BandRef ref) {
    return ref.kind == BandRef::Detail || ref.isGroupBand();
}

} // namespace

DesignerScene::DesignerScene(DesignDocument& document, QObject* parent)
    : QGraphicsScene(parent), m_document(document) {
    setBackgroundBrush(QColor(0x90, 0x90, 0x90));
    // Any change of the document rebuilds the whole scene.
    connect(&m_document, &DesignDocument::changed, this, &DesignerScene::rebuild);
    rebuild();
}

void DesignerScene::rebuild() {
    // clear() deletes every item, so these pointers would dangle; a rubber band or height guide on
    // screen goes with them.
    m_rubber = nullptr;
    m_bandGuide = nullptr;
    m_items.clear();
    clear();
    m_bands.clear();

    const Report& report = m_document.report();
    const double width = report.page.bodyWidth() * ppm;
    // For a single-column page 0 tells BandItem to draw no column mark.
    const double columnWidth =
        report.page.columns > 1 ? report.page.effectiveColumnWidth() * ppm : 0;
    double top = 0;
    for (const BandRef& ref : bandsInPageOrder(report)) {
        const Band& band = *bandOf(report, ref);
        // The caption strip takes captionHeight pixels above the body. Example: a first band with
        // a 20 mm body gives top 0, bodyTop 18 and a height of about 75.6 pixels.
        BandPlace place{ref, top, top + captionHeight, band.height * ppm};
        m_bands << place;
        auto* bandItem = new BandItem(bandCaption(report, ref), width, place.height,
                                      isFlowing(ref) ? columnWidth : 0, m_document.grid(),
                                      m_selectedBand == ref);
        bandItem->setPos(0, top);
        addItem(bandItem);
        for (const Element& element : band.elements) {
            auto* item = new ElementItem(element);
            item->setPos(element.x * ppm, place.bodyTop + element.y * ppm);
            addItem(item);
            m_items << item;
        }
        // The next band's caption starts below this body plus bandGap.
        top = place.bodyTop + place.height + bandGap;
    }
    // Leaves 20 pixels of grey around the page on every side.
    setSceneRect(QRectF(-20, -20, width + 40, top + 40));

    // After a removal, the selected band or selected elements may no longer exist, so they are
    // pruned; only a selection that shrank is announced.
    if (m_selectedBand && !bandOf(report, *m_selectedBand))
        m_selectedBand.reset();
    QList<ElementRef> kept;
    for (const ElementRef& ref : m_selection)
        if (m_document.element(ref))
            kept << ref;
    const bool lost = kept.size() != m_selection.size();
    m_selection = kept;
    for (const ElementRef& ref : m_selection)
        itemOf(ref)->setSelectedLook(true, m_selection.size() == 1);
    if (lost)
        emit selectionChanged();
}

const DesignerScene::BandPlace* DesignerScene::placeOf(BandRef ref) const {
    for (const BandPlace& place : m_bands)
        if (place.ref == ref)
            return &place;
    return nullptr;
}

// Counts the elements of the bands before ref.band to find the element's slot in m_items; an index
// outside its band, or a band not on the page, gives null.
ElementItem* DesignerScene::itemOf(ElementRef ref) const {
    int index = 0;
    for (const BandPlace& place : m_bands) {
        const int count = int(bandOf(m_document.report(), place.ref)->elements.size());
        if (place.ref == ref.band)
            return ref.index >= 0 && ref.index < count ? m_items.value(index + ref.index) : nullptr;
        index += count;
    }
    return nullptr;
}

QPointF DesignerScene::scenePoint(BandRef band, const QPointF& mm) const {
    const BandPlace* place = placeOf(band);
    // A band that is not on the page gives a null point.
    return place ? QPointF(mm.x() * ppm, place->bodyTop + mm.y() * ppm) : QPointF();
}

QRectF DesignerScene::elementRect(ElementRef ref) const {
    const Element* e = m_document.element(ref);
    if (!e)
        return {};
    return QRectF(scenePoint(ref.band, QPointF(e->x, e->y)),
                  QSizeF(e->width * ppm, e->height * ppm));
}

// The caption and the body count, the gap between bands does not; the point must also lie within
// the page body's width.
std::optional<BandRef> DesignerScene::bandAt(const QPointF& scenePos) const {
    const double width = m_document.report().page.bodyWidth() * ppm;
    if (scenePos.x() < 0 || scenePos.x() > width)
        return std::nullopt;
    for (const BandPlace& place : m_bands)
        if (scenePos.y() >= place.top && scenePos.y() <= place.bodyTop + place.height)
            return place.ref;
    return std::nullopt;
}

std::optional<ElementRef> DesignerScene::elementAt(const QPointF& scenePos) const {
    // The last drawn is on top.
    for (auto place = m_bands.crbegin(); place != m_bands.crend(); ++place) {
        const int count = int(bandOf(m_document.report(), place->ref)->elements.size());
        for (int i = count - 1; i >= 0; --i) {
            const ElementRef ref{place->ref, i};
            // Lines have no width or no height: a few pixels either side take them.
            if (elementRect(ref).adjusted(-2, -2, 2, 2).contains(scenePos))
                return ref;
        }
    }
    return std::nullopt;
}

// Only a single selection has handles; each handle's square is grown by a pixel so it is easier to
// hit. The result uses the same edge bits as ElementItem::handles.
int DesignerScene::handleAt(const QPointF& scenePos) const {
    if (m_selection.size() != 1)
        return 0;
    for (const auto& handle : ElementItem::handles(elementRect(m_selection.first())))
        if (handle.second.adjusted(-1, -1, 1, 1).contains(scenePos))
            return handle.first;
    return 0;
}

// Picks the band whose body bottom is within edgeReach pixels of the point, with the same width
// check as bandAt.
std::optional<BandRef> DesignerScene::bandEdgeAt(const QPointF& scenePos) const {
    const double width = m_document.report().page.bodyWidth() * ppm;
    if (scenePos.x() < 0 || scenePos.x() > width)
        return std::nullopt;
    for (const BandPlace& place : m_bands)
        if (qAbs(scenePos.y() - (place.bodyTop + place.height)) <= edgeReach)
            return place.ref;
    return std::nullopt;
}

// Old items lose their look first; references to missing elements and duplicates are dropped, and
// any element selection clears the band selection. The signal is emitted even when nothing
// changed.
void DesignerScene::setSelection(const QList<ElementRef>& selection) {
    for (const ElementRef& ref : m_selection)
        if (ElementItem* item = itemOf(ref))
            item->setSelectedLook(false, false);
    m_selection.clear();
    for (const ElementRef& ref : selection)
        if (m_document.element(ref) && !m_selection.contains(ref))
            m_selection << ref;
    for (const ElementRef& ref : m_selection)
        itemOf(ref)->setSelectedLook(true, m_selection.size() == 1);
    if (!m_selection.isEmpty())
        m_selectedBand.reset();
    emit selectionChanged();
}

// The band's selected look is fixed when its BandItem is made, so a change needs a rebuild.
void DesignerScene::selectBand(std::optional<BandRef> band) {
    if (m_selectedBand == band)
        return;
    m_selectedBand = band;
    rebuild();
}

// Converts the point to millimetres from the band body's top-left corner and snaps it; a point on
// the caption strip would give a negative y, which is clamped to 0.
std::optional<ElementRef> DesignerScene::placeTool(DesignTool tool, const QPointF& scenePos) {
    const std::optional<BandRef> band = bandAt(scenePos);
    if (!band)
        return std::nullopt;
    const BandPlace* place = placeOf(*band);
    const double x = m_document.snapped(scenePos.x() / ppm);
    const double y = m_document.snapped(qMax(0.0, scenePos.y() - place->bodyTop) / ppm);
    const ElementRef ref =
        m_document.addElement(*band, newElement(tool, qMax(0.0, x), qMax(0.0, y), m_defaultField));
    setSelection({ref});
    return ref;
}

// Order of precedence: a pending tool places an element and ends the press; then come a handle of
// the single selection, an element, a band's bottom edge, and finally empty space, which starts a
// rubber band.
void DesignerScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->scenePos();
    m_pressPos = pos;
    m_drag = Drag::None;
    if (m_tool) {
        const DesignTool tool = *m_tool;
        // The tool is used once: it is cleared before placing, so the scene goes back to selecting
        // even when there is no band under the click.
        m_tool.reset();
        placeTool(tool, pos);
        emit toolUsed();
        return;
    }
    if (const int handle = handleAt(pos)) {
        m_drag = Drag::Resize;
        m_handle = handle;
        // Handles exist only for a single selection, so its first entry is the element being
        // resized.
        m_pressed = m_selection.first();
        return;
    }
    if (const std::optional<ElementRef> hit = elementAt(pos)) {
        if (event->modifiers() & Qt::ShiftModifier) {
            QList<ElementRef> selection = m_selection;
            // Shift toggles the element in or out of the selection without starting a drag.
            if (!selection.removeOne(*hit))
                selection << *hit;
            setSelection(selection);
            return;
        }
        // Clicking an element that is already selected keeps the whole selection, so the group
        // moves together.
        if (!m_selection.contains(*hit))
            setSelection({*hit});
        m_drag = Drag::Move;
        m_pressed = *hit;
        return;
    }
    if (const std::optional<BandRef> edge = bandEdgeAt(pos)) {
        m_drag = Drag::BandHeight;
        m_resizedBand = *edge;
        m_bandGuide =
            addLine(QLineF(0, pos.y(), m_document.report().page.bodyWidth() * ppm, pos.y()),
                    QPen(QColor(0x20, 0x60, 0xd0), 0, Qt::DashLine));
        m_bandGuide->setZValue(2);
        return;
    }
    // With Shift held, the existing elements stay selected and the rubber band adds to them.
    if (!(event->modifiers() & Qt::ShiftModifier))
        setSelection({});
    // selectBand may rebuild the scene and delete its items, so the rubber band is created after
    // it.
    selectBand(bandAt(pos));
    // Emitted again because the selected band may have changed after setSelection's own signal.
    emit selectionChanged();
    m_drag = Drag::Rubber;
    m_rubber = addRect(QRectF(pos, QSizeF()), QPen(QColor(0x20, 0x60, 0xd0), 0, Qt::DotLine));
    m_rubber->setZValue(2);
}

// Snaps where the pressed element would land rather than the mouse delta, so that element lands on
// the grid and the rest of the selection moves by the same offset. Example: grid 2.5, element x 3
// and mouse moved 4 mm: snapped(7) = 7.5, so the x offset is 4.5.
QPointF DesignerScene::snappedMoveOffset(const QPointF& scenePos) const {
    const Element* anchor = m_document.element(m_pressed);
    const QPointF delta = (scenePos - m_pressPos) / ppm;
    return QPointF(m_document.snapped(anchor->x + delta.x()) - anchor->x,
                   m_document.snapped(anchor->y + delta.y()) - anchor->y);
}

// Moves only the edges named in m_handle; each is snapped and kept from crossing the opposite
// edge, so width and height never go below 0. The result is in millimetres within the band.
QRectF DesignerScene::resizedRect(const QPointF& scenePos) const {
    const Element* e = m_document.element(m_pressed);
    QRectF r(e->x, e->y, e->width, e->height);
    const QPointF delta = (scenePos - m_pressPos) / ppm;
    if (m_handle & 1)
        r.setLeft(qMin(r.right(), m_document.snapped(r.left() + delta.x())));
    if (m_handle & 4)
        r.setRight(qMax(r.left(), m_document.snapped(r.right() + delta.x())));
    if (m_handle & 2)
        r.setTop(qMin(r.bottom(), m_document.snapped(r.top() + delta.y())));
    if (m_handle & 8)
        r.setBottom(qMax(r.top(), m_document.snapped(r.bottom() + delta.y())));
    return r;
}

void DesignerScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    const QPointF pos = event->scenePos();
    switch (m_drag) {
    case Drag::None:
        return;
    case Drag::Move: {
        const QPointF offset = snappedMoveOffset(pos);
        for (const ElementRef& ref : m_selection)
            itemOf(ref)->setPos(elementRect(ref).topLeft() + offset * ppm);
        return;
    }
    case Drag::Resize: {
        const QRectF r = resizedRect(pos);
        ElementItem* item = itemOf(m_pressed);
        // The item shows the new size while the document still holds the old geometry until
        // release.
        item->showSize(r.size());
        item->setPos(scenePoint(m_pressed.band, r.topLeft()));
        return;
    }
    case Drag::BandHeight: {
        const BandPlace* place = placeOf(m_resizedBand);
        // The guide follows the snapped height and never goes above the body top.
        const double y =
            place->bodyTop + qMax(0.0, m_document.snapped((pos.y() - place->bodyTop) / ppm)) * ppm;
        m_bandGuide->setLine(QLineF(0, y, m_bandGuide->line().x2(), y));
        return;
    }
    case Drag::Rubber:
        m_rubber->setRect(QRectF(m_pressPos, pos).normalized());
        return;
    }
}

void DesignerScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    const Drag drag = m_drag;
    // Cleared before the switch, so the drag ends whichever way the release returns.
    m_drag = Drag::None;
    const QPointF pos = event->scenePos();
    switch (drag) {
    case Drag::None:
        return;
    case Drag::Move: {
        const QPointF offset = snappedMoveOffset(pos);
        // A release with no snapped movement, such as a plain click, leaves the document
        // untouched.
        if (!offset.isNull())
            m_document.moveElements(m_selection, offset.x(), offset.y());
        return;
    }
    case Drag::Resize:
        m_document.setElementGeometry(m_pressed, resizedRect(pos));
        return;
    case Drag::BandHeight: {
        const BandPlace* place = placeOf(m_resizedBand);
        const double height = qMax(0.0, m_document.snapped((pos.y() - place->bodyTop) / ppm));
        // The guide is deleted before setBandHeight, because the rebuild that change triggers
        // would otherwise delete it as well.
        removeItem(m_bandGuide);
        delete m_bandGuide;
        m_bandGuide = nullptr;
        m_document.setBandHeight(m_resizedBand, height);
        return;
    }
    case Drag::Rubber: {
        const QRectF area = QRectF(m_pressPos, pos).normalized();
        removeItem(m_rubber);
        delete m_rubber;
        m_rubber = nullptr;
        // A press with almost no drag, under 2 pixels both ways, keeps the selection the press
        // made.
        if (area.width() < 2 && area.height() < 2)
            return;
        QList<ElementRef> selection = m_selection;
        for (const BandPlace& place : m_bands) {
            const int count = int(bandOf(m_document.report(), place.ref)->elements.size());
            // Each rectangle is grown by a pixel so lines, with zero width or height, can still be
            // caught.
            for (int i = 0; i < count; ++i)
                if (area.intersects(elementRect({place.ref, i}).adjusted(-1, -1, 1, 1)) &&
                    !selection.contains(ElementRef{place.ref, i}))
                    selection << ElementRef{place.ref, i};
        }
        setSelection(selection);
        return;
    }
    }
}

void DesignerScene::nudge(int dx, int dy, bool resize) {
    const GridSettings& grid = m_document.grid();
    // Arrow keys step by one grid step when snapping is on, otherwise by half a millimetre.
    const double step = grid.snap && grid.step > 0 ? grid.step : 0.5;
    if (!resize) {
        m_document.moveElements(m_selection, dx * step, dy * step, true);
        return;
    }
    for (const ElementRef& ref : m_selection) {
        const Element* e = m_document.element(ref);
        // Resizing keeps the top-left corner and never lets the width or height go below 0.
        m_document.setElementGeometry(ref, QRectF(e->x, e->y, qMax(0.0, e->width + dx * step),
                                                  qMax(0.0, e->height + dy * step)));
    }
}

void DesignerScene::keyPressEvent(QKeyEvent* event) {
    // With nothing selected, every key goes to the default handling.
    if (m_selection.isEmpty()) {
        QGraphicsScene::keyPressEvent(event);
        return;
    }
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Delete: {
        const QList<ElementRef> removed = m_selection;
        // The selection is cleared before the removal so that it holds no reference to a removed
        // element.
        setSelection({});
        m_document.removeElements(removed);
        break;
    }
    case Qt::Key_Left:
        nudge(-1, 0, resize);
        break;
    case Qt::Key_Right:
        nudge(1, 0, resize);
        break;
    case Qt::Key_Up:
        nudge(0, -1, resize);
        break;
    case Qt::Key_Down:
        nudge(0, 1, resize);
        break;
    default:
        QGraphicsScene::keyPressEvent(event);
        return;
    }
    // Handled keys are accepted; any other key went to the default handling above.
    event->accept();
}

void DesignerScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event) {
    event->setAccepted(event->mimeData()->hasFormat(toolMime));
}

void DesignerScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event) {
    // Accepted only over a band, so the cursor shows where a drop would not place anything.
    event->setAccepted(event->mimeData()->hasFormat(toolMime) && bandAt(event->scenePos()));
}

void DesignerScene::dropEvent(QGraphicsSceneDragDropEvent* event) {
    bool ok = false;
    // The payload is the tool's index in designTools() as text; anything unreadable or out of
    // range is ignored, and so is a drop outside every band.
    const int index = event->mimeData()->data(toolMime).toInt(&ok);
    const QList<DesignTool> tools = designTools();
    if (!ok || index < 0 || index >= tools.size() || !placeTool(tools[index], event->scenePos()))
        return;
    event->acceptProposedAction();
    emit toolUsed();
}

} // namespace nuvo::report
