/*
 * Drives the program's start through Startup against the test database: getting connection
 * settings or asking for them, connecting with one retry, preparing the library, purging expired
 * reservations, loading the library profile, checking the version stamp and the date format, and
 * warning about duplicate workstation names. StartupTest wraps Startup::run with a dialog callback
 * that counts its calls and then runs whatever the test scripts for it. Message boxes and answers
 * are read back through prompts(). Tests that check a single step call it directly on the
 * fixture's open session; full starts use a session from makeSession, whose BASE starts closed.
 */
#include "data/dialect.h"
#include "shell/startup.h"
#include "support/session_fixture.h"

#include <QFile>

using namespace nuvo;
using nuvo::test::SessionTest;

class StartupTest : public SessionTest {
protected:
    // A second start on the same database, as another run of the program would do it.
    Startup::Result start(Session& s, std::function<void()> dialog = {}) {
        // The callback captures dialog by reference; this is sound only because startup lives and
        // runs inside this call.
        Startup startup(s, [&] {
            ++m_dialogs;
            if (dialog)
                dialog();
        });
        return startup.run();
    }
    // Counts every dialog across calls to start; tests that start several times reset it
    // themselves.
    int m_dialogs = 0;
};

// With no stored settings the dialog comes before any connection attempt. The scripted dialog
// stores the settings and hands them to the session, so the first attempt connects and no message
// is shown.
TEST_F(StartupTest, MissingSettingsOpenTheDialogFirst) {
    auto s = makeSession();
    EXPECT_EQ(start(*s,
                    [&] {
                        storeConnectionSettings(*s);
                        s->takeConnectionSettings(s->connection.read());
                    }),
              Startup::Result::Ready);
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_TRUE(s->BASE.isOpen());
    EXPECT_TRUE(prompts().shown().isEmpty());
}

// Port 1 on a server, or a file in a folder that does not exist on SQLite, makes both attempts
// fail. Expected flow: attempt 1 fails and shows "1 - …", the dialog opens once, attempt 2 fails
// and shows "2 - …", and the start ends with Quit.
TEST_F(StartupTest, UnreachableDatabaseGetsOneRetryThenEnds) {
    auto s = makeSession();
    ConnectionSettings bad = m_settings;
    bad.workstation = "ESTACAO01";
    bad.server = "localhost";
    if (bad.backend == Backend::PostgreSQL)
        bad.port = 1;
    else
        bad.database = m_dir.filePath("pasta-inexistente/biblioteca.db");
    s->connection.write(bad);
    // Kept so the end of the test can show that a failed start neither writes nor removes stored
    // settings.
    const QStringList keysBefore = s->connection.settings().allKeys();

    EXPECT_EQ(start(*s), Startup::Result::Quit);
    EXPECT_EQ(m_dialogs, 1);
    ASSERT_EQ(prompts().shown().size(), 2);
    EXPECT_TRUE(prompts().shown()[0].text.startsWith("1 - Erro no Acesso ao Banco de Dados!\r"));
    EXPECT_TRUE(prompts().shown()[1].text.startsWith("2 - Erro no Acesso ao Banco de Dados!\r"));
    EXPECT_EQ(prompts().shown()[1].title, "Nuvo");
    EXPECT_EQ(prompts().shown()[1].icon, MessageIcon::Error);
    EXPECT_FALSE(s->BASE.isOpen());
    EXPECT_EQ(s->connection.settings().allKeys(), keysBefore);
}

