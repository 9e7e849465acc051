/*
 * Renders a text's QR matrix as a one-bit image, one pixel per module, with a one-module white
 * border around the code.
 */
#include "fines/windows/qr_picture.h"

#include "reports/engine/qr_code.h"

namespace nuvo {

QImage qrPicture(const QString& text) {
    const report::QrMatrix matrix = report::QrMatrix::encode(text.toUtf8());
    constexpr int quietZone = 1;
    const int side = matrix.size() + 2 * quietZone;
    QImage image(side, side, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Index 0 of the colour table is white, so this whitens the whole image, including the border
    // that the loop below never touches.
    image.fill(0);
    for (int y = 0; y < matrix.size(); ++y)
        for (int x = 0; x < matrix.size(); ++x)
            if (matrix.dark(x, y))
                image.setPixel(x + quietZone, y + quietZone, 1);
    return image;
}

} // namespace nuvo
