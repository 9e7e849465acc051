/*
 * Tests the report designer's DesignDocument. A fixed list of design steps, applied as the
 * operator would apply them, must yield the same Report as one built by hand. That report must
 * survive a JSON round trip and print the same PDF text, and each step must undo and redo. Further
 * tests cover edits that change nothing and push no command, merged nudges, removing several
 * elements or a group, grid snapping and alignment. Placement tests cover what the designer draws
 * for each tool's content.
 */
#include "reports/designer/design_document.h"
#include "reports/designer/design_elements.h"
#include "reports/engine/layout.h"
#include "reports/engine/output.h"
#include "reports/engine/report_fields.h"
#include "reports/engine/report_json.h"
#include "reports/report_builders.h"
#include "support/pdf_reader.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace nuvo::report;
using nuvo::test::field;
using nuvo::test::label;

namespace {

// Finds an element field descriptor by key, throwing logic_error with the key if none matches, so
// a misspelt key fails the test instead of editing nothing.
const ElementField& elementField(const char* key) {
    for (const ElementField& f : elementFields())
        if (QLatin1String(f.key) == QLatin1String(key))
            return f;
    throw std::logic_error(key);
}

// The same lookup for any descriptor list whose entries carry a key, used here for font and group
// fields.
template <typename Fields> const auto& fieldOf(const Fields& fields, const char* key) {
    for (const auto& f : fields)
        if (QLatin1String(f.key) == QLatin1String(key))
            return f;
    throw std::logic_error(key);
}

const BandRef detail{BandRef::Detail};
const BandRef title{BandRef::Title};

// Three rows in two classes, so the group header prints both 6A and 7B.
DataSet loans() {
    return DataSet::fromRows(QStringLiteral("main"),
                             {{{"Turma", "6A"}, {"Nome", "ANA"}, {"Multa", 2.5}},
                              {{"Turma", "6A"}, {"Nome", "BIA"}, {"Multa", 1.0}},
                              {{"Turma", "7B"}, {"Nome", "CAIO"}, {"Multa", 4.0}}});
}

// Lays the report out over the loans rows, writes it as a PDF, and returns the text read back page
// by page.
QStringList pdfText(const Report& report, const QString& path) {
    writePdf(layoutReport(report, ReportData(loans())), path, 300);
    return nuvo::test::pdfPages(path);
}

// The report of the design steps below, written out by hand.
Report builtByHand() {
    Report r;
    r.page.margins = {10, 10, 13, 13};
    r.title.height = 12;
    Element heading = label(QStringLiteral("ATRASOS POR TURMA"), 0, 2, 120, 8);
    heading.font.size = 14;
    r.title.elements << heading;
    Group byClass;
    byClass.name = QStringLiteral("turma");
    byClass.key = QStringLiteral("Turma");
    byClass.header.height = 7;
    byClass.header.elements << field(QStringLiteral("Turma"), 0, 1, 30);
    r.groups << byClass;
    r.detail.height = 6;
    // These are the positions the detail step below reaches by moving fields dropped at (0,2) and
    // (75,2).
    r.detail.elements << field(QStringLiteral("Nome"), 5, 0, 60)
                      << field(QStringLiteral("Multa"), 80, 0, 30, QStringLiteral("0.00"));
    return r;
}

// One design step, as the operator takes it through the designer.
struct Step {
    const char* what;
    std::function<void(DesignDocument&)> apply;
};

// The order matters: later steps refer to elements by their index in insertion order and to the
// group by the index addGroup returns.
QList<Step> designSteps() {
    return {
        {"page margins",
         [](DesignDocument& d) {
             PageSetup page = d.report().page;
             page.margins = {10, 10, 13, 13};
             d.setPageSetup(page);
         }},
        {"title band", [](DesignDocument& d) { d.setBandHeight(title, 12); }},
        {"heading dropped and resized",
         [](DesignDocument& d) {
             // The drop position (3,3) is replaced by the geometry set next, so only the final
             // rectangle reaches the report.
             const ElementRef ref = d.addElement(title, newElement(DesignTool::Text, 3, 3));
             d.setElementField(ref, elementField("text"), QStringLiteral("ATRASOS POR TURMA"));
             d.setElementGeometry(ref, QRectF(0, 2, 120, 8));
             d.setElementFontField(ref, fieldOf(fontFields(), "size"), 14.0);
         }},
        {"a stray element added and removed",
         [](DesignDocument& d) {
             // Adding and then removing must leave the title band as if nothing had been added,
             // although both still push undo commands.
             const ElementRef ref = d.addElement(title, newElement(DesignTool::Line, 0, 10));
             d.removeElements({ref});
         }},
        {"group by class",
         [](DesignDocument& d) {
             Group g;
             g.name = QStringLiteral("turma");
             const int index = d.addGroup(g);
             d.setGroupField(index, fieldOf(groupFields(), "key"), QStringLiteral("Turma"));
             d.setBandHeight(BandRef::groupHeader(index), 7);
             d.addElement(BandRef::groupHeader(index),
                          newElement(DesignTool::DataField, 0, 1, QStringLiteral("Turma")));
             // The data field just added is element 0 of the new group header.
             d.setElementField({BandRef::groupHeader(index), 0}, elementField("width"), 30.0);
         }},
        {"detail fields placed then moved",
         [](DesignDocument& d) {
             d.setBandHeight(detail, 6);
             d.addElement(detail, newElement(DesignTool::DataField, 0, 2, QStringLiteral("Nome")));
             d.addElement(detail,
                          newElement(DesignTool::DataField, 75, 2, QStringLiteral("Multa")));
             // Both fields move by (5,-2): Nome goes from (0,2) to (5,0) and Multa from (75,2) to
             // (80,0), which matches builtByHand.
             d.moveElements({{detail, 0}, {detail, 1}}, 5, -2);
             d.setElementField({detail, 0}, elementField("width"), 60.0);
             d.setElementField({detail, 1}, elementField("width"), 30.0);
             d.setElementField({detail, 1}, elementField("format"), QStringLiteral("0.00"));
         }},
    };
}

TEST(DesignDocumentTest, DesignedReportSavesReloadsAndPrintsAsTheOneBuiltByHand) {
    DesignDocument document;
    for (const Step& step : designSteps())
        step.apply(document);
    const Report expected = builtByHand();
    EXPECT_EQ(document.report(), expected);
    // Any applied step marks the document modified.
    EXPECT_TRUE(document.isModified());

    const Report reloaded = reportFromJson(reportToJson(document.report()));
    EXPECT_EQ(reloaded, expected);

    QTemporaryDir dir;
    const QStringList designed = pdfText(reloaded, dir.filePath(QStringLiteral("designed.pdf")));
    EXPECT_EQ(designed, pdfText(expected, dir.filePath(QStringLiteral("by_hand.pdf"))));
    ASSERT_EQ(designed.size(), 1);
    // "4,00" shows CAIO's 4.0 printed through the 0.00 format with a comma separator.
    for (const char* text : {"ATRASOS POR TURMA", "6A", "BIA", "7B", "CAIO", "4,00"})
        EXPECT_TRUE(designed[0].contains(QString::fromUtf8(text))) << text;
}

TEST(DesignDocumentTest, EveryStepUndoesAndRedoes) {
    DesignDocument document;
    // states[0] is the empty document and states[i] is the report after step i.
    QList<Report> states = {document.report()};
    for (const Step& step : designSteps()) {
        step.apply(document);
        states << document.report();
    }
    QUndoStack& undo = document.undoStack();
    for (qsizetype i = states.size() - 1; i > 0; --i) {
        // A step may push several commands: undo until the state before it shows.
        while (document.report() != states[i - 1] && undo.canUndo())
            undo.undo();
        EXPECT_EQ(document.report(), states[i - 1]) << designSteps()[i - 1].what;
    }
    // Undoing everything returns to the clean state, so the document no longer counts as modified.
    EXPECT_FALSE(document.isModified());
    while (undo.canRedo())
        undo.redo();
    EXPECT_EQ(document.report(), builtByHand());
}

TEST(DesignDocumentTest, ChangesThatChangeNothingPushNoCommand) {
    DesignDocument document(builtByHand());
    // Each call is a no-op: the height is already 6, the move is zero, there is no element 5, and
    // 9 is no valid align choice.
    document.setBandHeight(detail, 6);
    document.moveElements({{detail, 0}}, 0, 0);
    document.setElementField({detail, 5}, elementField("width"), 10.0); // no such element
    document.setElementField({detail, 0}, elementField("align"), 9);    // no such choice
    EXPECT_EQ(document.undoStack().count(), 0);
    EXPECT_FALSE(document.isModified());
}

TEST(DesignDocumentTest, NudgesOfTheSameSelectionUndoAsOneAndStayInsideTheBand) {
    DesignDocument document(builtByHand());
    const QList<ElementRef> both = {{detail, 0}, {detail, 1}};
    // With the last argument true, repeated moves of the same selection merge into one command.
    // The four steps of (-2, 0.5) total (-8, 2), and x is clamped at the band's left edge.
    for (int i = 0; i < 4; ++i)
        document.moveElements(both, -2, 0.5, true);
    EXPECT_EQ(document.undoStack().count(), 1);
    EXPECT_DOUBLE_EQ(document.element({detail, 0})->x, 0);  // 5 - 8, held at the edge
    EXPECT_DOUBLE_EQ(document.element({detail, 1})->x, 72); // 80 - 8
    EXPECT_DOUBLE_EQ(document.element({detail, 1})->y, 2);
    document.moveElements({{detail, 1}}, 1, 0, true); // another selection: a step of its own
    EXPECT_EQ(document.undoStack().count(), 2);
    // Two undos take back the separate move and then all four merged nudges.
    document.undoStack().undo();
    document.undoStack().undo();
    EXPECT_EQ(document.report(), builtByHand());
}

TEST(DesignDocumentTest, RemovingSeveralElementsRemovesExactlyThose) {
    Report r;
    r.detail.height = 10;
    for (const char* text : {"A", "B", "C", "D"})
        r.detail.elements << label(QString::fromLatin1(text), 0, 0, 10);
    DesignDocument document(r);
    // The indices refer to positions before removal, and the duplicate 1 removes B only once, so A
    // and C remain.
    document.removeElements({{detail, 1}, {detail, 3}, {detail, 1}});
    ASSERT_EQ(document.report().detail.elements.size(), 2);
    EXPECT_EQ(document.report().detail.elements[0].text, QStringLiteral("A"));
    EXPECT_EQ(document.report().detail.elements[1].text, QStringLiteral("C"));
}

TEST(DesignDocumentTest, RemovingAGroupTakesItsBandsAlong) {
    DesignDocument document(builtByHand());
    document.removeGroup(0);
    EXPECT_TRUE(document.report().groups.isEmpty());
    // The group's header band goes with it, so looking it up yields nullptr. Undo restores the
    // group with its header and field.
    EXPECT_EQ(document.band(BandRef::groupHeader(0)), nullptr);
    document.undoStack().undo();
    EXPECT_EQ(document.report(), builtByHand());
}

TEST(DesignGeometryTest, SnapsToTheNearestGridLineOnlyWhenSnapping) {
    struct Case {
        double step;
        bool snap;
        double in;
        double out;
    } cases[] = {
        {2.5, true, 3.7, 2.5},  {2.5, true, 3.76, 5.0},   {2.5, true, -1.3, -2.5},
        {1.0, true, 7.49, 7.0}, {0.25, true, 1.13, 1.25}, {2.5, false, 3.7, 3.7},
        {0, true, 3.7, 3.7},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(snapToGrid(c.in, GridSettings{c.step, c.snap, true}), c.out)
            << c.step << " " << c.in;
}

TEST(DesignGeometryTest, AlignsToTheFirstElement) {
    const QList<QRectF> rects = {{10, 5, 40, 6}, {22, 9, 20, 4}};
    struct Case {
        Alignment alignment;
        QRectF second;
    } cases[] = {
        {Alignment::Left, {10, 9, 20, 4}},      {Alignment::Right, {30, 9, 20, 4}},
        {Alignment::Top, {22, 5, 20, 4}},       {Alignment::Bottom, {22, 7, 20, 4}},
        {Alignment::CentreX, {20, 9, 20, 4}},   {Alignment::CentreY, {22, 6, 20, 4}},
        {Alignment::SameWidth, {22, 9, 40, 4}}, {Alignment::SameHeight, {22, 9, 20, 6}},
    };
    for (const Case& c : cases) {
        const QList<QRectF> result = aligned(rects, c.alignment);
        EXPECT_EQ(result[0], rects[0]) << int(c.alignment);
        EXPECT_EQ(result[1], c.second) << int(c.alignment);
    }
}

TEST(DesignGeometryTest, AlignmentAcrossTheDocumentIsOneStep) {
    DesignDocument document(builtByHand());
    // The first listed element is the reference, so Multa stays and Nome moves.
    document.align({{detail, 1}, {detail, 0}}, Alignment::Right);
    EXPECT_DOUBLE_EQ(document.element({detail, 0})->x, 50); // right edge at 110, like Multa
    EXPECT_DOUBLE_EQ(document.element({detail, 1})->x, 80);
    // Aligning a single element pushes nothing, so the count stays at 1.
    document.align({{detail, 1}}, Alignment::Left); // alone: nothing to line up with
    EXPECT_EQ(document.undoStack().count(), 1);
}

TEST(DesignElementsTest, TheDesignerShowsWhereContentComesFrom) {
    struct Case {
        DesignTool tool;
        QString text;
        ElementKind drawnAs;
        QString content;
    } cases[] = {
        {DesignTool::Text, QStringLiteral("Aluno"), ElementKind::Text, QStringLiteral("Aluno")},
        {DesignTool::DataField, QStringLiteral("Nome"), ElementKind::Text,
         QStringLiteral("[Nome]")},
        {DesignTool::Expression, QStringLiteral("[Page] + 1"), ElementKind::Text,
         QStringLiteral("[Page] + 1")},
        {DesignTool::QrCode, QStringLiteral("abc"), ElementKind::QrCode, QStringLiteral("abc")},
        {DesignTool::Barcode, QStringLiteral("123"), ElementKind::Barcode, QStringLiteral("123")},
        {DesignTool::SubReport, QStringLiteral("itens"), ElementKind::Text,
         QStringLiteral("Sub-relatório: itens")},
    };
    for (const Case& c : cases) {
        Element e = newElement(c.tool, 1, 2);
        e.text = c.text;
        const PlacedElement placed = designPlacement(e);
        EXPECT_EQ(placed.element.kind, c.drawnAs) << toolCaption(c.tool).toStdString();
        EXPECT_EQ(placed.content, c.content) << toolCaption(c.tool).toStdString();
        // The placement rectangle starts at the origin, not at the element's position (1,2).
        EXPECT_EQ(placed.rect.topLeft(), QPointF(0, 0));
    }
    // Brackets are no Code 39 characters: the field's name shows instead of bars that cannot be.
    Element code39 = newElement(DesignTool::Barcode, 0, 0);
    code39.barcode = BarcodeType::Code39;
    code39.source = TextSource::Field;
    code39.text = QStringLiteral("CodigoTombo");
    // A field-sourced Code 39 barcode is drawn as text, with the field name in brackets.
    EXPECT_EQ(designPlacement(code39).element.kind, ElementKind::Text);
    EXPECT_EQ(designPlacement(code39).content, QStringLiteral("[CodigoTombo]"));
}

} // namespace
