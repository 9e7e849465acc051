/*
 * Drives the collection listing window through its named widgets: default and remembered headings,
 * the volume and location filter check boxes, the messages shown when nothing can be printed, and
 * opening the window from its menu entry through the window registry up to a saved preview. The
 * fixture pins the clock and stores three titles: two under 372.811.134 with one copy each (title
 * 1 at ESTANTE, title 2 at SALA) and one under 530, so the default area pattern lists titles 1 and
 * 2 only.
 */
#include "listing/catalogue_fixture.h"
#include "listing/preview_capture.h"
#include "reports/engine/output.h"
#include "reports/listing/windows/collection_listing_window.h"
#include "reports/listing/windows/listing_windows.h"
#include "shell/windows/window_registry.h"
#include "support/find_by_name.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace nuvo::test {
namespace {

using report::CollectionListingWindow;

class CollectionListingWindowTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        // The pinned clock gives the footer date 09/03/2026 checked in the previews.
        session().clock.pin(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        add({1,
             "Memórias",
             "372.811.134.1",
             {"Silva, João"},
             {},
             {},
             {"São Paulo"},
             {"Ática"},
             "2005"});
        add({2, "Poemas", "372.811.134.2", {"Abreu, Caio"}, {}, {}, {}, {}, "2012"});
        add({3, "Física", "530"});
        addCopy(10, 1, "ESTANTE", "1");
        addCopy(11, 2, "SALA", "2");
    }
};

TEST_F(CollectionListingWindowTest, HeadingsAndPatternAreRememberedOnTheWorkstation) {
    {
        // The inner block destroys this window before the next is built; the second window shows
        // the edited texts and iniValue returns the new heading, so the edits are stored by the
        // time the first window is gone.
        CollectionListingWindow window(session());
        EXPECT_EQ(byName<QLineEdit>(&window, "area")->text(), "372.811.134.%");
        EXPECT_EQ(byName<QLineEdit>(&window, "heading1")->text(), "ACERVO TOTAL DA BIBLIOTECA");
        EXPECT_EQ(byName<QLineEdit>(&window, "heading2")->text(),
                  "ENSINO FUNDAMENTAL - LÍNGUA PORTUGUESA");
        byName<QLineEdit>(&window, "area")->setText("5%");
        byName<QLineEdit>(&window, "heading1")->setText("CIÊNCIAS");
        byName<QLineEdit>(&window, "heading2")->setText("ENSINO MÉDIO");
    }
    CollectionListingWindow again(session());
    EXPECT_EQ(byName<QLineEdit>(&again, "area")->text(), "5%");
    EXPECT_EQ(byName<QLineEdit>(&again, "heading1")->text(), "CIÊNCIAS");
    EXPECT_EQ(byName<QLineEdit>(&again, "heading2")->text(), "ENSINO MÉDIO");
    EXPECT_EQ(session().iniValue("relatorio_abnt", "titulo2"), "ENSINO MÉDIO");
}

TEST_F(CollectionListingWindowTest, FiltersFollowTheirCheckBoxesAndNarrowTheListing) {
    CollectionListingWindow window(session());
    auto* volume = byName<QLineEdit>(&window, "volume");
    auto* location = byName<QComboBox>(&window, "location");
    EXPECT_FALSE(volume->isEnabled());
    EXPECT_FALSE(location->isEnabled());
    EXPECT_EQ(volume->text(), "1%");
    // One entry for each location created by the fixture's copies.
    EXPECT_EQ(location->count(), 2);

    byName<QCheckBox>(&window, "filterLocation")->setChecked(true);
    EXPECT_TRUE(location->isEnabled());
    location->setCurrentText("SALA");
    byName<QRadioButton>(&window, "orderCodeDescending")->setChecked(true);
    // The volume text "1%" is ignored while its box is unchecked, so the filter carries nullopt.
    report::ListingFilter filter = window.filter();
    EXPECT_EQ(filter.areaPattern, "372.811.134.%");
    EXPECT_EQ(filter.volumePattern, std::nullopt);
    EXPECT_EQ(filter.location, lookup("bib_localizacao", "CodigoLocalizacao", "Descricao", "SALA"));
    EXPECT_EQ(filter.order, report::ListingOrder::CodeDescending);

    std::optional<report::LaidOutReport> laidOut = window.buildReport();
    ASSERT_TRUE(laidOut);
    const QString path = tempPath("sala.pdf");
    report::writePdf(*laidOut, path);
    const QString text = pdfPages(path).value(0).simplified();
    // Only title 2 has a copy at SALA, so it alone prints, numbered 1, with {S. N.} because it has
    // neither place nor publisher.
    EXPECT_TRUE(text.contains("1. ABREU, Caio. Poemas. {S. N.}, 2012.")) << text.toStdString();
    EXPECT_FALSE(text.contains("Memórias"));

    byName<QCheckBox>(&window, "filterLocation")->setChecked(false);
    EXPECT_FALSE(location->isEnabled());
    byName<QCheckBox>(&window, "filterVolume")->setChecked(true);
    EXPECT_TRUE(volume->isEnabled());
    EXPECT_EQ(window.filter().volumePattern, QStringLiteral("1%"));
    EXPECT_EQ(window.filter().location, std::nullopt);
}

