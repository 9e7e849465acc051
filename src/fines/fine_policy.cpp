/*
 * Decides whether a return is fined, and for how much, by running existence queries through
 * hasRow. returnFine checks the copy's location first and judges the patron only when the location
 * fines, so a copy in a location that does not fine never reaches the enrolment queries.
 * finedUnderDeskFlag works the other way round and skips the location query when the desk's flag
 * is clear. Patron kinds other than students always pay.
 */
#include "fines/fine_policy.h"

#include "patrons/patron_kind.h"
#include "patrons/school_class.h"

#include <QSqlQuery>

namespace nuvo {

// True when the statement yields at least one row; the selected column is never read, so every
// query here is a plain existence test.
bool FinePolicy::hasRow(const QString& sql, const Params& params) {
    return m_db.exec(sql, params).next();
}

bool FinePolicy::locationFines(int codigoTombo) {
    return hasRow(QStringLiteral("select AplicaMulta from bib_exemplar e, bib_Localizacao l\n"
                                 "where e.CodigoLocalizacao=l.CodigoLocalizacao and "
                                 "l.AplicaMulta=1 and\n"
                                 "e.CodigoTombo=:CodigoTombo"),
                  {{QStringLiteral("CodigoTombo"), codigoTombo}});
}

// Any patron kind for which isStudent is false pays without any query.
bool FinePolicy::patronPaysFines(int codigoTipoUsuario, int code, const QString& schoolYear) {
    if (!isStudent(codigoTipoUsuario))
        return true;
    const QString enrolment =
        QStringLiteral("select AplicaMulta from  turma t, serie s, matric m where\n") +
        school_class::same(QStringLiteral("t.cod_turma"), QStringLiteral("m.cod_turma")) +
        QStringLiteral(" and t.cod_serie=s.cod_serie and m.ano=:ano and m.especial=0 "
                       "and m.cod_alu=:Codigo");
    const Params p{{QStringLiteral("ano"), schoolYear}, {QStringLiteral("Codigo"), code}};
    // The first query, with no AplicaMulta filter, asks whether any regular (especial=0) enrolment
    // of the year exists; when none does, the student pays. Otherwise one enrolment in a fining
    // grade is enough: with enrolments in one grade that fines and one that does not, the second
    // query finds a row and the student pays.
    return !hasRow(enrolment, p) || hasRow(enrolment + QStringLiteral(" and AplicaMulta=1"), p);
}

bool FinePolicy::loadedPatronPaysFines(int codigoTipoUsuario, const QString& codTurma) {
    if (!isStudent(codigoTipoUsuario))
        return true;
    // A class with no grade, or in a grade that does not fine, yields no row, so the flag is
    // false.
    return hasRow(
        QStringLiteral("select aplicamulta from serie, turma where "
                       "serie.cod_serie=turma.cod_serie and ") +
            school_class::same(QStringLiteral("turma.cod_turma"), QStringLiteral(":cod_turma")) +
            QStringLiteral(" and aplicamulta=1"),
        {{QStringLiteral("cod_turma"), codTurma}});
}

double FinePolicy::returnFine(int codigoTipoUsuario, int code, const QString& schoolYear,
                              int codigoTombo, int daysLate, double finePerDay) {
    if (!locationFines(codigoTombo))
        return 0;
    // For example, 3 days late at 0.10 a day gives amount 0.30, exactly to the cent.
    return patronPaysFines(codigoTipoUsuario, code, schoolYear) ? amount(daysLate, finePerDay) : 0;
}

bool FinePolicy::finedUnderDeskFlag(bool finesApply, int codigoTombo) {
    return finesApply && locationFines(codigoTombo);
}

} // namespace nuvo
