/*
 * Tests the report designer through Qt Test by opening a DesignerWindow over a Session and driving
 * it with simulated mouse clicks and drags, key presses, actions found by object name and editor
 * signals. Each test then checks the document model, the reports handed to the save callback and
 * the questions recorded by the scripted prompter. The fixture builds a fresh Session per test,
 * with settings files in its own temporary directory, and keeps every saved Report in m_saved.
 * TearDown marks each open designer as saved before closing it, so no unsaved-changes question
 * reaches the prompter. The page setup and data view dialogs are also tested on their own, without
 * a window.
 */
#include "core/session.h"
#include "reports/designer/data_view_dialog.h"
#include "reports/designer/design_elements.h"
#include "reports/designer/designer_scene.h"
#include "reports/designer/designer_view.h"
#include "reports/designer/designer_window.h"
#include "reports/designer/page_setup_dialog.h"
#include "reports/designer/property_panel.h"
#include "reports/designer/tool_box_panel.h"
#include "reports/engine/layout.h"
#include "reports/engine/output.h"
#include "reports/engine/report_error.h"
#include "reports/engine/report_fields.h"
#include "reports/preview/report_preview_window.h"
#include "reports/report_builders.h"
#include "support/find_by_name.h"
#include "support/pdf_reader.h"
#include "support/scripted_prompter.h"
#include "support/session_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace nuvo;
using namespace nuvo::report;
using nuvo::test::byName;

namespace {

// Band used for nearly every click, drag and element reference below.
const BandRef detail{BandRef::Detail};

// Minimal design with margins and a 20 mm detail band but no elements; tests append elements to
// their own copy.
Report listOfLoans() {
    Report r;
    r.page.margins = {10, 10, 13, 13};
    r.detail.height = 20;
    return r;
}

// Each test gets a new fixture, so its temporary directory, and the settings files in it, start
// empty for every test.
class DesignerWindowTest : public ::testing::Test {
protected:
    // The Session asks its questions through m_prompter and keeps its settings in an ini file
    // inside the temporary directory.
    void SetUp() override {
        m_session = std::make_unique<Session>(
            m_prompter,
            std::make_shared<QSettings>(m_dir.filePath(QStringLiteral("s.ini")),
                                        QSettings::IniFormat),
            m_dir.filePath(QStringLiteral("config.ini")));
    }
    // markSaved comes before close so that a modified design does not ask the prompter a question
    // that no test queued. The deferred-delete pass then destroys the closed windows.
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<DesignerWindow*>(widget)) {
                window->document().markSaved();
                window->close();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The save callback records the report and returns m_saveSucceeds at the moment of the call,
    // so a test can make saving fail after building the options.
    DesignerOptions options() {
        DesignerOptions o;
        o.fields = {QStringLiteral("Nome"), QStringLiteral("Turma")};
        o.save = [this](const Report& report) {
            m_saved << report;
            return m_saveSucceeds;
        };
        return o;
    }

    // Pending events are handled before returning so the window is shown and laid out before tests
    // map millimetres to screen points.
    DesignerWindow* open(const Report& report, DesignerOptions o) {
        DesignerWindow* window = DesignerWindow::open(*m_session, report, std::move(o));
        QApplication::processEvents();
        return window;
    }

    // Where a point of a band (millimetres) is on the view's screen.
    static QPoint onScreen(DesignerWindow* window, BandRef band, QPointF mm) {
        return window->view()->mapFromScene(window->scene()->scenePoint(band, mm));
    }

    // A single press and release at one band point, used both to drop the checked tool and to
    // select.
    static void click(DesignerWindow* window, BandRef band, QPointF mm) {
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {},
                          onScreen(window, band, mm));
    }

    // Only a press and a release are sent, with no move events in between, so the designer must
    // act on the release position alone.
    static void drag(DesignerWindow* window, BandRef band, QPointF fromMm, QPointF toMm) {
        QWidget* viewport = window->view()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, onScreen(window, band, fromMm));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, onScreen(window, band, toMm));
    }

    // m_dir and m_prompter are declared before m_session, so the session is destroyed first while
    // the prompter it uses still exists.
    QTemporaryDir m_dir;
    test::ScriptedPrompter m_prompter;
    std::unique_ptr<Session> m_session;
    QList<Report> m_saved;
    // Read by the save callback; the unsaved-changes test sets it to false to make saving fail.
    bool m_saveSucceeds = true;
};

