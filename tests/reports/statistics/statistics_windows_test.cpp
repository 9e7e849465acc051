/*
 * Checks that the statistics and novelties windows, once registered in a window registry, open
 * from the menu and send their reports to the preview without showing any prompt. The fixture sets
 * the library header, pins the session clock and seeds one title whose copy was registered eight
 * days before that time. `printed` opens a menu entry, saves the preview as a PDF and returns its
 * text as one line.
 */
#include "listing/catalogue_fixture.h"
#include "listing/preview_capture.h"
#include "reports/statistics/windows/statistics_windows.h"
#include "shell/windows/window_registry.h"

namespace nuvo::test {
namespace {

class StatisticsWindowsTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        m_db->exec("update bib set EmpresaNome = 'ESCOLA MODELO', EmpresaEndereco = 'RUA A, 10', "
                   "EmpresaCidade = 'RECIFE', EmpresaUf = 'PE' where cod_bib = 1");
        // The window reads the header from the session profile, not from the database, so it must
        // be copied in here.
        session().library_profile = libraryProfileRow();
        // Pins the clock so the printed time and the day-based periods are fixed.
        session().clock.pin(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        add({1, "Memórias", "869.0"});
        addCopy(10, 1, "ESTANTE", {}, 1, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        // Registration has to follow the session setup above, since the windows are built around
        // this session.
        registerStatisticsWindows(m_registry, session(), nullptr);
    }

    QString printed(MenuEntry entry, const QString& file) {
        m_registry.open(entry);
        // Joining pages with a space and simplifying lets an expected phrase span whitespace or
        // page breaks.
        return savePreviewAsPdf(prompts(), tempPath(file)).join(' ').simplified();
    }

    WindowRegistry m_registry;
};

TEST_F(StatisticsWindowsTest, StatisticsFromTheMenuAndTheToolButtonGoToThePreview) {
    for (MenuEntry entry : {MenuEntry::Statistics, MenuEntry::StatisticsTool}) {
        const QString text = printed(entry, "estatistica.pdf");
        EXPECT_TRUE(text.startsWith("ESCOLA MODELO RUA A, 10 RECIFE - PE ESTATÍSTICA GERAL"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("1 LIVRO 1 0 1 0 0")) << text.toStdString();
        // The only copy was registered 8 days back, so the 30-day row shows no loans, no renewals,
        // no fines, 0,00 received and one new copy.
        EXPECT_TRUE(text.contains("em 30 dias 0 0 0 0,00 1")) << text.toStdString();
        EXPECT_TRUE(text.contains("10/03/2026 12:00:00"));
    }
    // Neither entry may raise a message to the user on its way to the preview.
    EXPECT_TRUE(prompts().shownTexts().isEmpty());
}

TEST_F(StatisticsWindowsTest, NoveltiesGoToThePreview) {
    const QString text = printed(MenuEntry::Novelties, "novidades.pdf");
    EXPECT_TRUE(text.startsWith("ESCOLA MODELO RUA A, 10 RECIFE - PE ÚLTIMOS 50 REGISTROS - "
                                "NOVIDADES 1 ESTANTE 02/03/2026 Memórias 869.0 LIVRO"))
        << text.toStdString();
    EXPECT_TRUE(prompts().shownTexts().isEmpty());
}

} // namespace
} // namespace nuvo::test
