/*
 * Exercises the report generator windows over a test session: the parameter dialog behind
 * ParameterForm, and the report explorer that lists folders and reports, remembers its look in an
 * INI file, opens reports to the preview, deletes and logs them, hands them to a designer and
 * moves them by drag and drop. Modal windows are answered by handlers registered with whenShown
 * before the action that shows them, and confirmations and save paths are queued on prompts()
 * beforehand. ReportExplorerTest stores one folder with one report whose script asks for a name
 * and whose query reads it back from ParamGerador, so the typed text decides which student prints.
 */
#include "support/find_by_name.h"
#include "support/pdf_reader.h"
#include "support/session_fixture.h"

#include "core/workstation_settings.h"
#include "reports/generator/explorer_state.h"
#include "reports/generator/report_store.h"
#include "reports/generator/windows/parameter_dialog.h"
#include "reports/generator/windows/report_explorer_window.h"
#include "reports/preview/report_preview_window.h"
#include "reports/report_builders.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

using namespace nuvo;
using namespace nuvo::generator;

namespace {

// Types the texts into the shown boxes of the parameter window and presses the button.
void answerParameters(const QStringList& texts, const char* button) {
    // Registered before the dialog opens, so it runs once the modal dialog is shown; boxes are
    // named value1, value2 and so on, one per text.
    test::whenShown<ParameterDialog>([texts, button](ParameterDialog* dialog) {
        for (int n = 0; n < texts.size(); ++n)
            test::byName<QLineEdit>(dialog, QString("value%1").arg(n + 1))->setText(texts[n]);
        test::byName<QPushButton>(dialog, button)->click();
    });
}

class ParameterDialogTest : public test::SessionTest {
protected:
    // Only the first two of five inputs are asked for; texts carries the captions in and the typed
    // answers out.
    bool execute(QStringList& texts) {
        DialogParameterAsker asker(session().prompter(), nullptr);
        ParameterForm form(session(), asker);
        return form.execute({true, true, false, false, false}, texts, "REL");
    }
};

TEST_F(ParameterDialogTest, ShowsTheAskedInputsAndClosesEitherWay) {
    QStringList texts{"Turma:", "Ano:", "", "", ""};
    bool checked = false;
    test::whenShown<ParameterDialog>([&](ParameterDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), ".:-:. Parâmetros");
        EXPECT_EQ(test::byName<QLabel>(dialog, "caption1")->text(), "Turma:");
        EXPECT_FALSE(test::byName<QLabel>(dialog, "caption3")->isVisible());
        EXPECT_FALSE(test::byName<QLineEdit>(dialog, "value3")->isVisible());
        EXPECT_TRUE(test::byName<QPushButton>(dialog, "ok")->isDefault());
        test::byName<QLineEdit>(dialog, "value1")->setText("3A");
        test::byName<QLineEdit>(dialog, "value2")->setText("2024");
        checked = true;
        test::byName<QPushButton>(dialog, "ok")->click();
    });
    // OK returns true and replaces the two captions with the answers; the unasked entries stay
    // empty.
    EXPECT_TRUE(execute(texts));
    EXPECT_TRUE(checked);
    EXPECT_EQ(texts, (QStringList{"3A", "2024", "", "", ""}));

    // The next call starts from what was typed; cancelling keeps the captions in the texts.
    texts = QStringList{"Turma:", "Ano:", "", "", ""};
    // The dialog opens with the answer typed last time already in its first box.
    test::whenShown<ParameterDialog>([](ParameterDialog* dialog) {
        EXPECT_EQ(test::byName<QLineEdit>(dialog, "value1")->text(), "3A");
        test::byName<QLineEdit>(dialog, "value1")->setText("5C");
        test::byName<QPushButton>(dialog, "cancel")->click();
    });
    // Cancel returns false and leaves the captions, yet the text typed before cancelling is still
    // stored in ParamGerador.
    EXPECT_FALSE(execute(texts));
    EXPECT_EQ(texts.first(), "Turma:");
    EXPECT_EQ(session().BASE.scalar("select p1 from ParamGerador").toString(), "5C");
}