// Both cases must end as a connection failure on the second attempt rather than opening or
// creating an empty library.
TEST_F(StartupTest, NoDatabaseNameOrAMissingFileIsAConnectionFailure) {
    const struct {
        const char* what;
        bool stored;     // settings stored before the start
        QString missing; // the embedded file the settings name
    } cases[] = {
        // The dialog closed without "Conectar" on a workstation with no settings.
        {"no settings", false, {}},
        // The library file was moved or renamed: its old name must not become an empty library.
        {"moved file", true, "renomeada.db"},
    };
    for (const auto& c : cases) {
        prompts().clearShown();
        m_dialogs = 0;
        auto s = makeSession();
        // Cleared so the "no settings" case starts with nothing stored.
        s->connection.settings().clear();
        if (c.stored) {
            ConnectionSettings moved = m_settings;
            moved.workstation = "ESTACAO01";
            moved.server = "localhost";
            if (moved.backend == Backend::SQLite)
                moved.database = m_dir.filePath(c.missing);
            else
                moved.database = "nuvo_renomeada";
            s->connection.write(moved);
        }
        EXPECT_EQ(start(*s), Startup::Result::Quit) << c.what;
        // With nothing stored the dialog opens before the first attempt and again after it fails
        // (2); with stored settings it opens only after the first failure (1).
        EXPECT_EQ(m_dialogs, c.stored ? 1 : 2) << c.what;
        ASSERT_EQ(prompts().shown().size(), 2) << c.what;
        EXPECT_TRUE(prompts().shown()[1].text.startsWith("2 - Erro no Acesso ao Banco de Dados!\r"))
            << c.what;
        EXPECT_FALSE(s->BASE.isOpen()) << c.what;
        // The embedded file the settings name must not have been created by the attempts.
        if (!c.missing.isEmpty()) {
            EXPECT_FALSE(QFile::exists(m_dir.filePath(c.missing))) << c.what;
        }
    }
}

TEST_F(StartupTest, DialogFixingTheSettingsLetsTheSecondAttemptConnect) {
    auto s = makeSession();
    ConnectionSettings bad = m_settings;
    bad.workstation = "ESTACAO01";
    bad.server = "localhost";
    bad.port = 1;
    bad.database = bad.backend == Backend::SQLite ? m_dir.filePath("x/y.db") : "nao_existe";
    s->connection.write(bad);
    ConnectionSettings fixed = m_settings;
    fixed.workstation = "ESTACAO01";
    // The dialog hands the corrected settings straight to the session without writing them; the
    // second attempt connects, so only the first failure's message is shown.
    EXPECT_EQ(start(*s, [&] { s->takeConnectionSettings(fixed); }), Startup::Result::Ready);
    EXPECT_EQ(prompts().shownTexts().size(), 1);
}

// With today pinned to 12 June, limits on 10 June and on 11 June at midnight have passed and are
// deleted. A limit of today is kept, and so is a row with no limit. The second case stores a
// date-time to show that a time part does not keep a row.
TEST_F(StartupTest, ExpiredReservationsArePurged) {
    const QDate today(2024, 6, 12);
    const struct {
        int code;
        QVariant limit;
        bool kept;
    } cases[] = {{1, QDate(2024, 6, 10), false},
                 {2, QDateTime(QDate(2024, 6, 11), QTime(0, 0)), false},
                 {3, QDate(2024, 6, 12), true},
                 {4, QVariant(), true}};
    for (const auto& c : cases)
        m_db->execute("insert into bib_reserva (CodigoReserva, DataReserva, DataLimiteReserva, "
                      "CodigoTipoUsuario, CodigoUsuario, CodigoTombo) values (:r, :d, :l, 1, 1, 1)",
                      {{"r", c.code}, {"d", QDate(2024, 6, 1)}, {"l", c.limit}});
    // Pinned so that "today" does not depend on when the test runs.
    session().clock.pin(today);
    Startup(session(), {}).purgeExpiredReservations();
    for (const auto& c : cases)
        EXPECT_EQ(m_db->scalar("select count(*) from bib_reserva where CodigoReserva = :r",
                               {{"r", c.code}})
                      .toInt(),
                  c.kept ? 1 : 0)
            << c.code;
}

