/*
 * Encodes a payload into a square matrix of QR modules with libqrencode, in byte mode at level L;
 * version 0 lets the library pick the smallest version that fits.
 */
#include "reports/engine/qr_code.h"

#include "reports/engine/report_error.h"

#include <memory>
#include <qrencode.h>

namespace nuvo::report {

QrMatrix QrMatrix::encode(const QByteArray& payload) {
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(payload.size()),
                          reinterpret_cast<const unsigned char*>(payload.constData()), 0,
                          QR_ECLEVEL_L),
        &QRcode_free);
    if (!code)
        throw ReportError(QStringLiteral("Não foi possível gerar o QR Code (%1 caracteres).")
                              .arg(payload.size()));
    QrMatrix matrix;
    matrix.m_size = code->width;
    matrix.m_modules.resize(qsizetype(code->width) * code->width);
    // libqrencode marks a dark module in bit 0 of each byte and stores the rows one after another,
    // the same order dark(x, y) reads.
    for (qsizetype i = 0; i < matrix.m_modules.size(); ++i)
        matrix.m_modules[i] = (code->data[i] & 1) != 0;
    return matrix;
}

} // namespace nuvo::report
