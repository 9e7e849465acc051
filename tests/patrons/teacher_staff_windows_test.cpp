/*
 * Tests the teacher and staff patron windows against a test database through the PatronWindowsTest
 * fixture. Each test seeds rows with m_db, opens a window or dialog on the session, and drives it
 * by triggering named actions, typing and clicking. It then checks the stored rows, the grid's
 * names and the prompt texts that were recorded. whenShown registers a callback for the next
 * dialog of the given type, so it is set up before the trigger that opens that dialog. Questions
 * are answered from the prompts' queue, which each deleting test fills with queueAnswer
 * beforehand.
 */
#include "patron_windows_fixture.h"
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include "patrons/patron_editing.h"
#include "patrons/windows/city_chooser.h"
#include "patrons/windows/city_dialog.h"
#include "patrons/windows/patron_grid.h"
#include "patrons/windows/patron_search_bar.h"
#include "patrons/windows/staff_dialog.h"
#include "patrons/windows/staff_window.h"
#include "patrons/windows/teacher_dialog.h"
#include "patrons/windows/teachers_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvo;
using nuvo::test::whenShown;

class TeacherAndStaffWindows : public nuvo::test::PatronWindowsTest {
protected:
    // Runs after the base fixture has prepared the session and database, and returns early if that
    // failed or skipped, so that m_db is not used. Patron editing starts on because most tests
    // save records; the browse-only test turns it off again.
    void SetUp() override {
        PatronWindowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session().patron_editing = true;
        session().operator_login = "BIBLIO";
        // CAMPINAS is the one city the dialogs can choose at start, which is why the city test
        // expects two rows after adding one.
        m_db->execute("insert into gcidades (nome) values ('CAMPINAS')");
    }
};

TEST_F(TeacherAndStaffWindows, ATeacherIsSavedSearchedEditedWithALogRowAndKeptWhileLoansNameThem) {
    m_db->execute("insert into prof (nome, situacao, area) values ('CARLOS SOUZA', 1, 'HISTÓRIA')");
    TeachersWindow window(session());
    // The first confirm with an empty name is refused with a prompt and leaves the dialog open.
    // The stored row then expects the typed name upper-cased, the 11 typed CEP digits cut to the
    // first eight, and situacao 1 for a new teacher.
    whenShown<TeacherDialog>([this](TeacherDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Professores:");
        EXPECT_EQ(test::byName<QTabWidget>(dialog, "pages")->tabText(0), "Dados do Professor:    ");
        EXPECT_TRUE(dialog->box("nome")->hasFocus() || !dialog->isActiveWindow());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        EXPECT_EQ(prompts().lastText(), "O Nome não pode ser em branco!");
        test::type(dialog->box("nome"), "ana da silva");
        test::type(dialog->box("cep"), "13010020123");
        dialog->cities()->setCity("CAMPINAS");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    });
    trigger(&window, "Adicionar Registro");
    EXPECT_EQ(stored("select nome || '|' || cep || '|' || cidade || '|' || situacao from prof "
                     "where nome like 'ANA%'"),
              "ANA DA SILVA|13010020|CAMPINAS|1");
    // Adding writes no log row; only the edit below does.
    EXPECT_EQ(count("select count(*) from log"), 0);
    EXPECT_EQ(names(window.grid()), (QStringList{"ANA DA SILVA", "CARLOS SOUZA"}));

    // Mode 1 matches part of the name and mode 0 matches the code. An empty code in mode 0 is
    // refused with a prompt instead of listing every row.
    searchFor(window.searchBar(), 1, "silva");
    EXPECT_EQ(names(window.grid()), QStringList{"ANA DA SILVA"});
    // With the grid narrowed to Ana's single row, the current key is her cod_prof, which the code
    // search and the later loan use.
    const int ana = window.grid()->currentKey().toInt();
    searchFor(window.searchBar(), 0, QString::number(ana));
    EXPECT_EQ(names(window.grid()), QStringList{"ANA DA SILVA"});
    searchFor(window.searchBar(), 0, "");
    EXPECT_TRUE(prompts().lastText().startsWith("Código inválido para pesquisa!"));

    whenShown<TeacherDialog>([](TeacherDialog* dialog) {
        EXPECT_EQ(dialog->cities()->city(), "CAMPINAS");
        dialog->box("nome")->setText("ANA DA SILVA PRADO");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    });
    trigger(&window, "Editar Registro");
    // The edit logs event 3 with the new name and the operator login set in SetUp.
    EXPECT_EQ(stored("select cod_evento || '|' || descricao || '|' || usuario from log"),
              "3|ANA DA SILVA PRADO|BIBLIO");

    // Teachers are refused with any loan recorded under them, as the "registrado(s)" text says.
    // The staff refusal below counts only loans not returned.
    test::lend(*m_db, 2, ana, 900, true);
    window.grid()->goToKey(ana);
    // The confirmation is answered yes, so the refusal comes from the loan check and not from the
    // operator.
    prompts().queueAnswer(true);
    trigger(&window, "Excluir Registro");
    EXPECT_EQ(prompts().lastText(),
              "Professor não pode ser excluído\rHá 1 empréstimo(s) registrado(s) em seu nome.");
    EXPECT_EQ(count("select count(*) from prof where cod_prof=:c", {{"c", ana}}), 1);

    // Carlos has no loans, so the confirmed delete removes him.
    searchFor(window.searchBar(), 1, "CARLOS");
    prompts().queueAnswer(true);
    trigger(&window, "Excluir Registro");
    EXPECT_EQ(count("select count(*) from prof where nome='CARLOS SOUZA'"), 0);
}

