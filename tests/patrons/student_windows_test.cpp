/*
 * Exercises the student and enrolment windows as an operator would: through named actions, typed
 * keystrokes, mouse clicks and scripted prompts. After each step the tests read back the alu and
 * matric rows left behind, with loans and fines set up in bib_retirada. The fixture pins the
 * session clock, sets the school year and turns patron editing on, so dates and enrolment codes
 * are predictable. Each whenShown callback is registered before the action that opens its dialog,
 * and acts on that dialog. Windows are built after the rows they should list are inserted, and
 * each window's search mode is kept in the session's ini values.
 */
#include "data/dialect.h"
#include "patron_windows_fixture.h"
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include "patrons/patron_editing.h"
#include "patrons/windows/enrolments_window.h"
#include "patrons/windows/patron_grid.h"
#include "patrons/windows/patron_search_bar.h"
#include "patrons/windows/student_dialog.h"
#include "patrons/windows/students_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvo;
using nuvo::test::whenShown;

class StudentWindows : public nuvo::test::PatronWindowsTest {
protected:
    // With the clock pinned, an enrolment made through the window is dated by that known day,
    // checked later as the day with no time of day.
    void SetUp() override {
        PatronWindowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session().school_year = "2024";
        session().patron_editing = true;
        session().clock.pin(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    }
};

TEST_F(StudentWindows, AStudentAddedIsFoundByCodeAndByNameWithoutAccentsThenEdited) {
    test::addStudent(*m_db, 7, "ANA DA SILVA", "ANA DA SILVA");
    test::addStudent(*m_db, 8, "SILVANA COSTA", "SILVANA COSTA");
    StudentsWindow window(session());
    // The name is typed in lower case with blanks around it; it is stored upper-cased and trimmed,
    // with an accent-free copy in nome_sem_acento.
    whenShown<StudentDialog>([](StudentDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), ":: Cadastro de Alunos:");
        test::type(dialog->box("cod_alu"), "123");
        test::type(dialog->box("nome"), "  joão da silva ");
        test::type(dialog->box("fone1"), "3333-4444");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    });
    trigger(&window, "Adicionar");
    EXPECT_EQ(stored("select nome from alu where cod_alu=123"), "JOÃO DA SILVA");
    EXPECT_EQ(stored("select nome_sem_acento from alu where cod_alu=123"), "JOAO DA SILVA");
    // After adding, the grid is positioned on the new student's code.
    EXPECT_EQ(window.grid()->currentKey(), 123);

    struct Case {
        int mode;
        QString text;
        QStringList found;
    };
    // Mode 0 matches the code, mode 1 names beginning with the text, mode 2 the text anywhere in
    // the name. Name modes ignore case: "joão" finds JOÃO, and "SILVA" in mode 1 finds only
    // SILVANA.
    const Case cases[] = {
        {0, "123", {"JOÃO DA SILVA"}},
        {1, "joão", {"JOÃO DA SILVA"}},
        {1, "SILVA", {"SILVANA COSTA"}},
        {2, "SILVA", {"ANA DA SILVA", "JOÃO DA SILVA", "SILVANA COSTA"}},
        {2, "da silva", {"ANA DA SILVA", "JOÃO DA SILVA"}},
    };
    for (const Case& c : cases) {
        searchFor(window.searchBar(), c.mode, c.text);
        EXPECT_EQ(names(window.grid()), c.found) << c.mode << " " << c.text.toStdString();
    }

    // Typed without the tilde, JOAO still finds the one student, leaving the grid on that student
    // so F5 opens them for editing.
    searchFor(window.searchBar(), 1, "JOAO");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    whenShown<StudentDialog>([](StudentDialog* dialog) {
        // The code is the row's key, so it is read-only while editing.
        EXPECT_TRUE(dialog->box("cod_alu")->isReadOnly());
        EXPECT_EQ(dialog->box("fone1")->text(), "3333-4444");
        dialog->box("nome")->setText("JOÃO DA SILVA SAUZA");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    });
    QTest::keyClick(window.grid(), Qt::Key_F5);
    // Changing the name rewrites nome_sem_acento too, shown by the new surname appearing there.
    EXPECT_EQ(stored("select nome_sem_acento from alu where cod_alu=123"), "JOAO DA SILVA SAUZA");
}

