#pragma once

#include "patrons/patron_rows.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvo {

class Session;

// The enrolments window's search modes, in the order of its drop-down.
enum class EnrolmentSearch { Code, Name, NameOrSurname, Class };

// One line of the enrolments list.
struct EnrolmentRow {
    QString cod_matric;
    int cod_alu = 0;
    QString nome;
    QString cod_turma;
    int status = 0;
};

// What the enrolment page edits.
struct Enrolment {
    int cod_alu = 0;
    QString cod_turma;
    bool status = true;

    bool operator==(const Enrolment&) const = default;
};

// The enrolments (`matric`) of the session's school year: the list, its searches, adding,
// editing and deleting. Changes obey the library's `patron_editing` flag and are refused when it
// is off (the windows say why before they get here). A failed statement throws DatabaseError.
class Enrolments {
public:
    explicit Enrolments(Session& session) : m_session(session) {}

    // The code of a new enrolment: the school year followed by the student's code left-padded
    // with zeros to 7 digits (longer codes as they are): "2024" and 123 give "20240000123". One
    // code per student and year; codes stored under other rules are kept and keep working.
    static QString enrolmentCode(const QString& schoolYear, int cod_alu);

    // The school year's enrolments by student name.
    QList<EnrolmentRow> list();
    // The enrolments that match; none when the text is empty (nothing to do) or, after a
    // message, not a code.
    std::optional<QList<EnrolmentRow>> search(EnrolmentSearch mode, const QString& text);

    std::optional<Enrolment> read(const QString& cod_matric);
    // Enrols the student in the school year under the enrolment code, dated today (a day, no time
    // of day), the class tidied. The code of the new enrolment; none, after a message, when the
    // student is not registered, already has an enrolment in the year, the code is taken, or the
    // class cannot be one.
    std::optional<QString> add(const Enrolment& enrolment);
    // Rewrites the class (tidied) and status of an enrolment only over what was read (`stored`);
    // false, after a message, when it was changed or deleted meanwhile or the class cannot be
    // one.
    bool update(const QString& cod_matric, const Enrolment& enrolment, const Enrolment& stored);
    bool remove(const QString& cod_matric);

    // Whether the class typed can be stored, tidied; says why not.
    bool acceptsClass(const QString& cod_turma);

private:
    QList<EnrolmentRow> rows(const QString& condition, const Params& params);

    Session& m_session;
};

} // namespace nuvo
