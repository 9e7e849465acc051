#pragma once

#include "reports/designer/design_document.h"
#include "reports/designer/designer_options.h"

#include <QMainWindow>
#include <optional>

namespace nuvo {
class Session;
class WorkstationSettings;
} // namespace nuvo

namespace nuvo::report {

class DesignerScene;
class DesignerView;
class PropertyPanel;
class ToolBoxPanel;

// The report designer: the tool box, the bands of the report at true scale, the property panel
// of what is selected, and the menus and tool bar (save, preview, undo, page setup, data,
// groups, alignment, zoom, grid). It asks before closing with unsaved changes, and keeps its
// window position and grid in "gerador.ini".
class DesignerWindow : public QMainWindow {
    Q_OBJECT
public:
    DesignerWindow(Session& session, Report report, DesignerOptions options,
                   QWidget* parent = nullptr);
    ~DesignerWindow() override;

    // Opens modal over the program without blocking and deletes itself when closed.
    static DesignerWindow* open(Session& session, Report report, DesignerOptions options,
                                QWidget* parent = nullptr);

    DesignDocument& document() { return m_document; }
    DesignerScene* scene() { return m_scene; }
    DesignerView* view() { return m_view; }
    ToolBoxPanel* toolBox() { return m_toolBox; }
    PropertyPanel* propertyPanel() { return m_panel; }

    // Stores the design through the options; false when it could not be (the operator was
    // told why).
    bool save();
    // The design laid out over its data, as the preview shows it; none when it could not be
    // (the operator was told why).
    std::optional<LaidOutReport> layOutForPreview();
    void preview();
    void editPageSetup();
    void editDataViews();
    void addGroup();
    void removeGroup();
    // Opens a designer over the report of a sub-report element; saving there puts it back in
    // the element.
    DesignerWindow* designSubreport(ElementRef ref);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void showSelection();
    void addFieldNames(const QStringList& fields);
    void updateCaption();
    WorkstationSettings windowSettings() const;
    void loadSettings();
    void saveSettings() const;

    Session& m_session;
    DesignerOptions m_options;
    DesignDocument m_document;
    DesignerScene* m_scene = nullptr;
    DesignerView* m_view = nullptr;
    ToolBoxPanel* m_toolBox = nullptr;
    PropertyPanel* m_panel = nullptr;
    QStringList m_fields;
};

} // namespace nuvo::report