TEST_F(StudentWindows, SearchesThatCannotRunSayWhy) {
    test::addStudent(*m_db, 7, "ANA DA SILVA", "ANA DA SILVA");
    StudentsWindow window(session());
    // An empty search is refused with an alert titled "Alerta!" instead of listing everyone.
    searchFor(window.searchBar(), 1, "");
    EXPECT_EQ(prompts().lastText(), "Campo para Pesquisa em Branco!");
    EXPECT_EQ(prompts().shown().last().title, "Alerta!");
    // Too large for a code: said plainly, and the list stays as it was.
    searchFor(window.searchBar(), 0, "99999999999");
    EXPECT_TRUE(prompts().lastText().startsWith("Código inválido para pesquisa!"));
    EXPECT_EQ(names(window.grid()), QStringList{"ANA DA SILVA"});
    // A code search takes digits only.
    searchFor(window.searchBar(), 0, "12a3");
    // The letter is dropped as it is typed, so 12a3 ends up as 123 in the box.
    EXPECT_EQ(window.searchBar()->text(), "123");
}

TEST_F(StudentWindows, TheCurrentYearListShowsRegularEnrolmentsAndOneClassOtherwise) {
    test::addStudent(*m_db, 1, "ANA", "ANA");
    test::addStudent(*m_db, 2, "BRUNO", "BRUNO");
    test::addStudent(*m_db, 3, "CARLA", "CARLA");
    test::addStudent(*m_db, 4, "DAVI", "DAVI");
    test::enrol(*m_db, "0241", 1, "2024", "5A");
    test::enrol(*m_db, "0232", 2, "2023", "4B");
    test::enrol(*m_db, "0243", 3, "2024", "REFORCO", 1);
    test::enrol(*m_db, "0244", 4, "2024", "5B");
    test::enrol(*m_db, "0234", 4, "2023", "4A");
    StudentsWindow window(session());
    QCheckBox* currentYear = window.currentYearOnly();
    EXPECT_EQ(currentYear->text(), "Somente ano letivo atual 2024");
    // Column 1 holds the name and column 6 the class, paired to see which enrolment each student
    // is listed with.
    const auto classes = [&] {
        QStringList lines;
        for (int line = 0; line < window.grid()->lineCount(); ++line)
            lines << window.grid()->cell(line, 1) + "|" + window.grid()->cell(line, 6);
        return lines;
    };
    // With the filter off each student is listed once: DAVI shows this year's 5B over the earlier
    // 4A, BRUNO his only earlier 4B, and CARLA, enrolled only in a special class, no class.
    EXPECT_EQ(classes(), (QStringList{"ANA|5A", "BRUNO|4B", "CARLA|", "DAVI|5B"}));
    test::type(window.searchBar()->box(), "12");
    // Checking the filter clears the typed search text and keeps only regular enrolments of the
    // current year, so BRUNO and CARLA drop out.
    currentYear->setChecked(true);
    EXPECT_EQ(window.searchBar()->text(), "");
    EXPECT_EQ(classes(), (QStringList{"ANA|5A", "DAVI|5B"}));
    // A name search keeps the filter on: CARLA contains A yet stays out, and no prompt is raised.
    searchFor(window.searchBar(), 2, "A");
    EXPECT_EQ(classes(), (QStringList{"ANA|5A", "DAVI|5B"}));
    EXPECT_TRUE(prompts().shown().isEmpty());
}

TEST_F(StudentWindows, DeletingAStudentTakesTheirEnrolmentsUnlessACopyIsStillOut) {
    test::addStudent(*m_db, 1, "ANA", "ANA");
    test::addStudent(*m_db, 2, "BRUNO", "BRUNO");
    test::enrol(*m_db, "0231", 1, "2023", "4A");
    test::enrol(*m_db, "0241", 1, "2024", "5A");
    test::enrol(*m_db, "0242", 2, "2024", "5A");
    // Kind 1 marks the borrower as a student. Student 1's copy was returned; student 2's is still
    // out.
    test::lend(*m_db, 1, 1, 500, true);
    test::lend(*m_db, 1, 2, 501, false);
    StudentsWindow window(session());

    window.grid()->goToKey(2);
    prompts().queueAnswer(true);
    // The confirmation is answered yes, but the copy still out makes the window refuse and leaves
    // student and enrolment in place.
    trigger(&window, "Excluir");
    EXPECT_EQ(prompts().lastText(),
              "Este aluno não pode ser excluído: tem 1 empréstimo(s) não devolvido(s).");
    EXPECT_EQ(count("select count(*) from alu where cod_alu=2"), 1);
    EXPECT_EQ(count("select count(*) from matric where cod_alu=2"), 1);

    window.grid()->goToKey(1);
    prompts().queueAnswer(true);
    // A returned loan does not hold a student: both of student 1's enrolments, from both years, go
    // with them, and the grid drops the name.
    trigger(&window, "Excluir");
    EXPECT_EQ(count("select count(*) from alu where cod_alu=1"), 0);
    EXPECT_EQ(count("select count(*) from matric where cod_alu=1"), 0);
    EXPECT_EQ(names(window.grid()), QStringList{"BRUNO"});
}