TEST_F(TeacherAndStaffWindows, WithoutPatronEditingTeachersOnlyBrowseAndAreToldWhy) {
    // With editing off, the delete is refused before any question, and the only prompt shown is
    // the editing-off text.
    session().patron_editing = false;
    m_db->execute("insert into prof (nome, situacao) values ('ANA', 1)");
    TeachersWindow window(session());
    trigger(&window, "Excluir Registro"); // an unscripted question would fail the test
    EXPECT_EQ(count("select count(*) from prof"), 1);
    EXPECT_EQ(prompts().shownTexts(), QStringList{patronEditingOffText()});
    // Confirming in the add dialog shows the same text and leaves the dialog open. Rejecting
    // closes it without saving, so the row count stays at 1.
    whenShown<TeacherDialog>([this](TeacherDialog* dialog) {
        dialog->box("nome")->setText("BETO");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        EXPECT_EQ(prompts().lastText(), patronEditingOffText());
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    trigger(&window, "Adicionar Registro");
    EXPECT_EQ(count("select count(*) from prof"), 1);
    // The staff windows do not consult the flag.
    StaffDialog staff(session(), std::nullopt);
    EXPECT_TRUE(staff.confirmButton()->isEnabled());
}

TEST_F(TeacherAndStaffWindows, ActiveOnlyAndTheSearchModeAreRemembered) {
    m_db->execute("insert into prof (nome, situacao) values ('ANA', 1)");
    m_db->execute("insert into prof (nome, situacao) values ('BETO', 0)");
    // The "prof" ini section feeds the active-only box at start, so only ANA, whose situacao is 1,
    // is listed.
    session().setIniValue("prof", "ativos", "1");
    {
        TeachersWindow window(session());
        EXPECT_TRUE(window.activeOnly()->isChecked());
        EXPECT_EQ(names(window.grid()), QStringList{"ANA"});
        // ANA has no E and BETO is inactive, so the list is empty. Unticking the box then lists
        // both rows, ANA included, so the name filter is not applied to that reload.
        searchFor(window.searchBar(), 1, "E");
        EXPECT_TRUE(names(window.grid()).isEmpty());
        window.activeOnly()->setChecked(false);
        EXPECT_EQ(names(window.grid()), (QStringList{"ANA", "BETO"}));
    }
    EXPECT_EQ(session().iniValue("prof", "ativos"), "0");
    EXPECT_EQ(session().iniValue("prof", "combo1"), "1");
    // A new window reads back the remembered box state and search mode.
    TeachersWindow window(session());
    EXPECT_FALSE(window.activeOnly()->isChecked());
    EXPECT_EQ(window.searchBar()->mode(), 1);
}

TEST_F(TeacherAndStaffWindows, ACityAddedFromTheDialogCanBeChosenAtOnce) {
    TeacherDialog dialog(session(), std::nullopt);
    QComboBox* cities = test::byName<QComboBox>(&dialog, "cidade");
    // A confirm with an empty name leaves the city dialog open. "Valinhos" is stored as typed,
    // without the upper-casing the teacher name gets.
    whenShown<CityDialog>([](CityDialog* add) {
        EXPECT_EQ(add->windowTitle(), "Adicionar Cidade:");
        QTest::mouseClick(test::byName<QPushButton>(add, "confirm"), Qt::LeftButton);
        EXPECT_TRUE(add->isVisible()); // nothing happens with an empty name
        test::type(test::byName<QLineEdit>(add, "nome"), "Valinhos");
        QTest::mouseClick(test::byName<QPushButton>(add, "confirm"), Qt::LeftButton);
    });
    QTest::mouseClick(test::byName<QToolButton>(&dialog, "Adicionar Cidade"), Qt::LeftButton);
    // The new city is inserted into gcidades, selected at once in the dialog's list, and kept
    // alongside CAMPINAS.
    EXPECT_EQ(count("select count(*) from gcidades"), 2);
    EXPECT_EQ(cities->currentText(), "Valinhos");
    EXPECT_NE(cities->findText("CAMPINAS"), -1);

    // A dialog opened afterwards lists the new city too, since its list comes from the same table.
    StaffDialog staff(session(), std::nullopt);
    EXPECT_NE(test::byName<QComboBox>(&staff, "cidade")->findText("Valinhos"), -1);
}

TEST_F(TeacherAndStaffWindows, AStaffMemberIsSavedSearchedEditedAndDeleted) {
    m_db->execute("insert into func (nome, funcao) values ('Carlos Souza', 'Porteiro')");
    StaffWindow window(session());
    EXPECT_EQ(window.windowTitle(), "Funcionários:");
    // Staff windows open in search mode 0, unlike the teacher window's remembered mode.
    EXPECT_EQ(window.searchBar()->mode(), 0);
    whenShown<StaffDialog>([](StaffDialog* dialog) {
        // Staff names and functions are kept in the case typed, unlike teacher names.
        EXPECT_EQ(test::byName<QTabWidget>(dialog, "pages")->tabText(0), "Dados:    ");
        test::type(dialog->box("nome"), "Ana da Silva");
        test::type(dialog->box("funcao"), "Secretária");
        dialog->cities()->setCity("CAMPINAS");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    });
    trigger(&window, "Adicionar Registro");
    EXPECT_EQ(stored("select nome || '|' || funcao || '|' || cidade from func where funcao like "
                     "'Sec%'"),
              "Ana da Silva|Secretária|CAMPINAS");

    // An empty search in mode 1 is refused with its own prompt, distinct from the code-mode text.
    searchFor(window.searchBar(), 1, "");
    EXPECT_EQ(prompts().lastText(), "Campo para Pesquisa em branco!");
    searchFor(window.searchBar(), 1, "Silva");
    EXPECT_EQ(names(window.grid()), QStringList{"Ana da Silva"});
    // Column 4 of the grid holds the function.
    EXPECT_EQ(window.grid()->cell(0, 4), "Secretária");

    whenShown<StaffDialog>([](StaffDialog* dialog) {
        dialog->box("fone1")->setText("3232-0000");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    });
    trigger(&window, "Editar Registro");
    EXPECT_EQ(stored("select fone1 from func where nome='Ana da Silva'"), "3232-0000");

    // The first line is taken as it is, and its name is read from column 1. Whichever member it is
    // must be deleted, which leaves one line.
    window.grid()->goToLine(0);
    const QString deleted = window.grid()->cell(window.grid()->currentLine(), 1);
    prompts().queueAnswer(true);
    trigger(&window, "Excluir Registro");
    EXPECT_EQ(count("select count(*) from func where nome=:n", {{"n", deleted}}), 0);
    EXPECT_EQ(window.grid()->lineCount(), 1);
}

// A staff member with a copy out or a fine unpaid is kept, as a teacher with loans is, and the
// operator is told why; one who owes nothing is deleted, past loans or not.
TEST_F(TeacherAndStaffWindows, AStaffMemberWhoOwesTheLibraryIsKept) {
    struct Case {
        const char* name;
        std::function<void(int)> history;
        // Read only through its first character, so any empty literal means the member is expected
        // to be deleted.
        const char* refusal; // empty: deleted
    };
    const Case cases[] = {
        {"copy out", [this](int code) { test::lend(*m_db, 3, code, 700, false); },
         "Funcionário não pode ser excluído\rHá 1 empréstimo(s) não devolvido(s) em seu nome."},
        {"fine partly paid", [this](int code) { test::fined(*m_db, 3, code, 701, 2.5, 1.0, 0.5); },
         "Funcionário não pode ser excluído\rHá 1 multa(s) não paga(s) em seu nome."},
        {"both",
         [this](int code) {
             // One open loan and two fines, so the refusal names both counts in one sentence.
             test::lend(*m_db, 3, code, 702, false);
             test::fined(*m_db, 3, code, 703, 2.0, 0);
             test::fined(*m_db, 3, code, 704, 1.0, 0);
         },
         "Funcionário não pode ser excluído\rHá 1 empréstimo(s) não devolvido(s) e 2 multa(s) "
         "não paga(s) em seu nome."},
        {"fine paid and discounted",
         [this](int code) { test::fined(*m_db, 3, code, 705, 2.0, 1.5, 0.5); }, ""},
        // A student's or a teacher's open loan under the same code is not the staff member's.
        {"someone else's loan", [this](int code) { test::lend(*m_db, 1, code, 706, false); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no loans and no staff, so the counts of 1 or 0 and the returned
        // code refer to this case's row only.
        m_db->execute("delete from bib_retirada");
        m_db->execute("delete from func");
        const int code =
            m_db->scalar("insert into func (nome) values ('Ana') returning cod_func").toInt();
        c.history(code);
        StaffWindow window(session());
        window.grid()->goToKey(code);
        // Clearing here lets the one-prompt check count only this deletion's question.
        prompts().clearShown();
        prompts().queueAnswer(true);
        trigger(&window, "Excluir Registro");
        if (*c.refusal) {
            EXPECT_EQ(prompts().lastText(), QString::fromUtf8(c.refusal));
            EXPECT_EQ(count("select count(*) from func"), 1);
            EXPECT_EQ(window.grid()->lineCount(), 1);
        } else {
            EXPECT_EQ(prompts().shown().size(), 1); // the question only
            EXPECT_EQ(count("select count(*) from func"), 0);
            EXPECT_EQ(window.grid()->lineCount(), 0);
        }
    }
}

// A `situacao` of the school's own (neither 0 nor 1) shows half ticked and is kept through any
// edit; ticking or clearing "Ativo " writes 1 or 0.
TEST_F(TeacherAndStaffWindows, AnotherProgramsSituationIsKeptUnlessAtivoIsChanged) {
    // Clicks on the Ativo box, and the situacao expected afterwards.
    struct Case {
        int clicks;
        int stored;
    };
    // From the half-ticked state of 2, one click writes 1, two write 0 and three write 1 again.
    // The box never returns to half ticked once it has been clicked.
    const Case cases[] = {{0, 2}, {1, 1}, {2, 0}, {3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks);
        m_db->execute("delete from prof");
        const int code =
            m_db->scalar("insert into prof (nome, situacao) values ('ANA', 2) returning cod_prof")
                .toInt();
        TeacherDialog dialog(session(), code);
        QCheckBox* active = test::byName<QCheckBox>(&dialog, "situacao");
        EXPECT_EQ(active->checkState(), Qt::PartiallyChecked);
        for (int i = 0; i < c.clicks; ++i)
            active->click();
        // The phone change makes every case save an edit, so the no-click case proves that 2
        // survives an edit.
        dialog.box("fone1")->setText("3232-0000");
        dialog.confirm();
        // count reads the first column as a number, which here is the stored situacao.
        EXPECT_EQ(count("select situacao from prof where cod_prof=:c", {{"c", code}}), c.stored);
        EXPECT_EQ(stored("select fone1 from prof where cod_prof=:c", {{"c", code}}), "3232-0000");
    }
    // 0 and 1 are a plain box.
    m_db->execute("update prof set situacao = 0");
    const int code = m_db->scalar("select cod_prof from prof").toInt();
    TeacherDialog dialog(session(), code);
    QCheckBox* active = test::byName<QCheckBox>(&dialog, "situacao");
    EXPECT_FALSE(active->isTristate());
    EXPECT_EQ(active->checkState(), Qt::Unchecked);
}
