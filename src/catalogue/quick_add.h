#pragma once

#include "catalogue/title_lists.h"

#include <QStringList>
#include <optional>

namespace nuvo {

class Session;

// The authority lists a name can be added to from the title window without opening their list
// window.
enum class QuickAddKind { Author, ResponsibleParty, PlaceOfEdition, Publisher, Subject };

// What a quick-add linked to the title.
struct QuickAddResult {
    int code = 0; // the authority entry found or created
    // The stored row of the title's list; none for a responsible party, whose row waits in the
    // window for the operator to choose its role.
    std::optional<int> contador;
};

// Finds a typed name in an authority list, or creates it there once the operator confirms, and
// links it to a title. Names compare as their search keys do (NormalizeText: letter case,
// accents and punctuation aside), so "cecilia meireles" finds "Cecília Meireles".
class QuickAdd {
public:
    explicit QuickAdd(Session& session);

    // The dialog's caption: "Autor", "Responsável", "Local Edição", "Editora", "Assunto".
    static QString caption(QuickAddKind kind);
    static TitleList listOf(QuickAddKind kind);
    // The existing names for the drop-down, in alphabetical order.
    QStringList names(QuickAddKind kind);
    // The entry's key: an existing entry's, or, after "Deseja incluir esse novo Registro?" is
    // answered "Sim", a new entry's holding the typed name. None for a blank name or "Não".
    std::optional<int> findOrCreate(QuickAddKind kind, const QString& typed);
    // findOrCreate, then the entry is appended to the title's list (an author as role 1). None
    // when no entry was found or created; nothing is then added to the title.
    std::optional<QuickAddResult> addToTitle(QuickAddKind kind, const QString& typed,
                                             int codigoTitulo);
    // The second half of addToTitle, for a dialog that stores a title still being inserted only
    // once the entry is known: appends the entry found or created to the title's list.
    QuickAddResult linkToTitle(QuickAddKind kind, int code, int codigoTitulo);

private:
    std::optional<int> existing(QuickAddKind kind, const QString& name);

    Session& m_session;
    Database& m_db;
};

} // namespace nuvo
