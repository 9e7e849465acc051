#pragma once

#include "ui/record_list.h"

#include <QList>
#include <QString>

namespace nuvo {

// The twelve lists that titles and copies take their codes from.
enum class Authority {
    Authors,
    ResponsibleParties,
    Publishers,
    Subjects,
    Collections,
    PlacesOfEdition,
    Languages,
    AuthorRoles,
    ResponsibilityRoles,
    CopyOrigins,
    CopyLocations,
    MaterialTypes,
};

// One member of the family: its table as an editable list, and what its window does beyond it.
struct AuthorityList {
    Authority authority = Authority::Authors;
    RecordList records;
    // Authors and responsible parties are long lists: their grid stays empty until a search.
    bool listedAtOpen = true;
    // The search button's caption.
    QString searchCaption = QStringLiteral("Pesquisar");
    // The search box turns what is typed into capitals.
    bool searchInCapitals = false;
    // Key of section "bib" of the workstation INI that remembers the chosen search field; empty
    // when the choice is not remembered. Five members share "autor".
    QString searchIniKey;
    // Keeps the code confirmed last, for the title window that opened it to pick up.
    bool handsBack = false;
    // The field that names an entry: the one a new entry may repeat after a question.
    QString nameColumn;
};

const AuthorityList& authorityList(Authority authority);
// Every member, in the order above.
const QList<Authority>& authorities();

} // namespace nuvo
