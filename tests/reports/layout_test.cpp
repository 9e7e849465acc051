/*
 * Checks the report layout engine by building small reports in code, laying them out with
 * layoutReport and comparing where placed elements land, in millimetres, with positions worked out
 * by hand. The cases cover text that stretches its band, detail bands flowing through several
 * columns, hidden bands and elements, variables and calculated fields, rich text line spacing,
 * sub-reports that read other data sources, and bands taller than a page. Single items are located
 * by their printed text through find, and page.texts() gives whole-page comparisons.
 */
#include "reports/engine/layout.h"
#include "reports/engine/report_error.h"
#include "reports/engine/text_block.h"
#include "reports/report_builders.h"

#include <gtest/gtest.h>

using namespace nuvo::report;
using nuvo::test::expression;
using nuvo::test::field;
using nuvo::test::label;
using nuvo::test::total;

namespace {

// Locale passed to layoutReport in the first test; the other tests lay out with default options.
const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);

// Builds a main data set named DBDADOS with rows n = 1..count, where texto holds "nota n" on odd
// rows and a null value on even ones, so numbered(4) carries notes only on rows 1 and 3.
DataSet numbered(int count) {
    QList<QVariantMap> rows;
    for (int n = 1; n <= count; ++n)
        rows << QVariantMap{
            {"n", n}, {"texto", n % 2 ? QVariant(QStringLiteral("nota %1").arg(n)) : QVariant()}};
    return DataSet::fromRows("DBDADOS", rows);
}

// Returns the first placed item whose content equals the text exactly, or nullptr when none does;
// with duplicate texts only the earliest in page.items is found.
const PlacedElement* find(const LaidOutPage& page, const QString& content) {
    for (const PlacedElement& item : page.items)
        if (item.content == content)
            return &item;
    return nullptr;
}

} // namespace

TEST(ReportLayout, StretchingTextPushesWhatLiesBelowAndGrowsTheBand) {
    // Forty words in a 30 mm wide, word-wrapping memo run over many lines, so the memo outgrows
    // its designed 5 mm height.
    const QString longText = QString("palavra ").repeated(40).trimmed();
    Report r;
    r.page.margins = {10, 10, 10, 10};
    r.detail.height = 10;
    Element memo = label(longText, 0, 0, 30, 5);
    memo.wordWrap = true;
    memo.stretch = true;
    Element frame;
    frame.kind = ElementKind::Rectangle;
    frame.width = 80;
    frame.height = 10;
    frame.toBandBottom = true;
    // The frame is added first, so it is page.items[0] in the checks below; being tied to the
    // band's bottom, its height follows the band rather than its own 10 mm.
    r.detail.elements << frame << memo << label("abaixo", 0, 6, 30, 4)
                      << label("ao lado", 40, 0, 30, 4);
    r.summary.height = 5;
    r.summary.elements << label("fim", 0, 0, 30);

    const LaidOutReport laid = layoutReport(r, ReportData(), {QDateTime(), brazil});
    ASSERT_EQ(laid.pages.size(), 1);
    const LaidOutPage& page = laid.pages[0];
    // grow is how far the memo exceeds its designed 5 mm; requiring more than 10 makes the memo
    // overrun the band's own 10 mm, so every shift checked below comes from the stretch.
    const double grow = textHeight(memo, longText, 30) - 5;
    ASSERT_GT(grow, 10);

    // With the 10 mm top margin the memo keeps top 10 and becomes 5 + grow tall; "abaixo" lies
    // under the memo (y 6) and moves down by grow, while "ao lado" sits beside it at x 40 and
    // stays at 10; the band grows to 10 + grow and the summary follows at 10 + 10 + grow.
    EXPECT_NEAR(find(page, longText)->rect.height(), 5 + grow, 1e-6);
    EXPECT_NEAR(find(page, "abaixo")->rect.top(), 10 + 6 + grow, 1e-6);
    EXPECT_NEAR(find(page, "ao lado")->rect.top(), 10, 1e-6);
    EXPECT_NEAR(page.items[0].rect.height(), 10 + grow, 1e-6); // the frame reaches the bottom
    EXPECT_NEAR(find(page, "fim")->rect.top(), 10 + 10 + grow, 1e-6);
}

