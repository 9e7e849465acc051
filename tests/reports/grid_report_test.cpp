/*
 * Checks the grid printer. layoutGrid turns a table model and GridPrintOptions into pages,
 * writePdf renders them, and the PDF reader reads the text back. statementGrid fills 70 rows of
 * code, title, date and fine. statementOptions sets the title, the header, per-column caption and
 * format overrides, and a count column. pinned fixes the time and the Brazilian locale, so footers
 * and numbers print the same on every run. gridReport builds the report without laying it out, so
 * widths, captions and alignments can be checked directly.
 */
#include "reports/engine/grid_report.h"
#include "reports/engine/output.h"
#include "support/pdf_reader.h"

#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nuvo::report;

namespace {

// A patron statement's grid: code, title, due date and fine, 70 rows.
std::unique_ptr<QStandardItemModel> statementGrid() {
    auto model = std::make_unique<QStandardItemModel>(70, 4);
    model->setHorizontalHeaderLabels(
        {"CodigoTombo", "Titulo", "DataPrevistaDevolucao", "ValorMulta"});
    for (int row = 0; row < 70; ++row) {
        // Codes run from 1000 to 1069.
        model->setData(model->index(row, 0), 1000 + row);
        model->setData(model->index(row, 1), QStringLiteral("TÍTULO NÚMERO %1").arg(row + 1));
        model->setData(model->index(row, 2), QDate(2024, 3, 1).addDays(row));
        // The fine is row × 0.5. Row 69 gives 34.5, which prints as "34,50" under the pinned
        // locale and the ",0.00" format.
        model->setData(model->index(row, 3), row * 0.5);
    }
    return model;
}

GridPrintOptions statementOptions() {
    GridPrintOptions options;
    options.title = "EXTRATO USUÁRIO - 12 - ANA SOUZA";
    options.headerLeft = "ESCOLA MODELO - BIBLIOTECA CENTRAL";
    // Each entry gives the model column, a caption and a format, where empty keeps the model's
    // header and default format. Only the date column gets a new caption.
    options.columns = {{0, {}, {}}, {1, {}, {}}, {2, "Previsão", "dd/mm/yyyy"}, {3, {}, ",0.00"}};
    // Counts the rows of this column, so "Total: 70" appears on the last page.
    options.countColumn = 1;
    return options;
}

const LayoutOptions pinned{QDateTime(QDate(2024, 3, 5), QTime(10, 30)),
                           QLocale(QLocale::Portuguese, QLocale::Brazil)};

} // namespace

TEST(GridReport, PrintsTheGridLandscapeWithHeaderFooterAndPageCount) {
    const auto model = statementGrid();
    const LaidOutReport laid = layoutGrid(*model, statementOptions(), pinned);
    // Seventy rows do not fit on one landscape page.
    ASSERT_EQ(laid.pages.size(), 2);

    QTemporaryDir dir;
    const QString path = dir.filePath("grade.pdf");
    writePdf(laid, path);
    const QSizeF size = nuvo::test::pdfPageSizeMm(path);
    // The page is A4 landscape: 297 mm wide and 210 mm high.
    EXPECT_NEAR(size.width(), 297, 0.5);
    EXPECT_NEAR(size.height(), 210, 0.5);

    const QStringList pages = nuvo::test::pdfPages(path);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("EXTRATO USUÁRIO - 12 - ANA SOUZA"));
    EXPECT_FALSE(pages[1].contains("EXTRATO USUÁRIO"));
    // Header, title, captions, rows.
    EXPECT_LT(pages[0].indexOf("ESCOLA MODELO"), pages[0].indexOf("EXTRATO USUÁRIO"));
    EXPECT_LT(pages[0].indexOf("EXTRATO USUÁRIO"), pages[0].indexOf("CodigoTombo"));
    // The trailing space keeps "TÍTULO NÚMERO 10" and its like from matching the first row.
    EXPECT_LT(pages[0].indexOf("CodigoTombo"), pages[0].indexOf("TÍTULO NÚMERO 1 "));
    for (int p = 0; p < 2; ++p) {
        const QString& page = pages[p];
        EXPECT_TRUE(page.contains("ESCOLA MODELO - BIBLIOTECA CENTRAL")) << p;
        EXPECT_TRUE(
            page.contains(QRegularExpression("CodigoTombo\\s+Titulo\\s+Previsão\\s+ValorMulta")))
            << p;
        EXPECT_TRUE(page.contains("Nuvo")) << p;
        // The footer pairs the pinned time with "Página n de 2" on each page.
        EXPECT_TRUE(page.contains(
            QRegularExpression(QStringLiteral("05/03/2024 10:30\\s+Página %1 de 2").arg(p + 1))))
            << page.toStdString();
    }
    const QString all = pages.join("\n");
    EXPECT_TRUE(all.contains(QRegularExpression("1000\\s+TÍTULO NÚMERO 1\\s+01/03/2024\\s+0,00")));
    EXPECT_TRUE(
        all.contains(QRegularExpression("1069\\s+TÍTULO NÚMERO 70\\s+09/05/2024\\s+34,50")));
    EXPECT_TRUE(pages[1].contains("Total: 70"));
}

TEST(GridReport, ColumnsShareTheWholeWidthAndKeepTheGridsCaptions) {
    const auto model = statementGrid();
    GridPrintOptions options;
    const Report report = gridReport(*model, options);
    double width = 0;
    for (const Element& e : report.detail.elements)
        if (e.kind == ElementKind::Rectangle)
            width += e.width;
    // With default options the columns fill the page width minus two 12.7 mm margins: 297 − 25.4 =
    // 271.6 mm.
    EXPECT_NEAR(width, 297 - 2 * 12.7, 1e-6);
    EXPECT_EQ(report.page.orientation, Orientation::Landscape);

    QStringList captions;
    for (const Element& e : report.columnHeader.elements)
        if (e.kind == ElementKind::Text)
            captions << e.text;
    // Without overrides, the column header keeps the model's own captions.
    EXPECT_EQ(captions,
              QStringList({"CodigoTombo", "Titulo", "DataPrevistaDevolucao", "ValorMulta"}));
    // Numbers keep to the right, texts to the left.
    QList<HAlign> alignments;
    for (const Element& e : report.detail.elements)
        if (e.kind == ElementKind::Text)
            alignments << e.align;
    EXPECT_EQ(alignments,
              QList<HAlign>({HAlign::Right, HAlign::Left, HAlign::Left, HAlign::Right}));
}
