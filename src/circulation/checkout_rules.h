#pragma once

#include "circulation/desk_visit.h"

#include <QString>
#include <functional>
#include <optional>

namespace nuvo {

class Calendar;
class ReturnRules;
class Session;

// Where the window puts the keyboard focus after an action.
enum class DeskFocus { Unchanged, CodeBox, CopyBox };

// What became of one accession number typed or scanned into "Registro:".
struct CopyEntry {
    enum class Result {
        Ignored,        // empty box
        InvalidPatron,  // a code typed but no patron loaded: "Usuário Inválido!!"
        HolderNotFound, // no patron and no open loan of the copy, or its holder was not found
        Returned,       // the copy came back
        Refused,        // a rule refused it or the operator declined
        Lent,           // a new loan was written and put on top of the new-loans grid
    };
    Result result = Result::Ignored;
    DeskFocus focus = DeskFocus::Unchanged;
    // Whether a copy box that was filled with Enter is emptied afterwards.
    bool clearCopyBox = false;
};

// The checkout rules of the loan desk: a copy entered for the loaded patron comes back when the
// patron holds it, otherwise the chain of rules decides whether it may be lent (the patron's
// limits, the copy's loan type and status, a recent loan of the title, the area limit, the
// reservation queue) before the loan is written. Also the new loans' own actions: cancelling one
// and changing its due date.
//
// The rules work on the visit: its patron, its selected term and its grids. Messages and questions
// go through the session's prompter; a failed statement throws DatabaseError.
class CheckoutRules {
public:
    // Returns by scanning go through `returns`.
    CheckoutRules(Session& session, const Calendar& calendar, DeskVisit& visit,
                  ReturnRules& returns);

    // The reservation queue of a copy reserved for someone else, modal; skipped when unset.
    std::function<void(int codigoTombo)> openReservationList;

    // The patron holding the copy on an open loan: kind and code as the code box takes it.
    struct Holder {
        int kind = 0;
        QString code;
    };
    std::optional<Holder> holderOf(int codigoTombo);

    // A copy entered for the loaded patron: returned at once, without a question, when the
    // patron holds it; otherwise lent when every rule allows it.
    CopyEntry enter(int codigoTombo);

    // Open loans under the selected term, unpaid fines and overdue loans: refused outright, or
    // only asked about when the library works with soft limits.
    bool withinPatronLimits();

    // Ticking "Cancelar": the loan is deleted, the copy is available again, the row goes away.
    void cancelNewLoan(int row);
    // "Alterar Data da Devolução" with the typed text (dd/mm/aaaa). Any date is accepted; a text
    // that is not a date or a failed update shows "Erro: " and the reason, and changes nothing.
    bool changeDueDate(int row, const QString& text);
    // The same, asking for the date in the input box first; false when cancelled or refused.
    bool askDueDate(int row);

    // A loan of this visit undone: the loan row and its audit row deleted, the copy available.
    // The caller holds the transaction.
    void deleteLoan(const NewLoanRow& loan);
    // The patron's own reservation of a copy lent in this visit is used up. The caller holds the
    // transaction.
    void useUpReservation(const NewLoanRow& loan);

private:
    struct CopyFacts;

    QDate today() const;
    bool returnByScanning(int codigoTombo, CopyEntry& entry);
    std::optional<CopyFacts> readCopy(int codigoTombo);
    bool copyMayBeLent(const CopyFacts& copy, CopyEntry& entry);
    bool writeLoan(const CopyFacts& copy);
    void showCopyStatus(const QString& situacao);

    Session& m_session;
    Database& m_db;
    const Calendar& m_calendar;
    DeskVisit& m_visit;
    ReturnRules& m_returns;
};

} // namespace nuvo
