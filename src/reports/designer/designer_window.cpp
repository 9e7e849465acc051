/*
 * Builds the report designer's main window around one DesignDocument. The scene and view show the
 * document, the tool box and property panel edit it, and each menu and tool-bar action sends its
 * command to the document, whose undo stack drives undo, redo and the asterisk in the caption.
 * Selection changes in the scene decide what the property panel shows, and the panel's sub-report
 * request opens a nested modal designer that writes back into the element when it saves. Saving
 * and layout go through callbacks in DesignerOptions, and a missing callback disables its action.
 * Window geometry, grid and zoom are read from a settings file when the window is built and
 * written back when it closes.
 */
#include "reports/designer/designer_window.h"

#include "core/session.h"
#include "core/workstation_settings.h"
#include "data/database_error.h"
#include "reports/designer/data_view_dialog.h"
#include "reports/designer/designer_scene.h"
#include "reports/designer/designer_view.h"
#include "reports/designer/page_setup_dialog.h"
#include "reports/designer/property_panel.h"
#include "reports/designer/tool_box_panel.h"
#include "reports/engine/report_error.h"
#include "reports/preview/report_preview_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>

namespace nuvo::report {

namespace {

// loadSettings and saveSettings must use the same section names, or the stored position and grid
// are lost.
const QString positionSection = QStringLiteral("Designer Form Position");
const QString stateSection = QStringLiteral("Designer Form State");

QString number(double value) {
    return QString::number(value, 'g', 6);
}

} // namespace

DesignerWindow::DesignerWindow(Session& session, Report report, DesignerOptions options,
                               QWidget* parent)
    : QMainWindow(parent), m_session(session), m_options(std::move(options)),
      m_document(std::move(report)) {
    setObjectName(QStringLiteral("designerWindow"));
    // The scene must exist before the tool box, which is constructed over it.
    m_scene = new DesignerScene(m_document, this);
    m_view = new DesignerView(m_scene, this);
    setCentralWidget(m_view);

    m_toolBox = new ToolBoxPanel(*m_scene, this);
    auto* tools = new QDockWidget(QStringLiteral("Elementos"), this);
    tools->setObjectName(QStringLiteral("toolBoxDock"));
    // The panels cannot be closed, moved or floated, so they always stay docked where they are
    // added.
    tools->setFeatures(QDockWidget::NoDockWidgetFeatures);
    tools->setWidget(m_toolBox);
    addDockWidget(Qt::LeftDockWidgetArea, tools);

    m_panel = new PropertyPanel(m_document, m_session.prompter(), this);
    auto* properties = new QDockWidget(QStringLiteral("Propriedades"), this);
    properties->setObjectName(QStringLiteral("propertyDock"));
    properties->setFeatures(QDockWidget::NoDockWidgetFeatures);
    properties->setWidget(m_panel);
    properties->setMinimumWidth(300);
    addDockWidget(Qt::RightDockWidgetArea, properties);

    // Order matters. Field names reach the panel and the scene's default field first, and
    // loadSettings sets the document's grid before buildMenus reads it to seed the grid check
    // boxes and the step box.
    addFieldNames(m_options.fields);
    loadSettings();
    buildMenus();
    updateCaption();
    connect(m_scene, &DesignerScene::selectionChanged, this, &DesignerWindow::showSelection);
    connect(m_panel, &PropertyPanel::subreportRequested, this, &DesignerWindow::designSubreport);
    // The caption is refreshed whenever the undo stack's clean state flips.
    connect(&m_document.undoStack(), &QUndoStack::cleanChanged, this,
            &DesignerWindow::updateCaption);
}

DesignerWindow::~DesignerWindow() = default;

// Qt deletes the window when it closes, so callers must not use the pointer after that.
// Application modality blocks the other windows, but showMaximized runs no event loop, so open
// returns at once.
DesignerWindow* DesignerWindow::open(Session& session, Report report, DesignerOptions options,
                                     QWidget* parent) {
    auto* window = new DesignerWindow(session, std::move(report), std::move(options), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->showMaximized();
    return window;
}

void DesignerWindow::buildMenus() {
    // Creates an action owned by the window and connects triggered to slot, which may be a member
    // pointer or a lambda. Lambdas that take a bool receive the checked state.
    const auto action = [this](const QString& name, const QString& text, auto slot) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* saveAction =
        action(QStringLiteral("actionSave"), QStringLiteral("Salvar"), [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    // Save and preview depend on callbacks in the options; when a callback is absent its action
    // stays disabled.
    saveAction->setEnabled(bool(m_options.save));
    QAction* previewAction = action(QStringLiteral("actionPreview"), QStringLiteral("Visualizar"),
                                    &DesignerWindow::preview);
    previewAction->setEnabled(bool(m_options.layOut));
    QAction* pageAction =
        action(QStringLiteral("actionPageSetup"), QStringLiteral("Configurar Página"),
               &DesignerWindow::editPageSetup);
    QAction* dataAction = action(QStringLiteral("actionData"), QStringLiteral("Dados"),
                                 &DesignerWindow::editDataViews);
    // The data action can be hidden entirely, as designSubreport does for a nested designer.
    dataAction->setVisible(m_options.dataViews);
    QAction* closeAction =
        action(QStringLiteral("actionClose"), QStringLiteral("Fechar"), &QWidget::close);

    // These actions come from the undo stack itself, so their enabled state and text follow the
    // stack.
    QAction* undo = m_document.undoStack().createUndoAction(this, QStringLiteral("Desfazer"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_document.undoStack().createRedoAction(this, QStringLiteral("Refazer"));
    redo->setObjectName(QStringLiteral("actionRedo"));
    redo->setShortcut(QKeySequence::Redo);
    QAction* removeAction =
        action(QStringLiteral("actionDelete"), QStringLiteral("Excluir"), [this] {
            // The selection is copied and cleared before removal, so nothing stays selected after
            // its element is gone.
            const QList<ElementRef> removed = m_scene->selection();
            m_scene->setSelection({});
            m_document.removeElements(removed);
        });

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    file->addActions({saveAction, previewAction, pageAction, dataAction});
    file->addSeparator();
    file->addAction(closeAction);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Editar"));
    edit->addActions({undo, redo, removeAction});

    QMenu* bands = menuBar()->addMenu(QStringLiteral("&Bandas"));
    bands->addAction(action(QStringLiteral("actionAddGroup"), QStringLiteral("Adicionar Grupo"),
                            &DesignerWindow::addGroup));
    bands->addAction(action(QStringLiteral("actionRemoveGroup"), QStringLiteral("Excluir Grupo"),
                            &DesignerWindow::removeGroup));

    QMenu* align = menuBar()->addMenu(QStringLiteral("A&linhar"));
    // Each alignment becomes an action. The action reads the scene's selection when it is
    // triggered, not when the menu is built.
    const QList<std::tuple<const char*, const char*, Alignment>> alignments = {
        {"actionAlignLeft", "Alinhar à Esquerda", Alignment::Left},
        {"actionAlignRight", "Alinhar à Direita", Alignment::Right},
        {"actionAlignTop", "Alinhar pelo Topo", Alignment::Top},
        {"actionAlignBottom", "Alinhar pela Base", Alignment::Bottom},
        {"actionAlignCentreX", "Centralizar na Horizontal", Alignment::CentreX},
        {"actionAlignCentreY", "Centralizar na Vertical", Alignment::CentreY},
        {"actionSameWidth", "Mesma Largura", Alignment::SameWidth},
        {"actionSameHeight", "Mesma Altura", Alignment::SameHeight},
    };
    QList<QAction*> alignActions;
    for (const auto& [name, text, alignment] : alignments) {
        alignActions << action(
            QString::fromLatin1(name), QString::fromUtf8(text),
            [this, alignment] { m_document.align(m_scene->selection(), alignment); });
        align->addAction(alignActions.last());
    }

    QMenu* show = menuBar()->addMenu(QStringLiteral("E&xibir"));
    // Each step multiplies or divides by 1.25: two steps in from 100 % give 156.25 %. setZoom
    // clamps the result to its range.
    QAction* zoomIn = action(QStringLiteral("actionZoomIn"), QStringLiteral("Aumentar Zoom"),
                             [this] { m_view->setZoom(m_view->zoom() * 1.25); });
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    QAction* zoomOut = action(QStringLiteral("actionZoomOut"), QStringLiteral("Diminuir Zoom"),
                              [this] { m_view->setZoom(m_view->zoom() / 1.25); });
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    QAction* zoomActual = action(QStringLiteral("actionZoomActual"), QStringLiteral("Tamanho Real"),
                                 [this] { m_view->setZoom(1); });
    // The grid toggles and the step box each copy the current grid, change one member and write
    // the whole grid back, so the other members are kept.
    QAction* showGrid =
        action(QStringLiteral("actionShowGrid"), QStringLiteral("Mostrar Grade"), [this](bool on) {
            GridSettings grid = m_document.grid();
            grid.visible = on;
            m_document.setGrid(grid);
        });
    showGrid->setCheckable(true);
    showGrid->setChecked(m_document.grid().visible);
    QAction* snap = action(QStringLiteral("actionSnapToGrid"), QStringLiteral("Ajustar à Grade"),
                           [this](bool on) {
                               GridSettings grid = m_document.grid();
                               grid.snap = on;
                               m_document.setGrid(grid);
                           });
    snap->setCheckable(true);
    snap->setChecked(m_document.grid().snap);
    show->addActions({zoomIn, zoomOut, zoomActual});
    show->addSeparator();
    show->addActions({showGrid, snap});

    // The box has no parent until the tool bar's addWidget takes it. Its range of 0.25 to 50 mm
    // keeps the step positive.
    auto* gridStep = new QDoubleSpinBox;
    gridStep->setObjectName(QStringLiteral("gridStep"));
    gridStep->setDecimals(2);
    gridStep->setRange(0.25, 50);
    gridStep->setSuffix(QStringLiteral(" mm"));
    gridStep->setValue(m_document.grid().step);
    connect(gridStep, &QDoubleSpinBox::valueChanged, this, [this](double step) {
        GridSettings grid = m_document.grid();
        grid.step = step;
        m_document.setGrid(grid);
    });

    QToolBar* bar = addToolBar(QStringLiteral("Desenho"));
    bar->setObjectName(QStringLiteral("designerToolBar"));
    bar->addActions({saveAction, previewAction});
    bar->addSeparator();
    bar->addActions({undo, redo});
    bar->addSeparator();
    bar->addActions({pageAction, dataAction});
    bar->addSeparator();
    bar->addActions(alignActions);
    bar->addSeparator();
    bar->addActions({zoomIn, zoomOut, zoomActual, showGrid, snap});
    bar->addWidget(new QLabel(QStringLiteral(" Grade: ")));
    bar->addWidget(gridStep);
}

void DesignerWindow::showSelection() {
    // With several elements selected, the panel shows the first one. With no element selected it
    // shows the selected band, and otherwise the page.
    if (!m_scene->selection().isEmpty())
        m_panel->showElement(m_scene->selection().first());
    else if (const std::optional<BandRef> band = m_scene->selectedBand())
        m_panel->showBand(*band);
    else
        m_panel->showPage();
}

void DesignerWindow::addFieldNames(const QStringList& fields) {
    // Drops names that match an existing one when case is ignored: with "Nome" present, "NOME" is
    // skipped and the first spelling is kept.
    for (const QString& field : fields)
        if (!m_fields.contains(field, Qt::CaseInsensitive))
            m_fields << field;
    m_panel->setFieldNames(m_fields);
    // The first name becomes the scene's default field; with no names at all, value(0) gives an
    // empty string.
    m_scene->setDefaultField(m_fields.value(0));
}

void DesignerWindow::updateCaption() {
    setWindowTitle(m_document.isModified() ? m_options.caption + QStringLiteral(" *")
                                           : m_options.caption);
}

bool DesignerWindow::save() {
    // Fails when no save callback is set or when the callback returns false. Only a successful
    // save marks the document as saved.
    if (!m_options.save || !m_options.save(m_document.report()))
        return false;
    m_document.markSaved();
    return true;
}

std::optional<LaidOutReport> DesignerWindow::layOutForPreview() {
    // Returns nothing when no layout callback is set.
    if (!m_options.layOut)
        return std::nullopt;
    try {
        // The busy indicator lasts only while the layout callback runs.
        BusyScope busy(m_session.prompter());
        return m_options.layOut(m_document.report());
    } catch (const DatabaseError& error) {
        m_session.prompter().error(QStringLiteral("Erro ao gerar o relatório:\r") + error.text());
    } catch (const ReportError& error) {
        m_session.prompter().error(QStringLiteral("Erro ao gerar o relatório:\r") + error.text());
    }
    return std::nullopt;
}

void DesignerWindow::preview() {
    // The laid-out report is moved into the preview; nothing opens when layout failed.
    if (std::optional<LaidOutReport> laidOut = layOutForPreview())
        showPreview(m_session.prompter(), std::move(*laidOut), this);
}

void DesignerWindow::editPageSetup() {
    // The dialog edits a copy of the page. The document changes only on OK, through a single
    // setPageSetup call.
    PageSetupDialog dialog(m_document.report().page, this);
    if (dialog.exec() == QDialog::Accepted)
        m_document.setPageSetup(dialog.pageSetup());
}

void DesignerWindow::editDataViews() {
    DataViewDialog dialog(m_document.report(), m_options, m_session.prompter(), this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Fields tested in the dialog are merged even when it is cancelled, so they are still offered.
    // The queries and the script are applied only on OK.
    addFieldNames(dialog.testedFields());
    if (accepted)
        m_document.setDataViews(dialog.queries(), dialog.script());
}

void DesignerWindow::addGroup() {
    QString key;
    // A cancelled prompt or a blank key adds nothing; the key is stored trimmed.
    if (!m_session.prompter().input(QStringLiteral("Adicionar Grupo"),
                                    QStringLiteral("Agrupar por (campo ou expressão):"), key) ||
        key.trimmed().isEmpty())
        return;
    Group group;
    // The name follows the count: with two groups, the new group is named "Grupo3".
    group.name = QStringLiteral("Grupo%1").arg(m_document.report().groups.size() + 1);
    group.key = key.trimmed();
    group.header.height = 8;
    m_document.addGroup(group);
}

void DesignerWindow::removeGroup() {
    // Only a group's header or footer says which group to remove; any other selection gets a
    // warning and changes nothing.
    const std::optional<BandRef> band = m_scene->selectedBand();
    if (!band || !band->isGroupBand()) {
        m_session.prompter().show(QStringLiteral("Selecione o cabeçalho ou o rodapé do grupo."),
                                  QStringLiteral("Alerta"), MessageIcon::Warning);
        return;
    }
    m_document.removeGroup(band->group);
}

DesignerWindow* DesignerWindow::designSubreport(ElementRef ref) {
    const Element* element = m_document.element(ref);
    // Returns null when the element is missing or is not a sub-report.
    if (!element || element->kind != ElementKind::SubReport)
        return nullptr;
    Report nested;
    if (element->subreport) {
        // The existing nested report is copied, so the child designer edits its own report until
        // it saves.
        nested = *element->subreport.get();
    } else {
        // Only the columns of its page count: its width is the element's.
        nested.page.paperWidth = element->width;
        nested.page.margins = {0, 0, 0, 0};
    }
    // The child gets the parent's fields and caption with a suffix, no data views, and no layout
    // callback here.
    DesignerOptions options;
    options.caption = m_options.caption + QStringLiteral(" - Sub-relatório");
    options.dataViews = false;
    options.fields = m_fields;
    // This window waits under the modal one, so the element is still where it was.
    options.save = [this, ref](const Report& report) {
        m_document.setSubreport(ref, report);
        return true;
    };
    // The child is parented to this window and is modal, so it is destroyed with this window at
    // the latest.
    return open(m_session, std::move(nested), std::move(options), this);
}

void DesignerWindow::closeEvent(QCloseEvent* event) {
    // The close is refused only when there are changes, the operator chooses to save, and saving
    // fails. Declining to save closes without saving.
    if (m_document.isModified() &&
        m_session.prompter().ask(QStringLiteral("O relatório foi alterado.\rDeseja salvar as "
                                                "alterações?")) &&
        !save()) {
        event->ignore();
        return;
    }
    // Settings are written on every close that is accepted.
    saveSettings();
    event->accept();
}

// Beside the workstation's own settings file, as the report generator's explorer keeps its.
WorkstationSettings DesignerWindow::windowSettings() const {
    return WorkstationSettings(
        QFileInfo(m_session.ini.path()).dir().filePath(QStringLiteral("gerador.ini")));
}

void DesignerWindow::loadSettings() {
    const WorkstationSettings ini = windowSettings();
    // The position is restored only when a Left value was saved before; missing width and height
    // then default to 790 × 600. open() maximizes the window afterwards, so this geometry is the
    // size it restores to.
    if (!ini.iniValue(positionSection, QStringLiteral("Left"), {}).isEmpty())
        setGeometry(
            ini.iniValue(positionSection, QStringLiteral("Left"), {}).toInt(),
            ini.iniValue(positionSection, QStringLiteral("Top"), {}).toInt(),
            ini.iniValue(positionSection, QStringLiteral("Width"), QStringLiteral("790")).toInt(),
            ini.iniValue(positionSection, QStringLiteral("Height"), QStringLiteral("600")).toInt());
    // Missing keys fall back to the GridSettings step and to snap and grid both on.
    GridSettings grid;
    grid.step =
        ini.iniValue(stateSection, QStringLiteral("GridSize"), number(grid.step)).toDouble();
    grid.snap = ini.iniValue(stateSection, QStringLiteral("SnapToGrid"), QStringLiteral("1")) ==
                QLatin1String("1");
    grid.visible = ini.iniValue(stateSection, QStringLiteral("ShowGrid"), QStringLiteral("1")) ==
                   QLatin1String("1");
    if (grid.step <= 0)
        grid.step = GridSettings().step;
    m_document.setGrid(grid);
    // A missing zoom reads as 1 and an unreadable one as 0; setZoom clamps the 0 to its lower
    // bound.
    m_view->setZoom(
        ini.iniValue(stateSection, QStringLiteral("Zoom"), QStringLiteral("1")).toDouble());
}

void DesignerWindow::saveSettings() const {
    const WorkstationSettings ini = windowSettings();
    // normalGeometry is the rectangle the window returns to from maximized. It is used when valid,
    // so a maximized window does not store its screen-filling size.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    ini.setIniValue(positionSection, QStringLiteral("WindowState"),
                    isMaximized() ? QStringLiteral("wsMaximized") : QStringLiteral("wsNormal"));
    ini.setIniValue(positionSection, QStringLiteral("Left"), QString::number(normal.left()));
    ini.setIniValue(positionSection, QStringLiteral("Top"), QString::number(normal.top()));
    ini.setIniValue(positionSection, QStringLiteral("Width"), QString::number(normal.width()));
    ini.setIniValue(positionSection, QStringLiteral("Height"), QString::number(normal.height()));
    const GridSettings& grid = m_document.grid();
    ini.setIniValue(stateSection, QStringLiteral("GridSize"), number(grid.step));
    ini.setIniValue(stateSection, QStringLiteral("SnapToGrid"),
                    grid.snap ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setIniValue(stateSection, QStringLiteral("ShowGrid"),
                    grid.visible ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setIniValue(stateSection, QStringLiteral("Zoom"), number(m_view->zoom()));
}

} // namespace nuvo::report
