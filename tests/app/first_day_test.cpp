/*
 * Drives a fresh database through the whole first-day flow using the windows alone, checking the
 * stored rows with SQL counts after each step. Modal windows are handled by whenShown hooks, which
 * are registered before the click or trigger that opens them, because the opening call blocks
 * until the window closes. Non-modal windows are fetched from the main window's registry and
 * driven directly.
 */
#include "support/find_by_name.h"
#include "wired_main_window.h"

#include "app/window_wiring.h"
#include "catalogue/windows/copy_page.h"
#include "catalogue/windows/title_window.h"
#include "circulation/windows/loan_desk_window.h"
#include "patrons/windows/enrolments_window.h"
#include "patrons/windows/student_dialog.h"
#include "patrons/windows/students_window.h"
#include "shell/new_library.h"
#include "shell/windows/first_supervisor.h"
#include "shell/windows/library_profile_dialog.h"
#include "shell/windows/main_window.h"
#include "shell/windows/operator_dialog.h"
#include "shell/windows/window_registry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace nuvo;
using nuvo::test::byName;
using nuvo::test::whenShown;

// A school's first day as README's "Uma biblioteca nova" tells it: from a library nobody has used
// yet to its first loan, through the windows alone, without a file or a line of SQL.
class FirstDay : public nuvo::test::WiredMainWindowTest {
protected:
    // The test stops early if the base fixture skipped or failed. Showing the main window matters
    // because a child's isVisible stays false while its window is hidden.
    void SetUp() override {
        WiredMainWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_main->show();
    }

