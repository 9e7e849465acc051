/*
 * Drives the SQL console and the duplicate merge window through their widgets against a seeded
 * database. The fixture inserts three authors, two of them sharing a name, and one title linked to
 * both of the duplicates. Queries therefore return three rows, and a merge has a title link to
 * move. Widgets are looked up by object name with test::byName. Operator prompts are answered in
 * advance through prompts(), which also records what was shown, suggested or opened. The console
 * is opened through a WindowRegistry, and the last part of the first test shows that the registry
 * keeps only one console at a time.
 */
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include "maintenance/console_result.h"
#include "maintenance/windows/duplicate_merge_window.h"
#include "maintenance/windows/sql_console_window.h"
#include "shell/windows/window_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace nuvo;

namespace {

class MaintenanceWindowsTest : public test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Codes 1 and 2 carry the same name, so the merge window finds both of them in one search,
        // while code 3 is the only author with its name.
        for (const auto& [code, name] :
             {std::pair{1, "ROSA, GUIMARAES"}, {2, "ROSA, GUIMARAES"}, {3, "LISPECTOR, CLARICE"}})
            m_db->execute("insert into bib_autor (CodigoAutor, Nome) values (:c, :n)",
                          {{"c", code}, {"n", name}});
        m_db->execute("insert into bib_titulo (CodigoTitulo, NumeroTitulo, Titulo) values "
                      "(10, 10, 'SAGARANA')");
        // Title 10 is linked to both duplicates, so after a merge the two links have to collapse
        // into a single one.
        m_db->execute("insert into bib_autortitulo (CodigoTitulo, CodigoAutor) values (10, 1)");
        m_db->execute("insert into bib_autortitulo (CodigoTitulo, CodigoAutor) values (10, 2)");
    }
};

