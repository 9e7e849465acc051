#pragma once

#include <QImage>
#include <QString>

namespace nuvo {

// The QR code of a text as a bitmap to be scaled by whatever shows or prints it: the text in
// byte mode as UTF-8, error correction level L, the smallest version that holds it; one pixel
// per module, dark modules black, light ones and a quiet zone of one module white. Throws
// report::ReportError when the text is too long for any QR code.
QImage qrPicture(const QString& text);

} // namespace nuvo
