#pragma once

#include "circulation/desk_visit.h"
#include "fines/fine_policy.h"

#include <QDate>
#include <QVariant>

namespace nuvo {

class Calendar;
class Session;

// The return and renewal rules of the loan desk, over the current-loans grid of the visit:
// returning one copy with its fine, returning every copy ("Devolver Todos"), renewing a loan
// unless a rule refuses it, and holding a returned copy for the first patron waiting for it. A
// copy is not both renewed and returned in one visit; only "Cancelar Transações" undoes either.
//
// The fines follow the fine policy with the fine per day of the term selected now. Messages and
// questions go through the session's prompter; a failed statement throws DatabaseError.
class ReturnRules {
public:
    ReturnRules(Session& session, const Calendar& calendar, DeskVisit& visit);

    // "Devol." changed to `ticked`: returns the copy with its fine. A returned row stays ticked
    // and a row renewed in this visit moves the tick back to "Renov.".
    void returnRow(int row, bool ticked);
    // "Renov." changed to `ticked`: renews the loan unless a rule refuses it. A renewed row stays
    // ticked and a row returned in this visit moves the tick back to "Devol.".
    void renewRow(int row, bool ticked);
    // "Devolver Todos": returns every row not renewed in this visit, with the fine the desk's
    // fines-apply flag allows, and holds each copy for its first reservation. No return audit row
    // is written; rows already returned are written again with today's date.
    void returnAll();

    // The fine a return of the row writes now: working days late times the fine per day of the
    // selected term, when the copy's location and the patron (as of now) pay fines.
    double fineOfReturn(const CurrentLoanRow& row);
    // The first patron waiting for the copy gets it held until the next working day; the hold,
    // when one was set. The caller holds the transaction.
    std::optional<ReservationHold> holdEarliestReservation(int codigoTombo);

    // Undoing the visit ("Cancelar Transações"); the caller holds the transaction.
    // The due date a renewal of this visit replaced; null when its renewal row is gone.
    QVariant dueDateBeforeRenewal(const CurrentLoanRow& row);
    // The renewal row deleted and, when known, the due date put back.
    void undoRenewal(const CurrentLoanRow& row, const QVariant& dueDateBefore);
    // The loan open again without a fine and the copy on loan; the return's audit row stays.
    void undoReturn(const CurrentLoanRow& row);
    // A hold of the visit released: the reservation gets back the limit it had, unless its limit
    // has changed since.
    void undoHold(const ReservationHold& hold);

private:
    QDate today() const;
    bool writeReturn(const CurrentLoanRow& loan, const QDate& day, double fine);
    bool renewalRefused(const CurrentLoanRow& row);

    Session& m_session;
    Database& m_db;
    const Calendar& m_calendar;
    DeskVisit& m_visit;
    FinePolicy m_fines;
};

} // namespace nuvo