// A fine not settled keeps the student as a copy out does: the fines window must still find them.
TEST_F(StudentWindows, AStudentWithAFineUnpaidIsKept) {
    struct Case {
        const char* name;
        std::function<void()> history;
        const char* refusal; // empty: deleted
    };
    // A fine of 1.5 with 1.0 paid still counts as unpaid. A fully discounted fine counts as
    // settled. A kind 3 fine under the same code does not hold the student.
    const Case cases[] = {
        {"fine unpaid", [this] { test::fined(*m_db, 1, 1, 600, 1.5, 0); },
         "Este aluno não pode ser excluído: tem 1 multa(s) não paga(s)."},
        {"fine partly paid", [this] { test::fined(*m_db, 1, 1, 601, 1.5, 1.0); },
         "Este aluno não pode ser excluído: tem 1 multa(s) não paga(s)."},
        {"copy out and a fine",
         [this] {
             test::lend(*m_db, 1, 1, 602, false);
             test::fined(*m_db, 1, 1, 603, 1.5, 0);
         },
         "Este aluno não pode ser excluído: tem 1 empréstimo(s) não devolvido(s) e 1 multa(s) não "
         "paga(s)."},
        {"fine discounted", [this] { test::fined(*m_db, 1, 1, 604, 1.5, 0, 1.5); }, ""},
        {"a staff member's fine", [this] { test::fined(*m_db, 3, 1, 605, 1.5, 0); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from empty tables and a window built afterwards, so rows from one case
        // never reach the next.
        m_db->execute("delete from bib_retirada");
        m_db->execute("delete from matric");
        m_db->execute("delete from alu");
        test::addStudent(*m_db, 1, "ANA", "ANA");
        test::enrol(*m_db, "20240000001", 1, "2024", "5A");
        c.history();
        StudentsWindow window(session());
        window.grid()->goToKey(1);
        // Clearing the shown prompts lets a deleted case check that the confirmation was the only
        // prompt.
        prompts().clearShown();
        prompts().queueAnswer(true);
        trigger(&window, "Excluir");
        const int kept = *c.refusal ? 1 : 0;
        if (kept)
            EXPECT_EQ(prompts().lastText(), QString::fromUtf8(c.refusal));
        else
            EXPECT_EQ(prompts().shown().size(), 1); // the question only
        EXPECT_EQ(count("select count(*) from alu"), kept);
        EXPECT_EQ(count("select count(*) from matric"), kept);
    }
}

TEST_F(StudentWindows, ACodeAlreadyTakenIsRefusedAndNothingIsOverwritten) {
    test::addStudent(*m_db, 123, "ANA", "ANA");
    StudentsWindow window(session());
    whenShown<StudentDialog>([this](StudentDialog* dialog) {
        test::type(dialog->box("cod_alu"), "123");
        test::type(dialog->box("nome"), "BRUNO");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // The clash is reported while the dialog is still open, so the callback checks it and
        // closes the dialog itself with reject.
        EXPECT_EQ(prompts().lastText(), "Já existe um aluno com o código 123.\rNada foi gravado.");
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    trigger(&window, "Adicionar");
    // ANA is still stored, so the refused insert did not replace the existing row.
    EXPECT_EQ(stored("select nome from alu where cod_alu=123"), "ANA");
}

// Where the school's program feeds the students, every change says why it is not made here.
TEST_F(StudentWindows, WithoutPatronEditingEveryChangeSaysWhyAndNothingChanges) {
    // Turned off after SetUp, so only this test runs without patron editing.
    session().patron_editing = false;
    test::addStudent(*m_db, 1, "ANA", "ANA");
    StudentsWindow window(session());
    // Adding opens no modal dialog; it only shows the patron-editing-off text.
    EXPECT_FALSE(test::opensModal([&] { trigger(&window, "Adicionar"); }));
    EXPECT_EQ(prompts().shownTexts(), QStringList{patronEditingOffText()});
    trigger(&window, "Excluir"); // an unscripted question would fail the test
    EXPECT_EQ(prompts().shownTexts().size(), 2);
    EXPECT_EQ(count("select count(*) from alu"), 1);
    // Editing still opens the dialog, but confirming shows the same text and keeps the dialog
    // open, with nothing saved.
    whenShown<StudentDialog>([this](StudentDialog* dialog) {
        dialog->box("nome")->setText("ANA MARIA");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        EXPECT_EQ(prompts().lastText(), patronEditingOffText());
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    trigger(&window, "Editar");
    EXPECT_EQ(stored("select nome from alu where cod_alu=1"), "ANA");

    prompts().clearShown();
    // The enrolments window keeps the same rule: its add action does not enter editing.
    EnrolmentsWindow enrolments(session());
    trigger(&enrolments, "Adicionar Matrícula");
    EXPECT_FALSE(enrolments.isEditing());
    EXPECT_EQ(prompts().shownTexts(), QStringList{patronEditingOffText()});
}

TEST_F(StudentWindows, ThePhotoComesFromAJpegFileAndTheEmailOpensANewMail) {
    test::addStudent(*m_db, 5, "ANA", "ANA");
    // A small JPEG is written to disk and read back, so the stored photo can be compared byte for
    // byte with the file.
    QImage picture(30, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = tempPath("ana.jpg");
    ASSERT_TRUE(picture.save(path, "JPEG"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    StudentDialog dialog(session(), 5);
    prompts().queuePath(path);
    // The queued path answers the file picker that the loadPhoto button opens.
    QTest::mouseClick(test::byName<QPushButton>(&dialog, "loadPhoto"), Qt::LeftButton);
    EXPECT_EQ(dialog.photo(), bytes);
    dialog.box("email")->setText("ana@escola.br");
    // A double click on the email box asks to open a mailto link to the typed address, which the
    // prompts fixture records.
    QTest::mouseDClick(dialog.box("email"), Qt::LeftButton);
    ASSERT_EQ(prompts().openedUrls().size(), 1);
    EXPECT_EQ(prompts().openedUrls().first(), QUrl("mailto:ana@escola.br"));
    dialog.confirm();
    // The stored photo equals the file's bytes, so it is kept as loaded rather than re-encoded.
    EXPECT_EQ(m_db->scalar("select foto from alu where cod_alu=5").toByteArray(), bytes);
    EXPECT_EQ(stored("select email from alu where cod_alu=5"), "ana@escola.br");
}

TEST_F(StudentWindows, EnrolmentsAreCodedByYearAndStudentAndEditedOnTheirPage) {
    test::addStudent(*m_db, 123, "JOÃO DA SILVA", "JOAO DA SILVA");
    test::addStudent(*m_db, 7, "ANA DA SILVA", "ANA DA SILVA");
    // Stored in lower case with a trailing blank, this class must still match the class search for
    // 5B below.
    test::enrol(*m_db, "0247", 7, "2024", "5b ");
    auto window = std::make_unique<EnrolmentsWindow>(session());
    EXPECT_EQ(window->windowTitle(), "Matrículas - 2024");
    trigger(window.get(), "Adicionar Matrícula");
    ASSERT_TRUE(window->isEditing());
    test::type(test::byName<QLineEdit>(window.get(), "cod_alu"), "123");
    // Typed as " 5a ", the class is stored trimmed and upper-cased as 5A, and the checked status
    // box is stored as 1.
    test::type(test::byName<QLineEdit>(window.get(), "cod_turma"), " 5a ");
    test::byName<QCheckBox>(window.get(), "status")->setChecked(true);
    QTest::mouseClick(test::byName<QPushButton>(window.get(), "confirm"), Qt::LeftButton);
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(stored("select ano || '|' || cod_alu || '|' || cod_turma || '|' || status from "
                     "matric where cod_matric='20240000123'"),
              "2024|123|5A|1");
    // Enrolled today: the day, without a time of day.
    EXPECT_EQ(asDateTime(m_db->scalar("select data_matric from matric where "
                                      "cod_matric='20240000123'")),
              QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
    // The grid moves to the new enrolment: the school year followed by student 123 padded to seven
    // digits, 0000123.
    EXPECT_EQ(window->grid()->currentKey(), "20240000123");

    // The same student again in the same year: refused, and the operator is told why.
    trigger(window.get(), "Adicionar Matrícula");
    test::type(test::byName<QLineEdit>(window.get(), "cod_alu"), "123");
    // A second enrolment of the same student in the same year is refused, and the page stays in
    // editing so it can be cancelled.
    QTest::mouseClick(test::byName<QPushButton>(window.get(), "confirm"), Qt::LeftButton);
    EXPECT_EQ(prompts().lastText(), "O aluno 123 já está matriculado em 2024 (matrícula "
                                    "20240000123).\rNada foi gravado.");
    EXPECT_TRUE(window->isEditing());
    QTest::mouseClick(test::byName<QPushButton>(window.get(), "cancel"), Qt::LeftButton);

    struct Case {
        int mode;
        QString text;
        QStringList found;
    };
    // Mode 3 searches by class, the stored "5b " matching 5B.
    const Case cases[] = {
        {0, "123", {"JOÃO DA SILVA"}},
        {1, "joão", {"JOÃO DA SILVA"}},
        {2, "SILVA", {"ANA DA SILVA", "JOÃO DA SILVA"}},
        // The class stored as "5b " is the class 5B.
        {3, "5B", {"ANA DA SILVA"}},
    };
    for (const Case& c : cases) {
        searchFor(window->searchBar(), c.mode, c.text);
        EXPECT_EQ(names(window->grid()), c.found) << c.mode << " " << c.text.toStdString();
    }

    trigger(window.get(), "Voltar");
    window->grid()->goToKey("20240000123");
    trigger(window.get(), "Editar");
    // The student of an existing enrolment cannot be changed; only its other fields are open.
    EXPECT_FALSE(test::byName<QLineEdit>(window.get(), "cod_alu")->isEnabled());
    // A class holding the separator is refused, and the page stays open to mend it.
    test::byName<QLineEdit>(window.get(), "cod_turma")->setText("6A;TARDE");
    QTest::mouseClick(test::byName<QPushButton>(window.get(), "confirm"), Qt::LeftButton);
    EXPECT_EQ(prompts().lastText(),
              "A turma \"6A;TARDE\" contém o separador \";\".\rNada foi gravado.");
    EXPECT_TRUE(window->isEditing());
    // The blank and the trailing separator are trimmed away, so 6A is stored and the edit goes
    // through.
    test::byName<QLineEdit>(window.get(), "cod_turma")->setText("6A ;");
    QTest::mouseClick(test::byName<QPushButton>(window.get(), "confirm"), Qt::LeftButton);
    EXPECT_EQ(stored("select cod_turma from matric where cod_matric='20240000123'"), "6A");
    EXPECT_EQ(window->grid()->currentKey(), "20240000123");

    prompts().queueAnswer(true);
    trigger(window.get(), "Excluir");
    EXPECT_EQ(count("select count(*) from matric where cod_matric='20240000123'"), 0);

    // The ini value is checked only after the window is destroyed, and a new window then starts in
    // that mode.
    window->searchBar()->setMode(3);
    window->reject();
    window.reset();
    EXPECT_EQ(session().iniValue("matric", "combo1"), "3");
    EnrolmentsWindow again(session());
    EXPECT_EQ(again.searchBar()->mode(), 3);
}

// One enrolment per student and year, whoever made it: the window, the roll import or the
// school's own program, under a code of its own. A student enrolled in one year is enrolled in
// the next, and enrolments stored under older codes are still edited and deleted.
TEST_F(StudentWindows, EachStudentIsEnrolledOncePerYearAndEveryYear) {
    test::addStudent(*m_db, 123, "JOÃO", "JOAO");
    test::addStudent(*m_db, 7, "ANA", "ANA");
    test::addStudent(*m_db, 8, "BIA", "BIA");
    test::enrol(*m_db, "02123", 123, "2024", "5A");     // coded by year characters 2 and 3
    test::enrol(*m_db, "20240000007", 7, "2024", "5B"); // by the roll import
    test::enrol(*m_db, "ESC-8", 8, "2024", "5C");       // by the school's program
    // Adds an enrolment in class 6A for the given year and student through a fresh window. It
    // returns the new key, or an empty string when the page stayed in editing because the add was
    // refused.
    const auto enrolIn = [this](const QString& year, int student) {
        session().school_year = year;
        EnrolmentsWindow window(session());
        trigger(&window, "Adicionar Matrícula");
        test::type(test::byName<QLineEdit>(&window, "cod_alu"), QString::number(student));
        test::type(test::byName<QLineEdit>(&window, "cod_turma"), "6A");
        QTest::mouseClick(test::byName<QPushButton>(&window, "confirm"), Qt::LeftButton);
        return window.isEditing() ? QString() : window.grid()->currentKey().toString();
    };
    struct Case {
        const char* year;
        int student;
        const char* code; // empty: refused
        const char* said;
    };
    // Codes that are not in year-and-student form still block a second enrolment in their year. A
    // student missing from alu is refused as not registered.
    const Case cases[] = {
        {"2024", 123, "", "O aluno 123 já está matriculado em 2024 (matrícula 02123)."},
        {"2024", 7, "", "O aluno 7 já está matriculado em 2024 (matrícula 20240000007)."},
        {"2024", 8, "", "O aluno 8 já está matriculado em 2024 (matrícula ESC-8)."},
        {"2025", 123, "20250000123", ""},
        {"2025", 7, "20250000007", ""},
        {"2025", 123, "", "O aluno 123 já está matriculado em 2025 (matrícula 20250000123)."},
        {"2025", 9, "", "Aluno não cadastrado: código 9."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + " " + std::to_string(c.student));
        prompts().clearShown();
        // Only the start of a refusal is compared, since the message may carry more text after it.
        EXPECT_EQ(enrolIn(c.year, c.student), c.code);
        if (*c.said)
            EXPECT_TRUE(prompts().lastText().startsWith(QString::fromUtf8(c.said)))
                << prompts().lastText().toStdString();
        else
            EXPECT_TRUE(prompts().shown().isEmpty());
    }
    // Student 123 keeps the 2024 enrolment under its old code and gains one for 2025; student 8
    // was never enrolled again.
    EXPECT_EQ(count("select count(*) from matric where cod_alu=123"), 2);
    EXPECT_EQ(count("select count(*) from matric where cod_alu=8"), 1);

    // The enrolment under the old code is still edited and deleted through the window.
    session().school_year = "2024";
    EnrolmentsWindow window(session());
    window.grid()->goToKey("02123");
    trigger(&window, "Editar");
    test::byName<QLineEdit>(&window, "cod_turma")->setText("5D");
    QTest::mouseClick(test::byName<QPushButton>(&window, "confirm"), Qt::LeftButton);
    EXPECT_EQ(stored("select cod_turma from matric where cod_matric='02123'"), "5D");
    window.grid()->goToKey("02123");
    prompts().queueAnswer(true);
    trigger(&window, "Excluir");
    EXPECT_EQ(count("select count(*) from matric where cod_matric='02123'"), 0);
}

TEST_F(StudentWindows, TheSearchModeIsRememberedAndANewYearStampsItsEnrolments) {
    {
        StudentsWindow window(session());
        EXPECT_EQ(window.searchBar()->mode(), 0);
        // A first window starts in mode 0; the mode chosen here is in the ini under alunos once
        // the window is gone, and the next window starts from it.
        window.searchBar()->setMode(2);
    }
    EXPECT_EQ(session().iniValue("alunos", "combo1"), "2");
    StudentsWindow window(session());
    EXPECT_EQ(window.searchBar()->mode(), 2);

    test::addStudent(*m_db, 44, "ANA", "ANA");
    // With a new school year the title, the enrolment year and the enrolment code follow it, and
    // the add succeeds with no class typed.
    session().school_year = "2031";
    EnrolmentsWindow enrolments(session());
    EXPECT_EQ(enrolments.windowTitle(), "Matrículas - 2031");
    trigger(&enrolments, "Adicionar Matrícula");
    test::type(test::byName<QLineEdit>(&enrolments, "cod_alu"), "44");
    QTest::mouseClick(test::byName<QPushButton>(&enrolments, "confirm"), Qt::LeftButton);
    EXPECT_EQ(stored("select ano from matric where cod_matric='20310000044'"), "2031");
    // The grid lists only the new year's enrolments, so the student just enrolled is the only one
    // shown.
    EXPECT_EQ(names(enrolments.grid()), QStringList{"ANA"});
}
