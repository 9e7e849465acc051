/*
 * Issues what a confirmed desk visit produces, and handles the receipt PDF the operator may save.
 * issueDeskReceipts builds one ReceiptContent and hands that same value to the e-mail receipt, the
 * app notice and the paper receipt. It then passes the returned copy numbers to the reservation
 * notices. The paper path picks raw text or the banded report from the workstation's receipt
 * printer settings. The PDF helpers share one ini entry: proposedReceiptPdfPath reads the
 * remembered folder, and rememberReceiptPdfFolder writes it after a save.
 */
#include "circulation/receipts/desk_receipts.h"

#include "circulation/receipt_printer_settings.h"
#include "circulation/receipts/app_notice.h"
#include "circulation/receipts/banded_receipt.h"
#include "circulation/receipts/email_receipt.h"
#include "circulation/receipts/raw_receipt.h"
#include "circulation/receipts/reservation_notices.h"
#include "core/session.h"
#include "reports/engine/output.h"
#include "reports/engine/report_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace nuvo {

namespace {

// The folder the last receipt PDF of the workstation went to.
const QString pdfFolderSection = QStringLiteral("bib_emp");
const QString pdfFolderKey = QStringLiteral("pasta_recibo_pdf");

// The desk shows it is busy while the printer pauses between copies.
void printPaperReceipt(Session& session, const ReceiptContent& content, const ReceiptPause& pause) {
    // Held until the function returns, so the busy state covers both printer kinds and every pause
    // between copies.
    const BusyScope busy(session.prompter());
    const ReceiptPrinterSettings settings = ReceiptPrinterSettings::read(
        session, QString::fromLatin1(ReceiptPrinterSettings::deskNoReceiptsDefault));
    if (settings.direct()) {
        RawReceipt(session, pause).print(content);
        return;
    }
    try {
        BandedReceipt(session, pause).print(content);
    } catch (const report::ReportError& e) {
        session.prompter().error(e.text(), QStringLiteral("Nuvo"));
    }
}

} // namespace

void issueDeskReceipts(Session& session, const ConfirmedTransactions& done,
                       const ReceiptPause& pause) {
    const ReceiptContent content = ReceiptContent::from(session, done);
    EmailReceipt(session).queue(content);
    AppNotice(session).queue(content);
    printPaperReceipt(session, content, pause);

    QList<int> returned;
    for (const ReceiptRow& row : content.returns)
        returned.append(row.CodigoTombo);
    ReservationNotices::notifyReturned(session, returned);
}

void saveDeskReceiptPdf(Session& session, const ConfirmedTransactions& done, const QString& path) {
    // The roll printer keeps its roll; a file ends with the receipt.
    report::writePdf(
        BandedReceipt(session).build(ReceiptContent::from(session, done)).endingAtContent(), path);
}

QString proposedReceiptPdfPath(const Session& session, const ConfirmedTransactions& done) {
    QString folder = session.iniValue(pdfFolderSection, pdfFolderKey);
    // A remembered folder that has since been removed falls back to the documents folder, so the
    // proposal never points into a folder that is gone.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The code as typed may hold anything: only what a file name can carry everywhere.
    QString patron = done.patronCode.trimmed();
    // Any character outside ASCII letters, digits, '_' and '-' becomes '_'. For example, " 10/02 "
    // is trimmed to "10/02" and ends as "10_02".
    patron.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    const QString name =
        QStringLiteral("recibo-%1-%2.pdf").arg(patron, session.clock.today().toString(Qt::ISODate));
    return QDir(folder).filePath(name);
}

void rememberReceiptPdfFolder(const Session& session, const QString& path) {
    // Stores the containing folder, not the file, so the next proposal gets a fresh name in the
    // same place.
    session.setIniValue(pdfFolderSection, pdfFolderKey, QFileInfo(path).absolutePath());
}

} // namespace nuvo
