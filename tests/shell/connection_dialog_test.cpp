/*
 * Checks the connection dialog and the store behind it through a session fixture whose prompts()
 * records every message shown and replays queued yes/no answers. Each test finds the boxes by
 * object name, fills them, calls connectToDatabase(), then checks the prompts, the dialog's
 * result, the session fields and what the connection store holds. The PostgreSQL password file is
 * checked on its own, with PGPASSFILE pointed into a temporary folder. The supervisor tests act on
 * the modal dialog from a zero-delay timer, which runs once openForSupervisor has made the dialog
 * the active modal widget.
 */
#include "shell/windows/connection_dialog.h"
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QSysInfo>
#include <QTabBar>
#include <QTimer>

using namespace nuvo;
using nuvo::test::SessionTest;

// SessionTest is used unchanged; this fixture only gives these tests their own group name.
class ConnectionDialogTest : public SessionTest {};

TEST_F(ConnectionDialogTest, EmptyBoxesStoreTheDefaults) {
    auto s = makeSession();
    s->connection.setValue("senha_padrao", "Senha-Padrao-Da-Escola");
    ConnectionDialog dialog(*s);
    // In these tests index 1 of "kind" is PostgreSQL and index 0 the embedded SQLite file.
    test::byName<QComboBox>(&dialog, "kind")->setCurrentIndex(1); // PostgreSQL
    // A name under the reserved .invalid domain never resolves, so the attempt is sure to fail and
    // the save-on-failure path runs.
    test::byName<QLineEdit>(&dialog, "server")->setText("servidor-que-nao-existe.invalid");
    test::byName<QSpinBox>(&dialog, "port")->setValue(5999);
    test::byName<QLineEdit>(&dialog, "database")->clear();
    test::byName<QLineEdit>(&dialog, "user")->clear();
    test::byName<QLineEdit>(&dialog, "pass")->clear();
    dialog.connectToDatabase();

    // The connection fails, the dialog says so and stays; what was typed is stored.
    EXPECT_TRUE(prompts().lastText().startsWith("Erro no Acesso ao Banco de Dados!\r"));
    EXPECT_EQ(prompts().shown().last().title, "Config");
    // An empty database box is stored as "DAV2003".
    EXPECT_EQ(s->connection.value("database"), "DAV2003");
    EXPECT_EQ(s->connection.read().user, "sa");
    // read() reports "sa" while the raw "user" value is something else: the default user is
    // supplied when reading, not written into the settings.
    EXPECT_NE(s->connection.value("user"), "sa");
    EXPECT_EQ(s->connection.value("tipo_envio"), "ftp");
    EXPECT_EQ(s->connection.value("database2"), "base2");
    EXPECT_EQ(s->connection.value("sede"), "0");
    // The password never reaches the settings: it goes to the PostgreSQL password file.
    EXPECT_TRUE(s->connection.value("pass").isEmpty());
    const ConnectionSettings read = s->connection.read();
    EXPECT_EQ(read.password, "Senha-Padrao-Da-Escola");
    // The session takes the typed database and server even though the connection failed.
    EXPECT_EQ(s->database, "DAV2003");
    EXPECT_EQ(s->server, "servidor-que-nao-existe.invalid");
    QFile pgpass(ConnectionStore::passwordFilePath());
    // The password file must be readable by its owner and not by others.
    EXPECT_TRUE(pgpass.permissions() & QFileDevice::ReadOwner);
    EXPECT_FALSE(pgpass.permissions() & QFileDevice::ReadOther);
}

// An empty server box is refused with "Parâmetros Incorretos!"; then, with the server filled, an
// empty workstation box is refused as well.
TEST_F(ConnectionDialogTest, MissingServerOrComputerNameIsRefused) {
    auto s = makeSession();
    ConnectionDialog dialog(*s);
    test::byName<QLineEdit>(&dialog, "server")->clear();
    dialog.connectToDatabase();
    EXPECT_EQ(prompts().lastText(), "Parâmetros Incorretos!");
    test::byName<QLineEdit>(&dialog, "server")->setText("localhost");
    test::byName<QLineEdit>(&dialog, "workstation")->clear();
    dialog.connectToDatabase();
    // A second prompt shows the empty workstation was refused too, and neither refusal stored
    // anything.
    EXPECT_EQ(prompts().shown().size(), 2);
    EXPECT_TRUE(s->connection.isEmpty());
}

