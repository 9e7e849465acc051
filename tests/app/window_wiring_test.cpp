/*
 * Tests the wired main window: a forced password change at sign-in, menu and tool entries being
 * enabled and opening their windows, the school year reaching the desk, and the day figures shown
 * after sign-in. Modal windows are caught by whenShown hooks registered before the trigger.
 * Non-modal ones are found through the registry or among the visible top-level widgets.
 */
#include "support/find_by_name.h"
#include "wired_main_window.h"

#include "app/window_wiring.h"
#include "catalogue/windows/area_tree_window.h"
#include "catalogue/windows/authority_window.h"
#include "circulation/windows/loan_desk_window.h"
#include "common/password_hash.h"
#include "patrons/windows/enrolments_window.h"
#include "patrons/windows/staff_window.h"
#include "patrons/windows/student_import_dialog.h"
#include "patrons/windows/students_window.h"
#include "patrons/windows/teachers_window.h"
#include "shell/windows/library_profile_dialog.h"
#include "shell/windows/main_window.h"
#include "shell/windows/operator_list_dialog.h"
#include "shell/windows/password_dialog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace nuvo;
using nuvo::test::whenShown;

class WindowWiring : public nuvo::test::WiredMainWindowTest {
protected:
    // Finds the action for a menu or tool-bar path such as "Arquivo/Biblioteca".
    QAction* entry(const QString& path) { return test::byName<QAction>(m_main.get(), path); }
};

TEST_F(WindowWiring, ForcedChangeAtSignInRunsTheChangeDialog) {
    // alterar_senha = 1 makes the sign-in demand a new password. The password is stored as a hash,
    // so the row gets hashPassword's output.
    m_db->execute("insert into usuarios (nome, login, senha, cod_perfil, alterar_senha) values "
                  "('MARIA', 'MARIA', :s, 88, 1)",
                  {{"s", hashPassword("PROVISORIA1")}});
    test::byName<QLineEdit>(m_main.get(), "user")->setText("MARIA");
    test::byName<QLineEdit>(m_main.get(), "password")->setText("PROVISORIA1");
    QString login;
    // The login field of the dialog must carry the user typed at sign-in, which is the login the
    // sign-in callback hands on.
    whenShown<PasswordDialog>([&](PasswordDialog* dialog) {
        login = test::byName<QLineEdit>(dialog, "login")->text();
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "password"), "DEFINITIVA2");
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "repeatPassword"), "DEFINITIVA2");
        QTest::mouseClick(test::byName<QPushButton>(dialog, "confirm"), Qt::LeftButton);
    });
    // The change dialog runs inside signIn, so the hook above has finished by the time this
    // returns.
    m_main->signIn();
    EXPECT_EQ(login, "MARIA");
    // After the change the operator is still not signed in, and the program has not been
    // terminated.
    EXPECT_EQ(session().logged_in, 0);
    EXPECT_EQ(terminatedWith(), 0);
    EXPECT_TRUE(verifyPassword(
        m_db->scalar("select senha from usuarios where login='MARIA'").toString(), "DEFINITIVA2"));
}

TEST_F(WindowWiring, FileMenuEntriesOpenTheirWindows) {
    // Marking the session as logged in is what enables the entries checked below.
    m_main->setLoggedIn(true);
    for (const char* path :
         {"Arquivo/Biblioteca", "Arquivo/Alterar minha senha", "Arquivo/Operadores/Usuários"})
        EXPECT_TRUE(entry(QString::fromUtf8(path))->isEnabled()) << path;

    bool profileShown = false;
    whenShown<LibraryProfileDialog>([&](LibraryProfileDialog* window) {
        profileShown = true;
        window->cancel();
    });
    entry("Arquivo/Biblioteca")->trigger();
    EXPECT_TRUE(profileShown);

    // This operator login, when flagged as support, is refused a password change with the message
    // checked below.
    session().operator_login = "SUPER";
    session().support_operator = true;
    entry("Arquivo/Alterar minha senha")->trigger();
    EXPECT_EQ(prompts().lastText(), "Senha deste usuário não pode ser alterada");

    // The operators list is refused unless super_user is set. Setting it then lets the same entry
    // show the list.
    session().super_user = false;
    entry("Arquivo/Operadores/Usuários")->trigger();
    EXPECT_EQ(prompts().lastText(), "Somente o Supervisor tem esse acesso");

    session().super_user = true;
    bool accountsShown = false;
    whenShown<OperatorListDialog>([&](OperatorListDialog* window) {
        accountsShown = true;
        window->reject();
    });
    entry("Arquivo/Operadores/Usuários")->trigger();
    EXPECT_TRUE(accountsShown);
}

