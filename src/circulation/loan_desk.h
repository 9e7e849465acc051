#pragma once

#include "circulation/calendar.h"
#include "circulation/checkout_rules.h"
#include "circulation/desk_visit.h"
#include "circulation/return_rules.h"
#include "data/database.h"
#include "fines/fine_policy.h"
#include "patrons/patron_directory.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace nuvo {

class Session;

// What became of "load patron".
enum class PatronLoad {
    Ignored, // empty code box, or a patron is already loaded
    NotFound, // "Código de Usuário não localizado na base de dados!" was shown; focus the code box
    Loaded,   // focus the copy box
};

// The windows the desk opens, filled in by whoever shows the desk. Unset hooks are skipped.
struct LoanDeskHooks {
    // "Extrato do Exemplar": the copy statement, modal.
    std::function<void(int codigoTombo)> openCopyStatement;
    // "Extrato do Usuário": the patron statement, modal.
    std::function<void(const QString& patronLabel, int codigoUsuario, int codigoTipoUsuario)>
        openPatronStatement;
    // The reservation queue of a copy reserved for someone else, modal.
    std::function<void(int codigoTombo)> openReservationList;
    // "Confirmar Transações": e-mail receipt, app notice, printed receipt and the
    // reservation-availability notices of returned copies, in that order. An exception thrown
    // here ends the confirmation with the grids still filled and the patron still loaded.
    std::function<void(const ConfirmedTransactions&)> issueReceipts;
    // The fines window with the kind and the patron code filled in (its search run when the code
    // is not empty), modal.
    std::function<void(int codigoTipoUsuario, const QString& patronCode)> openFines;
};

// The loan desk without its widgets: it leads one visit after another (DeskVisit) through the
// checkout rules (CheckoutRules), the return and renewal rules (ReturnRules), the patron
// directory and the fine policy. Each action is stored the moment it is made, whole or not at
// all; "Confirmar Transações" finalises the visit and "Cancelar Transações" reverses it.
//
// The window drives it from its handlers and, after each call, reads the state back (labels,
// grids, reservations, photo, which boxes are enabled: the kind box, the code box and its load
// button are enabled exactly while no patron is loaded). Messages and questions go through the
// session's prompter. A failed statement throws DatabaseError, for the window to show.
class LoanDesk {
public:
    explicit LoanDesk(Session& session);
    // The rules hold references to the visit, so a desk stays where it was made.
    LoanDesk(const LoanDesk&) = delete;
    LoanDesk& operator=(const LoanDesk&) = delete;

    // Opening the window: the holidays, kinds and terms are read, the student kind is selected
    // and the receipt copies come from the workstation settings.
    void open();
    // Closing the window: refused while either grid holds a row; otherwise the receipt copies
    // are remembered for the next time.
    bool close();

    // Patron kind ("Usuário:"). Selecting one lists its terms and selects its first term.
    // Refused while a patron is loaded.
    const QList<PatronKindRow>& kinds() const { return m_visit.kinds; }
    int kind() const { return m_visit.kind; }
    bool setKind(int codigoTipoUsuario);

    // Loan term ("Prazo:"): the terms of the selected kind, by `ordem`, and the values in force.
    // A term that no longer exists leaves the values as they were.
    const QList<LoanTerm>& terms() const { return m_visit.terms; }
    const LoanTerm& term() const { return m_visit.term; }
    void setTerm(int codigoPrazo);

    // Patrons for the search panel: name, code, class or function, status. Read when asked for
    // (the panel opening), not when the desk opens, so a school of thousands opens its desk at
    // once and the list holds whoever was enrolled since. A kind without a patron table lists
    // the patrons of the last selected kind that has one.
    QList<PatronEntry> searchList();

    // "N. de Vias:", 0 to 2.
    int receiptCopies() const { return m_visit.receiptCopies; }
    void setReceiptCopies(int copies);

    // The code box as typed ("Código:"). Rewritten by the desk when a student is found by card
    // or a copy's holder is loaded.
    const QString& codeText() const { return m_visit.codeText; }
    void setCodeText(const QString& text);

    // Loads the patron of the selected kind by code, a student also by card number: name,
    // fines-apply flag, photo, reservations and open loans with their days late.
    PatronLoad loadPatron(const QString& codeText);
    bool patronLoaded() const { return m_visit.patronLoaded; }
    int patronCode() const { return m_visit.patronCode; }
    // Name, or name " - " class for students; empty while no patron is loaded.
    const QString& patronLabel() const { return m_visit.patronLabel; }
    bool finesApply() const { return m_visit.finesApply; }
    // "Foto do Aluno": JPEG bytes, empty when there is none to show.
    const QByteArray& photo() const { return m_visit.photo; }
    const QList<ReservationRow>& reservations() const { return m_visit.reservations; }
    bool reservationsVisible() const { return m_visit.reservationsVisible; }

    // "Registro:" and Enter: returns the copy when the patron (or, with no patron, its holder)
    // has it, otherwise runs the checkout rules and lends it.
    CopyEntry addCopy(const QString& tomboText);
    // Title and volume of the last copy read by the checkout rules.
    const QString& copyLabel() const { return m_visit.copyLabel; }
    // The last accession number entered, for "Extrato do Exemplar"; 0 before any.
    int lastTombo() const { return m_visit.lastTombo; }

    // The new-loans grid, newest first.
    const QList<NewLoanRow>& newLoans() const { return m_visit.newLoans; }
    // Ticking "Cancelar", "Alterar Data da Devolução": see CheckoutRules.
    void cancelNewLoan(int row) { m_checkout.cancelNewLoan(row); }
    bool changeDueDate(int row, const QString& text) { return m_checkout.changeDueDate(row, text); }
    bool askDueDate(int row) { return m_checkout.askDueDate(row); }

    // The current-loans grid.
    const QList<CurrentLoanRow>& currentLoans() const { return m_visit.currentLoans; }
    // "Devol.", "Renov." and "Devolver Todos": see ReturnRules.
    void returnRow(int row, bool ticked) { m_returns.returnRow(row, ticked); }
    void renewRow(int row, bool ticked) { m_returns.renewRow(row, ticked); }
    void returnAll() { m_returns.returnAll(); }

    // "Confirmar Transações - F9". False, with the patron still loaded, when nothing was done.
    // Afterwards the code box is empty and has the focus.
    bool confirm();
    // "Cancelar Transações - F12": undoes every loan, return and renewal of this visit and
    // leaves the desk without a patron; the code box gets the focus.
    void cancel();
    // "Multas": cancels the visit as F12 does, then opens the fines window for the patron.
    void openFines();
    // "Extrato do Usuário" and "Extrato do Exemplar".
    void patronStatement();
    void copyStatement();

    LoanDeskHooks hooks;

    // The visit as it stands, for rules and tests that look at all of it.
    const DeskVisit& visit() const { return m_visit; }

private:
    QDate today() const;
    CopyEntry loadHolder(int codigoTombo);
    void loadReservations();
    void loadOpenLoans();

    Session& m_session;
    Database& m_db;
    Calendar m_calendar;
    PatronDirectory m_directory;
    FinePolicy m_fines;
    DeskVisit m_visit;
    ReturnRules m_returns;
    CheckoutRules m_checkout;
};

} // namespace nuvo