TEST_F(CollectionListingWindowTest, TheLocationFilterWithoutALocationIsSaidAndPrintsNothing) {
    const QString told = "Escolha a localização para filtrar a listagem, ou desmarque \"Filtrar "
                         "Localização\".";
    {
        CollectionListingWindow window(session());
        // No location is preselected, so checking the box alone leaves the filter without a
        // location.
        EXPECT_EQ(byName<QComboBox>(&window, "location")->currentIndex(), -1);
        byName<QCheckBox>(&window, "filterLocation")->setChecked(true);
        byName<QPushButton>(&window, "preview")->click();
        EXPECT_EQ(prompts().shownTexts(), QStringList{told});
        EXPECT_TRUE(openPreviews().isEmpty());
    }
    // Nor when the library has no location to choose.
    prompts().clearShown();
    // Copies lose their location before the locations are deleted, leaving the combo box empty.
    m_db->exec("update bib_exemplar set CodigoLocalizacao = null");
    m_db->exec("delete from bib_localizacao");
    CollectionListingWindow window(session());
    EXPECT_EQ(byName<QComboBox>(&window, "location")->count(), 0);
    byName<QCheckBox>(&window, "filterLocation")->setChecked(true);
    EXPECT_FALSE(window.buildReport().has_value());
    EXPECT_EQ(prompts().shownTexts(), QStringList{told});
}

TEST_F(CollectionListingWindowTest, NothingFoundIsSaidAndNoPreviewOpens) {
    CollectionListingWindow window(session());
    // No stored title's area starts with 9.
    byName<QLineEdit>(&window, "area")->setText("9%");
    byName<QPushButton>(&window, "preview")->click();
    EXPECT_EQ(prompts().shownTexts(), QStringList{"Nenhum Título Encontrado!"});
    EXPECT_TRUE(openPreviews().isEmpty());
}

TEST_F(CollectionListingWindowTest, MenuEntryOpensTheWindowWhoseListingGoesToThePreview) {
    WindowRegistry registry;
    registerListingWindows(registry, session(), nullptr);
    QStringList pages;
    // The hook runs once the window is shown, so it is set before registry.open; the whole
    // interaction happens inside it, and pages is filled there for the checks after open returns.
    whenShown<CollectionListingWindow>([&](CollectionListingWindow* window) {
        EXPECT_EQ(window->windowTitle(), "Listagem do Acervo:");
        byName<QLineEdit>(window, "heading1")->setText("ACERVO");
        byName<QLineEdit>(window, "heading2")->setText("PORTUGUÊS");
        byName<QRadioButton>(window, "orderTitle")->setChecked(true);
        byName<QPushButton>(window, "preview")->click();
        pages = savePreviewAsPdf(prompts(), tempPath("listagem.pdf"));
        window->close();
    });
    registry.open(MenuEntry::CollectionListing);

    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0].simplified();
    // Title order lists Memórias before Poemas, and Física falls outside the default area pattern.
    EXPECT_TRUE(text.startsWith("ACERVO PORTUGUÊS 1. SILVA, João. Memórias. São Paulo: Ática, "
                                "2005. 2. ABREU, Caio. Poemas. {S. N.}, 2012."))
        << text.toStdString();
    EXPECT_TRUE(text.contains("09/03/2026 Página 1 de 1"));
    // A successful preview shows no message.
    EXPECT_TRUE(prompts().shownTexts().isEmpty());
}

} // namespace
} // namespace nuvo::test
