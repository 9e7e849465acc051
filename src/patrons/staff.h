#pragma once

#include "patrons/patron_rows.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvo {

class Session;

// The staff window's search modes, in the order of its drop-down.
enum class StaffSearch { Code, Name };

// One line of the staff list.
struct StaffRow {
    int cod_func = 0;
    QString nome;
    QString fone1;
    QString fone2;
    QString funcao;
};

// The staff members (`func`): the list, its searches, and reading, saving and deleting one. The
// library's `patron_editing` flag does not apply to them. A failed statement throws
// DatabaseError.
class Staff {
public:
    explicit Staff(Session& session) : m_session(session) {}

    // The columns the staff dialog edits.
    static const QStringList& columns();

    // Every staff member by name.
    QList<StaffRow> list();
    // The staff members whose name contains the text as typed, or the one with the code; none,
    // after a message, when the text is empty or a code search has no code.
    std::optional<QList<StaffRow>> search(StaffSearch mode, const QString& text);

    std::optional<PatronValues> read(int cod_func);
    // Stores the staff member: a new one (`stored` none) gets its code from the database; an
    // edited one is rewritten only over the row as it was read. The code; none, after a message,
    // when the name is empty or the row changed meanwhile.
    std::optional<int> save(const PatronValues& member, const std::optional<PatronValues>& stored);
    // Deletes the staff member; refused with "Funcionário não pode ser excluído" and the reason
    // while a copy lent to them is not returned or a fine of theirs is not paid. True when the
    // member was deleted.
    bool remove(int cod_func);

private:
    QList<StaffRow> rows(const QString& condition, const Params& params);

    Session& m_session;
};

} // namespace nuvo