TEST_F(WindowWiring, SchoolYearChangeReachesTheDeskOpenedAfterwards) {
    m_db->execute("insert into alu (cod_alu, nome, nome_sem_acento) values (77, 'BRUNA', 'BRUNA')");
    m_db->execute("insert into matric (cod_matric, cod_alu, ano, cod_turma, status, especial) "
                  "values ('20250000077', 77, '2025', '5A', 1, 0)");
    // The year starts at 2024 and is changed to 2025 through the parameters entry before the desk
    // opens. The desk must then find the 2025 enrolment.
    session().school_year = "2024";
    m_main->setLoggedIn(true);
    entry("Arquivo/Parâmetros")->trigger();
    test::byName<QSpinBox>(m_main.get(), "year")->setValue(2025);
    m_main->confirmSchoolYear();

    entry("tool/Empréstimo")->trigger();
    auto* desk = qobject_cast<LoanDeskWindow*>(m_main->registry().single(SingleWindow::LoanDesk));
    ASSERT_NE(desk, nullptr);
    QTest::keyClicks(test::byName<QLineEdit>(desk, "code"), "77");
    QTest::keyClick(test::byName<QLineEdit>(desk, "code"), Qt::Key_Return);
    EXPECT_EQ(test::byName<QLabel>(desk, "patron")->text(), "BRUNA - 5A");
    // No message at all means the patron was found without any complaint about the enrolment.
    EXPECT_TRUE(prompts().shown().isEmpty());
    desk->close();
}

TEST_F(WindowWiring, SignInShowsTheDayFigures) {
    // The clock is pinned to the day of the inserted rows. The loan was taken that day and is due
    // a week later, so it counts as a loan but not as overdue. The reservation's limit is that
    // same day, and the figures expect it as awaiting pickup.
    session().clock.pin(QDate(2024, 3, 13));
    m_db->execute("insert into usuarios (nome, login, senha, cod_perfil) values "
                  "('MARIA', 'MARIA', :s, 88)",
                  {{"s", hashPassword("LIVRO2024")}});
    m_db->execute(
        "insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
        "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada, "
        "DataPrevistaDevolucao) values (1, 1, 1, 1001, 7, 1, :hoje, :prevista)",
        {{"hoje", QDateTime(QDate(2024, 3, 13), QTime(9, 15))}, {"prevista", QDate(2024, 3, 20)}});
    m_db->execute("insert into bib_reserva (CodigoReserva, DataReserva, DataLimiteReserva, "
                  "CodigoTipoUsuario, CodigoUsuario, CodigoTombo) values "
                  "(1, :feita, :limite, 1, 8, 1002)",
                  {{"feita", QDate(2024, 3, 1)}, {"limite", QDate(2024, 3, 13)}});
    auto* panel = test::byName<QWidget>(m_main.get(), "dayPanel");
    m_main->show();
    // The day panel stays hidden until someone signs in.
    EXPECT_FALSE(panel->isVisible());

    test::byName<QLineEdit>(m_main.get(), "user")->setText("MARIA");
    test::byName<QLineEdit>(m_main.get(), "password")->setText("LIVRO2024");
    m_main->signIn();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(test::byName<QPushButton>(panel, "dayLoans")->text(), "1");
    EXPECT_EQ(test::byName<QPushButton>(panel, "dayOverdue")->text(), "0");
    EXPECT_EQ(test::byName<QPushButton>(panel, "dayAwaitingPickup")->text(), "1");
}

TEST_F(WindowWiring, CirculationEntriesAreWired) {
    m_main->setLoggedIn(true);
    // Only checks that these entries are enabled. Opening them is not exercised here.
    for (const char* path : {"tool/Empréstimo", "Arquivo/Feriados", "Utilitários/Reservas",
                             "Utilitários/Configuração Mini Impressora"})
        EXPECT_TRUE(entry(QString::fromUtf8(path))->isEnabled()) << path;
}

// "Cadastros" and the "Autor" and "Editora" tool buttons open each authority list.
TEST_F(WindowWiring, CatalogueEntriesOpenTheirLists) {
    m_main->setLoggedIn(true);
    using E = MenuEntry;
    // A menu entry and its tool-bar twin must open the same list with the same caption.
    const std::pair<MenuEntry, const char*> lists[] = {
        {E::Authors, "Cadastro de Autor"},
        {E::AuthorsTool, "Cadastro de Autor"},
        {E::AuthorRoles, "Cadastro de Tipos de Autor"},
        {E::ResponsibleParties, "Cadastro de Responsáveis"},
        {E::ResponsibilityRoles, "Cadastro de Tipos de Resp."},
        {E::MaterialTypes, "Cadastro de Tipos de Material"},
        {E::Subjects, "Cadastro de Assunto"},
        {E::Publishers, "Cadastro de Editoras"},
        {E::PublishersTool, "Cadastro de Editoras"},
        {E::Languages, "Cadastro de Idiomas"},
        {E::PlacesOfEdition, "Cadastro Local Edição"},
        {E::CopyOrigins, "Cadastro de Origem"},
        {E::CopyLocations, "Cadastro de Localização"},
        {E::Collections, "Cadastro de Coleções"},
    };
    for (const auto& [which, caption] : lists) {
        // Finds the menu-table entry for each item to get its path.
        const MenuEntryInfo& info =
            *std::find_if(menuEntries().begin(), menuEntries().end(),
                          [which = which](const MenuEntryInfo& i) { return i.entry == which; });
        QString shown;
        // The hook is armed anew on each pass, so each trigger is matched with its own caption.
        whenShown<AuthorityWindow>([&](AuthorityWindow* window) {
            shown = window->windowTitle();
            window->reject();
        });
        // An assertion here stops the loop at the first disabled entry.
        ASSERT_TRUE(entry(info.path())->isEnabled()) << info.path().toStdString();
        entry(info.path())->trigger();
        EXPECT_EQ(shown, QString::fromUtf8(caption)) << info.path().toStdString();
    }
    bool areasShown = false;
    whenShown<AreaTreeWindow>([&](AreaTreeWindow* window) {
        areasShown = window->windowTitle() == "Classificação:";
        window->reject();
    });
    entry("Cadastros/Classificação / Area")->trigger();
    EXPECT_TRUE(areasShown);
}

