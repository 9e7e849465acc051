#pragma once

#include "data/database.h"
#include "patrons/patron_kind.h"

#include <QString>

namespace nuvo {

// What a borrower still owes the library: copies not returned and fines not settled (paid and
// discounted together less than the fine). A patron who owes anything stays, so that the desk
// can take the copy back and the fines window can settle the fine.
struct PatronDebts {
    int openLoans = 0;
    int unpaidFines = 0;

    bool any() const { return openLoans > 0 || unpaidFines > 0; }
    // "1 empréstimo(s) não devolvido(s) e 2 multa(s) não paga(s)", naming only what is owed.
    QString text() const;

    // What the patron of that kind and code owes now.
    static PatronDebts of(Database& db, PatronKind kind, int code);
    // A condition, true when the patron whose code is bound to `codePlaceholder` and kind to
    // `kindPlaceholder` owes nothing: a delete made conditional on it cannot remove a patron who
    // borrowed or was fined meanwhile at another desk.
    static QString owesNothing(const QString& kindPlaceholder, const QString& codePlaceholder);
};

} // namespace nuvo