TEST(ReportLayout, DetailBandsFillColumnsAcrossOrDown) {
    Report r;
    r.page.paperWidth = 100;
    r.page.paperHeight = 100;
    // The expected positions show a left margin of 5 and a top margin of 10: the body is 90 mm
    // wide and 80 mm tall, so three 28 mm columns sit 28 + 3 = 31 mm apart.
    r.page.margins = {10, 10, 5, 5};
    r.page.columns = 3;
    r.page.columnSpacing = 3; // columns 28 mm wide
    r.detail.height = 20;     // four to a column
    r.detail.elements << field("n", 0, 0, 20);

    // Across then down: row i goes to column i % 3 and line i / 3, so row 5 (i = 4) lands at left
    // 5 + 31 = 36, top 10 + 20 = 30; seven rows fill three lines on one page.
    r.page.columnOrder = ColumnOrder::AcrossThenDown;
    LaidOutReport laid = layoutReport(r, ReportData(numbered(7)), {});
    ASSERT_EQ(laid.pages.size(), 1);
    for (int i = 0; i < 7; ++i) {
        const QRectF rect = find(laid.pages[0], QString::number(i + 1))->rect;
        EXPECT_NEAR(rect.left(), 5 + (i % 3) * 31, 1e-6) << i;
        EXPECT_NEAR(rect.top(), 10 + (i / 3) * 20, 1e-6) << i;
    }

    // Down then across: row i goes to column i / 4 and line i % 4, so a page holds 3 × 4 = 12
    // rows; row 8 (i = 7) lands at left 36, top 10 + 60 = 70, and rows 13 and 14 move to the
    // second page.
    r.page.columnOrder = ColumnOrder::DownThenAcross;
    laid = layoutReport(r, ReportData(numbered(14)), {});
    ASSERT_EQ(laid.pages.size(), 2);
    for (int i = 0; i < 12; ++i) {
        const QRectF rect = find(laid.pages[0], QString::number(i + 1))->rect;
        EXPECT_NEAR(rect.left(), 5 + (i / 4) * 31, 1e-6) << i;
        EXPECT_NEAR(rect.top(), 10 + (i % 4) * 20, 1e-6) << i;
    }
    EXPECT_EQ(laid.pages[1].texts(), QStringList({"13", "14"}));
}

TEST(ReportLayout, BandsAndElementsHiddenByFlagOrCondition) {
    Report r;
    r.detail.height = 5;
    // The band condition drops row 3's whole band, number and note alike.
    r.detail.visibleWhen = "n <> 3";
    Element note = field("texto", 20, 0, 40);
    // Only odd rows carry a note, so with row 3 hidden the note prints for row 1 alone.
    note.visibleWhen = "not IsEmpty(texto)";
    note.wordWrap = true;
    note.stretch = true;
    r.detail.elements << field("n", 0, 0, 10) << note;
    r.summary.height = 5;
    r.summary.elements << total(Aggregate::Count, {}, {}, "0", 0, 0, 10);

    LaidOutReport laid = layoutReport(r, ReportData(numbered(4)), {});
    // Row 3 is hidden but still counted.
    EXPECT_EQ(laid.pages[0].texts(), QStringList({"1", "nota 1", "2", "4", "4"}));

    // Turning the band's flag off drops the summary whatever its contents, leaving only the detail
    // texts.
    r.summary.visible = false;
    laid = layoutReport(r, ReportData(numbered(4)), {});
    EXPECT_EQ(laid.pages[0].texts(), QStringList({"1", "nota 1", "2", "4"}));
}

