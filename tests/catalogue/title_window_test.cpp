/*
 * Drives the title cataloguing window through its public slots, its search box and its named child
 * widgets. Each test writes rows straight into the fixture's database and then checks four things:
 * the prompts the window raised, the stacked page it shows, the status bar text, and what was
 * written back to the tables. The fixture builds a fresh TitleWindow over the shared session after
 * the base setup and destroys it before the base teardown, so the window never outlives the
 * session it reads and writes. Every helper finds its widget by object name, so renaming a widget
 * in the window breaks these tests.
 */
#include "catalogue/windows/authority_window.h"
#include "catalogue/windows/copy_page.h"
#include "catalogue/windows/copy_subjects_page.h"
#include "catalogue/windows/quick_add_dialog.h"
#include "catalogue/windows/title_list_page.h"
#include "catalogue/windows/title_window.h"
#include "support/find_by_name.h"
#include "title_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace nuvo;
using nuvo::test::byName;

class TitleWindowTest : public test::TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        // When the base setup skipped the test or failed fatally, no window is built; gtest does
        // not run the test body in either case, so window() is never used on a null pointer.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_window = std::make_unique<TitleWindow>(session());
    }
    void TearDown() override {
        // The window is destroyed while the session is still set up, because destroying it writes
        // the chosen search field to the session's ini settings (see the search-field test).
        m_window.reset();
        TitleTest::TearDown();
    }

    TitleWindow& window() { return *m_window; }
    // Page 0 is the title list and page 1 the title form, as the tests below use them: insert and
    // edit show 1, and confirm and cancel return to 0.
    int page() { return byName<QStackedWidget>(m_window.get(), "pages")->currentIndex(); }
    QString status() { return byName<QStatusBar>(m_window.get(), "status")->currentMessage(); }
    QTableView* titles() { return byName<QTableView>(m_window.get(), "titles"); }
    // findText returns -1 when no entry matches, and index -1 leaves the box with nothing chosen.
    // The copies-tab test relies on this to clear the area.
    void choose(const char* box, const QString& text) {
        auto* lookup = byName<QComboBox>(m_window.get(), box);
        lookup->setCurrentIndex(lookup->findText(text));
    }
    // setCurrentIndex does not emit activated, which Qt emits only on a user's choice, so the
    // signal is emitted by hand to run the window's reaction to a change of search field.
    void searchFor(int field, const QString& text) {
        byName<QComboBox>(m_window.get(), "searchField")->setCurrentIndex(field);
        byName<QComboBox>(m_window.get(), "searchField")->activated(field);
        auto* box = byName<QLineEdit>(m_window.get(), "searchBox");
        // Cleared first so the text of an earlier search is not left in front of the new one;
        // Return then starts the search.
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // A title with the copies 10 (available), 11 (written off) and 12 (lent to ANA, reserved by
    // her classmate BIA).
    void lendingShelf() {
        m_db->execute("insert into bib_titulo (CodigoTitulo, NumeroTitulo, Titulo, "
                      "TituloFiltrado, CodigoTipoTitulo, CodigoArea) "
                      "values (1, 1, 'Sagarana', 'SAGARANA', 1, 1)");
        // Each tuple is (accession, copy number, status code), so accession 12 is copy number 3.
        // That is why the loan below names CodigoExemplar 3 with CodigoTombo 12.
        for (const auto& [tombo, number, status] : {std::tuple{10, 1, 1}, {11, 2, 6}, {12, 3, 2}})
            m_db->execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, "
                          "CodigoLocalizacao, CodigoSituacaoExemplar, TipoEmprestimo) "
                          "values (:t, 1, :n, 1, :s, 1)",
                          {{"t", tombo}, {"n", number}, {"s", status}});
        m_db->execute("insert into alu (cod_alu, nome, nome_sem_acento) "
                      "values (5, 'ANA', 'ANA'), (6, 'BIA', 'BIA')");
        // Loan 40 of accession 12 to patron 5 (ANA), due 8 December; the status panels read these
        // values back later.
        m_db->execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                      "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada, "
                      "DataPrevistaDevolucao) values (40, 1, 3, 12, 5, 1, :a, :b)",
                      {{"a", QDate(2026, 12, 1)}, {"b", QDate(2026, 12, 8)}});
        // Patron 6 (BIA) queues for the same accession 12 that ANA holds.
        m_db->execute("insert into bib_reserva (CodigoReserva, DataReserva, CodigoTipoUsuario, "
                      "CodigoUsuario, CodigoTombo, CodigoTitulo) values (7, :d, 1, 6, 12, 1)",
                      {{"d", QDate(2026, 12, 2)}});
    }
    void chooseCopy(int row) {
        auto* copies = byName<QTableView>(m_window.get(), "copies");
        // Rows of the copies grid follow copy number, so row 0 is accession 10, row 1 accession 11
        // and row 2 accession 12.
        copies->setCurrentIndex(copies->model()->index(row, 0));
    }
    // Fills the title and the four boxes that confirm checks before storing; the tests below show
    // missing type and missing area being refused.
    void fillRequiredBoxes() {
        byName<QLineEdit>(m_window.get(), "Titulo")->setText("Sagarana");
        choose("CodigoTipoTitulo", "Livro");
        choose("CodigoArea", "869.0");
        choose("CodigoIdiomaAtual", "Português");
        choose("CodigoIdiomaOrigem", "Português");
    }

    std::unique_ptr<TitleWindow> m_window;
};