// Drops snap to the 2.5 mm grid: (10.4, 4.8) gives (10, 5) and (59.6, 5.3) gives (60, 5). Both new
// elements start 40 mm wide.
TEST_F(DesignerWindowTest, ElementsDroppedFromTheToolBoxAreMovedSizedAndSavedWhereTheyWerePut) {
    DesignerWindow* window = open(listOfLoans(), options());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Nuvo - Gerador de Relatórios - Desenho"));
    EXPECT_TRUE(window->isMaximized());
    // The expected positions below are worked out from this step, so the test stops if the default
    // grid differs.
    ASSERT_EQ(window->document().grid().step, 2.5);

    // Dropped: a text at about (10, 5) mm and a data field at about (60, 5) mm, on the grid.
    QTest::mouseClick(window->toolBox()->button(DesignTool::Text), Qt::LeftButton);
    click(window, detail, {10.4, 4.8});
    QTest::mouseClick(window->toolBox()->button(DesignTool::DataField), Qt::LeftButton);
    EXPECT_TRUE(window->toolBox()->button(DesignTool::DataField)->isChecked());
    click(window, detail, {59.6, 5.3});
    // A tool stays checked for only one drop.
    EXPECT_FALSE(window->toolBox()->button(DesignTool::DataField)->isChecked());
    // The trailing asterisk marks unsaved changes.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Nuvo - Gerador de Relatórios - Desenho *"));

    // The field moved right by about 20 mm, then widened from its right-hand handle; the
    // detail band made shorter from its bottom edge.
    drag(window, detail, {61, 6}, {81.2, 6.3});
    // The field now spans 80 to 120 mm, so its handle is at x 120. Dragging it to 130.6 snaps to
    // 130, which makes the width 50.
    drag(window, detail, {120, 10}, {130.6, 10});
    // The band's bottom edge at 20 mm, dragged to 14.1, snaps to the nearest grid line, 15.
    drag(window, detail, {150, 20}, {150, 14.1});

    byName<QAction>(window, QStringLiteral("actionSave"))->trigger();
    ASSERT_EQ(m_saved.size(), 1);
    // The move in the earlier drag is 81.2 - 61 = 20.2 mm, so the field lands at 60 + 20.2 = 80.2,
    // which snaps to 80.
    const Band& saved = m_saved[0].detail;
    EXPECT_DOUBLE_EQ(saved.height, 15);
    ASSERT_EQ(saved.elements.size(), 2);
    const Element& text = saved.elements[0];
    EXPECT_EQ(text.source, TextSource::Static);
    EXPECT_EQ(text.text, QStringLiteral("Texto"));
    EXPECT_EQ(QRectF(text.x, text.y, text.width, text.height), QRectF(10, 5, 40, 5));
    const Element& name = saved.elements[1];
    EXPECT_EQ(name.source, TextSource::Field);
    EXPECT_EQ(name.text, QStringLiteral("Nome"));
    EXPECT_EQ(QRectF(name.x, name.y, name.width, name.height), QRectF(80, 5, 50, 5));
    // A successful save clears the modified flag and the asterisk.
    EXPECT_FALSE(window->document().isModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Nuvo - Gerador de Relatórios - Desenho"));
}

// The rubber band spans x 5 to 75, so it takes A (10 to 30) and B (40 to 70) but leaves out C,
// which starts at 100.
TEST_F(DesignerWindowTest, RubberBandKeysAndAlignmentWorkOnTheSelection) {
    Report r = listOfLoans();
    r.detail.elements << test::label(QStringLiteral("A"), 10, 2, 20)
                      << test::label(QStringLiteral("B"), 40, 7, 30)
                      << test::label(QStringLiteral("C"), 100, 2, 20);
    DesignerWindow* window = open(r, options());
    drag(window, detail, {5, 1}, {75, 13}); // takes A and B, not C
    EXPECT_EQ(window->scene()->selection(), (QList<ElementRef>{{detail, 0}, {detail, 1}}));

    // Align top moves B up to A's top, y 2.
    byName<QAction>(window, QStringLiteral("actionAlignTop"))->trigger();
    EXPECT_DOUBLE_EQ(window->document().element({detail, 1})->y, 2);
    window->view()->setFocus();
    // Each arrow press moves the selection by one grid step, so two presses give 2 + 2 × 2.5 = 7.
    // Shift+Right widens B from 30 to 32.5.
    QTest::keyClick(window->view(), Qt::Key_Down);
    QTest::keyClick(window->view(), Qt::Key_Down);
    QTest::keyClick(window->view(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(window->document().element({detail, 0})->y, 7);
    EXPECT_DOUBLE_EQ(window->document().element({detail, 1})->y, 7);
    EXPECT_DOUBLE_EQ(window->document().element({detail, 1})->width, 32.5);
    // Delete removes both selected elements, leaving only C.
    QTest::keyClick(window->view(), Qt::Key_Delete);
    ASSERT_EQ(window->document().report().detail.elements.size(), 1);
    EXPECT_EQ(window->document().report().detail.elements[0].text, QStringLiteral("C"));

    // One undo brings back both deleted elements, so the deletion was a single undo step.
    byName<QAction>(window, QStringLiteral("actionUndo"))->trigger();
    EXPECT_EQ(window->document().report().detail.elements.size(), 3);
}

// The scene is painted into an image the size of its scene rectangle. Scene points are shifted by
// the rectangle's top-left corner to get pixel positions.
TEST_F(DesignerWindowTest, ElementsAreDrawnByTheEnginesRenderer) {
    Report r = listOfLoans();
    Element box;
    box.kind = ElementKind::Rectangle;
    box.x = 20;
    box.y = 5;
    box.width = 30;
    box.height = 10;
    box.background = Qt::black;
    // The filled box covers x 20 to 50 and y 5 to 15 mm of the detail band.
    r.detail.elements << box;
    DesignerWindow* window = open(r, options());
    DesignerScene* scene = window->scene();
    QImage image(scene->sceneRect().size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        scene->render(&painter, QRectF(image.rect()), scene->sceneRect());
    }
    const auto pixel = [&](QPointF mm) {
        const QPointF at = scene->scenePoint(detail, mm) - scene->sceneRect().topLeft();
        return image.pixelColor(at.toPoint());
    };
    EXPECT_EQ(pixel({35, 10}), QColor(Qt::black)); // inside the filled box
    EXPECT_NE(pixel({60, 10}), QColor(Qt::black)); // beside it
}

// The field is placed at x 10, y 2 and is 30 mm wide; selecting it fills the panel with its
// editors.
TEST_F(DesignerWindowTest, ThePropertyPanelEditsSettingsFromTheFieldTablesAndUndoRestoresThem) {
    Report r = listOfLoans();
    r.detail.elements << test::field(QStringLiteral("Multa"), 10, 2, 30);
    DesignerWindow* window = open(r, options());
    window->scene()->setSelection({{detail, 0}});
    QApplication::processEvents();
    PropertyPanel* panel = window->propertyPanel();

    // Every setting a text has, and each of its font's, has its editor.
    for (const ElementField* field : elementFieldsFor(ElementKind::Text)) {
        if (QLatin1String(field->key) == QLatin1String("font"))
            continue;
        EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("element.") + field->key))
            << field->key;
    }
    for (const auto& field : fontFields())
        EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("font.") + field.key)) << field.key;
    // A text element gets no barcode editor.
    EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("element.barcode")));

    auto* size = byName<QDoubleSpinBox>(panel, QStringLiteral("font.size"));
    EXPECT_EQ(size->decimals(), 2);
    // setValue does not emit editingFinished, and the panel commits an edit only on that signal,
    // so the test emits it by hand.
    size->setValue(14);
    emit size->editingFinished();
    QApplication::processEvents();
    auto* format = byName<QComboBox>(panel, QStringLiteral("element.format"));
    // The format combo is editable, so the edit is committed through its line edit.
    format->setCurrentText(QStringLiteral(",0.00"));
    emit format->lineEdit()->editingFinished();
    QApplication::processEvents();
    auto* left = byName<QDoubleSpinBox>(panel, QStringLiteral("element.x"));
    EXPECT_EQ(left->suffix(), QStringLiteral(" mm"));
    left->setValue(12.35);
    emit left->editingFinished();
    QApplication::processEvents();

    const Element* edited = window->document().element({detail, 0});
    EXPECT_DOUBLE_EQ(edited->font.size, 14);
    EXPECT_EQ(edited->format, QStringLiteral(",0.00"));
    EXPECT_DOUBLE_EQ(edited->x, 12.35);
    // The panel shows the document as it now is.
    EXPECT_DOUBLE_EQ(byName<QDoubleSpinBox>(panel, QStringLiteral("font.size"))->value(), 14);

    // Three edits give three undo steps, and undoing them all gives back a report equal to the one
    // that was opened.
    auto* undo = byName<QAction>(window, QStringLiteral("actionUndo"));
    undo->trigger();
    undo->trigger();
    undo->trigger();
    EXPECT_EQ(window->document().report(), r);
    QApplication::processEvents();
    // The panel follows the undo back to the original font size of 8.
    EXPECT_DOUBLE_EQ(byName<QDoubleSpinBox>(panel, QStringLiteral("font.size"))->value(), 8);

    // With nothing selected, the page's settings; the band's when its caption is clicked.
    window->scene()->setSelection({});
    QApplication::processEvents();
    // With nothing selected, the panel shows the page's margin and column editors.
    EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("margins.left")));
    EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("page.columns")));
    // The click is 2 mm above the band's top edge, on the band's caption, which selects the band
    // itself.
    QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {},
                      onScreen(window, detail, {150, -2}));
    QApplication::processEvents();
    auto* height = byName<QDoubleSpinBox>(panel, QStringLiteral("band.height"));
    height->setValue(9);
    emit height->editingFinished();
    EXPECT_DOUBLE_EQ(window->document().report().detail.height, 9);
}

