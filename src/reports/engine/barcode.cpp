/*
 * Encodes text as a Code 39 or Code 128 barcode with zint and turns zint's vector rectangles into
 * bars measured in modules, with no human-readable line.
 */
#include "reports/engine/barcode.h"

#include "reports/engine/report_error.h"

#include <memory>
#include <zint.h>

namespace nuvo::report {

BarcodeBars BarcodeBars::encode(BarcodeType type, const QString& text) {
    if (text.isEmpty())
        throw ReportError(QStringLiteral("Código de barras sem conteúdo."));
    // The deleter frees the zint symbol on every exit, including the throws below.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(),
                                                                    &ZBarcode_Delete);
    symbol->symbology = type == BarcodeType::Code39 ? BARCODE_CODE39 : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    const QByteArray data = text.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()),
        0);
    // Results below ZINT_ERROR are warnings and still give bars; errors throw with zint's own
    // message.
    if (result >= ZINT_ERROR)
        throw ReportError(QStringLiteral("Código de barras inválido (%1): %2")
                              .arg(text, QString::fromLatin1(symbol->errtxt)));
    BarcodeBars bars;
    const zint_vector* vector = symbol->vector;
    // The vector output measures in half modules.
    const double scale = vector->width > 0 ? double(symbol->width) / vector->width : 1.0;
    bars.width = symbol->width;
    // Walks zint's linked list of rectangles in the order zint built it.
    for (const zint_vector_rect* rect = vector->rectangles; rect; rect = rect->next)
        bars.bars.append({rect->x * scale, rect->width * scale});
    return bars;
}

} // namespace nuvo::report
