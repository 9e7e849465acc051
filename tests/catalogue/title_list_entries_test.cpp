/*
 * Checks, for every authority list the fixture supplies, how TitleLists offers entries matching
 * typed text and reads an entry's name by code, and then which lists carry roles and which check a
 * row's entry.
 */
#include "list_entries_fixture.h"

using namespace nuvo;

namespace {

using Entries = QList<std::pair<int, QString>>;

class TitleListEntriesTest : public test::ListEntriesTest {};

TEST_F(TitleListEntriesTest, TheNameCellOffersEntriesContainingWhatIsTyped) {
    TitleLists lists(session());
    // The same three entries go into each list, and SCOPED_TRACE names the table when one of them
    // fails.
    for (const test::ListAuthority& a : test::listAuthorities()) {
        SCOPED_TRACE(a.table);
        storeEntry(a.list, 3, "Cecília Meireles");
        storeEntry(a.list, 7, "Mário Quintana");
        storeEntry(a.list, 9, "Ana Cecilia Souza");
        // Part of the name, in any letter case, accents aside; alphabetical order.
        EXPECT_EQ(lists.entriesMatching(a.list, "CECIL", 20),
                  (Entries{{9, "Ana Cecilia Souza"}, {3, "Cecília Meireles"}}));
        // With a limit of one, only the alphabetically first match, code 9, comes back.
        EXPECT_EQ(lists.entriesMatching(a.list, "cecil", 1), (Entries{{9, "Ana Cecilia Souza"}}))
            << "never more than asked for";
        EXPECT_EQ(lists.entriesMatching(a.list, "  ", 2),
                  (Entries{{9, "Ana Cecilia Souza"}, {3, "Cecília Meireles"}}))
            << "a blank text offers the first entries";
        EXPECT_TRUE(lists.entriesMatching(a.list, "drummond", 20).isEmpty());
        EXPECT_EQ(lists.entryName(a.list, 7), "Mário Quintana");
        // Code 8 was never stored, so an unknown code gives an empty string.
        EXPECT_EQ(lists.entryName(a.list, 8), QString());
    }
}

TEST_F(TitleListEntriesTest, RolesAndTheRowsWithoutAnEntryThatAreDroppedQuietly) {
    TitleLists lists(session());
    EXPECT_EQ(lists.roles(TitleList::Authors), (Entries{{1, "Autor"}, {2, "Organizador"}}));
    EXPECT_EQ(lists.roles(TitleList::ResponsibleParties), (Entries{{1, "Ilustrador"}}));
    for (TitleList list : {TitleList::PlacesOfEdition, TitleList::Publishers, TitleList::Subjects})
        EXPECT_TRUE(lists.roles(list).isEmpty());
    // Responsible parties is the one list whose rows skip the entry check.
    for (const test::ListAuthority& a : test::listAuthorities())
        EXPECT_EQ(TitleLists::checksEntry(a.list), a.list != TitleList::ResponsibleParties)
            << a.table;
}

} // namespace