// A title catalogued from the window: checked, numbered, listed, found, edited and deleted.
TEST_F(TitleWindowTest, ATitleIsCataloguedFoundEditedAndDeleted) {
    EXPECT_EQ(window().windowTitle(), "Cadastro Títulos");
    EXPECT_EQ(byName<QToolButton>(byName<QWidget>(&window(), "toolBar"), "confirm")->toolTip(),
              "Confirmar dados do Título (F9)");
    // Insert opens the empty form on page 1.
    window().insert();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(status(), "Inserindo...");
    byName<QLineEdit>(&window(), "Titulo")->setText("Grande Sertão: Veredas");
    // Only the title is filled, so the check stops at the first missing box (the type) and the
    // form stays open.
    window().confirm();
    EXPECT_EQ(prompts().lastText(), "Tipo do Título não Definido!");
    EXPECT_EQ(page(), 1);
    choose("CodigoTipoTitulo", "Livro");
    choose("CodigoArea", "869.0");
    choose("CodigoIdiomaAtual", "Português");
    choose("CodigoIdiomaOrigem", "Português");
    // The queued "Não" answers the discard question that close raises, so the window stays on the
    // form.
    prompts().queueAnswer(false);
    window().close();
    EXPECT_EQ(prompts().lastText(), "As alterações feitas neste título ainda não foram "
                                    "gravadas.\rDeseja descartá-las?");
    EXPECT_EQ(page(), 1) << "typed changes keep the window open unless the operator drops them";
    // The first title stored gets NumeroTitulo 1 and the list is reloaded; column 1 holds the
    // title and column 3 the area.
    window().confirm();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(m_db->scalar("select NumeroTitulo from bib_titulo where CodigoTitulo = 1").toInt(),
              1);
    ASSERT_EQ(titles()->model()->rowCount(), 1);
    EXPECT_EQ(titles()->model()->index(0, 1).data().toString(), "Grande Sertão: Veredas");
    EXPECT_EQ(titles()->model()->index(0, 3).data().toString(), "869.0");

    // Field 1 searches the title; the lower-case, unaccented "sertao" still finds "Sertão".
    searchFor(1, "sertao");
    EXPECT_EQ(status(), "1 Registro(s)");
    window().edit();
    EXPECT_EQ(status(), "Editando....");
    // While an existing title is being edited, its type can no longer be changed.
    EXPECT_FALSE(byName<QComboBox>(&window(), "CodigoTipoTitulo")->isEnabled());
    byName<QLineEdit>(&window(), "Cutter")->setText("R742g");
    window().confirm();
    EXPECT_EQ(m_db->scalar("select Cutter from bib_titulo where CodigoTitulo = 1").toString(),
              "R742g");
    ASSERT_EQ(titles()->model()->rowCount(), 1);
    // Column 4 of the list shows the Cutter just stored.
    EXPECT_EQ(titles()->model()->index(0, 4).data().toString(), "R742g");

    // The queued "Sim" confirms the deletion, and the list empties with the table.
    prompts().queueAnswer(true);
    window().remove();
    EXPECT_EQ(m_db->scalar("select count(*) from bib_titulo").toInt(), 0);
    EXPECT_EQ(titles()->model()->rowCount(), 0);
}

