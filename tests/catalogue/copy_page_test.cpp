/*
 * Exercises the catalogue's copy page against a test database, through its widgets found by object
 * name and through calls such as setTitle, postPending, hasPending and storeCurrentCopy. The
 * fixture builds on the title fixture. It pins the session clock, makes one title type the only
 * periodical, fills the location and origin lists, logs an operator in, and stores a book and a
 * magazine before it creates the page. Helpers press navigator buttons, pick drop-down entries by
 * text and read bib_exemplar columns directly, so each test can compare what the page shows with
 * what was written. The fixture records prompts, and a test queues an answer wherever the page
 * must be answered.
 */
#include "catalogue/copies.h"
#include "catalogue/windows/authority_window.h"
#include "catalogue/windows/copy_page.h"
#include "list_button.h"
#include "support/find_by_name.h"
#include "title_fixture.h"
#include "ui/list_navigator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

using namespace nuvo;
using nuvo::test::byName;

namespace {

// The pinned clock uses this date, so a new copy's registration box reads "11/03/2024" and history
// entries carry the same date.
const QDate today(2024, 3, 11);

} // namespace

// A book and a magazine (a periodical) with the lists their copies choose from, and the page.
class CopyPageTest : public test::TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        // When the base setup was skipped or failed, return at once so nothing below runs against
        // a fixture that did not come up.
        if (IsSkipped() || HasFatalFailure())
            return;
        session().clock.pin(QDateTime(today, QTime(10, 0)));
        // Clearing periodico on every existing type leaves type 2 as the only periodical. So the
        // magazine is the only title whose copies take tombos from the periodical range (100000 in
        // the first test).
        m_db->execute("update bib_tipotitulo set periodico = 0");
        m_db->execute("insert into bib_tipotitulo (CodigoTipoTitulo, Descricao, periodico) "
                      "values (2, 'Revista', 1)");
        entry("bib_localizacao", "CodigoLocalizacao", "Descricao", 1, "ACERVO GERAL");
        entry("bib_localizacao", "CodigoLocalizacao", "Descricao", 2, "REFERÊNCIA");
        entry("bib_origem", "CodigoOrigem", "Descricao", 1, "COMPRA");
        entry("bib_origem", "CodigoOrigem", "Descricao", 2, "DOAÇÃO");
        m_db->execute("insert into usuarios (nome, login) values ('MARIA DA SILVA', 'MARIA')");
        // The operator's code comes from the inserted user row; the history grid later shows this
        // user's login, MARIA.
        session().operator_code =
            m_db->scalar("select cod_user from usuarios where login = 'MARIA'").toInt();
        m_book = storedTitle("Dom Casmurro");
        TitleRecord magazine = describedTitle("Revista Ciência");
        magazine.CodigoTipoTitulo = 2;
        // save returns no error on success, and it fills CodigoTitulo, which is read on the next
        // line.
        ASSERT_EQ(TitleRecords(session()).save(magazine, std::nullopt), std::nullopt);
        m_magazine = magazine.CodigoTitulo.toInt();
        // The page is created only after every list entry above exists, so its drop-downs hold
        // them.
        m_page = std::make_unique<CopyPage>(session());
    }
    void TearDown() override {
        // The page is released before the base fixture tears down, the reverse of the order in
        // SetUp.
        m_page.reset();
        TitleTest::TearDown();
    }

    CopyPage& page() { return *m_page; }
    template <typename T = QLineEdit> T* box(const char* name) {
        return byName<T>(m_page.get(), name);
    }
    // Asserting first makes a disabled button fail the test, because clicking a disabled Qt button
    // does nothing. The ASSERT returns only from this helper, not from the calling test.
    void press(const char* button, const char* navigator = "copyNavigator") {
        auto* pressed = byName<QToolButton>(box<ListNavigator>(navigator), button);
        ASSERT_TRUE(pressed->isEnabled()) << button;
        pressed->click();
    }
    bool enabled(const char* button, const char* navigator = "copyNavigator") {
        return byName<QToolButton>(box<ListNavigator>(navigator), button)->isEnabled();
    }
    void choose(const char* lookup, const QString& text) {
        auto* combo = box<QComboBox>(lookup);
        // findText gives -1 for text not in the list, and setting index -1 clears the selection,
        // so a misspelled entry leaves the drop-down empty.
        combo->setCurrentIndex(combo->findText(text));
    }
    QTableView* grid() { return box<QTableView>("copyGrid"); }
    int rows() { return grid()->model()->rowCount(); }
    // Rows are selected through column 1; the replicate test reads the copy number from that
    // column.
    void selectRow(int row) { grid()->setCurrentIndex(grid()->model()->index(row, 1)); }
    // A copy stored without the page: bought, lent normally.
    int storedCopy(int titulo) {
        CopyRecord copy = Copies(session()).newCopy(titulo);
        copy.CodigoOrigem = 1;
        copy.TipoEmprestimo = 1;
        EXPECT_TRUE(Copies(session()).save(copy).saved);
        // CodigoTombo is read after save, so save fills it in; origin 1 is COMPRA from SetUp.
        return copy.CodigoTombo;
    }
    QVariant stored(const char* column, int tombo) {
        // The column name is spliced in because SQL cannot bind identifiers, while the tombo is
        // bound. A NULL column comes back as a null QVariant.
        return m_db->scalar(QStringLiteral("select %1 from bib_exemplar where CodigoTombo = :t")
                                .arg(QString::fromLatin1(column)),
                            {{"t", tombo}});
    }

    int m_book = 0;
    int m_magazine = 0;
    std::unique_ptr<CopyPage> m_page;
};

