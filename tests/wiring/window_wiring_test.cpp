/*
 * Tests how the main window is wired to the windows it opens, by driving a newly built main window
 * through its sign-in button and menu actions against a test database. Each test gets a fresh main
 * window in SetUp, wired to the fixture's session. TearDown drops it before the fixture's own
 * teardown. Dialogs are handled by whenShown callbacks, registered before the call that opens
 * them, which fill in or dismiss the window. Results are checked through session fields, recorded
 * messages and database rows.
 */
#include "shell/session_fixture.h"

#include "circulation/tbib_emp.h"
#include "common/password_hash.h"
#include "shell/tcad_user.h"
#include "shell/tcad_user_senha.h"
#include "shell/tf_biblioteca.h"
#include "shell/tmain.h"
#include "wiring/window_wiring.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace nuvo;
using nuvo::test::whenShown;

class WindowWiring : public nuvo::test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // If the base setup skipped or failed, no main window is built, so tests never run against
        // a missing session.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_main = std::make_unique<Tmain>(session());
        wireWindows(*m_main, session());
    }
    void TearDown() override {
        // The main window is built from the fixture's session, so it is destroyed before the base
        // teardown runs.
        m_main.reset();
        SessionTest::TearDown();
    }

    std::unique_ptr<Tmain> m_main;
};

TEST_F(WindowWiring, ForcedChangeAtSignInRunsTheChangeDialog) {
    // The account has alterar_senha set to 1 and a hashed provisional password, so signing in must
    // route to the password-change dialog.
    m_db->execute("insert into usuarios (nome, login, senha, cod_perfil, alterar_senha) values "
                  "('MARIA', 'MARIA', :s, 88, 1)",
                  {{"s", hashPassword("PROVISORIA1")}});
    m_main->userBox()->setText("MARIA");
    m_main->passwordBox()->setText("PROVISORIA1");
    QString login;
    // The callback records the login the dialog was pre-filled with, then types and repeats the
    // new password and confirms.
    whenShown<Tcad_user_senha>([&](Tcad_user_senha* dialog) {
        login = dialog->loginBox()->text();
        QTest::keyClicks(dialog->passwordBox(), "DEFINITIVA2");
        QTest::keyClicks(dialog->repeatBox(), "DEFINITIVA2");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    });
    m_main->cxButton2Click();
    EXPECT_EQ(login, "MARIA");
    // After the forced change, logged_in stays 0 and terminatedWith() is 0. The stored hash must
    // then verify against the new password.
    EXPECT_EQ(session().logged_in, 0);
    EXPECT_EQ(terminatedWith(), 0);
    EXPECT_TRUE(verifyPassword(
        m_db->scalar("select senha from usuarios where login='MARIA'").toString(), "DEFINITIVA2"));
}

TEST_F(WindowWiring, FileMenuEntriesOpenTheirWindows) {
    m_main->setLoggedIn(true);
    for (const char* path :
         {"Arquivo/Biblioteca", "Arquivo/Alterar minha senha", "Arquivo/Operadores/Usuários"})
        EXPECT_TRUE(m_main->action(QString::fromUtf8(path))->isEnabled()) << path;

    bool profileShown = false;
    whenShown<Tf_biblioteca>([&](Tf_biblioteca* window) {
        profileShown = true;
        window->cancelar();
    });
    m_main->action("Arquivo/Biblioteca")->trigger();
    EXPECT_TRUE(profileShown);

    // The operator login SUPER is expected to be refused by the change-password entry.
    session().operator_login = "SUPER";
    m_main->action("Arquivo/Alterar minha senha")->trigger();
    EXPECT_EQ(session().messages.lastText(), "Senha deste usuário não pode ser alterada");

    // The accounts window is refused while super_user is false and opens once it is true.
    session().super_user = false;
    m_main->action("Arquivo/Operadores/Usuários")->trigger();
    EXPECT_EQ(session().messages.lastText(), "Somente o Supervisor tem esse acesso");

    session().super_user = true;
    bool accountsShown = false;
    whenShown<Tcad_user>([&](Tcad_user* window) {
        accountsShown = true;
        window->reject();
    });
    m_main->action("Arquivo/Operadores/Usuários")->trigger();
    EXPECT_TRUE(accountsShown);
}

TEST_F(WindowWiring, SchoolYearChangeReachesTheDeskOpenedAfterwards) {
    m_db->execute("insert into alu (cod_alu, nome, nome_sem_acento) values (77, 'BRUNA', 'BRUNA')");
    m_db->execute("insert into matric (cod_matric, cod_alu, ano, cod_turma, status, especial) "
                  "values ('20250000077', 77, '2025', '5A', 1, 0)");
    // The session starts in 2024 and the enrollment is in 2025, so patron lookup on the desk only
    // finds BRUNA if the confirmed year reached it.
    session().school_year = "2024";
    m_main->setLoggedIn(true);
    m_main->action("Arquivo/Parâmetros")->trigger();
    m_main->yearBox()->setValue(2025);
    m_main->confirmSchoolYear();

    m_main->action("tool/Empréstimo")->trigger();
    ASSERT_TRUE(session().loan_desk_open);
    Tbib_emp* desk = nullptr;
    // The desk is found by scanning top-level widgets, and the last match wins.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<Tbib_emp*>(w))
            desk = d;
    ASSERT_NE(desk, nullptr);
    QTest::keyClicks(desk->codeBox(), "77");
    QTest::keyClick(desk->codeBox(), Qt::Key_Return);
    EXPECT_EQ(desk->patronLabel()->text(), "BRUNA - 5A");
    EXPECT_TRUE(session().messages.shown().isEmpty());
    desk->close();
}

TEST_F(WindowWiring, CirculationEntriesAreWired) {
    m_main->setLoggedIn(true);
    // Only the enabled state is checked here; none of these windows is opened.
    for (const char* path : {"tool/Empréstimo", "Arquivo/Feriados", "Utilitários/Reservas",
                             "Utilitários/Configuração Mini Impressora"})
        EXPECT_TRUE(m_main->action(QString::fromUtf8(path))->isEnabled()) << path;
}