TEST(ReportLayout, VariablesCalculatedFieldsAndReportsWithoutRows) {
    Report r;
    r.title.height = 5;
    // In the title band [Line] reads as 1, and Cabecalho comes from the variable set on the data
    // below.
    r.title.elements << expression("[Cabecalho] + ' - ' + [Line]", 0, 0, 100);
    r.detail.height = 5;
    r.detail.elements << expression("Dobro", 0, 0, 100);
    r.summary.height = 5;
    r.summary.elements << total(Aggregate::Sum, "Dobro", {}, "0", 0, 0, 20);

    ReportData data(numbered(3));
    data.setVariable("Cabecalho", "RELATÓRIO");
    // The lambda reads the column as "N" while the data names it "n"; the expected 2, 4, 6 show
    // the lookup ignores case. The summary sums them: 2 + 4 + 6 = 12.
    data.addCalculatedField("Dobro", [](const DataRow& row) { return row.value("N").toInt() * 2; });
    EXPECT_EQ(layoutReport(r, data, {}).pages[0].texts(),
              QStringList({"RELATÓRIO - 1", "2", "4", "6", "12"}));

    // No main data: the detail band prints once, reading what other sources hold.
    Report once;
    once.detail.height = 5;
    // The field names its source before the dot, so it reads DBBiblioteca's only row even though
    // no main data set is given.
    once.detail.elements << field("DBBiblioteca.EmpresaNome", 0, 0, 100);
    ReportData profile;
    profile.addSource(DataSet::fromRows("DBBiblioteca", {{{"EmpresaNome", "ESCOLA"}}}));
    EXPECT_EQ(layoutReport(once, profile, {}).pages[0].texts(), QStringList({"ESCOLA"}));

    // Main data without rows: no detail, the summary still prints.
    data.setMain(DataSet("DBDADOS", {"n"}, {}));
    EXPECT_EQ(layoutReport(r, data, {}).pages[0].texts(), QStringList({"RELATÓRIO - 1", "0"}));
}

TEST(ReportLayout, RichTextFromTheCodeGrowsWithItsParagraphs) {
    Report r;
    r.detail.height = 6;
    Element reference;
    reference.kind = ElementKind::RichText;
    // With a field source, the element's text names the calculated field to read, so each row's
    // HTML comes from the lambda below.
    reference.source = TextSource::Field;
    reference.text = "Referencia";
    reference.x = 10;
    reference.width = 60;
    reference.height = 5;
    reference.stretch = true;
    r.detail.elements << reference;

    ReportData data(numbered(2));
    data.addCalculatedField("Referencia", [](const DataRow& row) {
        const QString paragraph = QStringLiteral(
            "<p style=\"margin-left: 20pt; text-indent: -20pt; line-height: 150%\">"
            "SILVA, João. <b>Memórias %1.</b> Traduzido por Pedro Lima. 2. ed. São Paulo: "
            "Ática, 2005.</p>");
        return paragraph.arg(row.value("n").toInt());
    });
    const LaidOutReport laid = layoutReport(r, data, {});
    const QList<PlacedElement>& items = laid.pages[0].items;
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0].content.contains("<b>Memórias 1.</b>"));
    // The band is 6 mm for a 5 mm element, and the 1 mm left under the element survives its
    // stretching: the second row begins 1 mm below the first row's bottom.
    EXPECT_NEAR(items[1].rect.top(), items[0].rect.bottom() + 1, 1e-6);

    // One and a half line spacing, as the paragraph asks.
    const QString single = QStringLiteral("<p>%1</p>").arg(QString("palavra ").repeated(30));
    const QString spaced = QStringLiteral("<p style=\"line-height: 150%\">%1</p>")
                               .arg(QString("palavra ").repeated(30));
    // Both paragraphs hold the same words at the same width and differ only in line-height, so the
    // height ratio isolates the line spacing.
    const double ratio = textHeight(reference, spaced, 60) / textHeight(reference, single, 60);
    // The lower bound makes sure the plain paragraph spans several lines, so the ratio reflects
    // spacing between lines rather than a single line.
    EXPECT_GT(textHeight(reference, single, 60), 3 * 2.8);
    EXPECT_NEAR(ratio, 1.5, 0.1);
}

