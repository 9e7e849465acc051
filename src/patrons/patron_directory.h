#pragma once

#include "data/database.h"
#include "patrons/patron_kind.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace nuvo {

// One entry of the loan desk's search list ("Pesquisar:"): name, code, class or function, status.
struct PatronEntry {
    int codigo = 0;
    QString nome;
    QString email;
    QVariant status;
    QString cod_turma; // a student's class, a teacher's or staff member's function
};

// One entry of a list of every patron of a kind: code and name.
struct PatronChoice {
    int codigo = 0;
    QString nome;
};

// A patron found for the loan desk.
struct DeskPatron {
    int kind = 0; // `CodigoTipoUsuario`
    int code = 0;
    QString nome;
    QString turma; // a student's class in the school year; empty for the other kinds

    // What the desk shows: the name, or name " - " class for students.
    QString label() const;
};

// Where every patron is looked up, by kind and code: name, the desk's label, e-mail, student
// card, photo and the search lists. Each patron kind lives in its own table (`alu`, `prof`,
// `func`); a kind without a table has no patrons, so every lookup of it finds nothing.
//
// Two families of lookups differ on purpose. The loan desk serves the patrons of the school
// year: a student counts only with a regular enrolment (`especial` = 0) in that year, and the
// desk shows the student's class. Reservations and receipts take a student of any year.
//
// A failed statement throws DatabaseError.
class PatronDirectory {
public:
    explicit PatronDirectory(Database& db) : m_db(db) {}

    // The kinds of `BIB_TipoUsuario`, by number.
    QList<PatronKindRow> kinds();

    // --- The loan desk: patrons of the school year.

    // A student with a regular enrolment in the year (name and class), a teacher or a staff
    // member by code; none for another kind.
    std::optional<DeskPatron> enrolledPatron(int kind, int code, const QString& schoolYear);
    // The student whose active card has this number, with an active regular enrolment in the
    // year. A number the database cannot compare with the cards finds nobody.
    std::optional<DeskPatron> studentByCard(const QString& card, const QString& schoolYear);
    // The desk's search list, by name: students enrolled in the year (regular enrolments) under
    // their name without accents with their class; teachers and staff with their function. None
    // for a kind without a table.
    std::optional<QList<PatronEntry>> enrolledSearchList(int kind, const QString& schoolYear);
    // "Foto do Aluno": the student's JPEG bytes when the school keeps photos in the database;
    // empty otherwise.
    QByteArray studentPhoto(int codAlu);

    // --- Any year: reservations and receipts.

    // The patron's name; none when no patron of that kind has the code.
    std::optional<QString> patronName(int kind, int code);
    // Every patron of the kind by name, students of every year under their name without
    // accents; none for a kind without a table.
    std::optional<QList<PatronChoice>> everyPatronByName(int kind);
    // The patron's e-mail address; empty for a kind without a table, an unknown code or a patron
    // without one.
    QString patronEmail(int kind, int code);

private:
    Database& m_db;
};

} // namespace nuvo
