/*
 * Tests the library shell's main window through a session fixture. The checks cover which menus
 * and toolbar entries respond before and after sign-in, the sign-in box and the support console,
 * the greeting, the school-year panel and single-instance windows. They also cover logoff
 * recording, the keep-alive timer, the dashboard token, window placement and the first-steps
 * panel. Actions and widgets are found by object name or by a slash path of captions, so the
 * Portuguese captions here are part of what is checked. Most tests use the window built in SetUp,
 * while start-up and restore tests build their own window over a fresh session from makeSession.
 * Sign-in is replaced by a callback passed to setSignIn, except where a Login object is wired in
 * to check real accounts.
 */
#include "common/cp1252.h"
#include "common/password_hash.h"
#include "common/rc4.h"
#include "shell/dashboard.h"
#include "shell/login.h"
#include "shell/windows/main_window.h"
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace nuvo;
using nuvo::test::SessionTest;

class MainWindowTest : public SessionTest {
protected:
    void SetUp() override {
        // The window is built only when the base fixture neither skipped nor failed, so no test
        // body runs against a window with no usable session.
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_main = std::make_unique<MainWindow>(session());
    }
    void TearDown() override {
        // Destroying the window before the base teardown keeps it from outliving the session it
        // was built on.
        m_main.reset();
        SessionTest::TearDown();
    }
    // Paths are a top menu caption followed by an entry caption, or "tool/" followed by a toolbar
    // caption.
    QAction* entry(const QString& path) { return test::byName<QAction>(m_main.get(), path); }
    // Matches the caption exactly and returns null when none matches; callers dereference the
    // result directly, so every caption passed in must exist.
    QMenu* topMenu(const QString& caption) {
        for (QAction* a : m_main->menuBar()->actions())
            if (a->text() == caption)
                return a->menu();
        return nullptr;
    }
    std::unique_ptr<MainWindow> m_main;
};

// Before anyone signs in, only Help, the dashboard and exit respond, and the login box is visible.
TEST_F(MainWindowTest, LoggedOutOnlyDashboardExitAndHelpRespond) {
    for (const char* menu : {"Arquivo", "Cadastros", "Usuários", "Relatórios", "Utilitários"})
        EXPECT_FALSE(topMenu(QString::fromUtf8(menu))->isEnabled()) << menu;
    EXPECT_TRUE(topMenu("Ajuda")->isEnabled());
    EXPECT_TRUE(entry("Ajuda/Sobre")->isEnabled());
    for (const char* tool :
         {"Autor", "Editora", "Títulos", "Empréstimo", "Estatística", "Relatórios", "Inventário"})
        EXPECT_FALSE(entry("tool/" + QString::fromUtf8(tool))->isEnabled()) << tool;
    EXPECT_TRUE(entry("tool/Dashboard")->isEnabled());
    EXPECT_TRUE(entry("tool/Sair")->isEnabled());
    EXPECT_FALSE(test::byName<QGroupBox>(m_main.get(), "loginBox")->isHidden());
}

TEST_F(MainWindowTest, SignInEnablesMenusAndRemembersTheUser) {
    // Only the loan desk and the SQL console get openers, which is why the inventory entry stays
    // disabled below.
    m_main->registry().add(MenuEntry::LoanDeskTool, [] {});
    m_main->registry().add(MenuEntry::SqlConsole, [] {});
    // The callback sets the session the way a successful login would and accepts, so the window's
    // own post-sign-in steps are what get checked.
    m_main->setSignIn([this](const QString& user, const QString&) {
        session().operator_login = user;
        session().logged_in = 1;
        return true;
    });
    test::byName<QLineEdit>(m_main.get(), "user")->setText("MARIA");
    m_main->signIn();
    EXPECT_TRUE(test::byName<QGroupBox>(m_main.get(), "loginBox")->isHidden());
    EXPECT_TRUE(topMenu("Cadastros")->isEnabled());
    EXPECT_TRUE(entry("tool/Empréstimo")->isEnabled());
    // Entries whose windows do not exist yet stay disabled.
    EXPECT_FALSE(entry("tool/Inventário")->isEnabled());
    // The console has an opener but stays disabled, because this sign-in does not mark the session
    // as the support operator.
    EXPECT_FALSE(entry("Utilitários/SQL Plus")->isEnabled());
    // Status panel 0 shows the login. The login is also written to the ini under login/edit1 so a
    // later start can prefill it, and the password box is emptied.
    EXPECT_EQ(m_main->statusPanel(0)->text(), "MARIA");
    EXPECT_EQ(session().iniValue("login", "edit1"), "MARIA");
    EXPECT_TRUE(test::byName<QLineEdit>(m_main.get(), "password")->text().isEmpty());
}

