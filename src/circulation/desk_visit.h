#pragma once

#include "circulation/loan_rows.h"
#include "data/database.h"
#include "patrons/patron_directory.h"
#include "patrons/patron_kind.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace nuvo {

// One visit at the loan desk, without its rules: the patron kind and loan term chosen, the
// patron being served and what the desk shows of them, and the two grids. The desk's rules read
// and change it; the window reads it back through the desk after each action.
// A reservation held for its patron by a return of the visit.
struct ReservationHold {
    int CodigoReserva = 0;
    QVariant previousLimit; // DataLimiteReserva before the hold (null: no limit yet)
    QDate limit;            // the limit the hold set
};

struct DeskVisit {
    // "Usuário:": the kinds of `BIB_TipoUsuario`, the one selected (`CodigoTipoUsuario`) and
    // the one the search panel lists: the last selected that has a patron table (0 before any).
    QList<PatronKindRow> kinds;
    int kind = 0;
    int searchKind = 0;

    // "Prazo:": the terms of the selected kind and the values of the one selected, which govern
    // every later action of the visit: due dates, limits, renewals and the fine per day.
    QList<LoanTerm> terms;
    LoanTerm term;
    int receiptCopies = 0; // "N. de Vias:"

    // The patron: the code box as typed, and once loaded the code, the label (name, or name
    // " - " class for students), the fines-apply flag read at loading, the photo and the
    // reservations.
    QString codeText;
    bool patronLoaded = false;
    int patronCode = 0;
    QString patronLabel;
    bool finesApply = true;
    QByteArray photo;
    QList<ReservationRow> reservations;
    bool reservationsVisible = false;

    // The copies: the label of the last one read, the last accession number entered, the loans
    // made in this visit (newest first) and the open loans the patron had when loaded.
    QString copyLabel;
    int lastTombo = 0;
    QList<NewLoanRow> newLoans;
    QList<CurrentLoanRow> currentLoans;
    // Reservations this visit put on hold before "Confirmar Transações" ("Devolver Todos"), with
    // the limit each had before, so that "Cancelar Transações" can give it back.
    QList<ReservationHold> holds;

    // The patron as statements bind it: `CodigoUsuario` and `CodigoTipoUsuario`.
    Params patronParams() const;
    // The patron leaves: the code box, everything shown about the patron and both grids are
    // emptied; the kind, the term and the receipt copies stay.
    void clearPatron();
    // What "Confirmar Transações" hands to the receipts and notices.
    ConfirmedTransactions confirmed() const;
};

} // namespace nuvo