// The copies of the title under the cursor are listed below it; a reserved copy shows the
// reserved status, and a search by accession number lists only that copy.
TEST_F(TitleWindowTest, TheCurrentTitlesCopiesAreListed) {
    m_db->execute("insert into bib_titulo (CodigoTitulo, NumeroTitulo, Titulo, TituloFiltrado, "
                  "CodigoTipoTitulo, CodigoArea) values (1, 1, 'Sagarana', 'SAGARANA', 1, 1), "
                  "(2, 2, 'Tutaméia', 'TUTAMEIA', 1, 1)");
    m_db->execute("insert into bib_localizacao (CodigoLocalizacao, Descricao) values (1, 'Geral')");
    for (const auto& [tombo, title, number] :
         {std::tuple{10, 1, 1}, {11, 1, 2}, {12, 1, 3}, {20, 2, 1}})
        m_db->execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, "
                      "CodigoLocalizacao) values (:t, :k, :n, 1)",
                      {{"t", tombo}, {"k", title}, {"n", number}});
    // Only accession 11 is reserved; title 2 and its accession 20 must not appear among Sagarana's
    // copies.
    m_db->execute("insert into bib_reserva (CodigoReserva, DataReserva, CodigoTipoUsuario, "
                  "CodigoUsuario, CodigoTombo, CodigoTitulo) values (1, :d, 1, 5, 11, 1)",
                  {{"d", QDate(2026, 12, 1)}});
    auto* copies = byName<QTableView>(&window(), "copies");
    searchFor(1, "sagarana");
    ASSERT_EQ(copies->model()->rowCount(), 3);
    // Row 1 is accession 11: its status role reads 3 because of the reservation, while row 0
    // (accession 10) reads 1. Column 6 shows the location description rather than its code.
    EXPECT_EQ(copies->model()->index(1, 5).data().toInt(), 11);
    EXPECT_EQ(copies->model()->index(1, 0).data(Qt::UserRole).toInt(), 3);
    EXPECT_EQ(copies->model()->index(0, 0).data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(copies->model()->index(0, 6).data().toString(), "Geral");
    // Field 4 searches by accession, so only copy 12 is listed; a title search with no match then
    // leaves no copies listed.
    searchFor(4, "12");
    ASSERT_EQ(copies->model()->rowCount(), 1);
    EXPECT_EQ(copies->model()->index(0, 5).data().toInt(), 12);
    searchFor(1, "nada disso");
    EXPECT_EQ(copies->model()->rowCount(), 0);
}

// The number and accession searches take digits only, and the search field chosen is what the
// next opening of the window starts with.
TEST_F(TitleWindowTest, TheSearchFieldIsRememberedAndNumbersAreDigits) {
    // Letters are dropped as typed in a number field, so "12ab" becomes "12", and no copy exists
    // to match it.
    searchFor(4, "12ab");
    EXPECT_EQ(byName<QLineEdit>(&window(), "searchBox")->text(), "12");
    EXPECT_EQ(status(), "Nada Encontrado com estes Parâmetros");
    // Destroying the window stores the chosen field index (4) under bib/titulo_pesquisa.
    m_window.reset();
    EXPECT_EQ(session().iniValue("bib", "titulo_pesquisa"), "4");
    // A new window reads that setting back, and index 4 is the accession search.
    TitleWindow again(session());
    EXPECT_EQ(byName<QComboBox>(&again, "searchField")->currentText(), "Registro (Tombo)");
}

// "Replicar Título" makes a second title like the current one and lists both.
TEST_F(TitleWindowTest, ReplicarTituloAddsATitleLikeTheCurrentOne) {
    storedTitle("Sagarana");
    searchFor(1, "sagarana");
    // "Não" to the replicate question leaves the table untouched; "Sim" adds the second title and
    // reloads the list.
    prompts().queueAnswer(false);
    window().replicate();
    EXPECT_EQ(count("select count(*) from bib_titulo"), 1);
    prompts().queueAnswer(true);
    window().replicate();
    EXPECT_EQ(count("select count(*) from bib_titulo"), 2);
    EXPECT_EQ(status(), "Replica Concluída com sucesso");
    EXPECT_EQ(titles()->model()->rowCount(), 2);
}

