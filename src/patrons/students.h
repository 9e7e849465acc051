#pragma once

#include "patrons/patron_rows.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvo {

class Session;

// The students window's search modes, in the order of its drop-down.
enum class StudentSearch { Code, Name, NameOrSurname };

// One line of the students list.
struct StudentRow {
    int cod_alu = 0;
    QString nome;
    QString fone1;
    QString fone2;
    QString fone3;
    QString fone4;
    QString turma;
};

// The students (`alu`): the list, its searches, and reading, saving and deleting one student.
// Adding, saving and deleting obey the library's `patron_editing` flag and are refused when it is
// off (the windows say why before they get here). A failed statement throws DatabaseError.
class Students {
public:
    explicit Students(Session& session) : m_session(session) {}

    // The columns the student dialog edits.
    static const QStringList& columns();
    // The search key stored beside the name (`nome_sem_acento`).
    static QString searchKey(const QString& nome);

    // Every student by name, each with one class: with `currentYearOnly`, the students with a
    // regular enrolment in the school year and its class; otherwise every student with the class
    // of their latest regular enrolment.
    QList<StudentRow> list(bool currentYearOnly);
    // The students that match the search text; none, after a message, when the text is empty or
    // is not a code.
    std::optional<QList<StudentRow>> search(StudentSearch mode, const QString& text,
                                            bool currentYearOnly);

    std::optional<PatronValues> read(int cod_alu);
    // Stores the student with its search key: a new one (`stored` none) under the code typed,
    // refused with a message when that code is taken; an existing one only over the row as it was
    // read (`stored`). False, after a message, when nothing was stored.
    bool save(const PatronValues& student, const std::optional<PatronValues>& stored);
    // Deletes the student with every enrolment, in one transaction; refused with a message while
    // the student has a loan not returned or a fine not paid. True when the student was deleted.
    bool remove(int cod_alu);

private:
    QList<StudentRow> rows(const QString& condition, const Params& params, bool currentYearOnly);

    Session& m_session;
};

} // namespace nuvo
