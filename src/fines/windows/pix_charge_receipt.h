#pragma once

#include "fines/pix_charges.h"
#include "reports/engine/laid_out_report.h"
#include "reports/engine/report.h"

namespace nuvo {

class Session;

// A PIX charge printed on the receipt printer, so that the payer can scan it away from the desk:
// a 76 × 100 mm page with the library's name and tax number, the QR code, the amount and the
// expiry.
class PixChargeReceipt {
public:
    explicit PixChargeReceipt(Session& session) : m_session(session) {}

    // Named elements "QrCode", "Valor" and "Validade" are filled by build().
    static report::Report layout();
    // Throws report::ReportError.
    report::LaidOutReport build(const QString& pix, const PixChargePrintout& charge);
    // One copy, no dialog, on the workstation's receipt printer (`config`/`recibo_imp`).
    // Throws report::ReportError when that printer does not exist.
    void print(const QString& pix, const PixChargePrintout& charge);

private:
    Session& m_session;
};

} // namespace nuvo