// A sub-report is opened in a second designer whose page body is as wide as the element. Saving
// there writes the design into the outer element and not through the outer save callback.
TEST_F(DesignerWindowTest, ASubReportIsDesignedInADesignerOfItsOwn) {
    Report r = listOfLoans();
    r.detail.elements << newElement(DesignTool::SubReport, 0, 5);
    DesignerWindow* window = open(r, options());
    window->scene()->setSelection({{detail, 0}});
    QApplication::processEvents();
    byName<QPushButton>(window->propertyPanel(), QStringLiteral("element.report"))->click();
    DesignerWindow* nested = nullptr;
    // The nested designer is the only top-level DesignerWindow other than the outer one.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<DesignerWindow*>(widget);
            candidate && candidate != window)
            nested = candidate;
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->windowTitle(),
              QStringLiteral("Nuvo - Gerador de Relatórios - Desenho - Sub-relatório"));
    EXPECT_DOUBLE_EQ(nested->document().report().page.bodyWidth(), 100); // the element's width

    // The nested design is changed through its document directly and not with the mouse.
    nested->document().setBandHeight(detail, 5);
    nested->document().addElement(detail, test::field(QStringLiteral("Titulo"), 0, 0, 80));
    byName<QAction>(nested, QStringLiteral("actionSave"))->trigger();
    nested->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const Element* element = window->document().element({detail, 0});
    ASSERT_TRUE(element->subreport);
    EXPECT_EQ(element->subreport.get()->detail.elements.size(), 1);
    EXPECT_EQ(element->subreport.get()->detail.elements[0].text, QStringLiteral("Titulo"));
    EXPECT_TRUE(m_saved.isEmpty()); // the outer design is saved only when the operator says so
    // Storing the sub-report was one undoable step in the outer document, so one undo removes it
    // again.
    byName<QAction>(window, QStringLiteral("actionUndo"))->trigger();
    EXPECT_FALSE(window->document().element({detail, 0})->subreport);
}

