#pragma once

#include "circulation/receipts/receipt_content.h"
#include "reports/engine/laid_out_report.h"
#include "reports/engine/report.h"

namespace nuvo {

class Session;

// The paper receipt as a banded report on a 76 mm roll, printed on a Windows printer: the
// library's heading, one group per kind of movement with its copies numbered, the two signature
// lines and the footer.
class BandedReceipt {
public:
    explicit BandedReceipt(Session& session, ReceiptPause pause = blockFor)
        : m_session(session), m_pause(std::move(pause)) {}

    // The receipt's layout; its named texts ("Cabecalho", "Usuario", "Funcionario", "Rodape")
    // hold placeholders until a run fills them.
    static report::Report layout();

    // Puts the receipt rows into the connection's temporary table `BIB_Recibo`, made anew:
    // loans, renewals, returns, each in grid order. Throws DatabaseError.
    void fillTable(const ReceiptContent& content);
    // The receipt laid out over a freshly filled table. Throws DatabaseError and
    // report::ReportError.
    report::LaidOutReport build(const ReceiptContent& content);

    // Prints one job per copy on the workstation's receipt printer, pausing after each, when
    // the workstation prints receipts. Throws report::ReportError when the printer does not
    // exist, and DatabaseError.
    void print(const ReceiptContent& content);

    static constexpr int pauseAfterJob = 5000;

private:
    Session& m_session;
    ReceiptPause m_pause;
};

} // namespace nuvo
