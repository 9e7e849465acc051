/*
 * Helpers of the visit record: the patron's statement parameters, emptying the patron, and a copy
 * of the visit for receipts. In that copy the renewed and returned lists are filtered from the
 * current loans.
 */
#include "circulation/desk_visit.h"

namespace nuvo {

namespace {

// Keeps, in their order, the rows for which the given member test is true. An empty input gives an
// empty list.
QList<CurrentLoanRow> rowsWhere(const QList<CurrentLoanRow>& rows,
                                bool (CurrentLoanRow::*test)() const) {
    QList<CurrentLoanRow> chosen;
    for (const CurrentLoanRow& row : rows)
        if ((row.*test)())
            chosen.append(row);
    return chosen;
}

} // namespace

QList<CurrentLoanRow> ConfirmedTransactions::renewed() const {
    return rowsWhere(currentLoans, &CurrentLoanRow::renewed);
}

QList<CurrentLoanRow> ConfirmedTransactions::returned() const {
    return rowsWhere(currentLoans, &CurrentLoanRow::returned);
}

Params DeskVisit::patronParams() const {
    return {{QStringLiteral("CodigoUsuario"), patronCode},
            {QStringLiteral("CodigoTipoUsuario"), kind}};
}

void DeskVisit::clearPatron() {
    patronLoaded = false;
    patronCode = 0;
    codeText.clear();
    patronLabel.clear();
    copyLabel.clear();
    // Reset to true, its value in a new DeskVisit. lastTombo, kind, terms, term and receiptCopies
    // are left unchanged.
    finesApply = true;
    photo.clear();
    reservations.clear();
    reservationsVisible = false;
    newLoans.clear();
    currentLoans.clear();
    holds.clear();
}

ConfirmedTransactions DeskVisit::confirmed() const {
    ConfirmedTransactions done;
    // patronCode here takes the code box text, not the numeric DeskVisit::patronCode.
    done.CodigoTipoUsuario = kind;
    done.patronCode = codeText;
    done.patronLabel = patronLabel;
    done.receiptCopies = receiptCopies;
    done.finesApply = finesApply;
    done.newLoans = newLoans;
    done.currentLoans = currentLoans;
    return done;
}

} // namespace nuvo