TEST_F(ParameterDialogTest, ATextOverTheLimitIsRefusedAndTheWindowStaysOpen) {
    QStringList texts{"Turma:", "Ano:", "", "", ""};
    bool stayedOpen = false;
    // The 101-character text is refused and the window stays open; the 100-character text is then
    // accepted, so 100 is the largest length allowed.
    test::whenShown<ParameterDialog>([&](ParameterDialog* dialog) {
        test::byName<QLineEdit>(dialog, "value2")->setText(QString(101, 'x'));
        test::byName<QPushButton>(dialog, "ok")->click();
        stayedOpen = dialog->isVisible();
        test::byName<QLineEdit>(dialog, "value2")->setText(QString(100, 'x'));
        test::byName<QPushButton>(dialog, "ok")->click();
    });
    EXPECT_TRUE(execute(texts));
    EXPECT_TRUE(stayedOpen);
    // The refusal names the parameter by its position and gives both its length and the maximum.
    EXPECT_EQ(prompts().shownTexts(),
              QStringList{"O parâmetro 2 tem 101 caracteres; o máximo é 100."});
    EXPECT_EQ(texts[1], QString(100, 'x'));
}

class ReportExplorerTest : public test::SessionTest {
protected:
    // Skipped or failed session setup returns here so nothing is written to the database.
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session().operator_login = "HELENA";
        m_db->execute("insert into alu (cod_alu, nome) values (1, 'ANA'), (2, 'BRUNO')");
        ReportStore store(session());
        m_folder = *store.addFolder(rootFolderId, "Exemplos");
        m_report = *store.addReport(m_folder, "Alunos");
        report::Report r = newGeneratorReport();
        // The script asks for one parameter captioned Nome:, and the query keeps only the student
        // whose name equals the stored answer.
        r.script = "ExecuteShowForm(true, false, false, false, false, 'Nome:', '', '', '', '', "
                   "'ALUNOS');";
        r.queries << report::DataQuery{
            "DBDADOS", "select nome from alu where nome = (select p1 from #ParamGerador)"};
        r.detail.height = 6;
        r.detail.elements << test::field("nome", 0, 0, 80);
        ASSERT_TRUE(store.saveTemplate(m_report, r));
    }

    // An empty opener means no designer is attached to the explorer.
    ReportExplorerWindow* openExplorer(DesignerOpener designer = {}) {
        ReportExplorerWindow* window =
            ReportExplorerWindow::open(session(), std::move(designer), nullptr);
        EXPECT_NE(window, nullptr);
        return window;
    }

    // The explorer's settings file, read and written as the program does ("Section/Key").
    struct IniFile {
        WorkstationSettings file;
        // Splits "Section/Key" at the first slash, so keys may hold spaces but not the section
        // name's slash.
        QVariant value(const QString& path) const {
            return file.iniValue(path.section('/', 0, 0), path.section('/', 1), {});
        }
        void setValue(const QString& path, const QString& value) const {
            file.setIniValue(path.section('/', 0, 0), path.section('/', 1), value);
        }
    };
    // Reads the same file the explorer writes for this session.
    IniFile ini() { return {WorkstationSettings(ExplorerState::filePath(session()))}; }

    int m_folder = 0;
    int m_report = 0;
};

