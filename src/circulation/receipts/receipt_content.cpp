/*
 * Turns a confirmed desk visit into the ReceiptContent that every receipt and notice reads, with
 * dates and fine amounts already formatted as text. from copies the patron and the copy count and
 * stamps one moment from the session clock. It then fills the three lists in the order of the
 * confirmation's lists.
 */
#include "circulation/receipts/receipt_content.h"

#include "common/date_text.h"
#include "core/session.h"
#include "fines/fine_policy.h"
#include "reports/engine/display_format.h"

#include <QThread>

namespace nuvo {

void blockFor(int milliseconds) {
    // Sleeps the calling thread; nothing else on that thread runs in the meantime.
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

ReceiptContent ReceiptContent::from(Session& session, const ConfirmedTransactions& done) {
    ReceiptContent content;
    content.CodigoTipoUsuario = done.CodigoTipoUsuario;
    content.patronCode = done.patronCode;
    content.patronLabel = done.patronLabel;
    content.copies = done.receiptCopies;
    content.now = session.clock.now();
    const QDate today = content.now.date();

    for (const NewLoanRow& loan : done.newLoans)
        content.loans.append({loan.CodigoTombo,
                              loan.Titulo,
                              loan.Volume,
                              dayText(loan.DataDevolucao),
                              loan.DataDevolucao == today,
                              {}});
    for (const CurrentLoanRow& loan : done.renewed())
        content.renewals.append(
            {loan.CodigoTombo, loan.Titulo, {}, dayText(loan.DataPrevista), false, {}});
    // Fines as "Devolver Todos" judges them: by the desk's fines-apply flag. The amount is the one
    // the return stored, whatever term is selected by the time of confirmation.
    FinePolicy fines(session.BASE);
    for (const CurrentLoanRow& loan : done.returned()) {
        ReceiptRow row{loan.CodigoTombo, loan.Titulo, {}, {}, false, {}};
        // The days-late test comes first, so an on-time return never asks the fine policy.
        if (loan.DiasDeAtraso > 0 && fines.finedUnderDeskFlag(done.finesApply, loan.CodigoTombo))
            row.fine = ReceiptFine{
                loan.DiasDeAtraso,
                report::formatNumber(loan.ValorMulta, QStringLiteral("0.00"), session.locale)};
        content.returns.append(row);
    }
    return content;
}

QString ReceiptContent::moment() const {
    return momentText(now);
}

QString fineText(const ReceiptFine& fine) {
    return QStringLiteral("DIAS ATRASO: ") + QString::number(fine.days) +
           QStringLiteral(" VALOR MULTA: R$(") + fine.amount + QLatin1Char(')');
}

} // namespace nuvo