TEST(ReportLayout, SubReportsPrintOtherSourcesSideBySideAndPushWhatFollows) {
    // Builds a sub-report of 4 mm rows: a caption header, one row per record with its key and its
    // amount formatted "#,0", and a summary with the summed amount.
    auto table = [](const QString& caption, const QString& key, const QString& amount) {
        Report t;
        t.columnHeader.height = 4;
        t.columnHeader.elements << label(caption, 0, 0, 40, 4);
        t.detail.height = 4;
        t.detail.elements << field(key, 0, 0, 60, {}, 4) << field(amount, 60, 0, 20, "#,0", 4);
        t.summary.height = 4;
        t.summary.elements << label("TOTAL:", 0, 0, 60, 4)
                           << total(Aggregate::Sum, amount, {}, "#,0", 60, 0, 20);
        // Gives the summary total the same 4 mm height as the other rows.
        t.summary.elements.last().height = 4;
        return t;
    };
    Element areas;
    areas.kind = ElementKind::SubReport;
    // The element's text names the data source the sub-report runs over: "Areas" here, "Locais"
    // for the copy below.
    areas.text = "Areas";
    areas.subreport = NestedReport(table("ÁREA", "Descricao", "titulos"));
    areas.x = 0;
    areas.y = 5;
    areas.width = 90;
    areas.height = 10;
    // The copy keeps y, width and height and changes only its source, table and x, so both frames
    // start at the same height side by side.
    Element places = areas;
    places.text = "Locais";
    places.subreport = NestedReport(table("LOCALIZAÇÃO", "descricao", "quantidade"));
    places.x = 95;

    Report r;
    r.page.margins = {10, 10, 10, 10};
    r.detail.height = 20;
    r.detail.elements << label("ESTATÍSTICA", 0, 0, 100, 4) << areas << places
                      << label("abaixo", 0, 16, 40, 4);

    ReportData data;
    QList<QVariantMap> areaRows, placeRows;
    for (int i = 1; i <= 3; ++i)
        areaRows << QVariantMap{{"Descricao", QString("Área %1").arg(i)}, {"titulos", i * 1000}};
    for (int i = 1; i <= 5; ++i)
        placeRows << QVariantMap{{"descricao", QString("Estante %1").arg(i)}, {"quantidade", i}};
    data.addSource(DataSet::fromRows("Areas", areaRows));
    data.addSource(DataSet::fromRows("Locais", placeRows));

    const LaidOutReport laid = layoutReport(r, data, {});
    ASSERT_EQ(laid.pages.size(), 1);
    const LaidOutPage& page = laid.pages[0];
    EXPECT_EQ(
        page.texts(),
        QStringList({"ESTATÍSTICA", "ÁREA",      "Área 1", "1.000",     "Área 2",      "2.000",
                     "Área 3",      "3.000",     "TOTAL:", "6.000",     "LOCALIZAÇÃO", "Estante 1",
                     "1",           "Estante 2", "2",      "Estante 3", "3",           "Estante 4",
                     "4",           "Estante 5", "5",      "TOTAL:",    "15",          "abaixo"}));
    // Each table starts at its frame's corner, one row of 4 mm after another.
    EXPECT_EQ(find(page, "ÁREA")->rect.topLeft(), QPointF(10, 15));
    // Areas prints a header, 3 rows and a total (5 rows, 20 mm) and Locais 7 rows (28 mm); Estante
    // 1 is Locais' second row at top 10 + 5 + 4 = 19, left 10 + 95 = 105, and its total 1 + … + 5
    // = 15 sits on the seventh row at 15 + 6 × 4 = 39, x 10 + 95 + 60 = 165.
    EXPECT_EQ(find(page, "Estante 1")->rect.topLeft(), QPointF(105, 19));
    EXPECT_EQ(find(page, "15")->rect.topLeft(), QPointF(165, 39));
    // The taller table (28 mm in a 10 mm frame) pushes the label below down by 18 mm.
    EXPECT_NEAR(find(page, "abaixo")->rect.top(), 10 + 16 + 18, 1e-6);

    // A sub-report whose source is not among the data's sources makes layoutReport throw
    // ReportError.
    places.text = "Inexistente";
    r.detail.elements[2] = places;
    EXPECT_THROW(layoutReport(r, data, {}), ReportError);
}