// New copies are numbered in their title's range, checked before they are stored (the refused
// one stays pending with the focus on its box), announced, edited and cancelled.
TEST_F(CopyPageTest, CopiesAreAddedCheckedAndEdited) {
    // Until setTitle is called the page is disabled.
    EXPECT_FALSE(page().isEnabled()) << "no title stored yet";
    QSignalSpy announced(&page(), &CopyPage::currentCopyChanged);
    page().setTitle(m_book);
    EXPECT_TRUE(page().isEnabled());
    // While browsing, the ISBN box stays read-only; it opens only while a copy is pending.
    EXPECT_FALSE(box("ISSN_ISBN")->isEnabled());
    EXPECT_FALSE(enabled("edit"));

    press("insert");
    EXPECT_TRUE(page().hasPending());
    EXPECT_TRUE(box("ISSN_ISBN")->isEnabled());
    EXPECT_EQ(box("DataRegistro")->text(), "11/03/2024");
    EXPECT_EQ(box<QComboBox>("CodigoLocalizacao")->currentText(), "ACERVO GERAL");
    // The loan-type list has four entries, and its last, "Não Permitir", carries an icon.
    EXPECT_EQ(box<QComboBox>("TipoEmprestimo")->count(), 4);
    EXPECT_EQ(box<QComboBox>("TipoEmprestimo")->itemText(3), "Não Permitir");
    EXPECT_FALSE(box<QComboBox>("TipoEmprestimo")->itemIcon(3).isNull());
    box("ISSN_ISBN")->setText("85-7232-001");
    choose("TipoEmprestimo", "Normal");
    // Without an origin the copy is refused with exactly one prompt. It stays pending, focus moves
    // to the origin drop-down and the grid stays empty.
    press("confirm");
    EXPECT_EQ(prompts().shownTexts(), QStringList{"Origem do Exemplar Inválida!"});
    EXPECT_TRUE(page().hasPending());
    EXPECT_EQ(page().focusWidget(), box<QComboBox>("CodigoOrigem"));
    EXPECT_EQ(rows(), 0);

    choose("CodigoOrigem", "COMPRA");
    press("confirm");
    EXPECT_FALSE(page().hasPending());
    ASSERT_EQ(rows(), 1);
    // The book's first copy gets tombo 1 and copy number 1, and it starts as Disponivel.
    EXPECT_EQ(box("CodigoTombo")->text(), "1");
    EXPECT_EQ(box("CodigoExemplar")->text(), "1");
    EXPECT_EQ(box("situacao")->text(), "Disponivel");
    EXPECT_EQ(stored("ISSN_ISBN", 1).toString(), "85-7232-001");
    EXPECT_FALSE(box("ISSN_ISBN")->isEnabled());

    press("insert");
    choose("CodigoOrigem", "DOAÇÃO");
    choose("TipoEmprestimo", "Uso Local");
    // postPending stores like the confirm button and returns true; the grid then moves to the new
    // row 1, whose column 7 shows the origin's name.
    EXPECT_TRUE(page().postPending());
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(grid()->currentIndex().row(), 1);
    EXPECT_EQ(box("CodigoTombo")->text(), "2");
    EXPECT_EQ(box("CodigoExemplar")->text(), "2");
    EXPECT_EQ(grid()->model()->index(1, 7).data().toString(), "DOAÇÃO");
    ASSERT_FALSE(announced.isEmpty());
    // Each announcement carries the title and the tombo, here (book, 2).
    EXPECT_EQ(announced.last(), (QList<QVariant>{m_book, 2}));

    page().setTitle(m_magazine);
    // Switching titles announces (0, 0), because no copy is current yet.
    EXPECT_EQ(announced.last(), (QList<QVariant>{0, 0}));
    press("insert");
    choose("CodigoOrigem", "COMPRA");
    choose("TipoEmprestimo", "Normal");
    press("confirm");
    // The magazine's first copy takes tombo 100000 while its copy number restarts at 1.
    EXPECT_EQ(box("CodigoTombo")->text(), "100000");
    EXPECT_EQ(box("CodigoExemplar")->text(), "1");

    page().setTitle(m_book);
    selectRow(0);
    press("edit");
    box("Descricao")->setText("CAPA DURA");
    box<QDoubleSpinBox>("ValorPago")->setValue(12.5);
    box("Fornecedor")->setText("LIVRARIA CENTRAL");
    press("confirm");
    EXPECT_EQ(stored("Descricao", 1).toString(), "CAPA DURA");
    EXPECT_DOUBLE_EQ(stored("ValorPago", 1).toDouble(), 12.5);
    EXPECT_EQ(stored("Fornecedor", 1).toString(), "LIVRARIA CENTRAL");
    // Copy 2 was never given a price, and editing copy 1 leaves its ValorPago NULL.
    EXPECT_TRUE(stored("ValorPago", 2).isNull()) << "a copy without a price keeps none";
    EXPECT_EQ(grid()->model()->index(0, 2).data().toString(), "CAPA DURA");

    press("edit");
    box("Descricao")->setText("BROCHURA");
    // Cancel restores the stored description and writes nothing. The prompt count staying at 1
    // shows that only the origin refusal prompted.
    press("cancel");
    EXPECT_EQ(box("Descricao")->text(), "CAPA DURA");
    EXPECT_EQ(stored("Descricao", 1).toString(), "CAPA DURA");
    EXPECT_EQ(prompts().shown().size(), 1);
}