// "Reservar" lends an available copy instead, ignores a written-off one and opens the
// reservation window for a lent one; the panels then show its loan and its queue, from which a
// reservation is deleted.
TEST_F(TitleWindowTest, ReservarAndTheCopyStatusPanels) {
    lendingShelf();
    searchFor(1, "sagarana");
    auto* panels = byName<QWidget>(&window(), "copyStatusPanels");
    // The panels stay hidden until a lent copy is reserved.
    EXPECT_FALSE(panels->isVisibleTo(&window()));
    chooseCopy(0);
    // Accession 10 is available, so the window only says it can be lent.
    window().reserve();
    EXPECT_EQ(prompts().lastText(), "Exemplar Disponível Para Empréstimo!");
    // Cleared so that an empty lastText proves the written-off copy raised no prompt.
    prompts().clearShown();
    chooseCopy(1);
    window().reserve();
    EXPECT_EQ(prompts().lastText(), "");
    EXPECT_FALSE(panels->isVisibleTo(&window()));

    chooseCopy(2);
    bool opened = false;
    // reserve() blocks in the reservation dialog's exec, so this zero-delay timer runs inside that
    // dialog's event loop. It records the dialog's title and closes it so reserve() can return.
    QTimer::singleShot(0, [&opened] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            opened = dialog->windowTitle() == ".::. Reservas:";
            dialog->close();
        }
    });
    window().reserve();
    EXPECT_TRUE(opened);
    // For the lent copy the panels show loan 40, its due date as dd/MM/yyyy and the borrower's
    // name. The queue lists BIA's reservation.
    ASSERT_TRUE(panels->isVisibleTo(&window()));
    EXPECT_EQ(byName<QLineEdit>(panels, "CodigoRetirada")->text(), "40");
    EXPECT_EQ(byName<QLineEdit>(panels, "DataPrevistaDevolucao")->text(), "08/12/2026");
    EXPECT_EQ(byName<QLineEdit>(panels, "usuario")->text(), "ANA");
    auto* queue = byName<QTableView>(panels, "reservations");
    ASSERT_EQ(queue->model()->rowCount(), 1);
    EXPECT_EQ(queue->model()->index(0, 0).data().toString(), "BIA");

    queue->setCurrentIndex(queue->model()->index(0, 0));
    prompts().queueAnswer(true);
    // The queue's delete action asks first; after the queued "Sim" the row is gone from both the
    // table and the grid.
    byName<QAction>(queue, "deleteReservation")->trigger();
    EXPECT_EQ(prompts().lastText(), "Deseja Realmente Excluir a Reserva?");
    EXPECT_EQ(count("select count(*) from bib_reserva"), 0);
    EXPECT_EQ(queue->model()->rowCount(), 0);
}

// A cover loaded while the title is being inserted stores the title first; cancelling afterwards
// keeps that title, listed, and asks nothing when nothing else was typed.
TEST_F(TitleWindowTest, ACoverLoadedOnANewTitleStoresTheTitleFirst) {
    // The folder and the picture are removed when the test ends.
    QTemporaryDir folder;
    const QString path = folder.filePath("capa.jpg");
    QImage picture(30, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(path, "JPEG"));

    window().insert();
    fillRequiredBoxes();
    // The queued path answers the file chooser that loadCover opens.
    prompts().queuePath(path);
    // The title was never confirmed, so loading a cover stores the title first. The window then
    // behaves as if editing: the status says "Editando...." and the type box is locked.
    window().loadCover();
    EXPECT_EQ(count("select count(*) from bib_titulo"), 1);
    EXPECT_FALSE(m_db->scalar("select capa from bib_titulo").toByteArray().isEmpty());
    EXPECT_EQ(status(), "Editando....");
    EXPECT_FALSE(byName<QComboBox>(&window(), "CodigoTipoTitulo")->isEnabled());
    // The label reports the stored picture's size; this small picture shows " 0 Kb".
    EXPECT_TRUE(byName<QLabel>(&window(), "coverLabel")->text().endsWith(" 0 Kb"));
    EXPECT_FALSE(byName<QLabel>(&window(), "cover")->pixmap().isNull());

    // Cancel returns to the list without asking, and the title stored for the cover stays; its
    // thumbnail shows on the list page.
    window().cancel();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(count("select count(*) from bib_titulo"), 1);
    ASSERT_EQ(titles()->model()->rowCount(), 1);
    EXPECT_FALSE(byName<QLabel>(&window(), "thumbnail")->pixmap().isNull());
}

