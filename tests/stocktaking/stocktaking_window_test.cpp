/*
 * Drives the stocktaking window as an operator would, over the fixture's small catalogue: actions
 * are triggered, fields filled and keys typed, and every dialog answer or file path comes from the
 * scripted prompter, queued before the call that asks for it. Each step is checked against what
 * the window shows (status bar, current page, labels, grid) and against the rows it writes. The
 * workbooks and PDFs the window produces are read back through unzip and pdftotext, so both tools
 * must be on the path.
 */
#include "reports/engine/output.h"
#include "reports/preview/report_preview_window.h"
#include "stocktaking/windows/stocktaking_window.h"
#include "stocktaking_fixture.h"
#include "support/find_by_name.h"
#include "support/pdf_reader.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace nuvo;

// Widgets are looked up by object name on each call, so the helpers read whatever the window shows
// at that moment.
class StocktakingWindowTest : public test::StocktakingTest {
protected:
    static QString status(const StocktakingWindow& window) {
        return test::byName<QStatusBar>(&window, "status")->currentMessage();
    }
    // The pages are tabs with a hidden tab bar; the steps below show 0 as the list of
    // stocktakings, 1 as the edit form and 2 as the copies found.
    static int page(const StocktakingWindow& window) {
        return test::byName<QTabWidget>(&window, "pages")->currentIndex();
    }
};

// A librarian opens a new stocktaking, scans two copies and one twice, imports a collector's
// file, exports the grid and prints the comparison with the catalogue.
TEST_F(StocktakingWindowTest, AStocktakingFromScanToGapReport) {
    // Copies 10 and 11 are on shelf A and 12 on shelf B; 999, read from the collector's file, is
    // in no catalogue record.
    addCopy(10, 1);
    addCopy(11, 1);
    addCopy(12, 2);
    StocktakingWindow window(session());
    window.show();
    EXPECT_EQ(window.windowTitle(), ":: Controle de Inventário");
    EXPECT_FALSE(test::byName<QTabWidget>(&window, "pages")->tabBar()->isVisible());
    EXPECT_EQ(test::byName<QAction>(&window, "new")->text(), "Incluir Novo Registro de Inventário");
    EXPECT_EQ(page(window), 0);

    test::byName<QAction>(&window, "new")->trigger();
    EXPECT_EQ(page(window), 1);
    test::byName<QLineEdit>(&window, "descricao")->setText("ESTANTE A");
    test::byName<QDateEdit>(&window, "data")->setDate(QDate(2025, 6, 30));
    window.confirm();
    EXPECT_EQ(page(window), 0);
    EXPECT_EQ(m_db->scalar("select Descricao from BIB_Inventario").toString(), "ESTANTE A");

    // The heading repeats the description typed above; no location was chosen, so this stocktaking
    // covers the whole library.
    test::byName<QAction>(&window, "found")->trigger();
    ASSERT_EQ(page(window), 2);
    EXPECT_EQ(test::byName<QLabel>(&window, "heading")->text(), "ESTANTE A");
    auto* code = test::byName<QLineEdit>(&window, "code");
    // A scanner types the digits and Enter; anything else is not taken.
    QTest::keyClicks(code, "1a0");
    EXPECT_EQ(code->text(), "10");
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(status(window), "Registro 10 inserido com sucesso");
    EXPECT_TRUE(code->text().isEmpty());
    // A repeated number is refused and left in the field, and the total stays at 1.
    QTest::keyClicks(code, "10");
    QTest::keyClick(code, Qt::Key_Enter);
    EXPECT_EQ(status(window), "Registro 10 já existe nesse inventário");
    EXPECT_EQ(code->text(), "10");
    EXPECT_EQ(test::byName<QLabel>(&window, "total")->text(), "Total: 1");

    // Four lines, one without digits: 12 and 999 are new and 10 is already registered, so 4 lines
    // are read, 2 inserted, and the total goes from 1 to 3.
    const QString file = writeFile("coletor.txt", "12\r\nLEITOR\r\n999;\r\n10\r\n");
    // The open dialog takes the queued path and the confirmation the queued answer, so both must
    // be queued before importFile runs.
    prompts().queuePath(file);
    prompts().queueAnswer(true);
    window.importFile();
    // The confirmation is the next-to-last prompt, the import summary being the last.
    EXPECT_EQ(prompts().shown().at(prompts().shown().size() - 2).text,
              "Deseja importar as informações contidas no arquivo " + file + "?");
    EXPECT_EQ(prompts().lastText(), "Arquivo \"" + file +
                                        "\" importado com Sucesso!\r\rRegistros Localizados: "
                                        "4\rRegistros Inseridos: 2");
    EXPECT_EQ(test::byName<QLabel>(&window, "total")->text(), "Total: 3");
    EXPECT_EQ(test::byName<QProgressBar>(&window, "progress")->value(), 0);
    EXPECT_EQ(test::byName<QTableView>(&window, "copies")->model()->rowCount(), 3);

    prompts().queuePath(writeFile("vazio.txt", ""));
    prompts().queueAnswer(true);
    window.importFile();
    EXPECT_EQ(prompts().lastText(), "O arquivo está vazio. Não há dados para processar.");

    // Without an extension the workbook gets its own.
    prompts().queuePath(tempPath("inventario"));
    window.exportGrid();
    EXPECT_EQ(prompts().lastText(), "salvo com sucesso");
    // Row 1 holds the captions, so 999, the third copy, lands in A4.
    EXPECT_TRUE(sheetXml(tempPath("inventario.xlsx"), 1).contains("<c r=\"A4\"><v>999</v></c>"));

    const QString pdf = tempPath("diferencas.pdf");
    report::writePdf(window.gapReport(), pdf);
    const QString printed = test::pdfPages(pdf).join('\n');
    EXPECT_TRUE(printed.contains("Relatório de Diferenças do Inventário"));
    EXPECT_TRUE(printed.contains("Exemplares do acervo não localizados"));
    EXPECT_TRUE(printed.contains("Registros localizados que não constam do acervo"));
    EXPECT_TRUE(printed.contains("999"));

    // The preview opens as a separate top-level window, found among the application's windows; its
    // save dialog takes the next queued path.
    window.showGapReport();
    report::ReportPreviewWindow* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::ReportPreviewWindow*>(w))
            preview = p;
    ASSERT_TRUE(preview);
    const QString saved = tempPath("preview.pdf");
    prompts().queuePath(saved);
    EXPECT_TRUE(preview->savePdf());
    preview->close();
    EXPECT_TRUE(test::pdfPages(saved).join('\n').contains("Exemplares do acervo não localizados"));

    // Over the whole library with 10, 12 and 999 found, the only missing copy is 11, in A2 of the
    // first sheet under the captions.
    prompts().queuePath(tempPath("diferencas.xlsx"));
    window.exportGapReport();
    EXPECT_EQ(prompts().lastText(), "salvo com sucesso");
    EXPECT_TRUE(sheetXml(tempPath("diferencas.xlsx"), 1).contains("<c r=\"A2\"><v>11</v></c>"));
}