// A copy edited here while another desk changed it is not written over: the operator is told
// and the page shows the copy as stored.
TEST_F(CopyPageTest, ACopyChangedAtAnotherDeskIsNotOverwritten) {
    const int tombo = storedCopy(m_book);
    page().setTitle(m_book);
    press("edit");
    box("Descricao")->setText("CAPA DURA");
    // A second connection changes the same row after editing has begun here.
    openOtherWorkstation()->execute(
        "update bib_exemplar set Descricao = 'FALTA A CAPA' where CodigoTombo = :t",
        {{"t", tombo}});
    // The save fails and the pending edit is dropped. The page reloads the row, so both the box
    // and the database hold the other desk's text.
    EXPECT_FALSE(page().postPending());
    EXPECT_EQ(prompts().lastText(), "Exemplar alterado em outra estação!\rOs dados gravados "
                                    "foram lidos novamente; refaça a alteração.");
    EXPECT_FALSE(page().hasPending());
    EXPECT_EQ(box("Descricao")->text(), "FALTA A CAPA");
    EXPECT_EQ(stored("Descricao", tombo).toString(), "FALTA A CAPA");
}

// "Replicar" adds a copy like the current one and stays on it; a history entry writing the copy
// off shows the stored status, the written-off copy takes no further entry, and deleting the
// write-off makes it available again.
TEST_F(CopyPageTest, ReplicatingAndWritingOffThroughTheHistory) {
    const int first = storedCopy(m_book);
    page().setTitle(m_book);
    // Replicate appends a copy numbered 2 while the current row stays on the first copy.
    box<QPushButton>("replicate")->click();
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    EXPECT_EQ(box("CodigoTombo")->text(), QString::number(first));
    EXPECT_EQ(grid()->model()->index(1, 1).data().toInt(), 2);

    press("insert", "historyNavigator");
    // While a history entry is pending, the copy navigator's insert and the replicate button are
    // both disabled.
    EXPECT_FALSE(enabled("insert")) << "the copy stays put while its history entry is pending";
    EXPECT_FALSE(box<QPushButton>("replicate")->isEnabled());
    box("historyData")->setText("11/03/2024");
    choose("historySituacao", "Baixado");
    press("confirm", "historyNavigator");
    // The write-off is stored on the copy as status code 6; grid column 0 keeps that code under
    // Qt::UserRole.
    EXPECT_EQ(stored("CodigoSituacaoExemplar", first).toInt(), 6);
    EXPECT_EQ(box("situacao")->text(), "Baixado");
    EXPECT_EQ(grid()->model()->index(0, 0).data(Qt::UserRole).toInt(), 6);
    EXPECT_TRUE(enabled("insert"));
    auto* history = box<QTableView>("historyGrid")->model();
    ASSERT_EQ(history->rowCount(), 1);
    EXPECT_EQ(history->index(0, 0).data().toString(), "Baixado");
    EXPECT_EQ(history->index(0, 1).data().toString(), "11/03/2024");
    // A history row shows status, date and the operator's login, in that order.
    EXPECT_EQ(history->index(0, 2).data().toString(), "MARIA");

    press("insert", "historyNavigator");
    // A second entry for a written-off copy is refused with one prompt, confirm stays disabled and
    // no row is added.
    EXPECT_EQ(prompts().shownTexts(), QStringList{"Exemplar já foi Baixado!"});
    EXPECT_FALSE(enabled("confirm", "historyNavigator"));
    EXPECT_EQ(history->rowCount(), 1);

    // The write-off deleted, the copy is available again.
    prompts().queueAnswer(true);
    press("delete", "historyNavigator");
    EXPECT_EQ(history->rowCount(), 0);
    EXPECT_EQ(stored("CodigoSituacaoExemplar", first).toInt(), 1);
    EXPECT_EQ(box("situacao")->text(), "Disponivel");
    EXPECT_EQ(grid()->model()->index(0, 0).data(Qt::UserRole).toInt(), 1);
}

