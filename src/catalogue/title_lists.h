#pragma once

#include "data/database.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvo {

class Session;

// The five lists that describe a title, each pointing to an authority list.
enum class TitleList { Authors, ResponsibleParties, PlacesOfEdition, Publishers, Subjects };

// One row of a title's list as its grid shows it. Places, publishers and subjects have no role
// and no "et al." mark.
struct TitleListRow {
    int contador = 0;  // the row's place in the list; 0 for a row not stored yet
    int code = 0;      // the authority entry (`CodigoAutor`, `CodigoResp`...); 0 when none
    int role = 0;      // `CodigoTipoAutor` or `CodigoTipoResp`; 0 when none
    bool etal = false; // "et al."
    QString name;      // the entry's `Nome` or `Descricao`
    QString roleName;  // the role's `Descricao`
    QString roleShort; // the role's `DescricaoReduzida`
};

// One subject of a periodical's copy.
struct CopySubjectRow {
    int CodigoAssunto = 0;
    QString Descricao;
};

// What "Reservar" on a copy of the title leads to.
enum class ReserveStep {
    Lend,                  // available and nobody waits: "Exemplar Disponível Para Empréstimo!"
    Nothing,               // written off or otherwise out of circulation, or no such copy
    OpenReservationWindow, // on loan, or available but already reserved
};

// The rules of a title's lists and of a periodical copy's subjects: reading them with the names
// the grids show, and adding, changing and removing rows. A row that fails its check is not
// stored: the check's message is shown and the window keeps the row pending on the list's page
// (pageCaption) so that the operator picks a value or cancels it. A failed statement throws
// DatabaseError. The title must already be stored (TitleRecords saves one still being inserted).
class TitleLists {
public:
    explicit TitleLists(Session& session);

    // The page of the title's tab set that holds the list ("Autoria", "Resp."...).
    static QString pageCaption(TitleList list);
    // The list's rows in their order.
    QList<TitleListRow> rows(TitleList list, int codigoTitulo);
    // False for responsibility rows: one without a name is not refused but has nothing to store,
    // so the grid drops it quietly instead of keeping it pending.
    static bool checksEntry(TitleList list);
    // What the name cell offers while the operator types: the authority entries whose search key
    // contains the typed text's (NormalizeText), in alphabetical order, at most `limit` of them;
    // the first ones for a blank text. Never the whole list: authors run to hundreds of thousands.
    QList<std::pair<int, QString>> entriesMatching(TitleList list, const QString& typed, int limit);
    // The entry's name; empty when there is no such entry.
    QString entryName(TitleList list, int code);
    // The roles a row may take (`bib_tipoautor`, `bib_tiporesp`), by key; none for lists
    // without roles.
    QList<std::pair<int, QString>> roles(TitleList list);
    // Checks and stores a new row at the end of the list; returns its `contador`, or none when
    // the check refused it. A responsibility row without a name has nothing to store: none,
    // without a message.
    std::optional<int> add(TitleList list, int codigoTitulo, const TitleListRow& row);
    // Checks and stores a changed row; false, with the reason, when the check refused it, its
    // entry or role is gone, or the row itself was deleted meanwhile.
    bool change(TitleList list, const TitleListRow& row);
    // Removes the row; false when it was already gone.
    bool remove(TitleList list, int contador);

    // The subjects of one copy, in the order they were added.
    QList<CopySubjectRow> copySubjects(int codigoTitulo, int codigoExemplar);
    // Adds a subject to the copy; false, with the reason, when refused (no subject chosen, no
    // such subject or copy) or when the copy already has it.
    bool addCopySubject(int codigoTitulo, int codigoExemplar, int codigoAssunto);
    // Replaces one of the copy's subjects by another; false, with the reason, when refused, when
    // the copy already has the new one, or when the row is gone.
    bool changeCopySubject(int codigoTitulo, int codigoExemplar, int from, int to);
    bool removeCopySubject(int codigoTitulo, int codigoExemplar, int codigoAssunto);

    // "Reservar" on a copy: an available copy that nobody waits for is lent, not reserved (the
    // message is shown here); the reservation window itself belongs to circulation.
    ReserveStep reserveCopy(int codigoTombo);

private:
    bool passes(TitleList list, const TitleListRow& row);
    // Says which of the row's entry and role is gone.
    void explainMissingChoice(TitleList list, const TitleListRow& row);
    bool subjectChosen(int codigoAssunto);
    // Says why a copy's subject row was not stored (`from`: the subject it replaces).
    void explainCopySubjectRefusal(int codigoTitulo, int codigoExemplar, std::optional<int> from,
                                   int to);

    Session& m_session;
    Database& m_db;
};

} // namespace nuvo