// With the preset field list cleared, the only fields offered are those the tested data view
// returns.
TEST_F(DesignerWindowTest, FieldsOfATestedDataViewAreOfferedToDataFields) {
    DesignerOptions o = options();
    o.fields.clear();
    o.testQuery = [](const QString&) {
        return QStringList{QStringLiteral("Titulo"), QStringLiteral("Autor")};
    };
    DesignerWindow* window = open(listOfLoans(), o);
    const QString sql = QStringLiteral("select Titulo, Autor from bib_titulo");
    // The dialog is driven from a callback that is set up before editDataViews opens it; the
    // callback tests the typed SQL and accepts.
    test::whenShown<DataViewDialog>([&sql](DataViewDialog* dialog) {
        byName<QPlainTextEdit>(dialog, QStringLiteral("viewSql"))->setPlainText(sql);
        EXPECT_TRUE(dialog->testCurrentView());
        dialog->accept();
    });
    window->editDataViews();
    // The accepted view gets the default name "Dados1".
    EXPECT_EQ(window->document().report().queries,
              (QList<DataQuery>{{QStringLiteral("Dados1"), sql}}));

    QTest::mouseClick(window->toolBox()->button(DesignTool::DataField), Qt::LeftButton);
    click(window, detail, {5, 5});
    // A dropped data field takes the first tested field.
    EXPECT_EQ(window->document().element({detail, 0})->text, QStringLiteral("Titulo"));
    QApplication::processEvents();
    auto* content = byName<QComboBox>(window->propertyPanel(), QStringLiteral("element.text"));
    ASSERT_EQ(content->count(), 2);
    EXPECT_EQ(content->itemText(1), QStringLiteral("Autor"));
    // setCurrentIndex does not emit activated, and the panel applies the choice on that signal, so
    // the test emits it by hand.
    content->setCurrentIndex(1);
    emit content->activated(1);
    EXPECT_EQ(window->document().element({detail, 0})->text, QStringLiteral("Autor"));
}