// Mamata = 1 sets soft_limits, ReciboReduzido = 1 sets short_receipt, and a null ReciboRodape
// becomes an empty footer. The school year is the year of the pinned clock, 2031.
TEST_F(StartupTest, LibraryProfileFillsTheSession) {
    m_db->execute("update bib set EmpresaNome = 'COLÉGIO ESTADUAL', biblioteca = 'SALA DE LEITURA',"
                  " Mamata = 1, ReciboReduzido = 1, ReciboRodape = null where cod_bib = 1");
    session().clock.pin(QDate(2031, 3, 3));
    Startup(session(), {}).loadLibraryProfile();
    EXPECT_EQ(session().institution_name, "COLÉGIO ESTADUAL");
    EXPECT_EQ(session().library_name, "SALA DE LEITURA");
    EXPECT_EQ(session().school_year, "2031");
    EXPECT_TRUE(session().soft_limits);
    EXPECT_TRUE(session().short_receipt);
    EXPECT_FALSE(session().patron_editing);
    EXPECT_EQ(session().receipt_footer, "");
    EXPECT_EQ(session().library_profile.value("EmpresaNome").toString(), "COLÉGIO ESTADUAL");
    EXPECT_EQ(session().library_profile.value("biblioteca").toString(), "SALA DE LEITURA");

    // With no row in bib, the names fall back to "xxx" and the year is the fixed "2007" instead of
    // the clock's year.
    m_db->execute("delete from bib");
    Startup(session(), {}).loadLibraryProfile();
    EXPECT_EQ(session().institution_name, "xxx");
    EXPECT_EQ(session().library_name, "xxx");
    EXPECT_EQ(session().school_year, "2007");
    EXPECT_FALSE(session().soft_limits);
    // Reports head their pages with the same stand-in names.
    EXPECT_EQ(session().library_profile.value("EmpresaNome").toString(), "xxx");
    EXPECT_EQ(session().library_profile.value("biblioteca").toString(), "xxx");
}

// Each call reads the stamp in bib again, so the steps below run in order against one Startup.
TEST_F(StartupTest, VersionCheck) {
    Startup startup(session(), {});
    // The first workstation stamps the database with its own version.
    EXPECT_TRUE(startup.checkVersion());
    const QString own = m_db->scalar("select versao from bib").toString();
    EXPECT_FALSE(own.isEmpty());

    // An older stamp is left alone.
    m_db->execute("update bib set versao = '0.9.0.0'");
    EXPECT_TRUE(startup.checkVersion());
    EXPECT_EQ(m_db->scalar("select versao from bib").toString(), "0.9.0.0");
    EXPECT_TRUE(prompts().shown().isEmpty());

    // A newer one asks; "Não" ends the program without opening anything.
    m_db->execute("update bib set versao = '99.1.2.3'");
    // Queued answers are used by the next question shown, here "Não".
    prompts().queueAnswer(false);
    EXPECT_FALSE(startup.checkVersion());
    ASSERT_EQ(prompts().shown().size(), 1);
    EXPECT_EQ(prompts().shown()[0].title, "Nuvo Atualiza");
    EXPECT_TRUE(prompts().openedUrls().isEmpty());

    // "Sim" opens the installer on the configured host.
    session().connection.setValue(Startup::installerHostKey, "atualiza.nuvo.example");
    prompts().queueAnswer(true);
    // Both answers end the start: checkVersion returns false either way.
    EXPECT_FALSE(startup.checkVersion());
    ASSERT_EQ(prompts().openedUrls().size(), 1);
    EXPECT_EQ(prompts().openedUrls()[0].toString(),
              "https://atualiza.nuvo.example/biblioteca/bib_99123.exe");
}

TEST_F(StartupTest, ShortDateFormatIsRefused) {
    // The US English short date pattern M/d/yy is refused; the Brazilian Portuguese one is
    // accepted.
    session().locale = QLocale(QLocale::English, QLocale::UnitedStates); // M/d/yy
    session().clock.pin(QDate(2024, 3, 5));
    EXPECT_FALSE(Startup(session(), {}).dateFormatIsUsable());
    session().locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    EXPECT_TRUE(Startup(session(), {}).dateFormatIsUsable());
}

