/*
 * Drives the real designer from the report explorer with the mouse, then runs the saved design and
 * reads the printed PDF back. The test stores a report with a query over alu, opens it through the
 * explorer's design action, drops a text and a data field on the detail band, names them and
 * saves; the stored template must then hold both elements, and the explorer's open action must
 * print the caption beside each student's name. shownWindow and elementField are lookups that
 * reach the windows and the designer's editable element fields.
 */
#include "support/find_by_name.h"
#include "support/pdf_reader.h"
#include "support/session_fixture.h"

#include "reports/designer/designer_scene.h"
#include "reports/designer/designer_view.h"
#include "reports/designer/designer_window.h"
#include "reports/designer/tool_box_panel.h"
#include "reports/engine/report_fields.h"
#include "reports/generator/report_store.h"
#include "reports/generator/windows/generator_designer.h"
#include "reports/generator/windows/report_explorer_window.h"
#include "reports/preview/report_preview_window.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace nuvo;
using namespace nuvo::generator;

namespace {

// Only a visible window counts, so a hidden or closed one of the same type is skipped; returns
// null when none is shown.
template <typename Window> Window* shownWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<Window*>(top); found && found->isVisible())
            return found;
    return nullptr;
}

// Throws with the key when no element field has it, so a renamed key fails the test at once.
const report::ElementField& elementField(const char* key) {
    for (const report::ElementField& field : report::elementFields())
        if (QLatin1String(field.key) == QLatin1String(key))
            return field;
    throw std::logic_error(key);
}

} // namespace

// A librarian designs a report from the explorer: a caption and a data field dropped on the
// detail band, saved; the report then runs from the explorer and prints them for every row.
class DesignedReportTest : public test::SessionTest {};

TEST_F(DesignedReportTest, ADesignSavedFromTheDesignerRunsFromTheExplorer) {
    m_db->execute("insert into alu (cod_alu, nome) values (1, 'ANA'), (2, 'BRUNO')");
    ReportStore store(session());
    const int folder = *store.addFolder(rootFolderId, "Turmas");
    const int item = *store.addReport(folder, "Lista de alunos");
    report::Report empty = *store.loadTemplate(item);
    // Without a query and a detail height the designed fields would have no rows to print and no
    // room.
    empty.queries << report::DataQuery{"DBDADOS", "select nome from alu order by nome"};
    empty.detail.height = 8;
    ASSERT_TRUE(store.saveTemplate(item, empty));

    QPointer<ReportExplorerWindow> explorer =
        ReportExplorerWindow::open(session(), reportDesigner(session()), nullptr);
    explorer->selectFolder(folder);
    explorer->selectReport("Lista de alunos");
    test::byName<QAction>(explorer, "design")->trigger();
    // Lets the designer window be created and shown before the test looks for it.
    QApplication::processEvents();
    auto* designer = shownWindow<report::DesignerWindow>();
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->windowTitle(), "Nuvo - Gerador de Relatórios - Desenho");

    const report::BandRef detail{report::BandRef::Detail};
    // Chooses a tool in the tool box, then clicks the point given in millimetres inside the detail
    // band, mapped from scene to view coordinates.
    const auto drop = [designer, &detail](report::DesignTool tool, QPointF mm) {
        QTest::mouseClick(designer->toolBox()->button(tool), Qt::LeftButton);
        QTest::mouseClick(
            designer->view()->viewport(), Qt::LeftButton, {},
            designer->view()->mapFromScene(designer->scene()->scenePoint(detail, mm)));
    };
    drop(report::DesignTool::Text, {5, 1});
    drop(report::DesignTool::DataField, {60, 1});
    ASSERT_EQ(designer->document().band(detail)->elements.size(), 2);
    // Element 0 is the text element, whose text is the caption; element 1 is the data field, whose
    // text is the field name.
    designer->document().setElementField({detail, 0}, elementField("text"), "Aluno:");
    designer->document().setElementField({detail, 1}, elementField("text"), "nome");
    ASSERT_TRUE(designer->save());
    designer->close();

    const report::Report stored = *store.loadTemplate(item);
    ASSERT_EQ(stored.detail.elements.size(), 2);
    // The dropped data field is stored as a field source, not as literal text.
    EXPECT_EQ(stored.detail.elements[1].source, report::TextSource::Field);

    test::byName<QAction>(explorer, "open")->trigger();
    auto* preview = shownWindow<report::ReportPreviewWindow>();
    ASSERT_NE(preview, nullptr);
    const QString pdf = tempPath("lista.pdf");
    // Queues the path the save dialog will return, so savePdf writes there without a real dialog.
    prompts().queuePath(pdf);
    ASSERT_TRUE(preview->savePdf());
    const QStringList lines = test::pdfPages(pdf).join("\n").split('\n');
    // Caption and name on the same line show they were printed in the same detail row.
    const auto printed = [&lines](const QString& name) {
        for (const QString& line : lines)
            if (line.contains("Aluno:") && line.contains(name))
                return true;
        return false;
    };
    EXPECT_TRUE(printed("ANA"));
    EXPECT_TRUE(printed("BRUNO"));
    preview->close();
    explorer->close();
}
