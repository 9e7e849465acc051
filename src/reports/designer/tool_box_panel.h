#pragma once

#include "reports/designer/design_elements.h"

#include <QMap>
#include <QWidget>

class QToolButton;

namespace nuvo::report {

class DesignerScene;

// The elements the operator can place: click one and then the band, or drag it onto the band.
// Each button is named "tool" + its kind ("toolText", "toolDataField"...).
class ToolBoxPanel : public QWidget {
    Q_OBJECT
public:
    explicit ToolBoxPanel(DesignerScene& scene, QWidget* parent = nullptr);

    QToolButton* button(DesignTool tool) const { return m_buttons.value(tool); }

private:
    void choose(DesignTool tool, bool checked);
    void release();

    DesignerScene& m_scene;
    QMap<DesignTool, QToolButton*> m_buttons;
};

} // namespace nuvo::report