// Deleting asks first, and keeps a copy that is lent.
TEST_F(CopyPageTest, DeletingACopyAsksAndKeepsALentOne) {
    storedCopy(m_book);
    const int lent = storedCopy(m_book);
    // An open loan row for the second copy makes it the lent one.
    m_db->execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                  "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada) values "
                  "(1, :b, 2, :t, 5, 1, :d)",
                  {{"b", m_book}, {"t", lent}, {"d", QDateTime(today, QTime(9, 0))}});
    page().setTitle(m_book);
    selectRow(1);
    prompts().queueAnswer(true);
    press("delete");
    // Even with yes queued, the lent copy is refused with this message and both rows remain.
    EXPECT_EQ(prompts().lastText(), "Este exemplar não pode ser excluído: está emprestado.");
    EXPECT_EQ(rows(), 2);

    selectRow(0);
    // Answering no keeps the copy; the yes that follows deletes it, and the lent copy becomes
    // current.
    prompts().queueAnswer(false);
    press("delete");
    EXPECT_EQ(rows(), 2);
    prompts().queueAnswer(true);
    press("delete");
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(box("CodigoTombo")->text(), QString::number(lent));
}

// The additional-material boxes follow the check box, and only while the copy is edited.
TEST_F(CopyPageTest, TheAdditionalMaterialBoxesFollowTheCheckBox) {
    const int tombo = storedCopy(m_book);
    page().setTitle(m_book);
    const QList<QWidget*> boxes = {box("madic_CodigoTombo"), box<QComboBox>("madic_tipo"),
                                   box("madic_obs")};
    const auto enabledBoxes = [&] {
        return std::count_if(boxes.begin(), boxes.end(), [](QWidget* w) { return w->isEnabled(); });
    };
    // Before editing, all three boxes stay disabled, whatever the check box holds.
    EXPECT_EQ(enabledBoxes(), 0);
    press("edit");
    EXPECT_EQ(enabledBoxes(), 0);
    box<QCheckBox>("madic")->setChecked(true);
    // While editing, all three boxes enable and disable with the check box.
    EXPECT_EQ(enabledBoxes(), 3);
    box("madic_CodigoTombo")->setText("77");
    choose("madic_tipo", "Revista");
    box<QCheckBox>("madic")->setChecked(false);
    EXPECT_EQ(enabledBoxes(), 0);
    box<QCheckBox>("madic")->setChecked(true);
    // Values typed before the box was unchecked survive rechecking and are stored. "Revista",
    // which SetUp inserted as title type 2, is stored as 2.
    press("confirm");
    EXPECT_EQ(enabledBoxes(), 0);
    EXPECT_EQ(stored("madic", tombo).toInt(), 1);
    EXPECT_EQ(stored("madic_CodigoTombo", tombo).toInt(), 77);
    EXPECT_EQ(stored("madic_tipo", tombo).toInt(), 2);
}

