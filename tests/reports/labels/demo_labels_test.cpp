/*
 * Checks that a freshly filled demo library lists the built-in label models by name and in their
 * own order. It then lays the first of them out over accession numbers 1 to 30 on a LabelSheet and
 * compares the barcode texts on the first page with what scannedBarcodes decodes from the rendered
 * PDF. Both lists are sorted first, so placement on the page does not matter.
 */
#include "demo/demo_library.h"
#include "reports/engine/report_json.h"
#include "reports/labels/built_in_label_models.h"
#include "reports/labels/label_fixture.h"
#include "reports/labels/label_models.h"
#include "reports/labels/label_sheet.h"

namespace nuvo::test {
namespace {

using DemoLabelsTest = SessionTest;

// A newcomer's first sheet: the demo library's own model over its first copies, every barcode
// read back by a scanner.
TEST_F(DemoLabelsTest, TheDemoLibrarysModelPrintsSpineLabelsWhoseBarcodesScan) {
    fillDemoLibrary(session().BASE, QDate(2026, 3, 16));

    LabelModels models(session().BASE);
    QStringList expectedNames;
    for (const BuiltInLabelModel& model : builtInLabelModels())
        expectedNames << model.name;
    EXPECT_EQ(models.names(), expectedNames);

    // Models are stored as JSON in their Template column, so the text is parsed back into a report
    // before layout.
    const report::Report model = report::reportFromJson(models.find(expectedNames.at(0))->Template);
    LabelSheet sheet(session());
    sheet.prepare();
    const report::LaidOutReport laidOut = sheet.layOut(model, LabelSelection::range(1, 30));

    QStringList printed;
    for (const report::PlacedElement& item : laidOut.pages.value(0).items)
        if (item.element.kind == report::ElementKind::Barcode)
            printed << item.content;
    // Requiring at least 20 barcodes keeps an empty page from passing, since two empty lists would
    // compare equal.
    ASSERT_GE(printed.size(), 20);
    QStringList codes = scannedBarcodes(laidOut, m_dir.path());
    codes.sort();
    printed.sort();
    EXPECT_EQ(codes, printed);
}

} // namespace
} // namespace nuvo::test
