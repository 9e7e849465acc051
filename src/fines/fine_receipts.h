#pragma once

#include "circulation/receipts/receipt_content.h"
#include "circulation/receipts/receipt_port.h"
#include "fines/fine_ledger.h"
#include "reports/engine/laid_out_report.h"
#include "reports/engine/report.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace nuvo {

class Session;

// What a fine receipt tells: the patron, the moment, and the fines paid at this desk in grid
// order. Totals and signatures depend on how many rows the grid held, paid or not.
struct FineReceiptContent {
    int CodigoTipoUsuario = 0;
    QString patronCode;
    QString patronName;
    QDateTime now;
    QList<FineRow> paid;
    int gridRows = 0;

    // The moment as receipts print it: dd/mm/yyyy hh:mm:ss.
    QString moment() const;
    // The totals block prints only for something paid out of several rows.
    bool showsTotals() const;
};

// The printed receipt this workstation issues for fines: none when the library does not print
// fine receipts or the workstation's "ImpressoraRecibos" is "0"; otherwise raw text when its
// "recibo_modo" is "direto", else the banded report.
enum class FinePrintedReceipt { None, Direct, Report };
FinePrintedReceipt finePrintedReceipt(const Session& session);

// The fine receipt as raw text for the receipt mini printer, written twice to its port. The
// printer is a convenience at the desk: any failure is ignored and the fines stay settled.
class FineTextReceipt {
public:
    explicit FineTextReceipt(Session& session, ReceiptPause pause = blockFor)
        : m_session(session), m_pause(std::move(pause)) {}

    // One copy, lines ended with CR LF.
    static QString text(const Session& session, const FineReceiptContent& content,
                        const ReceiptCodes& codes);
    void print(const FineReceiptContent& content);

    static constexpr int copies = 2;

private:
    Session& m_session;
    ReceiptPause m_pause;
};

// The fine receipt as a banded report on the 76 mm roll: the library's heading, one entry per
// fine paid with its dates, amounts and note, the totals and the two signature lines.
class FineReportReceipt {
public:
    explicit FineReportReceipt(Session& session, ReceiptPause pause = blockFor)
        : m_session(session), m_pause(std::move(pause)) {}

    static report::Report layout();
    // Puts the paid fines into the connection's temporary table `BIB_ReciboMulta`, made anew.
    // Throws DatabaseError.
    void fillTable(const FineReceiptContent& content);
    // Throws DatabaseError and report::ReportError.
    report::LaidOutReport build(const FineReceiptContent& content);
    // Two copies on the workstation's receipt printer, pausing after each; nothing when no fine
    // was paid. Throws report::ReportError when the printer does not exist, and DatabaseError.
    void print(const FineReceiptContent& content);

    static constexpr int copies = 2;
    static constexpr int pauseAfterJob = 500;

private:
    Session& m_session;
    ReceiptPause m_pause;
};

// The fine receipt as HTML queued in `job_email`, for a patron with a valid address.
class FineEmailReceipt {
public:
    explicit FineEmailReceipt(Session& session) : m_session(session) {}

    // The message, lines broken with CR LF.
    static QString html(const Session& session, const FineReceiptContent& content);
    // Queues the message when the patron exists and the address is valid; false otherwise.
    bool queue(const FineReceiptContent& content);

private:
    Session& m_session;
};

// "Emitir Recibo (Confirmar)": the e-mail receipt when the library sends them, then the printed
// receipt. A report printer that fails is shown; the raw text printer's failures are ignored.
// Throws DatabaseError.
void issueFineReceipts(Session& session, const FineReceiptContent& content,
                       const ReceiptPause& pause = blockFor);

} // namespace nuvo
