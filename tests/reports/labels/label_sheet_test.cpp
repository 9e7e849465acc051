/*
 * Tests LabelSheet, which lays a label model out over the selected LabelTest copies into pages of
 * placed elements. The sheet helper builds a fresh LabelSheet for each call and runs prepare
 * before layOut. The tests cover scanning the barcodes of every built-in model, where labels land
 * on the grid, and the printer offset kept in the session ini, including offsets that cannot be
 * read or are out of range.
 */
#include "reports/labels/label_sheet.h"

#include "reports/engine/output.h"
#include "reports/labels/built_in_label_models.h"
#include "reports/labels/label_fixture.h"
#include "support/pdf_reader.h"

namespace nuvo::test {
namespace {

class LabelSheetTest : public LabelTest {
protected:
    report::LaidOutReport sheet(const report::Report& model, const LabelSelection& selection) {
        LabelSheet labels(session());
        labels.prepare();
        return labels.layOut(model, selection);
    }
};

TEST_F(LabelSheetTest, EveryBarcodeOfEachBuiltInSheetScansBackToItsAccessionNumber) {
    for (const BuiltInLabelModel& model : builtInLabelModels()) {
        SCOPED_TRACE(model.name.toStdString());
        const report::LaidOutReport laidOut =
            sheet(model.report, {{{10, 12}, {100000, 100000}}, 2});
        QStringList codes = scannedBarcodes(laidOut, m_dir.path());
        codes.sort();
        // The codes are sorted as strings, so 100000 comes before 11.
        EXPECT_EQ(codes, (QStringList{"10", "100000", "11", "12"}));
    }
}

TEST_F(LabelSheetTest, LabelsFillTheSheetAcrossAfterTheBlankOnesWithTheCallNumberInLines) {
    const BuiltInLabelModel model = builtInLabelModels().at(0);
    const report::LaidOutReport laidOut = sheet(model.report, {{{10, 12}}, 2});
    ASSERT_EQ(laidOut.pages.size(), 1);

    // Where each barcode printed: the third position of the first row, then the next row.
    QList<QPointF> codes;
    // Only barcodes with content count, so the two skipped positions leave the three copies.
    for (const report::PlacedElement& item : laidOut.pages.at(0).items)
        if (item.element.kind == report::ElementKind::Barcode && !item.content.isEmpty())
            codes << item.rect.topLeft();
    ASSERT_EQ(codes.size(), 3);
    const report::PageSetup& page = model.report.page;
    // Copy 10 sits two pitches right of copy 11, which wrapped one detail height down to the start
    // of the next row, and copy 12 is one pitch right of copy 11.
    const double pitch = page.columnWidth + page.columnSpacing;
    EXPECT_NEAR(codes.at(0).x() - codes.at(1).x(), 2 * pitch, 0.01);
    EXPECT_NEAR(codes.at(1).y() - codes.at(0).y(), model.report.detail.height, 0.01);
    EXPECT_NEAR(codes.at(2).x() - codes.at(1).x(), pitch, 0.01);

    const QString pdf = tempPath(QStringLiteral("lombadas.pdf"));
    report::writePdf(laidOut, pdf);
    // The call number 869.0(81) A848m v.1 prints in parts on separate lines, so each part and the
    // title are searched for on their own.
    const QString text = pdfPages(pdf).join(QLatin1Char('\n'));
    for (const char* line : {"869.0(81)", "A848m", "v.1", "v. 2", "MEMÓRIAS PÓSTUMAS"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
}

TEST_F(LabelSheetTest, TheWorkstationsOffsetMovesEveryElementOfEverySheet) {
    const report::Report model = builtInLabelModels().at(1).report;
    // Seventy skipped positions push the four copies past the first sheet.
    const LabelSelection selection{{{10, 12}, {100000, 100000}}, 70}; // two sheets
    const report::LaidOutReport plain = sheet(model, selection);
    ASSERT_EQ(plain.pages.size(), 2);

    const LabelCalibration offset{2.5, -1.5};
    // The offset goes into the session ini. The next sheet call builds a new LabelSheet, which
    // reads it.
    offset.write(session().ini);
    EXPECT_EQ(LabelCalibration::read(session().ini), offset);
    const report::LaidOutReport moved = sheet(model, selection);

    ASSERT_EQ(moved.pages.size(), plain.pages.size());
    for (int p = 0; p < plain.pages.size(); ++p) {
        const auto& before = plain.pages.at(p).items;
        const auto& after = moved.pages.at(p).items;
        ASSERT_EQ(after.size(), before.size());
        // Elements are compared in order: content and size stay the same, and the position shifts
        // by exactly the offset on every page.
        for (int i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after.at(i).content, before.at(i).content);
            EXPECT_NEAR(after.at(i).rect.x() - before.at(i).rect.x(), 2.5, 1e-9);
            EXPECT_NEAR(after.at(i).rect.y() - before.at(i).rect.y(), -1.5, 1e-9);
            EXPECT_EQ(after.at(i).rect.size(), before.at(i).rect.size());
        }
    }
}

TEST_F(LabelSheetTest, AnOffsetTheFileCannotMeanCountsAsNone) {
    const struct {
        const char* stored;
        double read;
    } cases[] = {{"1.5", 1.5}, {"-3", -3}, {"abc", 0}, {"nan", 0}, {"500", 20}, {"-500", -20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        session().setIniValue(QStringLiteral("etiquetas"), QStringLiteral("deslocamento_x_mm"),
                              QString::fromLatin1(c.stored));
        EXPECT_EQ(LabelCalibration::read(session().ini).x, c.read);
    }
}

} // namespace
} // namespace nuvo::test
