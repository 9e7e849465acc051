/*
 * Checks the QR code and barcode encoders and how their layout elements render. `darkPixels`
 * counts dark pixels inside a millimetre rectangle of an image, and `render` paints a laid-out
 * page onto a white image at a given resolution. The element test lays out one detail band with a
 * QR code and a barcode fed from fields, renders it at 150 dpi and counts ink inside and outside
 * each frame. Oversized payloads must raise ReportError.
 */
#include "reports/engine/barcode.h"
#include "reports/engine/layout.h"
#include "reports/engine/qr_code.h"
#include "reports/engine/renderer.h"
#include "reports/engine/report_error.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace nuvo::report;

namespace {

// Dark pixels of an image inside a rectangle given in millimetres at `dpi`.
int darkPixels(const QImage& image, const QRectF& mm, double dpi) {
    // Pixels per millimetre, about 5.906 at 150 dpi.
    const double scale = dpi / 25.4;
    const QRect area =
        QRectF(mm.topLeft() * scale, mm.size() * scale).toAlignedRect() & image.rect();
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    return dark;
}

QImage render(const LaidOutPage& page, double widthMm, double heightMm, double dpi) {
    const double scale = dpi / 25.4;
    // The size truncates: 76 by 100 mm at 150 dpi gives 448 by 590 pixels.
    QImage image(int(widthMm * scale), int(heightMm * scale), QImage::Format_RGB32);
    // The resolution is stored on the image as well, so the painter works at the same dots per
    // millimetre as the pixel counting.
    image.setDotsPerMeterX(int(dpi / 0.0254));
    image.setDotsPerMeterY(int(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPage(painter, page);
    return image;
}

} // namespace

TEST(Symbols, QrCodesUseByteModeAtLevelLInTheSmallestVersion) {
    // Version 1 at level L holds 17 bytes, version 2 holds 32.
    EXPECT_EQ(QrMatrix::encode(QByteArray(17, 'x')).size(), 21);
    // Each version adds 4 modules to the side, so versions 1, 2 and 3 give 21, 25 and 29.
    EXPECT_EQ(QrMatrix::encode(QByteArray(18, 'x')).size(), 25);
    EXPECT_EQ(QrMatrix::encode(QByteArray(32, 'x')).size(), 25);
    EXPECT_EQ(QrMatrix::encode(QByteArray(33, 'x')).size(), 29);
    const QrMatrix m = QrMatrix::encode("00020126580014br.gov.bcb.pix");
    // Finder patterns: dark corners with a light ring inside.
    for (auto [x, y] : {std::pair{0, 0}, {m.size() - 1, 0}, {0, m.size() - 1}}) {
        EXPECT_TRUE(m.dark(x, y));
    }
    // Inside the finder's dark outer ring, (1, 1) is the light ring and (3, 3) the dark centre.
    EXPECT_FALSE(m.dark(1, 1));
    EXPECT_TRUE(m.dark(3, 3));
    // 3000 bytes is beyond what any version holds at this level.
    EXPECT_THROW(QrMatrix::encode(QByteArray(3000, 'x')), ReportError);
}

TEST(Symbols, BarcodesEncodeCode128AndCode39) {
    const BarcodeBars code128 = BarcodeBars::encode(BarcodeType::Code128, "12345");
    // Start, three symbols (two digit pairs in set C and one digit), check, stop: 11 modules each
    // and 13 for the stop.
    EXPECT_EQ(code128.width, 11 * 6 + 13);
    EXPECT_FALSE(code128.bars.isEmpty());
    EXPECT_EQ(code128.bars.first().x, 0);
    const BarcodeBars code39 = BarcodeBars::encode(BarcodeType::Code39, "A-1");
    EXPECT_GT(code39.width, code128.width / 2);
    // Characters outside Code 39's set are rejected rather than skipped.
    EXPECT_THROW(BarcodeBars::encode(BarcodeType::Code39, "ÁÇ#"), ReportError);
    EXPECT_THROW(BarcodeBars::encode(BarcodeType::Code128, ""), ReportError);
}

TEST(Symbols, QrAndBarcodeElementsDrawInsideTheirFrames) {
    Report r;
    r.page.paperWidth = 76;
    r.page.paperHeight = 100;
    // The checks below shift y by 4 mm (3.2 becomes 7.2, 60 becomes 64) and leave x as given.
    r.page.margins = {4, 4, 0, 0};
    r.detail.height = 80;
    Element qr;
    qr.kind = ElementKind::QrCode;
    qr.source = TextSource::Field;
    qr.text = "pix";
    qr.x = 11.9;
    qr.y = 3.2;
    qr.width = qr.height = 50;
    Element bars;
    bars.kind = ElementKind::Barcode;
    bars.source = TextSource::Field;
    bars.text = "tombo";
    bars.x = 10;
    bars.y = 60;
    bars.width = 56;
    bars.height = 15;
    r.detail.elements << qr << bars;
    const ReportData data(DataSet::fromRows(
        "DBDADOS", {{{"pix", "00020126580014br.gov.bcb.pix0136123e4567"}, {"tombo", 1234}}}));
    const LaidOutReport laid = layoutReport(r, data, {});

    const QImage image = render(laid.pages[0], 76, 100, 150);
    const int qrDark = darkPixels(image, QRectF(11.9, 7.2, 50, 50), 150);
    EXPECT_GT(qrDark, 0);
    // The strip ends 0.1 mm above the QR frame, so outward pixel rounding does not reach the QR's
    // first pixel row.
    EXPECT_EQ(darkPixels(image, QRectF(0, 0, 76, 7.1), 150), 0);    // nothing above
    EXPECT_EQ(darkPixels(image, QRectF(0, 7.2, 11.8, 50), 150), 0); // nor left of it
    EXPECT_GT(darkPixels(image, QRectF(10, 64, 56, 15), 150), 0);   // the barcode
    // The band ends at 80 mm and the barcode at 79 mm, so nothing should be drawn lower down.
    EXPECT_EQ(darkPixels(image, QRectF(0, 80, 76, 20), 150), 0);    // nothing below

    // A payload no symbol can hold stops the run while laying out.
    const ReportData tooLong(
        DataSet::fromRows("DBDADOS", {{{"pix", QString(3000, 'x')}, {"tombo", 1}}}));
    // The error comes from layoutReport itself, before anything is rendered.
    EXPECT_THROW(layoutReport(r, tooLong, {}), ReportError);
}