TEST_F(ConnectionDialogTest, WorkingSettingsCloseTheDialog) {
    auto s = makeSession();
    ConnectionDialog dialog(*s);
    // m_settings are the fixture's own working settings; for the embedded kind the server box gets
    // "localhost" only because an empty one is refused.
    const ConnectionSettings& c = m_settings;
    test::byName<QComboBox>(&dialog, "kind")
        ->setCurrentIndex(c.backend == Backend::PostgreSQL ? 1 : 0);
    test::byName<QLineEdit>(&dialog, "server")
        ->setText(c.backend == Backend::PostgreSQL ? c.server : "localhost");
    test::byName<QSpinBox>(&dialog, "port")->setValue(c.port);
    test::byName<QLineEdit>(&dialog, "database")->setText(c.database);
    test::byName<QLineEdit>(&dialog, "user")->setText(c.user);
    dialog.connectToDatabase();
    // Working settings close the dialog as accepted without a single prompt.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts().shown().isEmpty());
    EXPECT_EQ(s->connection.read().database, c.database);
}

TEST_F(ConnectionDialogTest, NewEmbeddedLibraryOnlyWhenTheOperatorAsksForIt) {
    // A fresh workstation: the prefilled file sits in a data folder that does not exist yet.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // The default file path follows XDG_DATA_HOME, so pointing it at a missing "dados" folder
    // gives a predictable path; the old value is restored at the end.
    qputenv("XDG_DATA_HOME", m_dir.filePath("dados").toLocal8Bit());
    auto s = makeSession();
    ConnectionDialog dialog(*s);
    const QString path = m_dir.filePath("dados/nuvo/biblioteca.db");
    EXPECT_EQ(test::byName<QLineEdit>(&dialog, "database")->text(), path);
    test::byName<QComboBox>(&dialog, "kind")->setCurrentIndex(0); // SQLite

    // Declining the "biblioteca nova" question leaves the dialog open and creates no file.
    prompts().queueAnswer(false);
    dialog.connectToDatabase();
    ASSERT_EQ(prompts().shown().size(), 1);
    EXPECT_EQ(prompts().shown()[0].title, "Config");
    EXPECT_TRUE(prompts().shown()[0].text.contains("biblioteca nova"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(QFile::exists(path));

    // Accepting creates the file, and the folders above it that did not exist, and closes the
    // dialog; the count of two shows the question was asked again.
    prompts().queueAnswer(true);
    dialog.connectToDatabase();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(prompts().shown().size(), 2);
    // isNull tells an unset variable from one set to empty, so the environment goes back exactly
    // as it was.
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
}

TEST_F(ConnectionDialogTest, EmptyEmbeddedNameCreatesNoFile) {
    auto s = makeSession();
    ConnectionDialog dialog(*s);
    test::byName<QComboBox>(&dialog, "kind")->setCurrentIndex(0); // SQLite
    test::byName<QLineEdit>(&dialog, "database")->clear();
    dialog.connectToDatabase();
    EXPECT_TRUE(prompts().lastText().startsWith("Erro no Acesso ao Banco de Dados!\r"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // An empty embedded name must not fall back to creating a file named after the server default
    // in the working folder.
    EXPECT_FALSE(QFile::exists("DAV2003"));
    EXPECT_TRUE(s->connection.value("database").isEmpty());
}

// "Nome do computador na Rede:" shows the name stored for this workstation each time the dialog
// opens, and the computer's own name only while none is stored.
TEST_F(ConnectionDialogTest, TheStoredWorkstationNameIsShownAgain) {
    // Clearing the stored settings first makes the host-name fallback visible.
    session().connection.settings().clear();
    // Each call builds a new dialog, as if it were opened again.
    const auto shownName = [&] {
        ConnectionDialog dialog(session());
        return test::byName<QLineEdit>(&dialog, "workstation")->text();
    };
    EXPECT_EQ(shownName(), QSysInfo::machineHostName());

    ConnectionSettings stored = m_settings;
    stored.workstation = "BALCAO-2";
    session().connection.write(stored);
    EXPECT_EQ(shownName(), "BALCAO-2");
    // Asked twice so the stored name is shown on every opening, not only the first.
    EXPECT_EQ(shownName(), "BALCAO-2");
}

TEST_F(ConnectionDialogTest, AdvancedTabShowsTheOtherBoxes) {
    auto s = makeSession();
    ConnectionDialog dialog(*s);
    // isVisible only tells anything once the dialog itself is shown.
    dialog.show();
    // The first tab keeps the dialog 100 high with the database box hidden; the advanced tab grows
    // it to 300 and back again.
    EXPECT_EQ(dialog.height(), 100);
    EXPECT_FALSE(test::byName<QLineEdit>(&dialog, "database")->isVisible());
    test::byName<QTabBar>(&dialog, "tabs")->setCurrentIndex(1);
    EXPECT_EQ(dialog.height(), 300);
    EXPECT_TRUE(test::byName<QLineEdit>(&dialog, "database")->isVisible());
    test::byName<QTabBar>(&dialog, "tabs")->setCurrentIndex(0);
    EXPECT_EQ(dialog.height(), 100);
}

TEST(ConnectionStoreTest, PasswordFileKeepsOtherEntriesAndEscapes) {
    QTemporaryDir dir;
    // With PGPASSFILE set, passwordFilePath() points into the temporary folder, so the user's real
    // file is untouched.
    qputenv("PGPASSFILE", dir.filePath("pgpass").toLocal8Bit());
    ConnectionSettings a;
    a.backend = Backend::PostgreSQL;
    a.server = "srv";
    a.port = 5432;
    a.database = "escola";
    a.user = "biblio";
    ConnectionSettings b = a;
    b.database = "outra";
    // A colon and a backslash must be escaped, since the password file uses them as field
    // separator and escape.
    ASSERT_TRUE(ConnectionStore::writePassword(a, "p:a\\ss"));
    ASSERT_TRUE(ConnectionStore::writePassword(b, "segunda"));
    // Writing a second time for the same server, port, database and user replaces that entry; the
    // two line ends show no duplicate was added.
    ASSERT_TRUE(ConnectionStore::writePassword(a, "nova:senha"));
    EXPECT_EQ(ConnectionStore::readPassword(a), "nova:senha");
    EXPECT_EQ(ConnectionStore::readPassword(b), "segunda");
    QFile file(ConnectionStore::passwordFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), 2);
}

// Each kind of database keeps its own "Base de Dados:": a file path for the embedded library, a
// database name on the server; switching back and forth shows what was typed for each.
TEST_F(ConnectionDialogTest, EachKindOfDatabaseKeepsItsOwnName) {
    session().connection.settings().clear();
    ConnectionDialog dialog(session());
    auto* kind = test::byName<QComboBox>(&dialog, "kind");
    auto* database = test::byName<QLineEdit>(&dialog, "database");
    EXPECT_EQ(database->text(), ConnectionDialog::defaultDatabaseFile());
    database->setText("/srv/biblioteca/escola.db");
    // Switching to the server kind shows "DAV2003" at first, and each kind gives back its own last
    // text when chosen again.
    kind->setCurrentIndex(1);
    EXPECT_EQ(database->text(), "DAV2003");
    database->setText("biblioteca_escola");
    kind->setCurrentIndex(0);
    EXPECT_EQ(database->text(), "/srv/biblioteca/escola.db");
    kind->setCurrentIndex(1);
    EXPECT_EQ(database->text(), "biblioteca_escola");

    // Stored settings of a server: the embedded choice shows the default file.
    ConnectionSettings server = m_settings;
    server.backend = Backend::PostgreSQL;
    server.database = "nuvo_escola";
    server.workstation = "ESTACAO01";
    session().connection.write(server);
    ConnectionDialog again(session());
    EXPECT_EQ(test::byName<QLineEdit>(&again, "database")->text(), "nuvo_escola");
    // For stored server settings the embedded choice starts from the default file, not from the
    // server's database name.
    test::byName<QComboBox>(&again, "kind")->setCurrentIndex(0);
    EXPECT_EQ(test::byName<QLineEdit>(&again, "database")->text(),
              ConnectionDialog::defaultDatabaseFile());
}

// The supervisor reaches the dialog from the menu: a failed try that is then cancelled leaves the
// stored settings as they were; working settings are stored for the next start while this run
// keeps its own connection. Nobody else gets the dialog.
TEST_F(ConnectionDialogTest, TheSupervisorPointsTheWorkstationElsewhereForTheNextStart) {
    auto s = makeSession();
    s->connection.write(m_settings);
    // The run takes the stored settings, and before keeps a copy to compare against after each
    // try.
    s->takeConnectionSettings(s->connection.read());
    const ConnectionSettings before = s->connection.read();

    // Without super_user the dialog is refused with a prompt.
    ConnectionDialog::openForSupervisor(*s, nullptr);
    EXPECT_EQ(prompts().lastText(), "Somente o Supervisor tem esse acesso");

    s->super_user = true;
    // Queues step to run inside the modal dialog opened by the next openForSupervisor call, and
    // rejects the dialog if it is still open so that call can return.
    const auto whileOpen = [](const std::function<void(ConnectionDialog&)>& step) {
        QTimer::singleShot(0, [step] {
            auto* dialog = qobject_cast<ConnectionDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            step(*dialog);
            // A dialog that connected has closed itself.
            if (dialog->isVisible())
                dialog->reject();
        });
    };
    whileOpen([](ConnectionDialog& dialog) {
        test::byName<QComboBox>(&dialog, "kind")->setCurrentIndex(1);
        test::byName<QLineEdit>(&dialog, "server")->setText("servidor-que-nao-existe.invalid");
        dialog.connectToDatabase();
    });
    // A failed try followed by a cancel leaves the stored server and kind as they were.
    ConnectionDialog::openForSupervisor(*s, nullptr);
    EXPECT_TRUE(prompts().lastText().startsWith("Erro no Acesso ao Banco de Dados!\r"));
    EXPECT_EQ(s->connection.read().server, before.server);
    EXPECT_EQ(s->connection.read().backend, before.backend);

    whileOpen([c = m_settings](ConnectionDialog& dialog) {
        test::byName<QComboBox>(&dialog, "kind")
            ->setCurrentIndex(c.backend == Backend::PostgreSQL ? 1 : 0);
        test::byName<QLineEdit>(&dialog, "server")
            ->setText(c.backend == Backend::PostgreSQL ? c.server : "localhost");
        test::byName<QSpinBox>(&dialog, "port")->setValue(c.port);
        test::byName<QLineEdit>(&dialog, "database")->setText(c.database);
        test::byName<QLineEdit>(&dialog, "user")->setText(c.user);
        test::byName<QLineEdit>(&dialog, "workstation")->setText("BALCAO-2");
        dialog.connectToDatabase();
    });
    // Working settings are stored with the new workstation name, while the session's own
    // workstation keeps the value this run started with.
    ConnectionDialog::openForSupervisor(*s, nullptr);
    EXPECT_EQ(prompts().lastText(), "A nova conexão foi gravada e será usada quando o programa "
                                    "for iniciado novamente.");
    EXPECT_EQ(s->connection.read().workstation, "BALCAO-2");
    EXPECT_EQ(s->workstation, before.workstation) << "this run keeps its settings";
}