TEST_F(MaintenanceWindowsTest, ConsoleRunsTheEditorsQueryWithCtrlE) {
    WindowRegistry registry;
    // open registers the window in the registry. single hands it back, and the QPointer turns null
    // once the widget is deleted.
    SqlConsoleWindow::open(session(), registry, nullptr);
    QPointer<QWidget> window = registry.single(SingleWindow::SqlConsole);
    ASSERT_TRUE(window);
    // Waits until the console is the active window before any keys are sent to its editor.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(window->windowTitle(), "Nuvo - SQL Plus");
    auto* status = test::byName<QLabel>(window, "statusLine");
    EXPECT_EQ(status->text(), "SQL Server");
    auto* tabs = test::byName<QTabWidget>(window, "tabs");
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The table tree stays hidden until Ctrl+G asks for it.
    EXPECT_TRUE(test::byName<QTreeWidget>(window, "tableTree")->isHidden());

    auto* editor = test::byName<QPlainTextEdit>(window, "editor");
    QTest::keyClicks(editor, "select CodigoAutor,");
    // A Tab typed in the editor is inserted as a tab character rather than moving focus, as the
    // expected text below shows.
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClicks(editor, "Nome from bib_autor order by CodigoAutor");
    EXPECT_EQ(editor->toPlainText(),
              "select CodigoAutor,\tNome from bib_autor order by CodigoAutor");
    // Ctrl+E runs the editor text. A select puts the row count in the status line and switches to
    // the second tab. The rows appear in query order there, so grid row 2 is author code 3.
    QTest::keyClick(editor, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(status->text(), "Registros: 3");
    EXPECT_EQ(tabs->currentIndex(), 1);
    auto* grid = test::byName<QTableView>(window, "grid");
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->index(2, 1).data().toString(), "LISPECTOR, CLARICE");

    // An edit in the grid goes to the database.
    EXPECT_TRUE(grid->model()->setData(grid->model()->index(2, 1), "LISPECTOR, C."));
    // Read straight from the database, not from the grid, to prove the edit was written.
    EXPECT_EQ(m_db->scalar("select Nome from bib_autor where CodigoAutor = 3").toString(),
              "LISPECTOR, C.");

    // A command asks first, and "Não" leaves the database as it was.
    editor->setPlainText("delete from bib_autor");
    // The queued false answers the next confirmation with no. The question quotes the rows the
    // command would touch, 3 for an unfiltered delete.
    prompts().queueAnswer(false);
    QTest::keyClick(editor, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(prompts().lastText(), "Confirma Execução do Comando?\r3 Linha(s) Atingida(s)");
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autor").toInt(), 3);
    // The grid is emptied after a command, even when the command is rolled back.
    EXPECT_EQ(grid->model()->rowCount(), 0);

    // Ctrl+G lists the tables; a table is browsed with a click.
    QTest::keyClick(editor, Qt::Key_G, Qt::ControlModifier);
    auto* tree = test::byName<QTreeWidget>(window, "tableTree");
    EXPECT_FALSE(tree->isHidden());
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Tabelas");
    // Finds the table's node among the children of the single root by its text.
    QTreeWidgetItem* authors = nullptr;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == "bib_autor")
            authors = root->child(i);
    ASSERT_TRUE(authors);
    // The signal is emitted directly instead of clicking. This browses the table as a SELECT *
    // query, and all three authors are still there after the refused delete.
    emit tree->itemClicked(authors, 0);
    EXPECT_TRUE(status->text().startsWith("SELECT * FROM "));
    EXPECT_EQ(grid->model()->rowCount(), 3);

    // A row appended with the navigator is written once confirmed, the cell still being typed
    // included.
    QTest::mouseClick(test::byName<QToolButton>(window, "insert"), Qt::LeftButton);
    ASSERT_EQ(grid->model()->rowCount(), 4);
    // Column 1 is set through the model, while column 0, the key, is left in an open editor being
    // typed. Confirm must commit that pending editor before writing, or code 8 would be missing.
    grid->model()->setData(grid->model()->index(3, 1), "SABINO, FERNANDO");
    grid->setCurrentIndex(grid->model()->index(3, 0));
    grid->edit(grid->currentIndex());
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClicks(QApplication::focusWidget(), "8");
    QTest::mouseClick(test::byName<QToolButton>(window, "confirm"), Qt::LeftButton);
    EXPECT_EQ(m_db->scalar("select Nome from bib_autor where CodigoAutor = 8").toString(),
              "SABINO, FERNANDO");
    // With the new row written, nothing is left to confirm.
    EXPECT_FALSE(test::byName<QToolButton>(window, "confirm")->isEnabled());

    // The rows go to the file the operator names, which then opens in its program.
    auto* format = test::byName<QComboBox>(window, "exportFormat");
    // The format is chosen by its display text, and the semicolon format is what the check on the
    // file contents expects.
    format->setCurrentIndex(format->findText("TXT - DEL. ;"));
    const QString path = tempPath("exportado.txt");
    // The queued path answers the save dialog. The path the dialog suggested is recorded
    // separately and ends in the format's default name.
    prompts().queuePath(path);
    QTest::mouseClick(test::byName<QPushButton>(window, "saveOpen"), Qt::LeftButton);
    EXPECT_TRUE(prompts().suggestedPaths().last().endsWith("/data_export.txt"));
    ASSERT_EQ(prompts().openedUrls().size(), 1);
    EXPECT_EQ(prompts().openedUrls().first(), QUrl::fromLocalFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString exported = QString::fromUtf8(file.readAll());
    // The file reflects both the grid edit of author 3 and the appended author 8, with fields
    // joined by semicolons.
    EXPECT_TRUE(exported.contains("3;LISPECTOR, C."));
    EXPECT_TRUE(exported.contains("8;SABINO, FERNANDO"));

    // Opened again, the one console comes forward; once closed, a new one opens.
    SqlConsoleWindow::open(session(), registry, nullptr);
    EXPECT_EQ(registry.single(SingleWindow::SqlConsole), window.data());
    window->close();
    // close schedules the deletion. Flushing DeferredDelete events now deletes the window, so the
    // QPointer and the registry can be checked right away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(registry.isOpen(SingleWindow::SqlConsole));
    SqlConsoleWindow::open(session(), registry, nullptr);
    ASSERT_TRUE(registry.isOpen(SingleWindow::SqlConsole));
    // The second console is deleted directly, so the test leaves no window behind.
    delete registry.single(SingleWindow::SqlConsole);
}

TEST_F(MaintenanceWindowsTest, MergeWindowMergesTheListedAuthorsIntoTheCurrentRow) {
    // Built on the stack, the window is destroyed when the test returns.
    DuplicateMergeWindow window(session());
    window.show();
    EXPECT_EQ(window.windowTitle(), "Organização Cadastral");
    auto* choice = test::byName<QComboBox>(&window, "choice");
    // choice offers four record kinds, and Autor selects authors.
    EXPECT_EQ(choice->count(), 4);
    choice->setCurrentIndex(choice->findText("Autor"));
    QTest::mouseClick(test::byName<QPushButton>(&window, "load"), Qt::LeftButton);
    auto* names = test::byName<QComboBox>(&window, "names");
    // Each author is listed by name with its code in parentheses, sorted by name. The unique
    // author therefore comes first, and the duplicates follow at indexes 1 and 2.
    ASSERT_EQ(names->count(), 3);
    EXPECT_EQ(names->itemText(0), "LISPECTOR, CLARICE  (3)");
    // Searching one of the duplicate names lists every author with that name, the two rows checked
    // next.
    names->setCurrentIndex(1);
    QTest::mouseClick(test::byName<QPushButton>(&window, "search"), Qt::LeftButton);
    auto* grid = test::byName<QTableView>(&window, "grid");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Grid row 1 is code 2, which makes it the survivor. Merge folds the other listed rows into
    // the current one.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QTest::mouseClick(test::byName<QPushButton>(&window, "merge"), Qt::LeftButton);

    // No prompt may appear. On failure the last prompt text is printed.
    EXPECT_TRUE(prompts().shown().isEmpty()) << prompts().lastText().toStdString();
    // Author 1 is gone, and the title's link now points at author 2. The two links to title 10
    // became one, so the link table holds a single row.
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autor").toInt(), 2);
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autortitulo where CodigoTitulo = 10 and "
                           "CodigoAutor = 2")
                  .toInt(),
              1);
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autortitulo").toInt(), 1);
    // The name list and the grid are refreshed, and only the survivor remains in each.
    EXPECT_EQ(names->count(), 2);
    EXPECT_EQ(names->currentText(), "ROSA, GUIMARAES  (2)");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "2");
}

} // namespace
