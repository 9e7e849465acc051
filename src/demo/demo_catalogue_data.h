#pragma once

#include <vector>

namespace nuvo::demo {

// The fixed lists the demo catalogue is made of. Texts are UTF-8.

struct AreaEntry {
    const char* code;
    const char* parent; // "-1" for a top-level area
    const char* description;
};
const std::vector<AreaEntry>& areaTree();

struct PublisherEntry {
    const char* name;
    const char* city; // also the place of publication
    const char* state;
};
const std::vector<PublisherEntry>& publisherList();

struct ShortFormEntry {
    const char* description;
    const char* shortForm;
};
const std::vector<ShortFormEntry>& authorKinds();
const std::vector<ShortFormEntry>& responsibilityKinds(); // trad., il., org., sup., ed., col.

struct TitleKindEntry {
    const char* description;
    const char* shortName;
    bool periodical;
};
const std::vector<TitleKindEntry>& titleKinds(); // the first is "Livro"

struct LocationEntry {
    const char* description;
    const char* code;
    bool fines;
};
const std::vector<LocationEntry>& locationList();

const std::vector<const char*>& subjectList();
const std::vector<const char*>& collectionList();
const std::vector<const char*>& languageList(); // the first is "Português"
const std::vector<const char*>& extraPlaces();  // places of publication besides the publishers'
const std::vector<const char*>& originList();

// Literature: one author and the works the library holds, "Title" or "Title|Original title".
struct AuthorWorks {
    const char* author; // surname first
    const char* area;
    const char* language; // of the originals
    const char* genre;    // subject besides the literature's own
    bool young;           // shelved with the children's and young readers' books
    std::vector<const char*> works;
};
const std::vector<AuthorWorks>& literaryWorks();

// A textbook series, one title per grade: 6 to 9 (fundamental), 10 to 12 (médio, 1ª–3ª série).
struct TextbookSeries {
    const char* title;
    const char* area;
    const char* subject;
    int firstGrade;
    int lastGrade;
    bool audioDisc; // copies come with an audio disc registered as accompanying material
};
const std::vector<TextbookSeries>& textbookSeries();

// Reference works, non-fiction, films and maps.
struct OtherWork {
    const char* title;
    const char* author; // surname first; empty: an invented author; nullptr: no author
    const char* kind;   // a title kind description
    const char* area;
    const char* subject;
    const char* location; // a location code
    int loanType;         // 1 normal, 2 inside the library only, 3 never lent
    int copies;
};
const std::vector<OtherWork>& otherWorks();

struct PeriodicalEntry {
    const char* title;
    const char* kind;
    const char* area;
    const char* subject;
};
const std::vector<PeriodicalEntry>& periodicalList();

} // namespace nuvo::demo
