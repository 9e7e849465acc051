#include "reports/engine/layout.h"
#include "reports/engine/text_block.h"
#include "reports/report_builders.h"

#include <gtest/gtest.h>

using namespace nuvo::report;
using nuvo::test::expression;
using nuvo::test::field;
using nuvo::test::label;
using nuvo::test::total;

namespace {

const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);

DataSet numbered(int count) {
    QList<QVariantMap> rows;
    for (int n = 1; n <= count; ++n)
        rows << QVariantMap{{"n", n}, {"texto", n % 2 ? QVariant(QStringLiteral("nota %1").arg(n))
                                                      : QVariant()}};
    return DataSet::fromRows("DBDADOS", rows);
}

const PlacedElement* find(const LaidOutPage& page, const QString& content) {
    for (const PlacedElement& item : page.items)
        if (item.content == content)
            return &item;
    return nullptr;
}

} // namespace

TEST(ReportLayout, StretchingTextPushesWhatLiesBelowAndGrowsTheBand) {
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
    r.detail.elements << frame << memo << label("abaixo", 0, 6, 30, 4)
                      << label("ao lado", 40, 0, 30, 4);
    r.summary.height = 5;
    r.summary.elements << label("fim", 0, 0, 30);

    const LaidOutReport laid = layoutReport(r, ReportData(), {QDateTime(), brazil});
    ASSERT_EQ(laid.pages.size(), 1);
    const LaidOutPage& page = laid.pages[0];
    const double grow = textHeight(memo, longText, 30) - 5;
    ASSERT_GT(grow, 10);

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
    r.page.margins = {10, 10, 5, 5};
    r.page.columns = 3;
    r.page.columnSpacing = 3; // columns 28 mm wide
    r.detail.height = 20;     // four to a column
    r.detail.elements << field("n", 0, 0, 20);

    r.page.columnOrder = ColumnOrder::AcrossThenDown;
    LaidOutReport laid = layoutReport(r, ReportData(numbered(7)), {});
    ASSERT_EQ(laid.pages.size(), 1);
    for (int i = 0; i < 7; ++i) {
        const QRectF rect = find(laid.pages[0], QString::number(i + 1))->rect;
        EXPECT_NEAR(rect.left(), 5 + (i % 3) * 31, 1e-6) << i;
        EXPECT_NEAR(rect.top(), 10 + (i / 3) * 20, 1e-6) << i;
    }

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
    r.detail.visibleWhen = "n <> 3";
    Element note = field("texto", 20, 0, 40);
    note.visibleWhen = "not IsEmpty(texto)";
    note.wordWrap = true;
    note.stretch = true;
    r.detail.elements << field("n", 0, 0, 10) << note;
    r.summary.height = 5;
    r.summary.elements << total(Aggregate::Count, {}, {}, "0", 0, 0, 10);

    LaidOutReport laid = layoutReport(r, ReportData(numbered(4)), {});
    // Row 3 is hidden but still counted.
    EXPECT_EQ(laid.pages[0].texts(), QStringList({"1", "nota 1", "2", "4", "4"}));

    r.summary.visible = false;
    laid = layoutReport(r, ReportData(numbered(4)), {});
    EXPECT_EQ(laid.pages[0].texts(), QStringList({"1", "nota 1", "2", "4"}));
}

TEST(ReportLayout, VariablesCalculatedFieldsAndReportsWithoutRows) {
    Report r;
    r.title.height = 5;
    r.title.elements << expression("[Cabecalho] + ' - ' + [Line]", 0, 0, 100);
    r.detail.height = 5;
    r.detail.elements << expression("Dobro", 0, 0, 100);
    r.summary.height = 5;
    r.summary.elements << total(Aggregate::Sum, "Dobro", {}, "0", 0, 0, 20);

    ReportData data(numbered(3));
    data.setVariable("Cabecalho", "RELATÓRIO");
    data.addCalculatedField("Dobro", [](const DataRow& row) { return row.value("N").toInt() * 2; });
    EXPECT_EQ(layoutReport(r, data, {}).pages[0].texts(),
              QStringList({"RELATÓRIO - 1", "2", "4", "6", "12"}));

    // No main data: the detail band prints once, reading what other sources hold.
    Report once;
    once.detail.height = 5;
    once.detail.elements << field("DBBiblioteca.EmpresaNome", 0, 0, 100);
    ReportData profile;
    profile.addSource(DataSet::fromRows("DBBiblioteca", {{{"EmpresaNome", "ESCOLA"}}}));
    EXPECT_EQ(layoutReport(once, profile, {}).pages[0].texts(), QStringList({"ESCOLA"}));

    // Main data without rows: no detail, the summary still prints.
    data.setMain(DataSet("DBDADOS", {"n"}, {}));
    EXPECT_EQ(layoutReport(r, data, {}).pages[0].texts(), QStringList({"RELATÓRIO - 1", "0"}));
}
