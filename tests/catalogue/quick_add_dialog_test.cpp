/*
 * Checks QuickAddDialog for each kind: its caption, the letter case of the name box, offering
 * existing names in a completer popup, linking the chosen entry to a title, and asking before a
 * new entry is created. The fixture's title() returns a callback that counts its calls in
 * m_titleAsked, so tests can see whether the dialog asked for the title and when.
 */
#include "catalogue/windows/name_finder_box.h"
#include "catalogue/windows/quick_add_dialog.h"
#include "list_entries_fixture.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QPushButton>
#include <QTest>

using namespace nuvo;

namespace {

class QuickAddDialogTest : public test::ListEntriesTest {
protected:
    // The title the dialog links to, counting how often the dialog asked for it.
    std::function<int()> title(int codigoTitulo) {
        // The closure captures the fixture, so every dialog in one test adds to the same counter.
        return [this, codigoTitulo] {
            ++m_titleAsked;
            return codigoTitulo;
        };
    }
    int m_titleAsked = 0;
};

struct KindCase {
    QuickAddKind kind;
    const char* caption;
    const char* typed;
    // Only the subject kind upper-cases what is typed, so "historia" shows as "HISTORIA". Every
    // other kind keeps the typed case.
    const char* shown; // what the name box holds after typing
};

TEST_F(QuickAddDialogTest, CaptionAndLetterCaseFollowTheKind) {
    const QList<KindCase> cases = {
        {QuickAddKind::Author, "Autor", "cecilia", "cecilia"},
        {QuickAddKind::ResponsibleParty, "Responsável", "enio", "enio"},
        {QuickAddKind::PlaceOfEdition, "Local Edição", "sao paulo", "sao paulo"},
        {QuickAddKind::Publisher, "Editora", "global", "global"},
        {QuickAddKind::Subject, "Assunto", "historia", "HISTORIA"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.caption);
        QuickAddDialog dialog(session(), c.kind, title(0));
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.findChild<QPushButton*>("confirm")->text(), "Confirmar <Enter>");
        // keyClicks sends real key events, so any reaction of the box to typing applies, which
        // setText would bypass.
        QTest::keyClicks(dialog.nameBox(), QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.nameBox()->text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(QuickAddDialogTest, AnExistingNameIsOfferedAsTypedAndLinkedWithoutAQuestion) {
    const int titulo = storedTitle("Romanceiro da Inconfidência");
    storeEntry(TitleList::Authors, 3, "Cecília Meireles");
    storeEntry(TitleList::Authors, 4, "Mário Quintana");
    // The same name in capitals, as an older catalogue may hold it: the one picked is linked.
    storeEntry(TitleList::Authors, 5, "CECÍLIA MEIRELES");
    QuickAddDialog dialog(session(), QuickAddKind::Author, title(titulo));
    dialog.show();
    QTest::keyClicks(dialog.nameBox(), "meir");
    QAbstractItemView* offers = dialog.nameBox()->offers()->popup();
    ASSERT_TRUE(offers->isVisible());
    ASSERT_EQ(offers->model()->rowCount(), 2);
    offers->setCurrentIndex(offers->model()->index(1, 0));
    QTest::keyClick(offers, Qt::Key_Return);
    EXPECT_EQ(dialog.nameBox()->text(), "CECÍLIA MEIRELES");
    // Return in the popup may already have closed the dialog. Enter is sent to the name box only
    // if the dialog is still open.
    if (dialog.isVisible())
        QTest::keyClick(dialog.nameBox(), Qt::Key_Return); // Enter confirms

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.linked().has_value());
    EXPECT_EQ(dialog.linked()->code, 5);
    EXPECT_TRUE(dialog.linked()->contador.has_value());
    EXPECT_TRUE(prompts().shown().isEmpty());
    const QList<TitleListRow> rows = stored(TitleList::Authors, titulo);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().code, 5);
    // Role 1 is the author role that the fixture stores in bib_tipoautor.
    EXPECT_EQ(rows.first().role, 1);
    EXPECT_EQ(count("select count(*) from bib_autor"), 3) << "nothing created";
}

TEST_F(QuickAddDialogTest, ANewNameIsCreatedOnlyWhenConfirmed) {
    const int titulo = storedTitle("Romanceiro da Inconfidência");
    {
        QuickAddDialog dialog(session(), QuickAddKind::Publisher, title(titulo));
        dialog.nameBox()->setText("Nova Fronteira");
        // A declined question must leave the dialog rejected without calling the title callback.
        prompts().queueAnswer(false);
        dialog.confirm();
        EXPECT_EQ(prompts().lastText(), "Deseja incluir esse novo Registro?");
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.linked());
        EXPECT_EQ(m_titleAsked, 0) << "nothing to link: a new title is not stored for it";
        EXPECT_EQ(count("select count(*) from bib_editora"), 0);
        EXPECT_TRUE(stored(TitleList::Publishers, titulo).isEmpty());
    }
    QuickAddDialog dialog(session(), QuickAddKind::Publisher, title(titulo));
    dialog.nameBox()->setText("Nova Fronteira");
    prompts().queueAnswer(true);
    dialog.confirm();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.linked());
    EXPECT_EQ(dialog.linked()->code, 1) << "the first key of an empty list";
    EXPECT_EQ(count("select count(*) from bib_editora where Nome = 'Nova Fronteira' and "
                    "NomeEditoraFiltrado = 'NOVA FRONTEIRA'"),
              1);
    EXPECT_EQ(stored(TitleList::Publishers, titulo).size(), 1);
}

TEST_F(QuickAddDialogTest, ARefusedTitleOrABlankNameAddsNothing) {
    storeEntry(TitleList::Subjects, 2, "POESIA");
    // The callback returns 0 here, and the test expects that to link nothing.
    QuickAddDialog dialog(session(), QuickAddKind::Subject, title(0));
    dialog.nameBox()->setText("   ");
    // A blank name ends before the title is requested.
    dialog.confirm();
    EXPECT_EQ(m_titleAsked, 0);
    EXPECT_FALSE(dialog.linked());

    // "poesia" finds the stored POESIA, so the title is requested once. With 0 returned, no row is
    // written to bib_assuntotitulo.
    dialog.nameBox()->setText("poesia");
    dialog.confirm();
    EXPECT_EQ(m_titleAsked, 1) << "a new title is stored once the entry is known";
    EXPECT_FALSE(dialog.linked());
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "the dialog closes all the same";
    EXPECT_EQ(count("select count(*) from bib_assuntotitulo"), 0);
}

} // namespace