// A band taller than the room left on a page carries on over the next pages, under their
// headers and above their footers, cut between rows and never through a text.
TEST(ReportLayout, BandsTallerThanThePageCarryOnOverTheNextPages) {
    Report rows;
    rows.detail.height = 4;
    Element cell;
    cell.kind = ElementKind::Rectangle;
    cell.width = 60;
    cell.height = 4;
    // Each sub-report row is a 60 × 4 mm cell with its text 0.5 mm down inside it, so a row cut
    // across pages would show as a cell shorter than 4 mm.
    rows.detail.elements << cell << field("linha", 1, 0.5, 50, {}, 3);
    const auto table = [&](const QString& source, double y) {
        Element e;
        e.kind = ElementKind::SubReport;
        e.text = source;
        e.subreport = NestedReport(rows);
        e.y = y;
        e.width = 60;
        e.height = 4;
        return e;
    };

    Report r;
    r.page.paperWidth = 100;
    r.page.paperHeight = 100;
    r.page.margins = {10, 10, 10, 10};
    // The body runs from 15 (10 mm margin plus 5 mm header) to 85 (100 − 10 − 5), the bounds every
    // body item is checked against.
    r.pageHeader.height = 5;
    r.pageHeader.elements << label("CABEÇALHO", 0, 0, 60, 4);
    r.pageFooter.height = 5;
    r.pageFooter.elements << expression("'Página ' + [Page]", 0, 1, 60, 4);
    r.title.height = 14;
    // The title's sub-report starts 5 mm into the band, and its 40 rows of 4 mm make the band far
    // taller than the 70 mm body.
    r.title.elements << label("TÍTULO", 0, 0, 60, 4) << table("Titulo", 5)
                     << label("depois do título", 0, 10, 60, 4);
    r.detail.height = 5;
    r.detail.elements << field("n", 0, 0, 20);
    r.summary.height = 9;
    r.summary.elements << table("Resumo", 0) << label("fim", 0, 5, 60, 4);

    ReportData data(numbered(3));
    QList<QVariantMap> titleRows, summaryRows;
    for (int n = 1; n <= 40; ++n)
        titleRows << QVariantMap{{"linha", QString("título %1").arg(n)}};
    for (int n = 1; n <= 30; ++n)
        summaryRows << QVariantMap{{"linha", QString("resumo %1").arg(n)}};
    data.addSource(DataSet::fromRows("Titulo", titleRows));
    data.addSource(DataSet::fromRows("Resumo", summaryRows));

    const LaidOutReport laid = layoutReport(r, data, {});
    // 40 + 30 rows of 4 mm and the rest, 70 mm of body a page.
    ASSERT_GE(laid.pages.size(), 5);
    // Every page must carry the header and the footer with its own number; every other item must
    // lie between 15 and 85, and Text items are gathered in print order to show nothing is lost or
    // printed twice across pages.
    QStringList printed;
    for (int p = 0; p < laid.pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const LaidOutPage& page = laid.pages[p];
        EXPECT_TRUE(find(page, "CABEÇALHO"));
        EXPECT_TRUE(find(page, QString("Página %1").arg(p + 1)));
        for (const PlacedElement& item : page.items) {
            if (item.content == "CABEÇALHO" || item.content.startsWith("Página"))
                continue;
            EXPECT_GE(item.rect.top(), 15 - 1e-6) << item.content.toStdString();
            EXPECT_LE(item.rect.bottom(), 85 + 1e-6) << item.content.toStdString();
            if (item.element.kind == ElementKind::Rectangle)
                EXPECT_NEAR(item.rect.height(), 4, 1e-6); // cut between rows, not through them
            else if (item.element.kind == ElementKind::Text)
                printed << item.content;
        }
    }
    QStringList expected{"TÍTULO"};
    for (int n = 1; n <= 40; ++n)
        expected << QString("título %1").arg(n);
    expected << "depois do título"
             << "1"
             << "2"
             << "3";
    for (int n = 1; n <= 30; ++n)
        expected << QString("resumo %1").arg(n);
    expected << "fim";
    EXPECT_EQ(printed, expected);
    // The title fills the first page down to its last whole row.
    ASSERT_TRUE(find(laid.pages[0], "título 16"));
    // Row 16 is index 15 in a table starting at 15 + 5 = 20: its text sits at 20 + 60 + 0.5 = 80.5
    // and its cell ends at 84; row 17 would end at 88, past 85, so it opens page 2 at 15 + 0.5.
    EXPECT_NEAR(find(laid.pages[0], "título 16")->rect.top(), 15 + 5 + 15 * 4 + 0.5, 1e-6);
    ASSERT_TRUE(find(laid.pages[1], "título 17"));
    EXPECT_NEAR(find(laid.pages[1], "título 17")->rect.top(), 15 + 0.5, 1e-6);
}
