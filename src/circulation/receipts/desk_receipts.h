#pragma once

#include "circulation/loan_rows.h"
#include "circulation/receipts/receipt_content.h"

#include <QString>

class QWidget;

namespace nuvo {

class Session;

// What the loan desk issues when a visit is confirmed, in order: the e-mail receipt, the app
// notice, the paper receipt (raw text on the mini printer, or the banded receipt on a printer,
// as the workstation is set up) and the reservation-availability notices of the copies that came
// back. A receipt printer that fails shows its message and the notices still go out; a notice
// slip that cannot be printed shows its message and ends the notices. `parent` shows the busy
// cursor while the paper is printed. Throws DatabaseError when a statement fails.
void issueDeskReceipts(Session& session, const ConfirmedTransactions& done, QWidget* parent,
                       const ReceiptPause& pause = blockFor);

// The banded receipt of a confirmation as a PDF file, for patrons who want a proof of their
// loans. Throws DatabaseError, and report::ReportError when the file cannot be written.
void saveDeskReceiptPdf(Session& session, const ConfirmedTransactions& done, const QString& path);

} // namespace nuvo
