/*
 * Builds and prints a PIX charge on the receipt printer. layout() describes the page with named
 * elements left empty. build() fills the QR picture, amount and expiry into those elements, adds
 * the library profile as the data source, and lays the page out with the session's clock and
 * locale. print() sends that result to the printer named in the workstation's receipt settings.
 */
#include "fines/windows/pix_charge_receipt.h"

#include "circulation/receipt_printer_settings.h"
#include "circulation/receipts/roll_elements.h"
#include "core/session.h"
#include "fines/windows/qr_picture.h"
#include "reports/engine/display_format.h"
#include "reports/engine/layout.h"
#include "reports/engine/output.h"

#include <QBuffer>

namespace nuvo {

using namespace report;

namespace {

// A text across the whole roll.
Element text(TextSource source, const QString& content, double y, double height, double points,
             bool bold, HAlign align) {
    // Starts at x = 0 and spans the full roll width, so the alignment is relative to the whole
    // roll.
    return roll::text(source, content, 0, y, roll::width, height, points, bold, align);
}

// Encodes the QR image as PNG bytes in memory, which is the form build() stores in the image
// element's data.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

Report PixChargeReceipt::layout() {
    Report r = roll::receipt(QStringLiteral("Pix"), 100);

    r.title.height = 7;
    r.title.elements << text(TextSource::Field, QStringLiteral("DBBiblioteca.EmpresaNome"), 0, 3.2,
                             7, true, HAlign::Left)
                     << text(TextSource::Field, QStringLiteral("DBBiblioteca.EmpresaCnpj"), 3.2,
                             3.2, 7, false, HAlign::Left);

    Element qr;
    qr.kind = ElementKind::Image;
    qr.name = QStringLiteral("QrCode");
    qr.x = 11.9;
    qr.y = 3.2;
    qr.width = 50;
    qr.height = 50;
    qr.fit = ImageFit::Stretch;
    // These elements have no field source: build() writes their text straight from the charge
    // rather than from the report data.
    Element amount = text(TextSource::Static, {}, 54, 3.6, 8, true, HAlign::Center);
    amount.name = QStringLiteral("Valor");
    Element expiry = text(TextSource::Static, {}, 57.8, 3.2, 7, true, HAlign::Center);
    expiry.name = QStringLiteral("Validade");
    r.detail.height = 62;
    r.detail.elements << qr << amount << expiry;
    return r;
}

LaidOutReport PixChargeReceipt::build(const QString& pix, const PixChargePrintout& charge) {
    Report r = layout();
    // findElement is dereferenced unchecked, so these names must match the ones given in layout().
    r.findElement(QStringLiteral("QrCode"))->imageData = png(qrPicture(pix));
    // Example: 1250 cents becomes 12.5, formatted with grouping and two decimals in the session
    // locale, giving "Valor: 12,50" where the decimal separator is a comma.
    r.findElement(QStringLiteral("Valor"))->text =
        QStringLiteral("Valor: ") +
        formatNumber(double(charge.cents) / 100, QStringLiteral(",0.00"), m_session.locale);
    r.findElement(QStringLiteral("Validade"))->text =
        QStringLiteral("Válido até: ") + formatValue(charge.validade, {}, m_session.locale);
    ReportData data;
    data.addSource(libraryProfileData(m_session.library_profile));
    return layoutReport(r, data, {m_session.clock.now(), m_session.locale});
}

void PixChargeReceipt::print(const QString& pix, const PixChargePrintout& charge) {
    PrintOptions options;
    options.printerName =
        ReceiptPrinterSettings::read(
            m_session, QString::fromLatin1(ReceiptPrinterSettings::deskNoReceiptsDefault))
            .recibo_imp;
    printReport(build(pix, charge), options);
}

} // namespace nuvo