    // Returns the first column of the first row as an int.
    int count(const QString& sql) { return m_db->scalar(sql).toInt(); }
    // Clearing first makes the typed text replace the box's contents. Typing key by key runs
    // handlers tied to user edits, which setText would not trigger.
    static void type(QLineEdit* box, const QString& text) {
        box->clear();
        QTest::keyClicks(box, text);
    }
    // Return sends whatever action the box runs on Enter, such as looking up a code.
    static void enter(QLineEdit* box, const QString& text) {
        type(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static void click(QWidget* parent, const char* button) {
        QTest::mouseClick(byName<QPushButton>(parent, button), Qt::LeftButton);
    }
    // Picks the entry of a drop-down whose text starts with `text`.
    static void choose(QWidget* parent, const char* box, const QString& text) {
        // The first entry in list order whose text starts with `text` wins, so "800" picks the
        // first entry beginning with 800. If nothing matches, a non-fatal failure is recorded and
        // the selection is left as it was.
        auto* list = byName<QComboBox>(parent, box);
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).startsWith(text)) {
                list->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << box << " has no " << text.toStdString();
    }
    // The first-step buttons are named "firstSteps/" followed by the path of the menu entry they
    // stand for.
    QPushButton* firstStep(const QString& path) {
        return byName<QPushButton>(m_main.get(), "firstSteps/" + path);
    }
};

TEST_F(FirstDay, FromAnEmptyLibraryToTheFirstLoan) {
    ASSERT_TRUE(isNewLibrary(*m_db));

    // The program offers to register the first supervisor, who chooses the classification.
    prompts().queueAnswer(true);
    // Registered before the offer, because the offer shows the dialog modally and only returns
    // once it closes.
    whenShown<OperatorDialog>([](OperatorDialog* dialog) {
        type(byName<QLineEdit>(dialog, "name"), "MARIA DAS DORES");
        type(byName<QLineEdit>(dialog, "login"), "MARIA");
        type(byName<QLineEdit>(dialog, "password"), "Leitura2026");
        type(byName<QLineEdit>(dialog, "confirm"), "Leitura2026");
        choose(dialog, "classification", "CDD");
        click(dialog, "confirm");
    });
    ASSERT_TRUE(offerFirstSupervisor(session(), m_main.get()));

    type(byName<QLineEdit>(m_main.get(), "user"), "MARIA");
    type(byName<QLineEdit>(m_main.get(), "password"), "Leitura2026");
    // signIn reads the user and password boxes typed just above.
    m_main->signIn();
    ASSERT_EQ(session().logged_in, 1);
    auto* firstSteps = byName<QGroupBox>(m_main.get(), "firstSteps");
    // The first-steps box shows for a library with nothing in it yet. The last check expects it
    // hidden once the steps are done.
    EXPECT_TRUE(firstSteps->isVisible());

    // 1. The library's profile: names for the status bar and the receipts; it keeps its own
    //    patrons.
    whenShown<LibraryProfileDialog>([](LibraryProfileDialog* window) {
        type(window->box("EmpresaNome"), "ESCOLA ESTADUAL CORA CORALINA");
        type(window->box("Biblioteca"), "SALA DE LEITURA");
        EXPECT_TRUE(window->patronEditing()->isChecked());
        click(window, "confirm");
        window->cancel();
    });
    QTest::mouseClick(firstStep("Arquivo/Biblioteca"), Qt::LeftButton);
    EXPECT_EQ(prompts().lastText(), "Dados da biblioteca gravados.");
    EXPECT_EQ(m_main->statusPanel(1)->text(), "SALA DE LEITURA");

    // 2. A student by hand, and her enrolment in this year's class.
    whenShown<StudentsWindow>([](StudentsWindow* window) {
        // The student dialog's hook is armed inside the list's hook, so it is waiting before
        // "Adicionar" opens the dialog.
        whenShown<StudentDialog>([](StudentDialog* dialog) {
            type(dialog->box("cod_alu"), "101");
            type(dialog->box("nome"), "ANA BEATRIZ");
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        });
        byName<QAction>(window, "Adicionar")->trigger();
        window->close();
    });
    // This click opens the students list, which the hook above fills in and then closes.
    QTest::mouseClick(firstStep("Usuários/Alunos/Cadastro"), Qt::LeftButton);
    whenShown<EnrolmentsWindow>([](EnrolmentsWindow* window) {
        byName<QAction>(window, "Adicionar Matrícula")->trigger();
        type(byName<QLineEdit>(window, "cod_alu"), "101");
        type(byName<QLineEdit>(window, "cod_turma"), "6A");
        click(window, "confirm");
        window->close();
    });
    byName<QAction>(m_main.get(), "Usuários/Alunos/Matrículas")->trigger();
    EXPECT_EQ(count("select count(*) from matric where cod_alu = 101 and cod_turma = '6A'"), 1);

    // 3. A title from the lists the library started with, and its first copy.
    QTest::mouseClick(firstStep("Cadastros/Título / Exemplar"), Qt::LeftButton);
    // The catalogue window is not modal, so the click returns and the test reaches the open window
    // through the registry.
    auto* titles = qobject_cast<TitleWindow*>(m_main->registry().single(SingleWindow::Catalogue));
    ASSERT_NE(titles, nullptr);
    titles->insert();
    type(byName<QLineEdit>(titles, "Titulo"), "Vidas Secas");
    choose(titles, "CodigoTipoTitulo", "Livro");
    choose(titles, "CodigoArea", "800");
    choose(titles, "CodigoIdiomaAtual", "Português");
    choose(titles, "CodigoIdiomaOrigem", "Português");
    // Switches the "Inc" tabs to their second page before the copy page is looked up and a copy is
    // inserted.
    byName<QTabWidget>(titles, "Inc")->setCurrentIndex(1);
    auto* copies = titles->findChild<CopyPage*>();
    ASSERT_NE(copies, nullptr);
    copies->insertCopy();
    choose(copies, "CodigoOrigem", "Compra");
    choose(copies, "TipoEmprestimo", "Normal");
    // Remembering how many messages were shown before confirm lets the next check prove that
    // confirm showed none. On failure the last message is printed.
    const qsizetype said = prompts().shown().size();
    titles->confirm();
    EXPECT_EQ(prompts().shown().size(), said) << prompts().lastText().toStdString();
    // The first copy gets accession number 1, the location "Acervo Geral" and situation code 1.
    // The check after the loan expects code 2.
    EXPECT_EQ(count("select count(*) from bib_exemplar e join bib_localizacao l on "
                    "l.CodigoLocalizacao = e.CodigoLocalizacao where e.CodigoTombo = 1 and "
                    "l.Descricao = 'Acervo Geral' and e.CodigoSituacaoExemplar = 1"),
              1);
    titles->close();

    // 4. The first loan at the desk.
    byName<QAction>(m_main.get(), "tool/Empréstimo")->trigger();
    auto* desk = qobject_cast<LoanDeskWindow*>(m_main->registry().single(SingleWindow::LoanDesk));
    ASSERT_NE(desk, nullptr);
    // The patron label combines the name and the class of the enrolment made earlier.
    enter(byName<QLineEdit>(desk, "code"), "101");
    EXPECT_EQ(byName<QLabel>(desk, "patron")->text(), "ANA BEATRIZ - 6A");
    // Accession number 1 is the copy created in the catalogue step.
    enter(byName<QLineEdit>(desk, "accessionNumber"), "1");
    click(desk, "confirm");
    // An open loan has no return date but does have a due date.
    EXPECT_EQ(count("select count(*) from bib_retirada where CodigoTombo = 1 and CodigoUsuario = "
                    "101 and CodigoTipoUsuario = 1 and DataDevolucao is null and "
                    "DataPrevistaDevolucao is not null"),
              1);
    EXPECT_EQ(count("select CodigoSituacaoExemplar from bib_exemplar where CodigoTombo = 1"), 2);
    desk->close();

    // Back on the main window: the library has titles and patrons, its first steps are done.
    m_main->activateWindow();
    // The first-steps check is made only once the main window is active again.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    EXPECT_FALSE(firstSteps->isVisible());
}
