#pragma once

#include "circulation/loan_rows.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace nuvo {

class Session;

// Blocks the desk for the given milliseconds between receipt copies; tests replace it.
using ReceiptPause = std::function<void(int milliseconds)>;
void blockFor(int milliseconds);

// The fine shown under a returned copy: days late and the fine stored at its return, "0.00".
struct ReceiptFine {
    int days = 0;
    QString amount;
};

// One copy on a receipt.
struct ReceiptRow {
    int CodigoTombo = 0;
    QString Titulo;
    QString Volume;                  // new loans only
    QString dueDate;                 // dd/mm/yyyy: the due date of a loan or a renewal
    bool consultation = false;       // a new loan due today, marked " (CONSULTA LOCAL)"
    std::optional<ReceiptFine> fine; // returned copies only
};

// What every receipt and notice of one confirmation tells: the patron, the moment, and the new
// loans, renewals and returns in grid order.
struct ReceiptContent {
    int CodigoTipoUsuario = 0;
    QString patronCode;
    QString patronLabel;
    int copies = 0;
    QDateTime now;
    QList<ReceiptRow> loans;
    QList<ReceiptRow> renewals;
    QList<ReceiptRow> returns;

    // Reads the fines of the returned copies: only when the desk applies fines, the copy was
    // late and its location fines.
    static ReceiptContent from(Session& session, const ConfirmedTransactions& done);

    // The moment as receipts print it: dd/mm/yyyy hh:mm:ss.
    QString moment() const;
};

// Receipts and notices break their lines the way the printers and mail services expect.
inline QString receiptLineBreak() {
    return QStringLiteral("\r\n");
}

// The fine line of a returned copy, without its decoration: "DIAS ATRASO: 3 VALOR MULTA: R$(1,50)".
QString fineText(const ReceiptFine& fine);

} // namespace nuvo