// A page the window adds ("Assuntos (Periódicos)") saves a copy still being inserted before it
// shows; refused, the tab set stays where it was.
TEST_F(CopyPageTest, ShowingAnAddedPageFirstStoresTheCopyBeingInserted) {
    page().setTitle(m_book);
    auto* subjects = new QWidget;
    page().addDetailPage(subjects, "Assuntos (Periódicos)");
    auto* details = box<QTabWidget>("copyDetails");
    EXPECT_EQ(details->tabText(details->indexOf(subjects)), "Assuntos (Periódicos)");
    // With no copy current there is nothing to store, and the call returns false.
    EXPECT_FALSE(page().storeCurrentCopy()) << "no copy yet";

    press("insert");
    details->setCurrentWidget(subjects);
    EXPECT_EQ(prompts().lastText(), "Origem do Exemplar Inválida!");
    // Showing the added tab while the copy lacks an origin triggers the same refusal, and the tab
    // set stays on tab 0.
    EXPECT_EQ(details->currentIndex(), 0);
    EXPECT_TRUE(page().hasPending());

    choose("CodigoOrigem", "COMPRA");
    choose("TipoEmprestimo", "Normal");
    details->setCurrentWidget(subjects);
    // Once the copy is valid, showing the tab stores it first and then switches.
    EXPECT_EQ(details->currentWidget(), subjects);
    EXPECT_FALSE(page().hasPending());
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(page().storeCurrentCopy());
}

// A copy is saved whatever codes its lists could not show: a location added at another desk since
// the page read its lists shows by its name, a material type no list holds by its number, and
// only what the operator changed is written.
TEST_F(CopyPageTest, ASavedCopyKeepsTheCodesItsListsDidNotShow) {
    const int tombo = storedCopy(m_book);
    page().setTitle(m_book);
    // Location 3 and the changed row appear after the page has read its lists. madic_tipo 9 is in
    // no list, and the supplier has a trailing space.
    entry("bib_localizacao", "CodigoLocalizacao", "Descricao", 3, "SALA DE LEITURA");
    m_db->execute("update bib_exemplar set CodigoLocalizacao = 3, madic = 1, madic_tipo = 9, "
                  "Fornecedor = 'LIVRARIA ' where CodigoTombo = :t",
                  {{"t", tombo}});
    press("edit");
    EXPECT_EQ(box<QComboBox>("CodigoLocalizacao")->currentText(), "SALA DE LEITURA");
    // A material code that no list holds is shown by its number in this placeholder text.
    EXPECT_EQ(box<QComboBox>("madic_tipo")->currentText(), "código 9 (não listado)");
    box("Descricao")->setText("CAPA DURA");
    press("confirm");
    // The last prompt is streamed so a failure shows why the save was refused.
    EXPECT_FALSE(page().hasPending()) << prompts().lastText().toStdString();
    EXPECT_EQ(stored("Descricao", tombo).toString(), "CAPA DURA");
    EXPECT_EQ(stored("CodigoLocalizacao", tombo).toInt(), 3);
    EXPECT_EQ(stored("madic_tipo", tombo).toInt(), 9);
    // Unchanged fields are written back exactly as stored, including the supplier's trailing
    // space.
    EXPECT_EQ(stored("Fornecedor", tombo).toString(), "LIVRARIA ");
}

// A copy's location and origin are added from the buttons beside their drop-downs while the copy
// is being described, and chosen for it.
TEST_F(CopyPageTest, LocationsAndOriginsAreAddedFromTheCopy) {
    page().setTitle(m_book);
    // The list buttons stay disabled while browsing and open only while a copy is being described.
    EXPECT_FALSE(byName<QToolButton>(m_page.get(), "openLocations")->isEnabled());
    EXPECT_FALSE(byName<QToolButton>(m_page.get(), "openOrigins")->isEnabled());
    press("insert");
    const test::ListButtonCase lists[] = {
        {"openLocations", "Cadastro de Localização", "CodigoLocalizacao", "SALA DE LEITURA"},
        {"openOrigins", "Cadastro de Origem", "CodigoOrigem", "PERMUTA"},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.button);
        // Each case names the button, the dialog caption it should open, the drop-down it feeds
        // and the entry added. The new entry then becomes that drop-down's choice.
        EXPECT_EQ(test::addThroughListButton(m_page.get(), list), QString::fromUtf8(list.caption));
        EXPECT_EQ(box<QComboBox>(list.lookup)->currentText(), QString::fromUtf8(list.name));
    }
    choose("TipoEmprestimo", "Normal");
    ASSERT_TRUE(page().postPending()) << prompts().lastText().toStdString();
    // The highest tombo is the copy just posted, since it is the only one stored for this test.
    const int tombo = m_db->scalar("select max(CodigoTombo) from bib_exemplar").toInt();
    // Both new entries take code 3, because codes 1 and 2 already exist in each list.
    EXPECT_EQ(stored("CodigoLocalizacao", tombo).toInt(), 3);
    EXPECT_EQ(stored("CodigoOrigem", tombo).toInt(), 3);
}
