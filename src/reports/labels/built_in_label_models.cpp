#include "reports/labels/built_in_label_models.h"

namespace nuvo {

namespace {

using namespace report;

// One sheet of labels: the label's size, how many go across and down, and the gap between
// columns. Rows follow each other without a gap, as on the sheets; the margins centre the
// labels on the A4 sheet, and the workstation's calibration corrects what the printer shifts.
struct SheetGeometry {
    double labelWidth;
    double labelHeight;
    int columns;
    int rows;
    double columnGap;
};

constexpr double a4Width = 210;
constexpr double a4Height = 297;

PageSetup sheetPage(const SheetGeometry& sheet) {
    PageSetup page;
    page.paperWidth = a4Width;
    page.paperHeight = a4Height;
    const double across = sheet.columns * sheet.labelWidth + (sheet.columns - 1) * sheet.columnGap;
    const double down = sheet.rows * sheet.labelHeight;
    page.margins.left = page.margins.right = (a4Width - across) / 2;
    page.margins.top = page.margins.bottom = (a4Height - down) / 2;
    page.columns = sheet.columns;
    page.columnWidth = sheet.labelWidth;
    page.columnSpacing = sheet.columnGap;
    page.columnOrder = ColumnOrder::AcrossThenDown;
    return page;
}

Element field(ElementKind kind, const QString& name, double x, double y, double width,
              double height) {
    Element e;
    e.kind = kind;
    e.source = TextSource::Field;
    e.text = QStringLiteral("DBDADOS.") + name;
    e.x = x;
    e.y = y;
    e.width = width;
    e.height = height;
    return e;
}

// The call number for the spine, the title above the barcode and the barcode with its number
// under the bars. The bars keep clear of the label's edges and of the text, which a scanner
// needs to find where the symbol starts.
Report labelReport(const QString& name, const SheetGeometry& sheet, double spineWidth,
                   double spineFont, double titleFont, double numberFont) {
    Report r;
    r.name = name;
    r.page = sheetPage(sheet);
    r.detail.height = sheet.labelHeight;

    const double inset = 1.5;
    Element spine = field(ElementKind::Text, QString::fromLatin1(callNumberField), inset, inset,
                          spineWidth, sheet.labelHeight - 2 * inset);
    spine.name = QStringLiteral("Chamada");
    spine.font.size = spineFont;
    spine.font.bold = true;
    spine.valign = VAlign::Middle;

    const double codeLeft = inset + spineWidth + 3;
    const double codeWidth = sheet.labelWidth - codeLeft - 3;
    const double titleHeight = pointsToMm(titleFont) * 1.4;
    Element title =
        field(ElementKind::Text, QStringLiteral("Titulo"), codeLeft, inset, codeWidth, titleHeight);
    title.name = QStringLiteral("Titulo");
    title.font.size = titleFont;
    title.align = HAlign::Center;

    const double codeTop = inset + titleHeight + 0.5;
    Element code = field(ElementKind::Barcode, QStringLiteral("CodigoTombo"), codeLeft, codeTop,
                         codeWidth, sheet.labelHeight - codeTop - inset);
    code.name = QStringLiteral("CodigoBarras");
    code.barcode = BarcodeType::Code128;
    code.font.size = numberFont;

    r.detail.elements << spine << title << code;
    return r;
}

} // namespace

QList<BuiltInLabelModel> builtInLabelModels() {
    const QString threeByTen = QStringLiteral("Lombada e Barras A4 3 x 10 (63,5 x 25,4 mm)");
    const QString fourBySixteen = QStringLiteral("Lombada e Barras A4 4 x 16 (45,7 x 16,9 mm)");
    return {
        {threeByTen, labelReport(threeByTen, {63.5, 25.4, 3, 10, 2.5}, 19, 8, 6, 7)},
        {fourBySixteen, labelReport(fourBySixteen, {45.7, 16.9, 4, 16, 2.6}, 14, 6, 5, 6)},
    };
}

} // namespace nuvo
