/*
 * Tests the area tree against `bib_area` rows written straight into the table by the AreaTest
 * fixture. It covers how loading arranges areas, including missing, empty, looping and duplicate
 * parent codes; how typed text finds an area; which key a new area gets; and how edits and deletes
 * behave when the stored row changed or the database refuses. Each test builds its own AreaTree
 * over the fixture's session and checks the outcome against storedAreas() and the prompts the
 * session recorded. Only loaded() calls load(); insert, update, remove and read are called on a
 * tree that was never loaded.
 */
#include "catalogue/area_fixture.h"
#include "catalogue/area_tree.h"

#include <QScopeGuard>

using namespace nuvo;
using nuvo::test::AreaTest;

namespace {

// Fixed start of the refusal prompt; the tests append either the count of titles or the database's
// own error text.
const QString refusedDelete =
    "Não foi possível Excluir a Area Selecionada!\rProvávelmente exista algum título "
    "Relacionado.\rMensagem:\r";

// The tree as the operator sees it: one line per area in display order, indented by its depth.
QStringList shape(const AreaTree& tree) {
    // Trace for 800 under 80 under 8: its parent is 80's index, 80's parent is 8's index, and 8's
    // parent is negative, so the depth is 2 and the line gets four spaces.
    QStringList lines;
    for (const AreaNode& node : tree.nodes()) {
        int depth = 0;
        // Parent indices point into the same nodes() list, and any negative value ends the climb.
        for (int up = node.parent; up >= 0; up = tree.nodes().at(up).parent)
            ++depth;
        lines << QString(depth * 2, QLatin1Char(' ')) + node.area.CodigoHierarquico;
    }
    return lines;
}

} // namespace

class AreaTreeTest : public AreaTest {
protected:
    // Returned by value after load(), so shape() and firstStartingWith() see the arranged nodes.
    AreaTree loaded() {
        AreaTree tree(session());
        tree.load();
        return tree;
    }
};