// Cancelling typed changes asks first; "Não" keeps them on screen, "Sim" drops them.
TEST_F(TitleWindowTest, CancellingTypedChangesAsksFirst) {
    storedTitle("Sagarana");
    searchFor(1, "sagarana");
    window().edit();
    byName<QLineEdit>(&window(), "Cutter")->setText("R742s");
    // "Não" to the cancel question keeps the form open with the typed Cutter still in the box.
    prompts().queueAnswer(false);
    window().cancel();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(byName<QLineEdit>(&window(), "Cutter")->text(), "R742s");
    // "Sim" drops the change, so the table keeps the Cutter that storedTitle wrote.
    prompts().queueAnswer(true);
    window().cancel();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(m_db->scalar("select Cutter from bib_titulo").toString(), "M514r");
}

// A cataloguer's whole round: a search that finds nothing, a new title, an author row whose
// author is made in the author list and handed back, two copies, confirm. The database holds
// exactly that.
TEST_F(TitleWindowTest, ANewTitleGetsItsAuthorAndTwoCopies) {
    m_db->execute("insert into bib_localizacao (CodigoLocalizacao, Descricao) values (1, 'Geral')");
    // entry adds one row to a lookup table, here origin 1 "COMPRA", which the copies' origin box
    // offers.
    entry("bib_origem", "CodigoOrigem", "Descricao", 1, "COMPRA");
    searchFor(1, "memorias postumas");
    EXPECT_EQ(status(), "Nada Encontrado com estes Parâmetros");

    window().insert();
    fillRequiredBoxes();
    byName<QLineEdit>(&window(), "Titulo")->setText("Memórias Póstumas de Brás Cubas");
    auto* details = byName<QTabWidget>(&window(), "details");
    // A new title's details open on the authorship tab.
    EXPECT_EQ(details->tabText(details->currentIndex()), "Autoria");
    // Several TitleListPage children exist, one per list, so the author page is picked by its list
    // kind.
    TitleListPage* authors = nullptr;
    for (TitleListPage* page : window().findChildren<TitleListPage*>())
        if (page->list() == TitleList::Authors)
            authors = page;
    ASSERT_NE(authors, nullptr);
    // Adding an author row to an unsaved title stores the title first and switches the window to
    // editing.
    byName<QToolButton>(authors, "insert")->click();
    EXPECT_EQ(count("select count(*) from bib_titulo"), 1) << "the title is stored first";
    EXPECT_EQ(status(), "Editando....");
    // Registered before the click that opens the author list. It creates Machado de Assis there,
    // confirms, and closes with reject; "pick" then puts that author on the row.
    test::whenShown<AuthorityWindow>([](AuthorityWindow* list) {
        list->insert();
        list->findChild<QLineEdit*>("Nome")->setText("Machado de Assis");
        list->confirm();
        list->reject();
    });
    byName<QPushButton>(authors, "pick")->click();

    auto* tabs = byName<QTabWidget>(&window(), "Inc");
    // Tab 1 of "Inc" is the copies page.
    tabs->setCurrentIndex(1);
    auto* copies = window().findChild<CopyPage*>();
    ASSERT_EQ(tabs->currentWidget(), copies);
    // Each call starts a new copy row and sets its origin and loan type by text. The first row
    // must be posted before the second insert, or it would be lost.
    const auto fillCopy = [copies] {
        copies->insertCopy();
        for (const auto& [box, text] :
             {std::pair{"CodigoOrigem", "COMPRA"}, std::pair{"TipoEmprestimo", "Normal"}}) {
            auto* lookup = byName<QComboBox>(copies, box);
            lookup->setCurrentIndex(lookup->findText(text));
        }
    };
    fillCopy();
    ASSERT_TRUE(copies->postPending());
    fillCopy();
    // Confirm stores the author row and the pending second copy together, with no prompt at all.
    window().confirm();
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(prompts().shown().isEmpty()) << prompts().lastText().toStdString();

    EXPECT_EQ(count("select count(*) from bib_titulo where CodigoTitulo = 1 and NumeroTitulo = 1 "
                    "and TituloFiltrado = 'MEMORIAS POSTUMAS DE BRAS CUBAS'"),
              1);
    EXPECT_EQ(count("select count(*) from bib_autor where CodigoAutor = 1 and "
                    "Nome = 'Machado de Assis'"),
              1);
    EXPECT_EQ(count("select count(*) from bib_autortitulo where CodigoTitulo = 1 and "
                    "CodigoAutor = 1 and CodigoTipoAutor = 1"),
              1);
    EXPECT_EQ(count("select count(*) from bib_autortitulo"), 1);
    // Both copies get accessions 1 and 2, each with its copy number equal to its accession, status
    // code 1, origin 1 and loan type 1.
    EXPECT_EQ(count("select count(*) from bib_exemplar where CodigoTitulo = 1 and "
                    "CodigoExemplar = CodigoTombo and CodigoTombo in (1, 2) and "
                    "CodigoSituacaoExemplar = 1 and CodigoOrigem = 1 and TipoEmprestimo = 1"),
              2);
    EXPECT_EQ(count("select count(*) from bib_exemplar"), 2);
    ASSERT_EQ(titles()->model()->rowCount(), 1);
    EXPECT_EQ(byName<QTableView>(&window(), "copies")->model()->rowCount(), 2);
}