// A second full start on a library that is already built must add no rows and leave the version
// stamp alone. Stored settings mean neither start shows the dialog.
TEST_F(StartupTest, SecondStartChangesNothing) {
    auto first = makeSession();
    storeConnectionSettings(*first);
    ASSERT_EQ(start(*first), Startup::Result::Ready);
    // Row count of a table that preparing the library fills.
    const int tables = m_db->scalar("select count(*) from bib_situacaoexemplar").toInt();
    const QString stamp = m_db->scalar("select versao from bib").toString();
    first.reset();
    auto second = makeSession();
    storeConnectionSettings(*second);
    ASSERT_EQ(start(*second), Startup::Result::Ready);
    EXPECT_EQ(m_db->scalar("select count(*) from bib_situacaoexemplar").toInt(), tables);
    EXPECT_EQ(m_db->scalar("select versao from bib").toString(), stamp);
    EXPECT_EQ(m_dialogs, 0);
}

// The dialog connects with good settings and then makes every later command throw. The start must
// still end Ready: the purge, the profile and the version check each catch their own error and
// show it.
TEST_F(StartupTest, PurgeProfileAndVersionErrorsAreShownAndTheStartGoesOn) {
    auto s = makeSession();
    ConnectionSettings bad = m_settings;
    bad.workstation = "ESTACAO01";
    bad.server = "localhost";
    bad.port = 1;
    bad.database = bad.backend == Backend::SQLite ? m_dir.filePath("x/y.db") : "nao_existe";
    s->connection.write(bad);
    // The dialog connects; from then on every command fails, as on a server that refuses them.
    const QString failure = "comando recusado pelo servidor";
    const auto dialog = [&] {
        QString error;
        ASSERT_TRUE(s->BASE.open(m_settings, &error)) << error.toStdString();
        s->BASE.setBeforeCommand(
            [&] { throw DatabaseError(QSqlError(failure, failure), QString()); });
    };
    EXPECT_EQ(start(*s, dialog), Startup::Result::Ready);
    // The purge, the profile and the version check each showed their error.
    EXPECT_EQ(prompts().shownTexts().count(failure), 3);
    EXPECT_TRUE(s->BASE.isOpen());
}

// A login that may not create tables in a new server database (PostgreSQL 15 gives none on
// schema public to a login that does not own the database): the start says why, in Portuguese,
// naming what the login lacks, and the settings typed for it are not kept, so the next start asks
// again. The statement it suggests names the login and the database exactly, capitals included,
// and run as written it lets the login build the library.
TEST_F(StartupTest, ALoginThatMayNotBuildTheLibraryIsToldWhyAndItsSettingsAreNotKept) {
    if (m_settings.backend != Backend::PostgreSQL)
        GTEST_SKIP() << "only a server gives logins rights of their own";
    // Up to six digits from the clock keep the names of separate runs apart. The second case uses
    // capitals to check that the message and the statement quote names exactly.
    const QString suffix = QString::number(QDateTime::currentMSecsSinceEpoch() % 1000000);
    const struct {
        QString role;
        QString database;
    } cases[] = {{"nuvo_sem_criar_" + suffix, "nuvo_sem_criar_" + suffix},
                 {"BIBLIOTECARIO_" + suffix, "Biblioteca_" + suffix}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role.toStdString());
        // Created through the fixture's own connection, which has the right to create roles and
        // databases.
        m_db->execute(QString("create role \"%1\" login password 'SENHA1'").arg(c.role));
        m_db->execute(QString("create database \"%1\"").arg(c.database));
        {
            // Whatever the server's version grants by default, this login may not create tables.
            ConnectionSettings owner = m_settings;
            owner.database = c.database;
            Database asOwner(QStringLiteral("owner_of_new_database"));
            ASSERT_TRUE(asOwner.open(owner));
            // Run by the database's owner in the new database, so no version default leaves the
            // login able to create tables in schema public.
            asOwner.execute("revoke create on schema public from public");
        }
        // Writes the settings the way the dialog would and hands them to the session, as a user
        // typing them in.
        const auto typeSettings = [&](Session& s) {
            ConnectionSettings typed = m_settings;
            typed.database = c.database;
            typed.user = c.role;
            typed.password = "SENHA1";
            typed.workstation = "ESTACAO01";
            s.connection.write(typed);
            s.takeConnectionSettings(s.connection.read());
        };

        auto s = makeSession();
        // Cleared so the start opens the dialog before its first attempt.
        s->connection.settings().clear();
        EXPECT_EQ(start(*s, [&] { typeSettings(*s); }), Startup::Result::Quit);
        ASSERT_FALSE(prompts().shown().isEmpty());
        const QString shown = prompts().shown().last().text;
        EXPECT_TRUE(shown.startsWith(
            QString("Não foi possível preparar a base de dados \"%1\" para a biblioteca:\r")
                .arg(c.database)))
            << shown.toStdString();
        const QString hint =
            QString("ALTER DATABASE \"%1\" OWNER TO \"%2\";").arg(c.database, c.role);
        EXPECT_TRUE(shown.contains(QString("O usuário \"%1\" não tem permissão para criar as "
                                           "tabelas nesta base. No servidor, torne-o dono dela "
                                           "(%2)")
                                       .arg(c.role, hint)))
            << shown.toStdString();
        // The server's raw English error must not reach the user.
        EXPECT_FALSE(shown.contains("does not exist")) << shown.toStdString();
        // The typed settings were dropped, so the next start asks for them again.
        EXPECT_TRUE(s->connection.isEmpty());
        EXPECT_FALSE(s->BASE.isOpen());
        s.reset();

        // Runs the suggested statement exactly as shown; the next start must then build the
        // library as that login.
        m_db->execute(hint);
        auto owner = makeSession();
        owner->connection.settings().clear();
        EXPECT_EQ(start(*owner, [&] { typeSettings(*owner); }), Startup::Result::Ready)
            << prompts().shownTexts().join(" / ").toStdString();
        owner.reset();

        // Each case removes its database and role so that the next case and later runs start
        // clean.
        m_db->execute(QString("drop database \"%1\" with (force)").arg(c.database));
        m_db->execute(QString("drop role \"%1\"").arg(c.role));
    }
}