TEST_F(AreaTreeTest, EveryAreaIsShownOnceAndStaysReachable) {
    struct Case {
        const char* what;
        std::initializer_list<Row> rows;
        QStringList shown;
    };
    // Each row is key, code and parent. "-1", a null parent, an empty parent and a code naming no
    // area all put an area at the top level. In the loop case the cycle 1→2→3 is cut so that 1
    // stays on top, and 7, which names itself, ends up at the top level too.
    const Case cases[] = {
        {"sub-areas under their parent's code, each level in code order",
         {{1, "8", "-1"}, {2, "81", "8"}, {3, "800", "80"}, {4, "80", "8"}, {5, "7", "-1"}},
         {"7", "8", "  80", "    800", "  81"}},
        {"saved without a parent: no value or an empty one",
         {{1, "5", nullptr}, {2, "6", ""}, {3, "61", "6"}, {4, "4", "-1"}},
         {"4", "5", "6", "  61"}},
        {"the parent was deleted: its code names no area",
         {{1, "9", "-1"}, {2, "91", "90"}, {3, "911", "91"}},
         {"9", "91", "  911"}},
        {"parent codes in a loop, and an area naming itself",
         {{1, "1", "2"}, {2, "2", "3"}, {3, "3", "1"}, {4, "31", "3"}, {5, "7", "7"}},
         {"1", "  3", "    2", "    31", "7"}},
        {"several areas share a code: sub-areas go under the first",
         {{1, "3", "-1"}, {2, "3", "-1"}, {3, "32", "3"}},
         {"3", "  32", "3"}},
        {"parent codes compared as the database compares text",
         {{1, "A1", "-1"}, {2, "A11", "a1 "}},
         {"A1", "  A11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case shares the fixture's database, so the previous case's rows are cleared first.
        m_db->execute("delete from bib_area");
        addAreas(c.rows);
        EXPECT_EQ(shape(loaded()), c.shown);
    }
}

TEST_F(AreaTreeTest, TypedTextFindsTheFirstAreaShownWhoseCodeBeginsWithIt) {
    // 810 is inserted before 81, so any lookup that followed key order would find 810 first.
    addAreas({{1, "8", "-1"},
              {2, "80", "8"},
              {3, "810", "81"},
              {4, "81", "8"},
              {5, "811", "81"},
              {6, "869.0(81)", "8"},
              {7, "B1", "-1"}});
    const AreaTree tree = loaded();
    struct Case {
        const char* typed;
        const char* found; // nullptr: no area
    };
    // "b" finds "B1", so the match ignores case; "" finds the first area shown; "82" begins no
    // code and gives -1.
    const Case cases[] = {{"8", "8"},          {"81", "81"}, {"811", "811"},
                          {"86", "869.0(81)"}, {"b", "B1"},  {"869.0(", "869.0(81)"},
                          {"82", nullptr},     {"", "8"}};
    for (const Case& c : cases) {
        const int at = tree.firstStartingWith(c.typed);
        if (!c.found)
            EXPECT_EQ(at, -1) << c.typed;
        else
            EXPECT_EQ(at >= 0 ? tree.nodes().at(at).area.CodigoHierarquico : QString(), c.found)
                << c.typed;
    }
}

TEST_F(AreaTreeTest, NewAreasTakeTheHighestKeyPlusOne) {
    AreaTree tree(session());
    EXPECT_EQ(tree.proposedKey(), 1);
    // An empty parent QString is stored as NULL, as the first stored row shows.
    EXPECT_EQ(tree.insert({0, "0", {}, "GENERALIDADES"}), 1);
    EXPECT_EQ(tree.insert({0, "01", "0", "BIBLIOGRAFIA"}), 2);
    addAreas({{40, "4", "-1"}});
    // Key 40 was written directly; the next key is the highest plus one, so keys 3 to 39 stay
    // unused.
    EXPECT_EQ(tree.proposedKey(), 41);
    EXPECT_EQ(tree.insert({0, "41", "4", ""}), 41);
    // A box left empty stores no value.
    EXPECT_EQ(storedAreas(), (QStringList{"1|0|<null>|GENERALIDADES", "2|01|0|BIBLIOGRAFIA",
                                          "40|4|-1|", "41|41|4|<null>"}));
    EXPECT_TRUE(prompts().shown().isEmpty());
}

TEST_F(AreaTreeTest, AnEditOverwritesOnlyTheAreaAsItWasRead) {
    addAreas({{1, "8", "-1", "LITERATURA"}, {2, "81", "8", "LINGUISTICA"}});
    AreaTree tree(session());
    const Area read = *tree.read(2);
    EXPECT_EQ(read, (Area{2, "81", "8", "LINGUISTICA"}));

    // update takes the area as it was read and the new values; it writes only while the stored row
    // still equals what was read.
    EXPECT_TRUE(tree.update(read, {2, "81", "8", "LINGUÍSTICA"}));
    const Area edited = *tree.read(2);
    // Another workstation changes the area after this one read it.
    m_db->execute("update bib_area set descricao = 'LINGUAS' where CodigoArea = 2");
    EXPECT_FALSE(tree.update(edited, {2, "810", "8", "LINGUÍSTICA"}));
    EXPECT_EQ(prompts().lastText(),
              "Esta área foi alterada ou excluída em outra estação.\rA árvore "
              "mostra agora o que está gravado.");
    m_db->execute("delete from bib_area where CodigoArea = 2");
    // The row is gone: the update is refused and nothing is re-created.
    EXPECT_FALSE(tree.update(edited, {2, "810", "8", "LINGUÍSTICA"}));
    EXPECT_EQ(storedAreas(), QStringList{"1|8|-1|LITERATURA"});
}

TEST_F(AreaTreeTest, AnAreaInUseIsKeptAndTheOperatorToldHowManyTitlesUseIt) {
    addAreas({{1, "8", "-1"}, {2, "81", "8"}, {3, "82", "8"}});
    addTitle(10, 2);
    addTitle(11, 2);
    addTitle(12, 3);
    const QStringList before = storedAreas();
    AreaTree tree(session());

    // Titles 10 and 11 use area 2, so the prompt names 2; the table is unchanged and no
    // transaction is left open.
    EXPECT_FALSE(tree.remove(2));
    EXPECT_EQ(prompts().lastText(), refusedDelete + "A área é usada por 2 título(s).");
    EXPECT_EQ(storedAreas(), before);
    EXPECT_FALSE(session().BASE.inTransaction());

    // The area itself is removed; its sub-areas keep the old code as their parent.
    prompts().clearShown();
    EXPECT_TRUE(tree.remove(1));
    EXPECT_EQ(storedAreas(), (QStringList{"2|81|8|", "3|82|8|"}));
    // Deleted meanwhile on another workstation: nothing left to refuse.
    EXPECT_TRUE(tree.remove(1));
    EXPECT_TRUE(prompts().shown().isEmpty());
}

TEST_F(AreaTreeTest, ADeleteTheDatabaseRefusesIsRolledBackWithItsOwnText) {
    addAreas({{1, "8", "-1"}, {2, "81", "8"}});
    // A rule of the database, not of this program, refuses the delete. The server's test
    // database serves every test of this program (each SQLite test has a file of its own): the
    // rule goes with the test.
    const bool sqlite = session().BASE.backend() == Backend::SQLite;
    // cascade also drops the trigger that depends on the function; the guard runs even when an
    // assertion ends the test early.
    const auto dropRule = qScopeGuard([&] {
        if (!sqlite)
            m_db->execute("drop function if exists bib_area_kept() cascade");
    });
    m_db->execute(sqlite ? "create trigger bib_area_kept before delete on bib_area begin "
                           "select raise(abort, 'area guardada'); end"
                         : "create function bib_area_kept() returns trigger language plpgsql as "
                           "$$ begin raise exception 'area guardada'; end $$");
    // PostgreSQL needs the function first and then a trigger calling it; SQLite's trigger raises
    // the abort inline.
    if (!sqlite)
        m_db->execute("create trigger bib_area_kept before delete on bib_area for each row "
                      "execute function bib_area_kept()");
    AreaTree tree(session());

    // The prompt is the fixed prefix followed by the database's own message, and the delete is
    // rolled back.
    EXPECT_FALSE(tree.remove(2));
    EXPECT_TRUE(prompts().lastText().startsWith(refusedDelete))
        << prompts().lastText().toStdString();
    EXPECT_TRUE(prompts().lastText().contains("area guardada"));
    EXPECT_FALSE(session().BASE.inTransaction());
    EXPECT_EQ(storedAreas(), (QStringList{"1|8|-1|", "2|81|8|"}));
    // The connection works on after the rollback.
    EXPECT_EQ(tree.read(2)->CodigoHierarquico, "81");
}
