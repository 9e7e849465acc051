#pragma once

#include "reports/designer/band_reference.h"
#include "reports/designer/design_elements.h"

#include <QGraphicsScene>
#include <QList>
#include <QRectF>
#include <optional>

class QGraphicsLineItem;
class QGraphicsRectItem;

namespace nuvo::report {

class DesignDocument;
class ElementItem;

// What the tool box drags onto the scene: the tool's place in designTools(), as text.
inline constexpr const char* designToolMimeType = "application/x-nuvo-design-tool";

// The bands of the report stacked down the page at true size, each under its caption strip, with
// their elements drawn by the engine's renderer. The scene measures in screen pixels at 100 %
// (the view zooms); the mouse places elements from the tool box, selects (click, Shift+click,
// rubber band), moves, resizes by the handles of a single selection and drags a band's bottom
// edge to set its height, snapping to the document's grid; the arrow keys nudge (Shift: resize)
// and Delete removes. Every change goes to the document, which the scene then shows again.
class DesignerScene : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr double pixelsPerMm = 96 / 25.4;
    static constexpr double captionHeight = 18; // pixels

    explicit DesignerScene(DesignDocument& document, QObject* parent = nullptr);

    DesignDocument& document() { return m_document; }

    // The tool the next click (or drop) places; none for selecting.
    void setTool(std::optional<DesignTool> tool) { m_tool = tool; }
    std::optional<DesignTool> tool() const { return m_tool; }
    // The field a new data-field element shows.
    void setDefaultField(const QString& field) { m_defaultField = field; }
    // Places a new element of the tool's kind at a point of the scene, in the band under it;
    // null when there is no band there.
    std::optional<ElementRef> placeTool(DesignTool tool, const QPointF& scenePos);

    const QList<ElementRef>& selection() const { return m_selection; }
    void setSelection(const QList<ElementRef>& selection);
    // The band last clicked outside its elements; its settings go to the property panel.
    std::optional<BandRef> selectedBand() const { return m_selectedBand; }

    // Where a point of a band (millimetres from its top-left corner) is in the scene.
    QPointF scenePoint(BandRef band, const QPointF& mm) const;
    // The band whose caption or body holds the point.
    std::optional<BandRef> bandAt(const QPointF& scenePos) const;

signals:
    void selectionChanged();
    // A click or drop used the tool: the tool box goes back to selecting.
    void toolUsed();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    struct BandPlace {
        BandRef ref;
        double top = 0; // of the caption strip
        double bodyTop = 0;
        double height = 0; // of the body
    };
    enum class Drag { None, Move, Resize, BandHeight, Rubber };

    void rebuild();
    const BandPlace* placeOf(BandRef ref) const;
    QRectF elementRect(ElementRef ref) const; // in the scene
    std::optional<ElementRef> elementAt(const QPointF& scenePos) const;
    // The resize handle of the single selected element under the point: bits 1 left, 2 top,
    // 4 right, 8 bottom; 0 when none.
    int handleAt(const QPointF& scenePos) const;
    std::optional<BandRef> bandEdgeAt(const QPointF& scenePos) const;
    ElementItem* itemOf(ElementRef ref) const;
    void selectBand(std::optional<BandRef> band);
    void nudge(int dx, int dy, bool resize);
    QRectF resizedRect(const QPointF& scenePos) const; // millimetres, in the band
    QPointF snappedMoveOffset(const QPointF& scenePos) const;

    DesignDocument& m_document;
    QList<BandPlace> m_bands;
    QList<ElementItem*> m_items;
    QList<ElementRef> m_selection;
    std::optional<BandRef> m_selectedBand;
    std::optional<DesignTool> m_tool;
    QString m_defaultField;

    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    ElementRef m_pressed; // the element the drag started on
    int m_handle = 0;
    BandRef m_resizedBand;
    QGraphicsRectItem* m_rubber = nullptr;
    QGraphicsLineItem* m_bandGuide = nullptr;
};

} // namespace nuvo::report
