#pragma once

#include "data/database.h"

#include <QString>
#include <cmath>

namespace nuvo {

// Whether a return pays a fine, and how much. A fine is owed when the copy's location applies
// fines (`bib_localizacao.AplicaMulta`) and the patron pays fines: teachers and staff always, a
// student when the grade (`serie.AplicaMulta`) of the class of the school year does. It is the
// working days late times the fine per day of the term selected at the desk now, not the term
// the loan was made under, kept to the cent. Both judgements below compare classes the one way
// every statement does (school_class::same), so a class stored as "5A " is the grade's "5A" for
// both.
//
// Whether a student pays fines is judged in two ways, and they differ on purpose where a student
// has several regular enrolments in the year or a class without a grade:
// - as of now (patronPaysFines): any regular enrolment of the year in a grade that fines, or no
//   regular enrolment of the year at all. A single return ("Devol.") and the question about
//   settling fines after a confirmation judge this way;
// - by the class the desk loaded the student with (loadedPatronPaysFines), read once when the
//   patron is loaded and kept as the desk's fines-apply flag. "Devolver Todos" and the receipts
//   judge by that flag.
//
// A failed statement throws DatabaseError.
class FinePolicy {
public:
    explicit FinePolicy(Database& db) : m_db(db) {}

    // The copy's location applies fines; a copy whose location does not never yields one.
    bool locationFines(int codigoTombo);
    // The patron of that kind and code pays fines as of now; see above.
    bool patronPaysFines(int codigoTipoUsuario, int code, const QString& schoolYear);
    // The desk's fines-apply flag for a patron it loads: a student when the grade of the class
    // shown with the name applies fines, every other kind always.
    bool loadedPatronPaysFines(int codigoTipoUsuario, const QString& codTurma);

    // Days late times the fine per day, rounded to the cent (half away from zero) as receipts
    // show it: binary fractions such as 3 x 0,10 = 0.30000000000000004 must not be stored, or a
    // fine paid with the amount shown would still compare as open.
    static double amount(int daysLate, double finePerDay) {
        return std::round(daysLate * finePerDay * 100) / 100;
    }

    // The fine one return writes: the location fines and the patron pays fines as of now.
    double returnFine(int codigoTipoUsuario, int code, const QString& schoolYear, int codigoTombo,
                      int daysLate, double finePerDay);
    // Whether a return is fined under the desk's flag (read when the patron was loaded): the flag
    // is set and the location fines. The location is not read when the flag is clear.
    bool finedUnderDeskFlag(bool finesApply, int codigoTombo);

private:
    bool hasRow(const QString& sql, const Params& params);

    Database& m_db;
};

} // namespace nuvo
