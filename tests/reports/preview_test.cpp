/*
 * Drives the preview window over a three-page report. It covers text search moving between pages
 * and wrapping round, showPage clamping its index, and the window deleting itself once closed. It
 * also covers saving as PDF, with a ScriptedPrompter answering the file dialog.
 */
#include "reports/engine/layout.h"
#include "reports/preview/report_preview_window.h"
#include "reports/report_builders.h"
#include "support/pdf_reader.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nuvo::report;
using nuvo::test::label;
using nuvo::test::ScriptedPrompter;

namespace {

// Three pages of numbered rows, "ALVO" printed on the second and the third page.
LaidOutReport threePages() {
    Report r;
    r.name = "Relatorio de Teste";
    // Each row is tall enough that two fill a page, so six rows make the three pages asserted
    // below and put the two matches on pages 1 and 2.
    r.detail.height = 100;
    Element row = label({}, 0, 0, 120);
    row.source = TextSource::Field;
    row.text = "Texto";
    r.detail.elements << row;
    QList<QVariantMap> rows;
    for (const char* text : {"primeira", "segunda", "ALVO um", "quarta", "quinta", "alvo dois"})
        rows << QVariantMap{{"Texto", QString::fromUtf8(text)}};
    return layoutReport(r, ReportData(DataSet::fromRows("DBDADOS", rows)));
}

} // namespace

TEST(ReportPreview, SearchMovesThroughTheMatchesAndWrapsRound) {
    ScriptedPrompter prompter;
    const LaidOutReport report = threePages();
    ASSERT_EQ(report.pages.size(), 3);
    // The second value of the last argument ends up in the search box, as the next line checks.
    QPointer<ReportPreviewWindow> window =
        showPreview(prompter, report, nullptr, {{}, "<Texto a localizar>"});
    EXPECT_EQ(window->findChild<QLineEdit*>("searchText")->text(), "<Texto a localizar>");
    EXPECT_TRUE(window->isModal());

    // The search ignores case: "alvo" finds "ALVO um" on page 1.
    EXPECT_TRUE(window->findNext("alvo"));
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_TRUE(window->findNext("alvo"));
    EXPECT_EQ(window->currentPage(), 2);
    EXPECT_TRUE(window->findNext("alvo")); // round again to the first match
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_FALSE(window->findNext("ausente"));
    EXPECT_TRUE(window->statusBar()->currentMessage().contains("Texto não encontrado"));

    window->showPage(0);
    EXPECT_EQ(window->currentPage(), 0);
    window->showPage(99); // past the end: the last page
    EXPECT_EQ(window->currentPage(), 2);

    window->close();
    // Deletion is deferred, and sending the posted DeferredDelete events lets the QPointer see it
    // happen.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()); // it deletes itself
}

TEST(ReportPreview, SavesThePdfWhereTheOperatorChose) {
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    auto* window = showPreview(prompter, threePages());

    prompter.queuePath(dir.filePath("saida")); // the extension is added
    EXPECT_TRUE(window->savePdf());
    // The suggested file name is built from the report's name.
    EXPECT_EQ(prompter.suggestedPaths().value(0), "Relatorio de Teste.pdf");
    const QStringList pages = nuvo::test::pdfPages(dir.filePath("saida.pdf"));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[2].contains("alvo dois"));

    prompter.queuePath({}); // cancelled: nothing written, nothing said
    EXPECT_FALSE(window->savePdf());
    // A folder that does not exist makes saving fail and leaves a message with the prompter.
    prompter.queuePath("/nao/existe/pasta/saida.pdf");
    EXPECT_FALSE(window->savePdf());
    EXPECT_FALSE(prompter.lastText().isEmpty()); // the operator was told why
    window->close();
}
