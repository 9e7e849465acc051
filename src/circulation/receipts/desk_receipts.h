#pragma once

#include "circulation/loan_rows.h"
#include "circulation/receipts/receipt_content.h"

#include <QString>

namespace nuvo {

class Session;

// What the loan desk issues when a visit is confirmed, in order: the e-mail receipt, the app
// notice, the paper receipt (raw text on the mini printer, or the banded receipt on a printer,
// as the workstation is set up) and the reservation-availability notices of the copies that came
// back. A receipt printer or a notice slip that fails shows its message and the rest still goes
// out. The wait cursor shows while the paper is printed. Throws DatabaseError when a statement
// fails.
void issueDeskReceipts(Session& session, const ConfirmedTransactions& done,
                       const ReceiptPause& pause = blockFor);

// The banded receipt of a confirmation as a PDF file, for patrons who want a proof of their
// loans. Throws DatabaseError, and report::ReportError when the file cannot be written.
void saveDeskReceiptPdf(Session& session, const ConfirmedTransactions& done, const QString& path);
// Where the save dialog proposes the PDF: the folder this workstation saved the last one in (its
// documents folder the first time) and a name that says what it is, "recibo-1002-2026-12-13.pdf"
// (patron code and day).
QString proposedReceiptPdfPath(const Session& session, const ConfirmedTransactions& done);
// Remembers the folder of a PDF saved, for the next one.
void rememberReceiptPdfFolder(const Session& session, const QString& path);

} // namespace nuvo