// A stocktaking limited to a shelf keeps it on editing, and its comparison lists a copy of
// another shelf found there.
TEST_F(StocktakingWindowTest, AShelfIsChosenForTheStocktaking) {
    // Copy 12 sits on shelf B; found during a count of shelf A, it must appear among the copies
    // found elsewhere, with its recorded shelf.
    addCopy(10, 1);
    addCopy(12, 2);
    StocktakingWindow window(session());
    window.newStocktaking();
    test::byName<QLineEdit>(&window, "descricao")->setText("PRATELEIRA");
    auto* location = test::byName<QComboBox>(&window, "localizacao");
    location->setCurrentIndex(location->findText("ESTANTE A"));
    window.confirm();
    // The shelf chosen by its text in the combo is stored as its key, 1.
    EXPECT_EQ(m_db->scalar("select CodigoLocalizacao from BIB_Inventario").toInt(), 1);

    // Editing reloads the form with the stored shelf and with the key the database gave the
    // stocktaking.
    window.editSelected();
    EXPECT_EQ(location->currentText(), "ESTANTE A");
    EXPECT_EQ(test::byName<QLineEdit>(&window, "codigo")->text(),
              m_db->scalar("select CodigoInventario from BIB_Inventario").toString());
    window.cancel();

    window.showCopiesFound();
    auto* code = test::byName<QLineEdit>(&window, "code");
    QTest::keyClicks(code, "12");
    QTest::keyClick(code, Qt::Key_Return);
    // The comparison is built from the copies found so far, so the number just typed is already in
    // it.
    const QStringList texts = window.gapReport().pages.at(0).texts();
    EXPECT_TRUE(texts.contains("Exemplares localizados fora da localização registrada"));
    EXPECT_TRUE(texts.contains("ESTANTE B"));
}