TEST_F(MainWindowTest, EnterAfterSignInDoesNotSignInAgain) {
    int attempts = 0;
    m_main->setSignIn([&](const QString&, const QString&) {
        ++attempts;
        return true;
    });
    test::byName<QLineEdit>(m_main.get(), "password")->setText("SENHA123");
    // Two Returns in the password box: the first signs in, and the second must not reach the
    // callback again, so the counter ends at one.
    QTest::keyClick(test::byName<QLineEdit>(m_main.get(), "password"), Qt::Key_Return);
    QTest::keyClick(test::byName<QLineEdit>(m_main.get(), "password"), Qt::Key_Return);
    EXPECT_EQ(attempts, 1);
}

// The console comes with the support code alone: an operator account called "SUPER" (written
// by another program) signs in through the same box as an ordinary operator.
TEST_F(MainWindowTest, SqlConsoleOnlyForTheSupportCode) {
    // The support code's hash is stored under the setting Login reads, and an ordinary account is
    // added with the same login and another password; which password is typed decides whether the
    // sign-in counts as support.
    session().connection.setValue(Login::superCodesKey, hashPassword("AB12CD"));
    m_db->execute("insert into usuarios (nome, login, senha, status, cod_perfil) values "
                  "('CONTA COMUM', 'SUPER', :senha, 1, 88)",
                  {{"senha", hashPassword("LIVRO2024")}});
    // The ordinary password signs in without the console; the support code signs in with it and
    // sets session.support_operator.
    const struct {
        const char* password;
        bool console;
    } cases[] = {{"LIVRO2024", false}, {"AB12CD", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        // The flag is reset and a new window is built for each case, so one case's sign-in cannot
        // carry into the next.
        session().logged_in = 0;
        MainWindow main(session());
        main.registry().add(MenuEntry::SqlConsole, [] {});
        Login login(session(), [](const QString&) {});
        main.setSignIn([&login](const QString& user, const QString& password) {
            return login.signIn(user, password);
        });
        test::byName<QLineEdit>(&main, "user")->setText("SUPER");
        test::byName<QLineEdit>(&main, "password")->setText(c.password);
        main.signIn();
        EXPECT_TRUE(test::byName<QGroupBox>(&main, "loginBox")->isHidden());
        EXPECT_EQ(test::byName<QAction>(&main, "Utilitários/SQL Plus")->isEnabled(), c.console);
        EXPECT_EQ(session().support_operator, c.console);
    }
    // Neither path may show a message, so both sign-ins succeed quietly.
    EXPECT_TRUE(prompts().shown().isEmpty());
}

// The boundaries are noon and 19:12: up to 11:59:59 gives "Bom Dia!", 12:00 through 19:11 gives
// "Boa Tarde!", and 19:12 onwards gives "Boa Noite!".
TEST_F(MainWindowTest, GreetingByTimeOfDay) {
    const struct {
        QTime time;
        const char* greeting;
    } cases[] = {{QTime(0, 0), "Bom Dia!"},     {QTime(11, 59, 59), "Bom Dia!"},
                 {QTime(12, 0), "Boa Tarde!"},  {QTime(19, 11), "Boa Tarde!"},
                 {QTime(19, 12), "Boa Noite!"}, {QTime(23, 59), "Boa Noite!"}};
    for (const auto& c : cases)
        EXPECT_EQ(MainWindow::greeting(c.time), c.greeting) << c.time.toString().toStdString();
}

TEST_F(MainWindowTest, RememberedUserMovesFocusToPassword) {
    // A login remembered in the ini is put into the user box, and the window title carries the
    // product prefix.
    session().setIniValue("login", "edit1", "JOANA");
    m_main->prepareLoginBox();
    EXPECT_EQ(test::byName<QLineEdit>(m_main.get(), "user")->text(), "JOANA");
    EXPECT_TRUE(m_main->windowTitle().startsWith("Nuvo Biblioteca - "));
}

TEST_F(MainWindowTest, SchoolYearPanelChangesTheSessionYear) {
    session().school_year = "2024";
    // The File menu is disabled before sign-in, so the window is marked signed in first to let the
    // Parameters entry trigger.
    m_main->setLoggedIn(true);
    entry("Arquivo/Parâmetros")->trigger();
    EXPECT_FALSE(test::byName<QGroupBox>(m_main.get(), "parameters")->isHidden());
    // The spin box starts from session.school_year; confirming writes the new year back as text,
    // hides the panel and refreshes status panel 2.
    EXPECT_EQ(test::byName<QSpinBox>(m_main.get(), "year")->value(), 2024);
    test::byName<QSpinBox>(m_main.get(), "year")->setValue(2025);
    m_main->confirmSchoolYear();
    EXPECT_EQ(session().school_year, "2025");
    EXPECT_TRUE(test::byName<QGroupBox>(m_main.get(), "parameters")->isHidden());
    EXPECT_EQ(m_main->statusPanel(2)->text(), "2025");
}

TEST_F(MainWindowTest, SingleInstanceWindowIsFocusedNotOpenedTwice) {
    int created = 0;
    const auto create = [&]() -> QWidget* {
        ++created;
        return new QWidget;
    };
    WindowRegistry& registry = m_main->registry();
    // The factory runs only when no window of that kind is open, so the second call focuses the
    // first window and the count stays at one.
    registry.openSingle(SingleWindow::LoanDesk, create);
    registry.openSingle(SingleWindow::LoanDesk, create);
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(registry.isOpen(SingleWindow::LoanDesk));
    EXPECT_FALSE(registry.isOpen(SingleWindow::Catalogue));
    // Every other visible top-level window is closed, skipping popup menus, and deferred deletes
    // are flushed. Once the widget has been deleted the registry reports the desk closed, and the
    // next openSingle builds a new one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != m_main.get() && w->isVisible() && !qobject_cast<QMenu*>(w))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(registry.isOpen(SingleWindow::LoanDesk));
    registry.openSingle(SingleWindow::LoanDesk, create);
    EXPECT_EQ(created, 2);
}

TEST_F(MainWindowTest, ClosingRecordsTheLogoffOfTheOperatorOnly) {
    m_db->execute(
        "insert into usuarios (nome, login, cod_perfil, ativo) values ('A', 'ANA', 88, 1)");
    // Closing with no operator login in the session leaves the row active; once the session holds
    // the login, close sets ativo to 0 and fills data_logoff.
    m_main->close();
    EXPECT_EQ(m_db->scalar("select ativo from usuarios").toInt(), 1);
    session().operator_login = "ANA";
    m_main->close();
    EXPECT_EQ(m_db->scalar("select ativo from usuarios").toInt(), 0);
    EXPECT_FALSE(m_db->scalar("select data_logoff from usuarios").isNull());
}

TEST_F(MainWindowTest, LogoffFindsTheLoginInTheLetterCaseTheOperatorTyped) {
    m_db->execute("insert into usuarios (nome, login, cod_perfil, ativo) "
                  "values ('C', 'CONCEIÇÃO', 88, 1)");
    // The row holds the login in upper case with accents and the session holds it in lower case;
    // the row is still found, so the match ignores letter case, accented letters included.
    session().operator_login = "conceição";
    m_main->close();
    EXPECT_EQ(m_db->scalar("select ativo from usuarios").toInt(), 0);
}

TEST_F(MainWindowTest, KeepAliveRunsAndLostConnectionEndsTheProgram) {
    // A 5 ms interval lets several ticks run within the 30 ms wait, and none of them may show a
    // message while the connection is good.
    test::byName<QTimer>(m_main.get(), "keepAlive")->setInterval(5);
    m_main->startKeepAlive();
    QTest::qWait(30);
    EXPECT_TRUE(prompts().shown().isEmpty());

    // A lost connection is recorded by the failing command; the next command ends the program.
    // The link drops under the open connection, as when the server or the network goes away.
    session().BASE.handle().close();
    m_main->keepAlive();
    // Stopping the timer between the two direct calls means the exit code and message come only
    // from those calls, not from a stray tick.
    test::byName<QTimer>(m_main.get(), "keepAlive")->stop();
    m_main->keepAlive();
    // The program must end with code 1 and show the fatal connection message.
    ASSERT_FALSE(m_exitCodes.isEmpty());
    EXPECT_EQ(m_exitCodes.first(), 1);
    EXPECT_TRUE(prompts().shownTexts().contains(
        "Falha geral de conexão com o Banco de dados SQL Server!\r\rErro fatal na aplicação!\r"
        "Verificar rede/banco de dados."));
}

TEST_F(MainWindowTest, KeepAliveWaitsForStartUpAndAConnectionNeverOpenedIsNotLost) {
    // A fresh session whose connection is not open yet; the timer stays idle until start-up starts
    // it.
    auto s = makeSession();
    MainWindow window(*s);
    EXPECT_FALSE(test::byName<QTimer>(&window, "keepAlive")->isActive());

    // Even if it ran while a start-up message was still open, the connection it found was never
    // opened: the good connection that follows must not end the program.
    window.keepAlive();
    // After the first keepAlive the connection is opened for real. The next keepAlive must neither
    // end the program nor leave the connection unusable, and the query and the empty exit list
    // check both.
    QString error;
    ASSERT_TRUE(s->BASE.open(m_settings, &error)) << error.toStdString();
    window.keepAlive();
    EXPECT_EQ(s->BASE.scalar("select count(*) from bib where cod_bib = 1").toInt(), 1);
    EXPECT_TRUE(m_exitCodes.isEmpty());
}

TEST_F(MainWindowTest, DashboardTokenIsTheCipheredClearText) {
    Dashboard dashboard(session());
    // With no key configured the token is empty and open launches nothing.
    EXPECT_TRUE(dashboard.token().isEmpty());
    dashboard.open();
    EXPECT_TRUE(prompts().openedUrls().isEmpty());

    session().connection.setValue(Dashboard::keySetting, "K3y-De-14-Chrs");
    session().connection.setValue(Dashboard::markerSetting, "#MARCADOR-DE-28-CARACTERES##");
    session().server = "srv";
    session().database = "escola";
    session().operator_login = "MARIA";
    session().clock.pin(QDate(2024, 7, 9));
    m_db->execute("update param set servidor_dashboard = 'https://painel.example/?t='");

    // The clear text is the pinned day as eight digits, the server and the database joined by #,
    // followed directly by the marker setting and the operator login. The token is that text
    // ciphered with RC4 under the key setting and written as upper-case hex.
    const QString token = dashboard.token();
    const QByteArray clear = "20240709#srv#escola#MARCADOR-DE-28-CARACTERES##MARIA";
    // Hex turns each ciphered byte into two characters, so 52 clear characters give a
    // 104-character token.
    ASSERT_EQ(token.size(), clear.size() * 2);
    EXPECT_EQ(token, token.toUpper());
    EXPECT_EQ(Rc4("K3y-De-14-Chrs", QByteArray::fromHex(token.toLatin1())), clear);
    EXPECT_EQ(dashboard.token(), token); // same day, same operator, same token

    // open appends the token to the dashboard address taken from param.servidor_dashboard and
    // opens that URL once.
    dashboard.open();
    ASSERT_EQ(prompts().openedUrls().size(), 1);
    EXPECT_EQ(prompts().openedUrls()[0].toString(), "https://painel.example/?t=" + token);
}

TEST_F(MainWindowTest, AboutNamesTheDatabaseEngine) {
    // The about text begins with the product name, carries a version line and names whichever
    // engine the session's connection uses.
    m_main->about();
    const QString text = prompts().lastText();
    EXPECT_TRUE(text.startsWith("Nuvo - Biblioteca\r"));
    EXPECT_TRUE(text.contains("Versão: "));
    EXPECT_TRUE(
        text.contains(session().BASE.backend() == Backend::SQLite ? "SQLite" : "PostgreSQL"));
}

TEST_F(MainWindowTest, OpensRoomyAndCentredWithinTheScreen) {
    const struct {
        QRect available;
        QRect expected;
    } cases[] = {
        // 1366 × 768 with a task bar: the comfortable size, less a margin of desktop.
        {{0, 0, 1366, 728}, {83, 24, 1200, 680}},
        {{0, 0, 1366, 768}, {83, 34, 1200, 700}},
        {{0, 0, 1920, 1040}, {360, 170, 1200, 700}},
        // A small screen: as much as fits.
        {{0, 0, 1024, 600}, {24, 24, 976, 552}},
        // The second of two screens.
        {{1366, 0, 1366, 728}, {1449, 24, 1200, 680}},
    };
    // The window is at most 1200 × 700 and at least 24 pixels from each edge, centred in the
    // available area. With 1366 × 768 the size is 1200 × 700 and the position is (1366−1200)/2 =
    // 83 and (768−700)/2 = 34. With 728 rows the height is 728−48 = 680 at y = 24. A 1024 × 600
    // area gives 976 × 552. A second screen offsets x by its own left edge, giving 1366+83 = 1449.
    for (const auto& c : cases)
        EXPECT_EQ(MainWindow::initialGeometry(c.available), c.expected)
            << c.available.width() << "x" << c.available.height();

    // On the real screen the window takes the computed size and lies wholly inside the available
    // area.
    m_main->show();
    const QRect available = m_main->screen()->availableGeometry();
    EXPECT_EQ(m_main->size(), MainWindow::initialGeometry(available).size());
    EXPECT_TRUE(available.contains(m_main->geometry()));
}

TEST_F(MainWindowTest, TheNextStartOpensWhereTheWindowWasLeft) {
    m_main->show();
    const QRect left(40, 30, 700, 500);
    m_main->setGeometry(left);
    // Closing saves the geometry, and a new window over a fresh session restores it exactly.
    m_main->close();

    auto s = makeSession();
    MainWindow next(*s);
    next.show();
    EXPECT_EQ(next.geometry(), left);

    // "Sair" ends the program at once, and still remembers the place.
    const QRect moved(60, 50, 720, 520);
    next.setGeometry(moved);
    // The exit entry ends the program at once, yet a third window built afterwards still opens at
    // the moved place.
    test::byName<QAction>(&next, "tool/Sair")->trigger();
    auto afterExit = makeSession();
    MainWindow third(*afterExit);
    third.show();
    EXPECT_EQ(third.geometry(), moved);
}

TEST_F(MainWindowTest, StatusPanelsAreWideEnoughForTheirText) {
    session().operator_login = "ADMINISTRADOR.BIBLIOTECA";
    session().library_name = "BIBLIOTECA DA ESCOLA ESTADUAL PROFESSOR MONTEIRO LOBATO";
    session().school_year = "2024";
    // Status panels 0 to 2 show the operator login, the library name and the school year; after
    // showing, each panel must be wide enough for its whole text.
    m_main->refreshStatusBar();
    m_main->show();
    for (int i = 0; i < 3; ++i) {
        QLabel* panel = m_main->statusPanel(i);
        EXPECT_GE(panel->contentsRect().width(),
                  panel->fontMetrics().horizontalAdvance(panel->text()))
            << panel->text().toStdString();
    }
    // A short text keeps the panel's usual width.
    EXPECT_GE(m_main->statusPanel(2)->width(), 50);
}

TEST_F(MainWindowTest, TheDayPanelShowsOnceSomeoneSignsIn) {
    auto* panel = new QLabel("figuras");
    // The day panel is handed to the window before showing and stays hidden until a sign-in is
    // accepted.
    m_main->setDayPanel(panel);
    int signIns = 0;
    // Counts operatorSignedIn emissions so a refused sign-in can be shown to emit nothing.
    QObject::connect(m_main.get(), &MainWindow::operatorSignedIn, [&] { ++signIns; });
    m_main->show();
    EXPECT_FALSE(panel->isVisible());

    bool accept = false;
    m_main->setSignIn([&](const QString&, const QString&) { return accept; });
    // The callback refuses at first: no signal is emitted and the panel stays hidden. After it
    // accepts, there is one emission, the panel is visible and it sits inside the central widget.
    m_main->signIn();
    EXPECT_EQ(signIns, 0);
    EXPECT_FALSE(panel->isVisible());
    accept = true;
    m_main->signIn();
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(m_main->centralWidget()->isAncestorOf(panel));
}

// A library without titles or patrons is shown what to do first once someone signs in; each link
// runs its menu entry, and the panel goes once the library has titles and patrons.
TEST_F(MainWindowTest, ANewLibraryShowsItsFirstStepsUntilItHasTitlesAndPatrons) {
    // Each first-steps button is named "firstSteps/" followed by the menu path it mirrors, and
    // clicking it runs the opener registered for that entry.
    const struct {
        MenuEntry entry;
        const char* path;
    } links[] = {
        {MenuEntry::LibraryProfile, "Arquivo/Biblioteca"},
        {MenuEntry::MaterialTypes, "Cadastros/Tipo de Material"},
        {MenuEntry::Languages, "Cadastros/Idioma"},
        {MenuEntry::ClassificationAreas, "Cadastros/Classificação / Area"},
        {MenuEntry::CopyOrigins, "Cadastros/Origem"},
        {MenuEntry::CopyLocations, "Cadastros/Localização"},
        {MenuEntry::Students, "Usuários/Alunos/Cadastro"},
        {MenuEntry::Staff, "Usuários/Funcionários"},
        {MenuEntry::StudentImport, "Utilitários/Importar Alunos"},
        {MenuEntry::Titles, "Cadastros/Título / Exemplar"},
        {MenuEntry::Labels, "Relatórios/Etiquetas"},
    };
    // Each click's entry is taken back off the list, so an empty list after the teachers' click
    // shows that button ran nothing.
    QList<MenuEntry> opened;
    for (const auto& link : links)
        m_main->registry().add(link.entry, [&opened, entry = link.entry] { opened << entry; });
    m_main->setSignIn([](const QString&, const QString&) { return true; });
    m_main->show();
    // The panel exists before sign-in, hidden, with its title set.
    auto* panel = test::byName<QGroupBox>(m_main.get(), "firstSteps");
    EXPECT_EQ(panel->title(), "Primeiros Passos");
    EXPECT_FALSE(panel->isVisible());

    m_main->signIn();
    ASSERT_TRUE(panel->isVisible());
    for (const auto& link : links) {
        const QString path = QString::fromUtf8(link.path);
        auto* button = test::byName<QPushButton>(panel, "firstSteps/" + path);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(opened.isEmpty()) << link.path;
        EXPECT_EQ(opened.takeLast(), link.entry) << link.path;
    }
    // A window this program does not have yet: its link waits, as its menu entry does.
    auto* teachers = test::byName<QPushButton>(panel, "firstSteps/Usuários/Professores");
    EXPECT_FALSE(teachers->isEnabled());
    QTest::mouseClick(teachers, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());

    // Titles without patrons: still the first steps.
    m_db->execute("insert into bib_titulo (CodigoTitulo, Titulo) values (1, 'Iracema')");
    QTest::mouseClick(test::byName<QPushButton>(panel, "firstSteps/Cadastros/Título / Exemplar"),
                      Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());
    m_db->execute("insert into alu (cod_alu, nome) values (1, 'ANA')");
    QTest::mouseClick(test::byName<QPushButton>(panel, "firstSteps/Usuários/Alunos/Cadastro"),
                      Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
}
