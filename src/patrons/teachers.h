#pragma once

#include "patrons/patron_rows.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvo {

class Session;

// The teachers window's search modes, in the order of its drop-down.
enum class TeacherSearch { Code, Name };

// One line of the teachers list.
struct TeacherRow {
    int cod_prof = 0;
    QString nome;
    QString fone1;
    QString fone2;
    QString area;
};

// The teachers (`prof`): the list, its searches, and reading, saving and deleting one teacher.
// Saving and deleting obey the library's `patron_editing` flag (refused when it is off; the
// windows say why before they get here). A failed statement throws DatabaseError.
class Teachers {
public:
    explicit Teachers(Session& session) : m_session(session) {}

    // The columns the teacher dialog edits.
    static const QStringList& columns();

    // Every teacher by name; with `activeOnly`, the active ones (`situacao` = 1).
    QList<TeacherRow> list(bool activeOnly);
    // The teachers whose name contains the text as typed, or the one with the code; none, after
    // a message, when a code search has no code.
    std::optional<QList<TeacherRow>> search(TeacherSearch mode, const QString& text,
                                            bool activeOnly);

    std::optional<PatronValues> read(int cod_prof);
    // Stores the teacher: a new one (`stored` none) gets its code from the database; an edited
    // one is rewritten only over the row as it was read, and the edit is logged (event 3). The
    // teacher's code; none, after a message, when the name is empty or the row changed meanwhile.
    std::optional<int> save(const PatronValues& teacher, const std::optional<PatronValues>& stored);
    // Deletes the teacher; refused with "Professor não pode ser excluído" and the reason while
    // loans are recorded in the teacher's name. True when the teacher was deleted.
    bool remove(int cod_prof);

private:
    QList<TeacherRow> rows(const QString& condition, const Params& params, bool activeOnly);

    Session& m_session;
};

} // namespace nuvo