// The copies tab of a new title stores the title first: without its area the title's check
// speaks and the title tab stays; once stored, cancelling keeps it.
TEST_F(TitleWindowTest, TheCopiesTabStoresANewTitleFirst) {
    window().insert();
    fillRequiredBoxes();
    // Clearing the area makes the title fail its check.
    choose("CodigoArea", "");
    auto* tabs = byName<QTabWidget>(&window(), "Inc");
    // Leaving for the copies tab runs the title's check; on failure the tab snaps back to 0 and
    // nothing is stored.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(prompts().lastText(), "Classificação (Área) nao Definido!");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(count("select count(*) from bib_titulo"), 0);

    choose("CodigoArea", "869.0");
    // With the area set, the same switch stores the title; a later cancel keeps it.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(count("select count(*) from bib_titulo"), 1);
    window().cancel();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(count("select count(*) from bib_titulo"), 1);
    EXPECT_EQ(titles()->model()->rowCount(), 1);
}

// The window sees its keys before the boxes: Ctrl+A, Ctrl+E and Ctrl+U open the quick-add
// dialog from a box of the title tab instead of selecting, moving through or erasing its text,
// and Esc closes the window from the list page, not while a title is open.
TEST_F(TitleWindowTest, EscAndTheQuickAddKeysReachTheWindowFromTheBoxes) {
    storedTitle("Sagarana");
    // Esc closes the window below; with delete-on-close set, that would delete an object m_window
    // still owns.
    window().setAttribute(Qt::WA_DeleteOnClose, false);
    window().show();
    searchFor(1, "sagarana");
    window().edit();
    // Each entry pairs a box and a Ctrl key with the title of the quick-add dialog that key must
    // open.
    const struct {
        const char* box;
        Qt::Key key;
        const char* dialog;
    } keys[] = {{"Cutter", Qt::Key_A, "Autor"},
                {"Cutter", Qt::Key_E, "Editora"},
                {"Titulo", Qt::Key_U, "Assunto"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.dialog);
        // Key clicks reach the window's shortcut handling only once it is the active window, so
        // the test waits for that.
        QApplication::setActiveWindow(&window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        auto* box = byName<QLineEdit>(&window(), k.box);
        const QString text = box->text();
        box->setFocus();
        // The cursor is moved to the end with nothing selected, so any default handling of the
        // keys by the line edit would change its text or selection.
        box->end(false);
        QString shown;
        // Registered before the key click because the dialog is modal; it records the title and
        // rejects so the click returns.
        test::whenShown<QuickAddDialog>([&shown](QuickAddDialog* dialog) {
            shown = dialog->windowTitle();
            dialog->reject();
        });
        QTest::keyClick(box, k.key, Qt::ControlModifier);
        EXPECT_EQ(shown, k.dialog);
        EXPECT_EQ(box->text(), text) << "the box keeps its text";
    }

    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    // With a title open on the form, Esc leaves the window open; after cancel, Esc on the list
    // closes it.
    QTest::keyClick(byName<QLineEdit>(&window(), "Cutter"), Qt::Key_Escape);
    EXPECT_TRUE(window().isVisible()) << "a title is open";
    window().cancel();
    EXPECT_EQ(page(), 0);
    QTest::keyClick(titles(), Qt::Key_Escape);
    EXPECT_FALSE(window().isVisible());
}

// A title is not deleted while a loan of it has a fine to pay: the fines window lists the fine by
// its title, and the desk counts it against the patron.
TEST_F(TitleWindowTest, ATitleWithAFineToPayIsNotDeleted) {
    storedTitle("Sagarana");
    m_db->execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar) "
                  "values (10, 1, 1)");
    // The loan of accession 10 was returned with a fine of 2, which still counts as unpaid.
    m_db->execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                  "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada, DataDevolucao, "
                  "ValorMulta) values (1, 1, 1, 10, 5, 1, :a, :b, 2)",
                  {{"a", QDate(2026, 12, 1)}, {"b", QDate(2026, 12, 10)}});
    searchFor(1, "sagarana");
    // Even with "Sim" queued, the check refuses before any deletion, and the title and its list
    // row remain.
    prompts().queueAnswer(true);
    window().remove();
    EXPECT_EQ(prompts().lastText(),
              "Este título não pode ser excluído: 1 empréstimo(s) com multa a pagar.");
    EXPECT_EQ(count("select count(*) from bib_titulo"), 1);
    EXPECT_EQ(titles()->model()->rowCount(), 1);
}

