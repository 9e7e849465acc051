/*
 * Builds a column of checkable buttons, one per design tool, that act as a single choice for the
 * scene's current tool, and lets each button also be dragged onto the scene. Checking a button
 * silently unchecks the others and then sets the scene's tool. Unchecking clears the scene's tool
 * only while it is still that button's tool. When the scene reports that a tool was used, every
 * button is unchecked with its signals blocked, so the scene's own tool state is left alone.
 */
#include "reports/designer/tool_box_panel.h"

#include "reports/designer/designer_scene.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvo::report {

namespace {

QString objectNameOf(DesignTool tool) {
    switch (tool) {
    case DesignTool::Text:
        return QStringLiteral("toolText");
    case DesignTool::DataField:
        return QStringLiteral("toolDataField");
    case DesignTool::Expression:
        return QStringLiteral("toolExpression");
    case DesignTool::RichText:
        return QStringLiteral("toolRichText");
    case DesignTool::Image:
        return QStringLiteral("toolImage");
    case DesignTool::Line:
        return QStringLiteral("toolLine");
    case DesignTool::Rectangle:
        return QStringLiteral("toolRectangle");
    case DesignTool::QrCode:
        return QStringLiteral("toolQrCode");
    case DesignTool::Barcode:
        return QStringLiteral("toolBarcode");
    case DesignTool::SubReport:
        return QStringLiteral("toolSubReport");
    }
    // Reached only for a value outside the listed tools, which gets an empty object name.
    return {};
}

// A tool button that also starts a drag onto the scene.
class ToolButton : public QToolButton {
public:
    ToolButton(int toolIndex, QWidget* parent) : QToolButton(parent), m_toolIndex(toolIndex) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Kept so the move handler can measure how far the pointer has gone since the press.
        m_pressPos = event->position().toPoint();
        QToolButton::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // A drag starts only with the left button held and a move of at least the platform drag
        // distance; the distance is a Manhattan length, so 3 across and 2 down counts as 5.
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_pressPos).manhattanLength() <
                QApplication::startDragDistance()) {
            QToolButton::mouseMoveEvent(event);
            return;
        }
        // Drops the pressed look before the drag takes over the mouse.
        setDown(false);
        auto* mime = new QMimeData;
        // The payload is the tool's position in designTools() as decimal text, for example "2" for
        // the third tool, so the drop side must read the same list order.
        mime->setData(QString::fromLatin1(designToolMimeType), QByteArray::number(m_toolIndex));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // Blocks until the drop or cancel; with CopyAction the toolbox keeps its button.
        drag->exec(Qt::CopyAction);
    }

private:
    int m_toolIndex;
    QPoint m_pressPos;
};

} // namespace

ToolBoxPanel::ToolBoxPanel(DesignerScene& scene, QWidget* parent)
    : QWidget(parent), m_scene(scene) {
    setObjectName(QStringLiteral("toolBox"));
    auto* layout = new QVBoxLayout(this);
    const QList<DesignTool> tools = designTools();
    for (int i = 0; i < tools.size(); ++i) {
        const DesignTool tool = tools[i];
        // The index passed here is the position that a drag sends, matching the order of
        // designTools().
        auto* button = new ToolButton(i, this);
        button->setObjectName(objectNameOf(tool));
        button->setText(toolCaption(tool));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // toggled fires both on checking and on unchecking, so choose() handles both.
        connect(button, &QToolButton::toggled, this,
                [this, tool](bool checked) { choose(tool, checked); });
        layout->addWidget(button);
        m_buttons.insert(tool, button);
    }
    layout->addStretch();
    // A tool that has just been placed releases every button.
    connect(&m_scene, &DesignerScene::toolUsed, this, &ToolBoxPanel::release);
}

void ToolBoxPanel::choose(DesignTool tool, bool checked) {
    if (!checked) {
        if (m_scene.tool() == tool)
            m_scene.setTool(std::nullopt);
        return;
    }
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        if (it.key() != tool) {
            // Blocking keeps each unchecked button from running choose(other, false), so the scene
            // sees only the setTool below.
            const QSignalBlocker blocker(it.value());
            it.value()->setChecked(false);
        }
    m_scene.setTool(tool);
}

// Signals are blocked, so choose() does not run and the scene's tool is not cleared from here.
void ToolBoxPanel::release() {
    for (QToolButton* button : std::as_const(m_buttons)) {
        const QSignalBlocker blocker(button);
        button->setChecked(false);
    }
}

} // namespace nuvo::report