// Each case sets the prompter's answer and whether saving works. A "yes" answer saves, and a
// failed save keeps the window open.
TEST_F(DesignerWindowTest, ClosingWithUnsavedChangesAsks) {
    struct Case {
        const char* what;
        bool answer;
        bool saveSucceeds;
        int saves;
        bool closed;
    } cases[] = {
        {"not saved", false, true, 0, true},
        {"saved", true, true, 1, true},
        {"saving failed: stays open", true, false, 1, false},
    };
    for (const Case& c : cases) {
        m_saved.clear();
        m_prompter.clearShown();
        // Set before opening because the save callback reads this flag when it is called.
        m_saveSucceeds = c.saveSucceeds;
        QPointer<DesignerWindow> window = open(listOfLoans(), options());
        // Changing the band height marks the document modified, so closing asks a question.
        window->document().setBandHeight(detail, 30);
        // The answer is queued before close because the question is asked during the close.
        m_prompter.queueAnswer(c.answer);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_prompter.shown().size(), 1) << c.what;
        EXPECT_EQ(m_prompter.lastText(),
                  QStringLiteral("O relatório foi alterado.\rDeseja salvar as alterações?"));
        EXPECT_EQ(m_saved.size(), c.saves) << c.what;
        EXPECT_EQ(window.isNull(), c.closed) << c.what;
        // A window that stayed open is marked saved and closed so the next case starts with no
        // designer open.
        if (window) {
            window->document().markSaved();
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Unchanged: closes without a question (an unscripted one would fail the test).
    m_prompter.clearShown();
    QPointer<DesignerWindow> window = open(listOfLoans(), options());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(m_prompter.shown().isEmpty());
}

// The window is opened with its own caption and with data views turned off. Grid step, snapping
// and zoom are changed, and the window is closed so they are written to the settings.
TEST_F(DesignerWindowTest, GridAndZoomAreKeptForTheNextDesign) {
    DesignerOptions labelModels = options();
    labelModels.caption = QStringLiteral("Template Editor - Nuvo");
    labelModels.dataViews = false;
    QPointer<DesignerWindow> window = open(listOfLoans(), labelModels);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Template Editor - Nuvo"));
    EXPECT_FALSE(byName<QAction>(window, QStringLiteral("actionData"))->isVisible());
    byName<QDoubleSpinBox>(window, QStringLiteral("gridStep"))->setValue(1.25);
    byName<QAction>(window, QStringLiteral("actionSnapToGrid"))->trigger();
    window->view()->setZoom(1.5);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The window position is stored in gerador.ini in the same temporary directory as the
    // session's other files.
    const QSettings ini(m_dir.filePath(QStringLiteral("gerador.ini")), QSettings::IniFormat);
    EXPECT_TRUE(ini.contains(QStringLiteral("Designer Form Position/Left")));
    // The next designer is opened with the default options but reads the stored grid and zoom.
    DesignerWindow* next = open(listOfLoans(), options());
    EXPECT_EQ(next->document().grid(), (GridSettings{1.25, false, true}));
    EXPECT_DOUBLE_EQ(next->view()->zoom(), 1.5);
    EXPECT_FALSE(byName<QAction>(next, QStringLiteral("actionSnapToGrid"))->isChecked());
    EXPECT_DOUBLE_EQ(byName<QDoubleSpinBox>(next, QStringLiteral("gridStep"))->value(), 1.25);
}

// The layOut callback lays the design out over two rows of data. It throws when the design has
// more than one element, which lets the end of the test make the preview fail.
TEST_F(DesignerWindowTest, ThePreviewShowsTheDesignLaidOutOverItsData) {
    Report r = listOfLoans();
    r.detail.elements << test::field(QStringLiteral("Nome"), 0, 0, 60);
    DesignerOptions o = options();
    o.layOut = [](const Report& design) {
        if (design.detail.elements.size() > 1)
            throw ReportError(QStringLiteral("Campo desconhecido: Turma"));
        return layoutReport(design,
                            ReportData(DataSet::fromRows(QStringLiteral("main"),
                                                         {{{"Nome", "ANA"}}, {{"Nome", "BIA"}}})));
    };
    DesignerWindow* window = open(r, o);
    // The layout is also written straight to PDF, giving the pages the preview's own PDF is
    // compared against.
    std::optional<LaidOutReport> laidOut = window->layOutForPreview();
    ASSERT_TRUE(laidOut);
    const QString pdf = m_dir.filePath(QStringLiteral("design.pdf"));
    writePdf(*laidOut, pdf);
    const QStringList pages = test::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("ANA")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("BIA")));

    byName<QAction>(window, QStringLiteral("actionPreview"))->trigger();
    ReportPreviewWindow* preview = nullptr;
    // The preview is found among the top-level widgets after the action opens it.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<ReportPreviewWindow*>(widget))
            preview = candidate;
    ASSERT_TRUE(preview);
    const QString saved = m_dir.filePath(QStringLiteral("preview.pdf"));
    // savePdf asks the prompter for a path, so the path is queued first.
    m_prompter.queuePath(saved);
    ASSERT_TRUE(preview->savePdf());
    EXPECT_EQ(test::pdfPages(saved), pages);
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    window->document().addElement(detail, test::field(QStringLiteral("Turma"), 70, 0, 20));
    // On a layout error, layOutForPreview returns nothing and reports the error through the
    // prompter.
    EXPECT_FALSE(window->layOutForPreview());
    EXPECT_EQ(m_prompter.lastText(),
              QStringLiteral("Erro ao gerar o relatório:\rCampo desconhecido: Turma"));
}