// Two workstations started under the same name on one server: the second is told to give itself
// a name of its own; one with its own name is told nothing.
TEST_F(StartupTest, ASecondWorkstationOfTheSameNameIsWarned) {
    if (m_settings.backend != Backend::PostgreSQL)
        GTEST_SKIP() << "only a shared server has other workstations";
    auto first = makeSession();
    storeConnectionSettings(*first);
    // The first session stays alive, so its connection is still on the server when the twin
    // starts.
    ASSERT_EQ(start(*first), Startup::Result::Ready);
    // Cleared so the size check below counts only the twin's messages.
    prompts().clearShown();

    auto twin = makeSession();
    ASSERT_EQ(start(*twin), Startup::Result::Ready);
    ASSERT_EQ(prompts().shown().size(), 1);
    EXPECT_EQ(prompts().shown().at(0).text,
              "Outra estação com o nome \"ESTACAO01\" já está conectada a esta biblioteca.\rDê a "
              "cada estação um nome próprio em \"Nome do computador na Rede:\" (programa "
              "iniciado com --conexao).");
    EXPECT_EQ(prompts().shown().at(0).icon, MessageIcon::Warning);
    twin.reset();

    prompts().clearShown();
    auto other = makeSession();
    ConnectionSettings own = m_settings;
    own.workstation = "ESTACAO02";
    other->connection.write(own);
    // A different workstation name on the same server gets no warning.
    ASSERT_EQ(start(*other), Startup::Result::Ready);
    EXPECT_TRUE(prompts().shown().isEmpty()) << prompts().lastText().toStdString();
}

// "nuvo --conexao" shows the connection dialog even when settings are stored.
TEST_F(StartupTest, TheConnectionDialogCanBeAskedForAtStart) {
    auto s = makeSession();
    storeConnectionSettings(*s);
    Startup startup(*s, [&] { ++m_dialogs; });
    // Called before run, so the dialog opens once even though settings are stored and would
    // connect.
    startup.askForConnectionFirst();
    EXPECT_EQ(startup.run(), Startup::Result::Ready);
    EXPECT_EQ(m_dialogs, 1);
}
