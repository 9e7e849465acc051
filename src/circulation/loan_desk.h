#pragma once

#include "circulation/calendar.h"
#include "circulation/loan_rows.h"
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

// Where the window puts the keyboard focus after an action.
enum class DeskFocus { Unchanged, CodeBox, CopyBox };

// What became of "load patron".
enum class PatronLoad {
    Ignored, // empty code box, or a patron is already loaded
    NotFound, // "Código de Usuário não localizado na base de dados!" was shown; focus the code box
    Loaded,   // focus the copy box
};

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

// The loan desk without its widgets: the patron being served, the selected loan term, the two
// grids and every rule that lends, returns, renews, confirms and cancels. Each action is stored
// the moment it is made, whole or not at all; "Confirmar Transações" finalises the visit and
// "Cancelar Transações" reverses it.
//
// The window drives it from its handlers and, after each call, reads the state back (labels,
// grids, reservations, photo, which boxes are enabled: the kind box, the code box and its load
// button are enabled exactly while no patron is loaded). Messages and questions go through the
// session's prompter. A failed statement throws DatabaseError, for the window to show.
class LoanDesk {
public:
    explicit LoanDesk(Session& session);

    // Opening the window: the holidays, kinds and terms are read, the student kind is selected
    // and the receipt copies come from the workstation settings.
    void open();
    // Closing the window: refused while either grid holds a row; otherwise the receipt copies
    // are remembered for the next time.
    bool close();

    // Patron kind ("Usuário:"). Selecting one lists its terms, selects its first term and
    // replaces the search list. Refused while a patron is loaded.
    const QList<PatronKindRow>& kinds() const { return m_kinds; }
    int kind() const { return m_kind; }
    bool setKind(int codigoTipoUsuario);

    // Loan term ("Prazo:"): the terms of the selected kind, by `ordem`, and the values in force.
    // A term that no longer exists leaves the values as they were.
    const QList<LoanTerm>& terms() const { return m_terms; }
    const LoanTerm& term() const { return m_term; }
    void setTerm(int codigoPrazo);

    // Patrons of the selected kind for the search panel: name, code, class or function, status.
    const QList<PatronEntry>& searchList() const { return m_searchList; }

    // "N. de Vias:", 0 to 2.
    int receiptCopies() const { return m_receiptCopies; }
    void setReceiptCopies(int copies);

    // The code box as typed ("Código:"). Rewritten by the desk when a student is found by card
    // or a copy's holder is loaded.
    const QString& codeText() const { return m_codeText; }
    void setCodeText(const QString& text);

    // Loads the patron of the selected kind by code, a student also by card number: name,
    // fines-apply flag, photo, reservations and open loans with their days late.
    PatronLoad loadPatron(const QString& codeText);
    bool patronLoaded() const { return m_patronLoaded; }
    int patronCode() const { return m_patronCode; }
    // Name, or name " - " class for students; empty while no patron is loaded.
    const QString& patronLabel() const { return m_patronLabel; }
    bool finesApply() const { return m_finesApply; }
    // "Foto do Aluno": JPEG bytes, empty when there is none to show.
    const QByteArray& photo() const { return m_photo; }
    const QList<ReservationRow>& reservations() const { return m_reservations; }
    bool reservationsVisible() const { return m_reservationsVisible; }

    // "Registro:" and Enter: returns the copy when the patron (or, with no patron, its holder)
    // has it, otherwise runs the checkout rules and lends it.
    CopyEntry addCopy(const QString& tomboText);
    // Title and volume of the last copy read by the checkout rules.
    const QString& copyLabel() const { return m_copyLabel; }
    // The last accession number entered, for "Extrato do Exemplar"; 0 before any.
    int lastTombo() const { return m_lastTombo; }

    // The new-loans grid, newest first.
    const QList<NewLoanRow>& newLoans() const { return m_newLoans; }
    // Ticking "Cancelar": the loan is deleted, the copy is available again, the row goes away.
    void cancelNewLoan(int row);
    // "Alterar Data da Devolução" with the typed text (dd/mm/aaaa). Any date is accepted; a text
    // that is not a date or a failed update shows "Erro: " and the reason, and changes nothing.
    bool changeDueDate(int row, const QString& text);
    // The same, asking for the date in the input box first; false when cancelled or refused.
    bool askDueDate(int row);

    // The current-loans grid.
    const QList<CurrentLoanRow>& currentLoans() const { return m_currentLoans; }
    // "Devol." changed to `ticked`: returns the copy with its fine. A returned row stays ticked
    // and a row renewed in this visit moves the tick back to "Renov.".
    void returnRow(int row, bool ticked);
    // "Renov." changed to `ticked`: renews the loan unless a rule refuses it. A renewed row stays
    // ticked and a row returned in this visit moves the tick back to "Devol.".
    void renewRow(int row, bool ticked);
    // "Devolver Todos": returns every row not renewed in this visit.
    void returnAll();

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

private:
    struct CopyFacts;

    QDate today() const;
    Params patronParams() const;
    void loadReservations();
    void loadOpenLoans();
    void clearPatron();

    // Checkout rules.
    CopyEntry returnWithoutPatron(int codigoTombo);
    bool returnByScanning(int codigoTombo, CopyEntry& entry);
    bool withinPatronLimits();
    std::optional<CopyFacts> readCopy(int codigoTombo);
    bool copyMayBeLent(const CopyFacts& copy, CopyEntry& entry);
    bool writeLoan(const CopyFacts& copy);
    void showCopyStatus(const QString& situacao);

    // Returns and renewals.
    double fineOfReturn(const CurrentLoanRow& row);
    void writeReturn(const CurrentLoanRow& loan, const QDate& day, double fine);
    bool renewalRefused(const CurrentLoanRow& row);
    void holdEarliestReservation(int codigoTombo);

    Session& m_session;
    Database& m_db;
    Calendar m_calendar;
    PatronDirectory m_directory;
    FinePolicy m_fines;

    QList<PatronKindRow> m_kinds;
    int m_kind = 0;
    QList<LoanTerm> m_terms;
    LoanTerm m_term;
    QList<PatronEntry> m_searchList;
    int m_receiptCopies = 0;

    QString m_codeText;
    bool m_patronLoaded = false;
    int m_patronCode = 0;
    QString m_patronLabel;
    bool m_finesApply = true;
    QByteArray m_photo;
    QList<ReservationRow> m_reservations;
    bool m_reservationsVisible = false;

    QString m_copyLabel;
    int m_lastTombo = 0;
    QList<NewLoanRow> m_newLoans;
    QList<CurrentLoanRow> m_currentLoans;
};

} // namespace nuvo