// The dialog starts on A4 each time. Choosing a list entry sets that paper's size, and typing a
// size that no named paper has shows "Personalizado". The margins pass through unchanged either
// way.
TEST(PageSetupDialogTest, NamedPapersCustomSizesMarginsAndLabelColumns) {
    PageSetup a4;
    a4.margins = {10, 10, 13, 13};
    struct Case {
        int paper; // in the list; -1: typed width and height
        double width;
        double height;
        QString shown;
    } cases[] = {
        {3, 76, 999, QStringLiteral("Bobina 76 mm")},
        {1, 215.9, 279.4, QStringLiteral("Carta")},
        {2, 215.9, 355.6, QStringLiteral("Ofício")},
        {-1, 101.6, 50.8, QStringLiteral("Personalizado")},
    };
    for (const Case& c : cases) {
        PageSetupDialog dialog(a4);
        auto* paper = byName<QComboBox>(&dialog, QStringLiteral("paper"));
        EXPECT_EQ(paper->currentText(), QStringLiteral("A4"));
        // activated is emitted by hand because setCurrentIndex does not emit it.
        if (c.paper >= 0) {
            paper->setCurrentIndex(c.paper);
            emit paper->activated(c.paper);
        } else {
            byName<QDoubleSpinBox>(&dialog, QStringLiteral("paperWidth"))->setValue(c.width);
            byName<QDoubleSpinBox>(&dialog, QStringLiteral("paperHeight"))->setValue(c.height);
        }
        EXPECT_EQ(paper->currentText(), c.shown);
        const PageSetup page = dialog.pageSetup();
        EXPECT_DOUBLE_EQ(page.paperWidth, c.width) << c.shown.toStdString();
        EXPECT_DOUBLE_EQ(page.paperHeight, c.height) << c.shown.toStdString();
        EXPECT_EQ(page.margins, a4.margins);
    }

    PageSetupDialog dialog(a4);
    byName<QRadioButton>(&dialog, QStringLiteral("landscape"))->setChecked(true);
    byName<QDoubleSpinBox>(&dialog, QStringLiteral("marginTop"))->setValue(6.35);
    byName<QSpinBox>(&dialog, QStringLiteral("columns"))->setValue(3);
    byName<QDoubleSpinBox>(&dialog, QStringLiteral("columnWidth"))->setValue(66.7);
    byName<QDoubleSpinBox>(&dialog, QStringLiteral("columnSpacing"))->setValue(2.5);
    // Index 1 of the column order combo is expected to give DownThenAcross.
    byName<QComboBox>(&dialog, QStringLiteral("columnOrder"))->setCurrentIndex(1);
    PageSetup expected = a4;
    expected.orientation = Orientation::Landscape;
    expected.margins.top = 6.35;
    expected.columns = 3;
    expected.columnWidth = 66.7;
    expected.columnSpacing = 2.5;
    expected.columnOrder = ColumnOrder::DownThenAcross;
    EXPECT_EQ(dialog.pageSetup(), expected);
}

