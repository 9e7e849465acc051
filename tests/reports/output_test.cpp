/*
 * Checks that a laid-out report reaches paper at the millimetre positions its layout gives,
 * whatever the device's resolution. rendered paints the first page onto a white A4-sized QImage at
 * a chosen dpi, and inkMm finds where the dark pixels fell and turns them back into millimetres.
 * The PDF test compares word boxes read back from files written at two resolutions and through a
 * QPrinter. The last test expects ReportError for an unknown printer and for a path whose folder
 * is missing.
 */
#include "reports/engine/layout.h"
#include "reports/engine/output.h"
#include "reports/engine/renderer.h"
#include "reports/engine/report_error.h"
#include "reports/report_builders.h"
#include "support/pdf_reader.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nuvo::report;
using nuvo::test::label;

namespace {

// Words at known places, a centred line, a right-aligned number and a filled box.
LaidOutReport sample() {
    Report r;
    // Margins go top, bottom, left, right, as the stored template in the JSON test shows. The
    // detail band therefore starts 20 mm from the left and 15 mm from the top. The box at x 10, y
    // 30 lands at 30, 45 mm, and the right-aligned number ends at 20 + 100 + 70 = 190 mm.
    r.page.margins = {15, 10, 20, 10};
    r.detail.height = 40;
    Element centred = label("CENTRALIZADO NO MEIO", 0, 10, 170);
    centred.align = HAlign::Center;
    centred.font.size = 12;
    Element right = label("1.234,50", 100, 20, 70);
    right.align = HAlign::Right;
    Element box;
    box.kind = ElementKind::Rectangle;
    box.x = 10;
    box.y = 30;
    box.width = 40;
    box.height = 8;
    box.background = Qt::black;
    // A solid fill with no outline, so the ink inkMm finds is expected to be just the 40 by 8 mm
    // box.
    box.lineWidth = 0;
    r.detail.elements << label("Esquerda", 0, 0, 60) << centred << right << box;
    return layoutReport(r, ReportData(), {});
}

// scale is pixels per millimetre: at 150 dpi it is 5.906, giving a 1240 by 1753 image. Dots per
// metre (150 / 0.0254 rounds to 5906) let the renderer read the image's own resolution, which is
// what these tests measure.
QImage rendered(const LaidOutReport& report, double dpi) {
    const double scale = dpi / 25.4;
    QImage image(int(210 * scale), int(297 * scale), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPage(painter, report.pages[0]);
    return image;
}

// The bounding box of the dark pixels in a region, in millimetres.
QRectF inkMm(const QImage& image, const QRectF& regionMm, double dpi) {
    const double scale = dpi / 25.4;
    const QRect region =
        QRectF(regionMm.topLeft() * scale, regionMm.size() * scale).toRect() & image.rect();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    // right and bottom are the last dark pixels, hence the + 1. Dark columns 177 to 413 at 150 dpi
    // give (413 + 1 - 177) / 5.906 = 40.1 mm. A region with no dark pixel keeps the INT_MAX and -1
    // starts, so callers pick regions that hold ink.
    return QRectF(left / scale, top / scale, (right + 1 - left) / scale,
                  (bottom + 1 - top) / scale);
}

QByteArray blackSquare() {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(ReportOutput, PicturesEmbeddedOrReadFromAFieldFillTheirFrames) {
    Report r;
    r.page.margins = {10, 10, 10, 10};
    r.detail.height = 30;
    Element embedded;
    embedded.kind = ElementKind::Image;
    embedded.imageData = blackSquare();
    embedded.x = 0;
    embedded.width = 20;
    embedded.height = 10;
    Element fromField = embedded;
    fromField.imageData.clear();
    fromField.source = TextSource::Field;
    fromField.text = "capa";
    fromField.fit = ImageFit::Proportional;
    fromField.x = 40;
    r.detail.elements << embedded << fromField;
    const LaidOutReport laid =
        layoutReport(r, ReportData(DataSet::fromRows("DBDADOS", {{{"capa", blackSquare()}}})), {});

    const double dpi = 150;
    const QImage image = rendered(laid, dpi);
    // This region, 5 to 35 mm across, holds only the first frame (10 to 30 mm on the page) and
    // stops before the second at 50 mm. The tolerances are about one and two pixels at 150 dpi.
    const QRectF stretched = inkMm(image, QRectF(5, 5, 30, 20), dpi);
    EXPECT_NEAR(stretched.left(), 10, 0.2);
    EXPECT_NEAR(stretched.width(), 20, 0.4);
    EXPECT_NEAR(stretched.height(), 10, 0.4);
    const QRectF square = inkMm(image, QRectF(45, 5, 30, 20), dpi); // kept square, centred
    // The frame spans 50 to 70 mm and is 10 mm tall, so the 10 mm square, centred in it, starts at
    // 55.
    EXPECT_NEAR(square.left(), 55, 0.2);
    EXPECT_NEAR(square.width(), 10, 0.4);
    EXPECT_NEAR(square.height(), 10, 0.4);
}

TEST(ReportOutput, MillimetresMapAtTheDevicesOwnResolution) {
    const LaidOutReport report = sample();
    for (const double dpi : {72.0, 150.0, 600.0}) {
        const QImage image = rendered(report, dpi);
        const QRectF box = inkMm(image, QRectF(20, 40, 70, 20), dpi);
        // One pixel in millimetres: 0.353 at 72 dpi, 0.042 at 600. Widths allow two pixels because
        // both edges round.
        const double pixel = 25.4 / dpi;
        EXPECT_NEAR(box.left(), 30, pixel) << dpi;
        EXPECT_NEAR(box.top(), 45, pixel) << dpi;
        EXPECT_NEAR(box.width(), 40, 2 * pixel) << dpi;
        EXPECT_NEAR(box.height(), 8, 2 * pixel) << dpi;
    }
}

TEST(ReportOutput, TextLandsInTheSamePlaceAtAnyResolution) {
    const LaidOutReport report = sample();
    QTemporaryDir dir;
    const QString low = dir.filePath("300.pdf");
    const QString high = dir.filePath("1200.pdf");
    writePdf(report, low, 300);
    writePdf(report, high, 1200);
    // The same printed through a printer object at its own resolution.
    const QString printed = dir.filePath("printer.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        applyPageSetup(printer, report.page);
        paintReport(printer, report);
    }

    const QList<nuvo::test::PdfWord> reference = nuvo::test::pdfWords(low);
    ASSERT_EQ(reference.size(), 5);
    const double mm = 72 / 25.4;                        // points
    EXPECT_NEAR(reference[0].box.left(), 20 * mm, 0.5); // "Esquerda" at the left margin
    EXPECT_NEAR(reference[0].box.top(), 15 * mm, 2 * mm);
    // Centred between the margins, right-aligned on the element's right edge.
    const double centre = (reference[1].box.left() + reference[3].box.right()) / 2;
    EXPECT_NEAR(centre, (20 + 85) * mm, 1);
    EXPECT_NEAR(reference[4].box.right(), (20 + 170) * mm, 1);

    // Each word in the 1200 dpi file and in the printer's file must sit within half a point of the
    // 300 dpi reference.
    for (const QString& path : {high, printed}) {
        const QList<nuvo::test::PdfWord> words = nuvo::test::pdfWords(path);
        ASSERT_EQ(words.size(), reference.size()) << path.toStdString();
        for (qsizetype i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].text, reference[i].text);
            EXPECT_NEAR(words[i].box.left(), reference[i].box.left(), 0.5) << i;
            EXPECT_NEAR(words[i].box.top(), reference[i].box.top(), 0.5) << i;
            EXPECT_NEAR(words[i].box.right(), reference[i].box.right(), 0.5) << i;
        }
    }
}

TEST(ReportOutput, PrintersThatDoNotExistAndUnwritableFilesAreReported) {
    try {
        findPrinter("Impressora Que Não Existe");
        FAIL() << "found";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(), "Impressora não encontrada: Impressora Que Não Existe");
    }
    EXPECT_THROW(printReport(sample(), {"Impressora Que Não Existe", 2, {}}), ReportError);
    EXPECT_THROW(writePdf(sample(), "/nao/existe/relatorio.pdf"), ReportError);
}
