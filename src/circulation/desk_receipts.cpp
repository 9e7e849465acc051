/*
 * Turns a confirmed desk visit into its receipts. One content is built, queued for e-mail and for
 * NotificaAPP, and printed on paper. The accession numbers of the returned copies are then passed
 * to ReservationNotices. The printer settings decide whether paper goes through ReciboDireto or
 * ReciboWin. saveDeskReceiptPdf builds the same ReciboWin report and writes it as a PDF instead of
 * printing.
 */
#include "circulation/desk_receipts.h"

#include "circulation/notifica_app.h"
#include "circulation/receipt_settings.h"
#include "circulation/recibo_direto.h"
#include "circulation/recibo_email.h"
#include "circulation/recibo_win.h"
#include "circulation/reservation_notices.h"
#include "reports/engine/output.h"
#include "reports/engine/report_error.h"
#include "shell/session.h"

#include <QWidget>

namespace nuvo {

namespace {

// The desk shows it is busy while the printer pauses between copies.
class BusyCursor {
public:
    // A null window is allowed, and the cursor is then left alone. The destructor restores the
    // cursor on every way out of the scope, exceptions included.
    explicit BusyCursor(QWidget* window) : m_window(window) {
        if (m_window)
            m_window->setCursor(Qt::WaitCursor);
    }
    ~BusyCursor() {
        if (m_window)
            m_window->unsetCursor();
    }
    // Copying is disabled so that only one object unsets the cursor.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    QWidget* m_window;
};

void printPaperReceipt(Session& session, const ReceiptContent& content, QWidget* parent,
                       const ReceiptPause& pause) {
    BusyCursor busy(parent);
    const ReceiptPrinterSettings settings = ReceiptPrinterSettings::read(
        session, QString::fromLatin1(ReceiptPrinterSettings::deskNoReceiptsDefault));
    if (settings.direct()) {
        ReciboDireto(session, pause).print(content);
        return;
    }
    // Only the ReciboWin path turns a ReportError into a message. Here a failed paper receipt does
    // not stop the notices that follow.
    try {
        ReciboWin(session, pause).print(content);
    } catch (const report::ReportError& e) {
        session.messages.error(e.text(), QStringLiteral("Nuvo"));
    }
}

} // namespace

void issueDeskReceipts(Session& session, const ConfirmedTransactions& done, QWidget* parent,
                       const ReceiptPause& pause) {
    const ReceiptContent content = ReceiptContent::from(session, done);
    // E-mail and app notices are queued before printing, so they are already queued if printing
    // throws.
    ReciboEmail(session).queue(content);
    NotificaAPP(session).queue(content);
    printPaperReceipt(session, content, parent, pause);

    QList<int> returned;
    for (const ReceiptRow& row : content.returns)
        returned.append(row.CodigoTombo);
    // A ReceiptPortError from the notices is shown as an error. Other exceptions leave the
    // function.
    try {
        ReservationNotices::notifyReturned(session, returned);
    } catch (const ReceiptPortError& e) {
        session.messages.error(e.message(), QStringLiteral("Nuvo"));
    }
}

void saveDeskReceiptPdf(Session& session, const ConfirmedTransactions& done, const QString& path) {
    report::writePdf(ReciboWin(session).build(ReceiptContent::from(session, done)), path);
}

} // namespace nuvo