// testQuery throws for any SQL containing "delete". The dialog shows the error, prefixed "Erro nos
// dados:", and keeps no tested fields.
TEST(DataViewDialogTest, TestingAViewListsItsFieldsAndTheScriptPageListsTheFunctions) {
    test::ScriptedPrompter prompter;
    DesignerOptions options;
    options.testQuery = [](const QString& sql) -> QStringList {
        if (sql.contains(QStringLiteral("delete")))
            throw ReportError(QStringLiteral("Os dados do relatório só podem ser lidos."));
        return {QStringLiteral("Nome"), QStringLiteral("Turma")};
    };
    options.scriptFunctions = {{QStringLiteral("ExecuteShowForm"),
                                QStringLiteral("User Input Forms"),
                                QStringLiteral("function ExecuteShowForm(...): Boolean;")}};
    Report report;
    report.script = QStringLiteral("var ok = true;");
    DataViewDialog dialog(report, options, prompter);

    EXPECT_TRUE(
        byName<QLabel>(&dialog, QStringLiteral("readOnlyNote"))
            ->text()
            .startsWith(QStringLiteral("Os dados do relatório são lidos somente para leitura")));
    auto* sql = byName<QPlainTextEdit>(&dialog, QStringLiteral("viewSql"));
    sql->setPlainText(QStringLiteral("delete from bib_titulo"));
    byName<QPushButton>(&dialog, QStringLiteral("testView"))->click();
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Erro nos dados:\rOs dados do relatório só podem ser lidos."));
    EXPECT_TRUE(dialog.testedFields().isEmpty());

    sql->setPlainText(QStringLiteral("select Nome, Turma from alu"));
    byName<QLineEdit>(&dialog, QStringLiteral("viewName"))->setText(QStringLiteral("Alunos"));
    // setText does not emit textEdited, so the test emits it by hand.
    emit byName<QLineEdit>(&dialog, QStringLiteral("viewName"))
        ->textEdited(QStringLiteral("Alunos"));
    EXPECT_TRUE(dialog.testCurrentView());
    EXPECT_EQ(dialog.testedFields(),
              (QStringList{QStringLiteral("Nome"), QStringLiteral("Turma")}));
    EXPECT_EQ(byName<QListWidget>(&dialog, QStringLiteral("testedFields"))->count(), 2);

    // The added view has no SQL, so queries() still lists only "Alunos".
    byName<QPushButton>(&dialog, QStringLiteral("addView"))->click(); // left without SQL
    EXPECT_EQ(dialog.queries(),
              (QList<DataQuery>{
                  {QStringLiteral("Alunos"), QStringLiteral("select Nome, Turma from alu")}}));
    EXPECT_EQ(dialog.script(), report.script);

    // Functions are grouped under their category: each top-level item is a category and its
    // children are the function names.
    auto* functions = byName<QTreeWidget>(&dialog, QStringLiteral("scriptFunctions"));
    ASSERT_EQ(functions->topLevelItemCount(), 1);
    EXPECT_EQ(functions->topLevelItem(0)->text(0), QStringLiteral("User Input Forms"));
    EXPECT_EQ(functions->topLevelItem(0)->child(0)->text(0), QStringLiteral("ExecuteShowForm"));
}

} // namespace