TEST_F(ReportExplorerTest, RemembersHowItLookedInGeradorIni) {
    QPointer<ReportExplorerWindow> window = openExplorer();
    EXPECT_EQ(window->windowTitle(), "Nuvo - Gerador de Relatórios - Explorando");
    // With no saved state the explorer opens maximised with its default column widths.
    EXPECT_TRUE(window->isMaximized()); // nothing saved yet
    const auto* reports = test::byName<QTreeWidget>(window, "reports");
    EXPECT_EQ(reports->columnWidth(0), 250);
    EXPECT_EQ(reports->columnWidth(3), 140);

    // Leaving the maximised state first makes the set geometry the one saved, with WindowState 0.
    window->showNormal();
    window->setGeometry(QRect(40, 50, 700, 500));
    // Each action toggles its setting, so the list view turns on and the tool bar turns off.
    test::byName<QAction>(window, "viewList")->trigger();
    test::byName<QAction>(window, "viewToolbar")->trigger();
    window->selectFolder(m_folder);
    window->selectReport("Alunos");
    window->close();
    // Runs the deferred delete, so the window is destroyed and its state written before the file
    // is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    {
        const IniFile file = ini();
        EXPECT_EQ(file.value("Explorer Form Position/WindowState").toString(), "0");
        EXPECT_EQ(file.value("Explorer Form Position/Left").toString(), "40");
        EXPECT_EQ(file.value("Explorer Form Position/Width").toString(), "700");
        EXPECT_EQ(file.value("Explorer Form State/ViewList").toString(), "1");
        EXPECT_EQ(file.value("Explorer Form State/ViewToolbar").toString(), "0");
        EXPECT_EQ(file.value("Explorer Form State/ViewStatusBar").toString(), "1");
        EXPECT_EQ(file.value("Explorer Form State/SortMode").toString(), "1");
        // A column not resized keeps its default width of 120 in the file.
        EXPECT_EQ(file.value("Explorer Form State/ListViewColumn2Width").toString(), "120");
        EXPECT_EQ(file.value("Explorer Form State/Selected Folder").toInt(), m_folder);
        EXPECT_EQ(file.value("Explorer Form State/Selected Item").toString(), "Alunos");
        // Sections and keys are written with their spaces, as other programs read them.
        QFile text(ExplorerState::filePath(session()));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(text.readAll());
        EXPECT_TRUE(written.contains("[Explorer Form State]\n")) << written.toStdString();
        EXPECT_TRUE(written.contains("\nSelected Folder=")) << written.toStdString();
    }

    // The reopened window takes back its size, view settings and the selected folder and report.
    window = openExplorer();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->geometry(), QRect(40, 50, 700, 500));
    EXPECT_FALSE(test::byName<QToolBar>(window, "toolBar")->isVisible());
    EXPECT_TRUE(test::byName<QAction>(window, "viewList")->isChecked());
    EXPECT_EQ(window->currentFolder(), m_folder);
    EXPECT_EQ(window->selectedReports(), QList<int>{m_report});
    window->close();

    // A window closed minimised comes back at the default size, not minimised.
    ini().setValue("Explorer Form Position/WindowState", "1");
    window = openExplorer();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->size(), QSize(790, 600));
    window->close();
}

// Opening runs the report (asking its parameter) to the preview, which saves it as a PDF.
TEST_F(ReportExplorerTest, OpensAReportToThePreviewWithTheTypedParameter) {
    // The parameter answer must be registered before triggering open, because the dialog is modal.
    QPointer<ReportExplorerWindow> window = openExplorer();
    window->selectFolder(m_folder);
    window->selectReport("Alunos");
    // Typed in lower case, yet BRUNO is printed and ANA is not, so the query's match ignores case.
    answerParameters({"bruno"}, "ok");
    test::byName<QAction>(window, "open")->trigger();

    report::ReportPreviewWindow* preview = nullptr;
    // Keeps the last preview found among the top-level windows.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<report::ReportPreviewWindow*>(top))
            preview = found;
    ASSERT_NE(preview, nullptr);
    const QString pdf = tempPath("alunos.pdf");
    prompts().queuePath(pdf);
    ASSERT_TRUE(preview->savePdf());
    const QString text = test::pdfPages(pdf).join("\n");
    EXPECT_TRUE(text.contains("BRUNO"));
    EXPECT_FALSE(text.contains("ANA"));
    preview->close();
    window->close();
}

TEST_F(ReportExplorerTest, DeletesAfterAskingAndLogsTheReport) {
    QPointer<ReportExplorerWindow> window = openExplorer();
    window->selectFolder(m_folder);
    window->selectReport("Alunos");
    // Declining the confirmation leaves the report in BIB_rb_item.
    prompts().queueAnswer(false);
    window->deleteSelectedReports();
    EXPECT_EQ(m_db->scalar("select count(*) from BIB_rb_item").toInt(), 1);

    prompts().queueAnswer(true);
    window->deleteSelectedReports();
    EXPECT_EQ(m_db->scalar("select count(*) from BIB_rb_item").toInt(), 0);
    // Event 70 logs the folder name and the report name joined by a space.
    EXPECT_EQ(m_db->scalar("select descricao from log where cod_evento = 70").toString(),
              "Exemplos Alunos");
    // The list and the status line are refreshed after the delete.
    EXPECT_EQ(test::byName<QTreeWidget>(window, "reports")->topLevelItemCount(), 0);
    EXPECT_EQ(test::byName<QLabel>(window, "status")->text(), "0 relatórios");

    // A folder goes with what it holds, after asking, and without a log row.
    prompts().queueAnswer(true);
    // Deleting a folder writes no log row, so the count stays at the one row from the report.
    window->deleteCurrentFolder();
    EXPECT_EQ(m_db->scalar("select count(*) from BIB_rb_folder").toInt(), 0);
    EXPECT_EQ(m_db->scalar("select count(*) from log").toInt(), 1);
    window->close();
}

