/*
 * Drives the title list pages and the copy subjects page as an operator would: clicking buttons
 * found by object name, typing into the grid's name cell and picking from its completer popup, and
 * answering prompts queued on the fixture. Each test stores titles and authority entries through
 * the fixture, acts on a page, and then reads the stored rows back with stored() or
 * copySubjects(), so the checks cover the database and not only the grid. PageCase holds what each
 * list's page must show and the message for a row left without an entry. setStoreTitle and
 * setStoreCopy take callbacks that the page calls when it needs a key it does not have yet.
 */
#include "catalogue/windows/authority_window.h"
#include "catalogue/windows/copy_subjects_page.h"
#include "catalogue/windows/name_finder_box.h"
#include "catalogue/windows/quick_add_dialog.h"
#include "catalogue/windows/title_list_page.h"
#include "list_entries_fixture.h"
#include "support/find_by_name.h"
#include "ui/code_lookup.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace nuvo;
using nuvo::test::byName;

namespace {

class TitleListPageTest : public test::ListEntriesTest {
protected:
    // Looked up by object name on every call, so it follows the page's current view.
    QTableView* grid(QWidget* page) { return byName<QTableView>(page, "grid"); }
    // Clicks the tool button with that object name; the tests use insert, edit, confirm, cancel
    // and delete.
    void press(QWidget* page, const char* button) {
        byName<QToolButton>(page, QString::fromLatin1(button))->click();
    }
    // The cell's editor the grid opened.
    template <typename Editor> Editor* openEditor(QWidget* page) {
        // Null when no editor is open on the current cell, or when the open one is of another
        // type, because qobject_cast gives null on a mismatch.
        QTableView* view = grid(page);
        return qobject_cast<Editor*>(view->indexWidget(view->currentIndex()));
    }
    // Types part of a name in the open name cell and picks the offer `name`.
    void typeAndPick(QWidget* page, const QString& part, const QString& name) {
        // The cell is opened only when it is not already open, so an editor left open by insert or
        // edit is reused.
        if (!openEditor<NameFinderBox>(page))
            grid(page)->edit(grid(page)->currentIndex());
        auto* box = openEditor<NameFinderBox>(page);
        ASSERT_TRUE(box) << "the name cell is open for typing";
        // Selecting everything first makes the typed keys replace any text already in the box.
        box->selectAll();
        QTest::keyClicks(box, part);
        // The completer's popup lists the offers for what was typed, and it must be showing before
        // one can be picked.
        QAbstractItemView* offers = box->offers()->popup();
        ASSERT_TRUE(offers->isVisible());
        // Looks for exactly one offer equal to the name, starting at the first row; on failure the
        // message gives how many rows were offered.
        const QModelIndexList found = offers->model()->match(
            offers->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << "offered: " << offers->model()->rowCount();
        // Making the match current and pressing Return in the popup accepts it the way a user
        // would, and this must put the full name into the box.
        offers->setCurrentIndex(found.first());
        QTest::keyClick(offers, Qt::Key_Return);
        EXPECT_EQ(box->text(), name);
    }
};

// What each page shows, and what a row without an entry leads to.
struct PageCase {
    TitleList list;
    const char* caption;
    QStringList headers;
    const char* pickCaption;
    const char* quickAddCaption;
    // The shortcut the page reports for quick add, matching the Ctrl letter shown in its button
    // caption.
    QKeySequence key;
    const char* missingEntry; // "" when such a row is dropped without a word
};

const QList<PageCase>& pageCases() {
    // Built once on first use, so the returned reference stays valid for every test.
    static const QList<PageCase> cases = {
        {TitleList::Authors,
         "Autoria",
         {"Nome:", "et al.", "Tipo:"},
         "Cadastro de Autores",
         "Inserir Autor - Atalho: Ctrl+a",
         QKeySequence("Ctrl+A"),
         "Selecione um Autor válido ou Cancele a insersão dele!"},
        {TitleList::ResponsibleParties,
         "Resp.",
         {"Nome:", "et al.", "Tipo:"},
         "Cadastro de Responsáveis",
         "Inserir Responsabilidade - Atalho: Ctrl+r",
         QKeySequence("Ctrl+R"),
         ""},
        {TitleList::PlacesOfEdition,
         "Local Edição",
         {"Local Edição:"},
         "Cadastro de Local Edição",
         "Inserir Local Edição - Atalho: Ctrl+l",
         QKeySequence("Ctrl+L"),
         "Selecione um Local válido ou Cancele a insersão!"},
        {TitleList::Publishers,
         "Editora",
         {"Editora(s):"},
         "Cadastro de Editoras",
         "Inserir Editora - Atalho: Ctrl+e",
         QKeySequence("Ctrl+E"),
         "Selecione uma Editora Válida ou Cancele a insersão!"},
        {TitleList::Subjects,
         "Assunto",
         {"Assunto:"},
         "Cadastro de Assuntos",
         "Inserir Assunto - Atalho: Ctrl+u",
         QKeySequence("Ctrl+U"),
         "Selecione um Assunto válido ou Cancele a insersão dele!"},
    };
    return cases;
}

TEST_F(TitleListPageTest, EachListPicksAnEntryIntoItsWaitingRowAndRefusesARowWithoutOne) {
    // One title serves every list, because each list stores its rows apart from the others.
    const int titulo = storedTitle("Romanceiro da Inconfidência");
    for (const PageCase& c : pageCases()) {
        SCOPED_TRACE(c.caption);
        TitleListPage page(session(), c.list);
        page.setTitle(titulo);
        EXPECT_EQ(page.caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(page.quickAddKey(), c.key);
        EXPECT_EQ(byName<QPushButton>(&page, "pick")->text(), QString::fromUtf8(c.pickCaption));
        EXPECT_EQ(byName<QPushButton>(&page, "quickAdd")->text(),
                  QString::fromUtf8(c.quickAddCaption));
        QStringList headers;
        for (int column = 0; column < grid(&page)->model()->columnCount(); ++column)
            headers << grid(&page)->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(headers, c.headers);

        // A row left without an entry.
        QSignalSpy shown(&page, &TitleListPage::showRequested);
        // Insert adds an empty row; the prompts shown so far are then cleared, so only those
        // raised by postPending are checked.
        press(&page, "insert");
        prompts().clearShown();
        // Tests the first character, so an empty message takes the branch where the row is dropped
        // without a prompt, as for responsible parties.
        if (*c.missingEntry) {
            EXPECT_FALSE(page.postPending());
            EXPECT_EQ(prompts().lastText(), QString::fromUtf8(c.missingEntry));
            EXPECT_TRUE(page.hasPending()) << "kept for the operator to pick or cancel";
            // The refusal also asks once for the page to be brought to the front.
            EXPECT_EQ(shown.count(), 1);
        } else {
            EXPECT_TRUE(page.postPending());
            EXPECT_TRUE(prompts().shown().isEmpty());
            EXPECT_FALSE(page.hasPending());
            EXPECT_EQ(grid(&page)->model()->rowCount(), 0) << "nothing to store";
        }

        // What the authority list handed back fills the waiting row, or a new one.
        storeEntry(c.list, 5, "Cecília Meireles");
        // Fills the waiting row where one was kept, or adds a row where the empty one was dropped;
        // either way the grid ends with one row.
        ASSERT_TRUE(page.fillWithPicked(5));
        EXPECT_EQ(grid(&page)->model()->rowCount(), 1);
        EXPECT_TRUE(page.postPending());
        const QList<TitleListRow> rows = stored(c.list, titulo);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().code, 5);
        // Authors start on role 1, the first of their roles, while the other lists store 0.
        EXPECT_EQ(rows.first().role, c.list == TitleList::Authors ? 1 : 0);
        EXPECT_EQ(grid(&page)->model()->index(0, 0).data().toString(), "Cecília Meireles");
    }
}

// The list's button fills only a row being added, and only with an entry confirmed in that
// opening of the list: with no row waiting it adds nothing and stores no new title for it; a
// subject's row is stored at once.
TEST_F(TitleListPageTest, TheListsButtonFillsOnlyAWaitingRow) {
    // Registers what happens when the next AuthorityWindow is shown: it adds an entry, types the
    // name into the named box, confirms it, and then closes with reject. The entry is still stored
    // even though the window closes through reject, and that confirm is what the page can pick up.
    const auto confirmInList = [](const char* box, const char* name) {
        test::whenShown<AuthorityWindow>([box, name](AuthorityWindow* list) {
            list->insert();
            byName<QLineEdit>(list, QString::fromLatin1(box))->setText(QString::fromUtf8(name));
            list->confirm();
            list->reject();
        });
    };
    TitleListPage authors(session(), TitleList::Authors);
    // Title 0 means no title is stored yet, so the page must call the store callback before it can
    // add a row.
    authors.setTitle(0);
    int stores = 0;
    // Counts the calls so the test can tell when the page stores the title.
    authors.setStoreTitle([&] {
        ++stores;
        return storedTitle("Romanceiro da Inconfidência");
    });
    confirmInList("Nome", "Cecília Meireles");
    // No row is waiting, so the confirmed entry is not handed to this page.
    byName<QPushButton>(&authors, "pick")->click();
    EXPECT_EQ(stores, 0) << "no title stored for a row nobody asked for";
    EXPECT_EQ(grid(&authors)->model()->rowCount(), 0);
    EXPECT_FALSE(authors.hasPending());
    EXPECT_EQ(count("select count(*) from bib_autor"), 1) << "the list itself was kept";

    // Inserting a row is what makes the page store the title, and it does so once.
    press(&authors, "insert");
    EXPECT_EQ(stores, 1);
    const int titulo = authors.title();
    // This opening confirms nothing, so the waiting row stays empty.
    test::whenShown<AuthorityWindow>([](AuthorityWindow* list) { list->reject(); });
    byName<QPushButton>(&authors, "pick")->click();
    EXPECT_TRUE(authors.hasPending());
    EXPECT_EQ(grid(&authors)->model()->index(0, 0).data().toString(), "")
        << "nothing confirmed in that opening: nothing handed back";
    confirmInList("Nome", "Mário Quintana");
    byName<QPushButton>(&authors, "pick")->click();
    EXPECT_EQ(grid(&authors)->model()->rowCount(), 1);
    EXPECT_EQ(grid(&authors)->model()->index(0, 0).data().toString(), "Mário Quintana");
    EXPECT_TRUE(authors.hasPending()) << "an author's row waits for the list's confirm";
    EXPECT_TRUE(authors.postPending());
    ASSERT_EQ(stored(TitleList::Authors, titulo).size(), 1);
    // Code 2, because Cecília Meireles entered the authors' list first.
    EXPECT_EQ(stored(TitleList::Authors, titulo).first().code, 2);

    TitleListPage subjects(session(), TitleList::Subjects);
    subjects.setTitle(titulo);
    // A subject's row waits after insert and is stored as soon as the pick fills it, unlike an
    // author's row.
    press(&subjects, "insert");
    confirmInList("Descricao", "POESIA");
    byName<QPushButton>(&subjects, "pick")->click();
    EXPECT_FALSE(subjects.hasPending());
    ASSERT_EQ(stored(TitleList::Subjects, titulo).size(), 1);
    // POESIA is the first subject this test puts in the list, so it has code 1.
    EXPECT_EQ(stored(TitleList::Subjects, titulo).first().code, 1);
    EXPECT_TRUE(prompts().shown().isEmpty()) << prompts().lastText().toStdString();
}

TEST_F(TitleListPageTest, AnAuthorIsAddedByTypingPartOfTheNameAndPickingIt) {
    const int titulo = storedTitle("Romanceiro da Inconfidência");
    storeEntry(TitleList::Authors, 3, "Cecília Meireles");
    storeEntry(TitleList::Authors, 4, "Mário Quintana");
    TitleListPage page(session(), TitleList::Authors);
    page.setTitle(titulo);
    page.show();
    press(&page, "insert");
    // The role column shows Autor, role 1, as soon as the row is added.
    EXPECT_EQ(grid(&page)->model()->index(0, 2).data().toString(), "Autor") << "role 1 first";
    typeAndPick(&page, "meir", "Cecília Meireles");
    // Enter takes the name and moves on, through "et al.", to the role.
    QTest::keyClick(openEditor<NameFinderBox>(&page), Qt::Key_Return);
    EXPECT_EQ(grid(&page)->currentIndex().column(), 1);
    // Tab reaches the role column and F2 opens its editor.
    QTest::keyClick(grid(&page), Qt::Key_Tab);
    QTest::keyClick(grid(&page), Qt::Key_F2);
    auto* role = openEditor<CodeLookup>(&page);
    ASSERT_TRUE(role);
    // Role 2 is Organizador among the authors' roles.
    role->setCode(2);
    QTest::keyClick(role, Qt::Key_Return);
    press(&page, "confirm");

    const QList<TitleListRow> rows = stored(TitleList::Authors, titulo);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().code, 3);
    EXPECT_EQ(rows.first().role, 2);
    EXPECT_FALSE(page.hasPending());
    EXPECT_TRUE(prompts().shown().isEmpty());
}

TEST_F(TitleListPageTest, AnAuthorWithoutRoleIsRefusedAndWaitsForOne) {
    const int titulo = storedTitle("Romanceiro da Inconfidência");
    storeEntry(TitleList::Authors, 3, "Cecília Meireles");
    TitleListPage page(session(), TitleList::Authors);
    page.setTitle(titulo);
    page.show();
    QSignalSpy shown(&page, &TitleListPage::showRequested);
    ASSERT_TRUE(page.fillWithPicked(3));
    grid(&page)->setCurrentIndex(grid(&page)->model()->index(0, 2));
    grid(&page)->edit(grid(&page)->currentIndex());
    // Clearing the role with a null value leaves the author row without one.
    openEditor<CodeLookup>(&page)->setCode(QVariant());

    press(&page, "confirm");
    EXPECT_EQ(prompts().lastText(),
              "Selecione um Tipo de Autor válido ou Cancele a insersão dele!");
    EXPECT_TRUE(page.hasPending());
    EXPECT_EQ(shown.count(), 1);
    // After the refusal, the cursor goes back to the role cell so the operator can fix it.
    EXPECT_EQ(grid(&page)->currentIndex(), grid(&page)->model()->index(0, 2)) << "on the role";
    EXPECT_TRUE(stored(TitleList::Authors, titulo).isEmpty());
    EXPECT_FALSE(page.postPending()) << "the window's confirm is refused as well";

    grid(&page)->setCurrentIndex(grid(&page)->model()->index(0, 2));
    grid(&page)->edit(grid(&page)->currentIndex());
    // postPending takes the role set in the open editor without a Return being pressed first.
    openEditor<CodeLookup>(&page)->setCode(1);
    EXPECT_TRUE(page.postPending());
    ASSERT_EQ(stored(TitleList::Authors, titulo).size(), 1);
    EXPECT_EQ(stored(TitleList::Authors, titulo).first().role, 1);
}

TEST_F(TitleListPageTest, ANewTitleIsStoredBeforeItsFirstRowUnlessItsChecksRefuseIt) {
    storeEntry(TitleList::Subjects, 8, "POESIA");
    TitleListPage page(session(), TitleList::Subjects);
    page.setTitle(0);
    // With title 0 and no store callback set yet, insert is disabled.
    EXPECT_FALSE(byName<QToolButton>(&page, "insert")->isEnabled())
        << "nothing to add to without a title";

    int calls = 0;
    // Returning 0 tells the page that the title could not be stored.
    page.setStoreTitle([&] {
        ++calls;
        return 0; // the title's own checks refused it
    });
    press(&page, "insert");
    EXPECT_FALSE(page.fillWithPicked(8));
    // Both insert and fillWithPicked tried to store the title and each was refused, so nothing was
    // added.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(grid(&page)->model()->rowCount(), 0);
    EXPECT_FALSE(page.hasPending());

    int titulo = 0;
    page.setStoreTitle([&] {
        ++calls;
        return titulo = storedTitle("Cancioneiro");
    });
    // This time the store succeeds, and the page takes the returned key as its title.
    press(&page, "insert");
    EXPECT_EQ(calls, 3);
    ASSERT_GT(titulo, 0);
    EXPECT_EQ(page.title(), titulo);
    ASSERT_TRUE(page.fillWithPicked(8));
    EXPECT_TRUE(page.postPending());
    EXPECT_EQ(stored(TitleList::Subjects, titulo).size(), 1);
    press(&page, "insert");
    // Once a title is known, a second insert does not call the callback again.
    EXPECT_EQ(calls, 3) << "the title is stored once";
}

TEST_F(TitleListPageTest, QuickAddLinksANameAndLeavesAResponsiblePartyWaitingForItsRole) {
    const int titulo = storedTitle("Romanceiro da Inconfidência");
    storeEntry(TitleList::Authors, 3, "Cecília Meireles");
    TitleListPage authors(session(), TitleList::Authors);
    authors.setTitle(titulo);
    QSignalSpy shown(&authors, &TitleListPage::showRequested);
    // The authors' quick add dialog is titled Autor, and the name is typed there in lower case.
    test::whenShown<QuickAddDialog>([](QuickAddDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Autor");
        dialog->nameBox()->setText("cecília meireles");
        dialog->confirm();
    });
    authors.quickAdd();
    EXPECT_EQ(shown.count(), 1) << "its page comes to the front";
    EXPECT_EQ(grid(&authors)->model()->rowCount(), 1) << "the list is read again";
    EXPECT_FALSE(authors.hasPending());
    // The lower-case name linked the stored entry 3, and the row was stored at once.
    EXPECT_EQ(stored(TitleList::Authors, titulo).first().code, 3);

    TitleListPage parties(session(), TitleList::ResponsibleParties);
    parties.setTitle(titulo);
    parties.show();
    prompts().queueAnswer(true); // "Deseja incluir esse novo Registro?"
    test::whenShown<QuickAddDialog>([](QuickAddDialog* dialog) {
        dialog->nameBox()->setText("Ênio Silveira");
        dialog->confirm();
    });
    parties.quickAdd();
    EXPECT_EQ(prompts().lastText(), "Deseja incluir esse novo Registro?");
    // No responsible party had this name, so answering yes created it in bib_resp.
    EXPECT_EQ(count("select count(*) from bib_resp where Nome = 'Ênio Silveira'"), 1);
    EXPECT_TRUE(parties.hasPending()) << "its role is still to be chosen";
    EXPECT_TRUE(stored(TitleList::ResponsibleParties, titulo).isEmpty());
    EXPECT_EQ(grid(&parties)->currentIndex().column(), 2) << "the cursor waits on the role";
    EXPECT_EQ(grid(&parties)->model()->index(0, 0).data().toString(), "Ênio Silveira");
    // Choosing role 1 lets the waiting row be stored.
    grid(&parties)->edit(grid(&parties)->currentIndex());
    openEditor<CodeLookup>(&parties)->setCode(1);
    EXPECT_TRUE(parties.postPending());
    ASSERT_EQ(stored(TitleList::ResponsibleParties, titulo).size(), 1);
    EXPECT_EQ(stored(TitleList::ResponsibleParties, titulo).first().role, 1);
}

TEST_F(TitleListPageTest, ARowIsChangedOrDeletedWithTheNavigator) {
    const int titulo = storedTitle("Romanceiro da Inconfidência");
    storeEntry(TitleList::Publishers, 1, "Nova Fronteira");
    storeEntry(TitleList::Publishers, 2, "Global");
    TitleListPage page(session(), TitleList::Publishers);
    page.setTitle(titulo);
    page.show();
    ASSERT_TRUE(page.fillWithPicked(1));
    // One row, Nova Fronteira, is stored before the edits begin.
    ASSERT_TRUE(page.postPending());

    press(&page, "edit");
    typeAndPick(&page, "glob", "Global");
    // Cancel throws away the picked Global and shows the stored row again.
    press(&page, "cancel");
    EXPECT_EQ(grid(&page)->model()->index(0, 0).data().toString(), "Nova Fronteira");
    EXPECT_EQ(stored(TitleList::Publishers, titulo).first().code, 1);

    press(&page, "edit");
    typeAndPick(&page, "glob", "Global");
    press(&page, "confirm");
    EXPECT_EQ(stored(TitleList::Publishers, titulo).first().code, 2);

    // Answering no to the delete question keeps the row.
    prompts().queueAnswer(false);
    press(&page, "delete");
    EXPECT_EQ(stored(TitleList::Publishers, titulo).size(), 1);
    prompts().queueAnswer(true);
    press(&page, "delete");
    EXPECT_EQ(prompts().lastText(), "Deseja realmente Excluir?");
    EXPECT_TRUE(stored(TitleList::Publishers, titulo).isEmpty());
    EXPECT_EQ(grid(&page)->model()->rowCount(), 0);
}

class CopySubjectsPageTest : public TitleListPageTest {
protected:
    // The tombo is 100 plus the copy number, so each copy gets its own key.
    void storeCopy(int titulo, int exemplar) {
        m_db->exec("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar) "
                   "values (:tombo, :t, :e)",
                   {{"tombo", 100 + exemplar}, {"t", titulo}, {"e", exemplar}});
    }
    // Reads through a new TitleLists, so the rows come from the database and not from the page.
    QList<CopySubjectRow> subjectsOf(int titulo, int exemplar) {
        return TitleLists(session()).copySubjects(titulo, exemplar);
    }
};

TEST_F(CopySubjectsPageTest, SubjectsAreAddedToAndRemovedFromTheCopy) {
    const int titulo = storedTitle("Revista de História");
    storeCopy(titulo, 1);
    storeEntry(TitleList::Subjects, 4, "HISTÓRIA DO BRASIL");
    storeEntry(TitleList::Subjects, 6, "GEOGRAFIA");
    CopySubjectsPage page(session());
    page.setCopy(titulo, 1);
    page.show();
    EXPECT_EQ(byName<QPushButton>(&page, "pick")->text(), "Cadastro de Assuntos");
    EXPECT_EQ(grid(&page)->model()->headerData(0, Qt::Horizontal).toString(), "Assunto:");
    // The copy page has no quick add button.
    EXPECT_FALSE(page.findChild<QPushButton*>("quickAdd"));

    press(&page, "insert");
    // An empty row is refused with the subjects' message and stays waiting, so the pick below can
    // fill it.
    EXPECT_FALSE(page.postPending());
    EXPECT_EQ(prompts().lastText(), "Selecione um Assunto válido ou Cancele a insersão dele!");
    typeAndPick(&page, "brasil", "HISTÓRIA DO BRASIL");
    press(&page, "confirm");
    // No row is waiting now, so this pick adds a row for subject 6.
    ASSERT_TRUE(page.fillWithPicked(6));
    ASSERT_TRUE(page.postPending());
    EXPECT_EQ(subjectsOf(titulo, 1).size(), 2);

    ASSERT_TRUE(page.fillWithPicked(6));
    // Subject 6 is already on the copy, and the refused row is cancelled afterwards.
    EXPECT_FALSE(page.postPending()) << "a subject the copy already has";
    press(&page, "cancel");

    // Row 0 holds the first subject added, 4, so deleting it leaves 6.
    grid(&page)->setCurrentIndex(grid(&page)->model()->index(0, 0));
    prompts().queueAnswer(true);
    press(&page, "delete");
    const QList<CopySubjectRow> left = subjectsOf(titulo, 1);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().CodigoAssunto, 6);
    EXPECT_EQ(grid(&page)->model()->rowCount(), 1);
}

TEST_F(CopySubjectsPageTest, ACopyBeingInsertedIsStoredBeforeItsFirstSubject) {
    const int titulo = storedTitle("Revista de História");
    storeEntry(TitleList::Subjects, 4, "HISTÓRIA DO BRASIL");
    CopySubjectsPage page(session());
    // Copy 0 is not stored yet, so the page calls the store callback before the first subject.
    page.setCopy(titulo, 0);
    bool refuse = true;
    // Returns 0 while refuse is set; otherwise it stores copy 2 and returns its number.
    page.setStoreCopy([&] {
        if (refuse)
            return 0;
        storeCopy(titulo, 2);
        return 2;
    });
    EXPECT_FALSE(page.fillWithPicked(4)) << "the copy's own checks refused it";
    EXPECT_EQ(grid(&page)->model()->rowCount(), 0);

    refuse = false;
    ASSERT_TRUE(page.fillWithPicked(4));
    EXPECT_TRUE(page.postPending());
    ASSERT_EQ(subjectsOf(titulo, 2).size(), 1);
    EXPECT_EQ(subjectsOf(titulo, 2).first().CodigoAssunto, 4);
}

} // namespace