// F9 with a row the database refuses says why and brings the row into view: a subject the copy
// already has, a publisher row deleted at another desk while it was being changed.
TEST_F(TitleWindowTest, AConfirmRefusedByARowSaysWhyAndShowsTheRow) {
    storedTitle("Revista do Brasil");
    entry("bib_assunto", "CodigoAssunto", "Descricao", 4, "HISTÓRIA");
    entry("bib_editora", "CodigoEditora", "Nome", 1, "Globo");
    entry("bib_editora", "CodigoEditora", "Nome", 2, "Abril");
    m_db->execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar) "
                  "values (10, 1, 1)");
    // Copy 1 already carries subject 4, so picking subject 4 again makes a duplicate row.
    m_db->execute("insert into bib_exemplarassunto (CodigoTitulo, CodigoExemplar, CodigoAssunto) "
                  "values (1, 1, 4)");
    // The title's one publisher row; it is changed below and then deleted behind the window's
    // back.
    m_db->execute("insert into bib_editoratitulo (CodigoTitulo, CodigoEditora) values (1, 1)");
    searchFor(1, "revista");
    window().edit();
    auto* tabs = byName<QTabWidget>(&window(), "Inc");
    auto* copyDetails = byName<QTabWidget>(&window(), "copyDetails");
    auto* details = byName<QTabWidget>(&window(), "details");
    auto* subjects = window().findChild<CopySubjectsPage*>();
    ASSERT_NE(subjects, nullptr);
    // fillWithPicked puts subject 4 into a pending row on the copy's subject page.
    ASSERT_TRUE(subjects->fillWithPicked(4));

    // The refused row is brought into view: the copies tab, then its subjects page.
    window().confirm();
    EXPECT_EQ(prompts().lastText(), "Este assunto já está neste exemplar.");
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(tabs->currentWidget(), window().findChild<CopyPage*>());
    EXPECT_EQ(copyDetails->currentWidget(), subjects);
    // The duplicate is dropped so that the second confirm reaches the publisher row.
    subjects->cancelPending();

    TitleListPage* publishers = nullptr;
    for (TitleListPage* list : window().findChildren<TitleListPage*>())
        if (list->list() == TitleList::Publishers)
            publishers = list;
    ASSERT_NE(publishers, nullptr);
    byName<QTableView>(publishers, "grid")
        ->setCurrentIndex(byName<QTableView>(publishers, "grid")->model()->index(0, 0));
    // The current publisher row is switched to editing and changed to publisher 2 before its table
    // row is deleted, as another station would.
    publishers->changeCurrent();
    ASSERT_TRUE(publishers->fillWithPicked(2));
    m_db->execute("delete from bib_editoratitulo");
    // The copies tab is shown first so the test can see confirm move back to the title tab and the
    // publisher page.
    tabs->setCurrentWidget(window().findChild<CopyPage*>());
    // Cleared so shownTexts holds only the message from this confirm.
    prompts().clearShown();
    window().confirm();
    EXPECT_EQ(prompts().shownTexts(),
              QStringList{"Esta linha foi excluída em outra estação.\rCancele a alteração para "
                          "ver a lista como está gravada."});
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(details->currentWidget(), publishers);
}