TEST_F(ReportExplorerTest, DesignLogsTheReportAndSavesWhatTheDesignerGivesBack) {
    report::Report opened;
    std::function<bool(const report::Report&)> save;
    // The designer is replaced by a lambda that keeps the report it was given and the callback
    // that saves it back.
    QPointer<ReportExplorerWindow> window =
        openExplorer([&](QWidget*, const report::Report& r, auto saveBack) {
            opened = r;
            save = saveBack;
        });
    window->selectFolder(m_folder);
    window->selectReport("Alunos");
    test::byName<QAction>(window, "design")->trigger();

    // Event 71 is logged when the design action hands the report to the designer.
    EXPECT_EQ(m_db->scalar("select descricao from log where cod_evento = 71").toString(),
              "Desenho: Alunos");
    ASSERT_TRUE(save);
    EXPECT_EQ(opened.queries.size(), 1);
    opened.title.height = 10;
    opened.title.elements << test::label("ALUNOS DA ESCOLA", 0, 0, 80);
    // Saving through the callback must store exactly the changed report, compared whole below.
    EXPECT_TRUE(save(opened));
    EXPECT_EQ(*ReportStore(session()).loadTemplate(m_report), opened);

    // The report deleted at another desk meanwhile: the designer is told the save failed.
    m_db->execute("delete from BIB_rb_item");
    // With the row gone the save fails and the user is told why.
    EXPECT_FALSE(save(opened));
    EXPECT_EQ(prompts().lastText(), "Este relatório foi excluído em outra estação.");
    window->close();
}

// Drops what was dragged from `from` (the selected items) on the folder of that name.
void dropOnFolder(QTreeWidget* from, QTreeWidget* folders, const QString& folder) {
    // The dragged data is built by the source view's model from the selected items, as a real drag
    // would carry it.
    QModelIndexList dragged;
    for (QTreeWidgetItem* item : from->selectedItems())
        dragged << from->indexFromItem(item);
    // Events only point at the mime data, so it is owned here and outlives all three events.
    std::unique_ptr<QMimeData> mime(from->model()->mimeData(dragged));
    const QList<QTreeWidgetItem*> targets = folders->findItems(folder, Qt::MatchRecursive);
    // The folder name must match exactly one item in the whole tree.
    ASSERT_EQ(targets.size(), 1);
    const QPoint at = folders->visualItemRect(targets.first()).center();
    QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(folders->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(folders->viewport(), &move);
    // A refused move would mean the folder view does not accept this kind of drag.
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(folders->viewport(), &drop);
}

TEST_F(ReportExplorerTest, ReportsAndFoldersMoveByDraggingThemOntoAFolder) {
    const int other = *ReportStore(session()).addFolder(rootFolderId, "Outra");
    QPointer<ReportExplorerWindow> window = openExplorer();
    auto* folders = test::byName<QTreeWidget>(window, "folders");
    auto* reports = test::byName<QTreeWidget>(window, "reports");
    window->selectFolder(m_folder);
    window->selectReport("Alunos");

    // The report moves to Outra, so the current folder's list is left empty.
    dropOnFolder(reports, folders, "Outra");
    EXPECT_EQ(m_db->scalar("select folder_id from BIB_rb_item").toInt(), other);
    EXPECT_EQ(reports->topLevelItemCount(), 0);

    window->selectFolder(m_folder);
    // Dragging a folder onto another makes it a child, which sets the parent for the check after
    // it.
    dropOnFolder(folders, folders, "Outra");
    EXPECT_EQ(m_db->scalar("select parent_id from BIB_rb_folder where folder_id = :id",
                           {{"id", m_folder}})
                  .toInt(),
              other);
    // A folder dropped into one of its own is refused.
    window->selectFolder(other);
    // Exemplos is now inside Outra, so dropping Outra on it would put a folder inside its own
    // child.
    dropOnFolder(folders, folders, "Exemplos");
    EXPECT_EQ(prompts().lastText(), "Uma pasta não pode ser movida para dentro dela mesma.");
    window->close();
}

TEST_F(ReportExplorerTest, SaysSoWhenItCannotReadItsReports) {
    // With the connection closed the store cannot read the folders and reports.
    session().BASE.close();
    // open returns null instead of showing an empty explorer, after telling the user.
    EXPECT_EQ(ReportExplorerWindow::open(session(), {}, nullptr), nullptr);
    EXPECT_EQ(prompts().lastText(), "Erro ao carregar o gerador");
}

} // namespace