// Every entry of the menus and the tool bar opens something.
TEST_F(WindowWiring, EveryEntryIsWired) {
    // Checks that the registry holds an opener for each entry in the menu table.
    for (const MenuEntryInfo& info : menuEntries())
        EXPECT_TRUE(m_main->registry().has(info.entry)) << info.path().toStdString();
}

// The report and stocktaking entries open their windows; the statistics, the novelties and the
// generator's explorer are not modal dialogs of their own and show over the main window.
TEST_F(WindowWiring, ReportAndStocktakingEntriesOpenTheirWindows) {
    m_main->setLoggedIn(true);
    const struct {
        const char* path;
        const char* caption;
    } dialogs[] = {
        {"Relatórios/Etiquetas", ":: Etiquetas"},
        {"Relatórios/Listagem do Acervo", "Listagem do Acervo:"},
        {"tool/Inventário", ":: Controle de Inventário"},
    };
    for (const auto& [path, caption] : dialogs) {
        QString shown;
        // These open modally, so a hook on any widget catches the one that is shown and closes it
        // so the trigger can return.
        whenShown<QWidget>([&shown](QWidget* window) {
            shown = window->windowTitle();
            window->close();
        });
        entry(QString::fromUtf8(path))->trigger();
        EXPECT_EQ(shown, QString::fromUtf8(caption)) << path;
    }
    const struct {
        const char* path;
        const char* captionStart;
    } windows[] = {
        {"Relatórios/Estatística", "Visualizar Impressão"},
        {"tool/Estatística", "Visualizar Impressão"},
        {"Relatórios/Novidades (últimas aquisições)", "Visualizar Impressão"},
        {"Relatórios/Gerador de Relatórios", "Nuvo - Gerador de Relatórios - Explorando"},
        {"tool/Relatórios", "Nuvo - Gerador de Relatórios - Explorando"},
    };
    for (const auto& [path, captionStart] : windows) {
        entry(QString::fromUtf8(path))->trigger();
        QWidget* opened = nullptr;
        // These windows do not block, so after the trigger the test looks for a visible top-level
        // window other than the main one whose title starts with the expected text. If several
        // match, the last one wins.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != m_main.get() &&
                top->windowTitle().startsWith(QString::fromUtf8(captionStart)))
                opened = top;
        ASSERT_NE(opened, nullptr) << path;
        opened->close();
        // Runs any deletion queued by the close before the next entry opens its window.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "Usuários" opens the students, the enrolments of the school year, the teachers and the staff;
// "Utilitários" the roll import.
TEST_F(WindowWiring, PatronEntriesOpenTheirWindows) {
    m_main->setLoggedIn(true);
    // The enrolments title includes this year, as "Matrículas - 2024" shows.
    session().school_year = "2024";
    QString shown;
    // The same handler serves every window: it records the title and closes the window, and each
    // check reads the title left by the latest trigger.
    const auto caption = [&shown](QWidget* window) {
        shown = window->windowTitle();
        window->close();
    };
    whenShown<StudentsWindow>(caption);
    entry("Usuários/Alunos/Cadastro")->trigger();
    EXPECT_EQ(shown, "Alunos:");
    whenShown<EnrolmentsWindow>(caption);
    entry("Usuários/Alunos/Matrículas")->trigger();
    EXPECT_EQ(shown, "Matrículas - 2024");
    whenShown<TeachersWindow>(caption);
    entry("Usuários/Professores")->trigger();
    EXPECT_EQ(shown, "Professores:");
    whenShown<StaffWindow>(caption);
    entry("Usuários/Funcionários")->trigger();
    EXPECT_EQ(shown, "Funcionários:");
    whenShown<StudentImportDialog>(caption);
    entry("Utilitários/Importar Alunos")->trigger();
    EXPECT_EQ(shown, "ImportaAlunos");
}
