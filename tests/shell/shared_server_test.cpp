/*
 * Runs the project's server-setup script against a PostgreSQL test server and checks that two
 * desks signing in as the role it made can share one database. SetUp either takes a database, role
 * and password that the suite's start-up already prepared, named by environment variables, or
 * makes a database and role with a random suffix and runs the script's SQL part twice through
 * psql. TearDown drops only what SetUp made. The test then opens two desks on those settings,
 * checks that the role owns the database, lets each desk update the schema, and has each write one
 * log row that both must then see.
 */
#include "data/dialect.h"
#include "data/schema.h"
#include "data/schema_tables.h"
#include "support/test_database.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

namespace nuvo::test {
namespace {

// scripts/server-setup's SQL, run as written, gives a database two desks share: the role signs
// in with its password, owns the database, and the first desk's start builds the library there.
// The test suite's server start-up runs the whole script on its own cluster (pg_hba line
// included) and names what it made; otherwise the SQL part runs here on the test server.
class SharedServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Any other backend skips the whole test.
        if (backendUnderTest() != Backend::PostgreSQL)
            GTEST_SKIP() << "the script prepares a PostgreSQL server";
        const QString database = qEnvironmentVariable("NUVO_TEST_SHARED_DB");
        // A prepared database comes from the full script with its pg_hba line, so only here does
        // the test also expect a wrong password to be refused.
        if (!database.isEmpty()) {
            m_settings = testServerDatabase(database);
            m_settings.user = qEnvironmentVariable("NUVO_TEST_SHARED_ROLE");
            m_settings.password = qEnvironmentVariable("NUVO_TEST_SHARED_PASSWORD");
            m_passwordChecked = true;
            return;
        }
        if (QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty())
            GTEST_SKIP() << "psql is not installed";
        // Eight hex digits of a fresh UUID keep the database and role of separate runs apart, e.g.
        // nuvo_s_ and nuvo_r_ followed by the same eight characters.
        const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(8);
        m_settings = testServerDatabase(QStringLiteral("nuvo_s_") + suffix);
        m_settings.user = QStringLiteral("nuvo_r_") + suffix;
        // The password holds a space and both kinds of quote, so it must reach the script whole
        // through the environment.
        m_settings.password = QStringLiteral("Senha 'com' \"aspas\"");
        // Tells TearDown that the database and role are this run's own; names taken from the
        // environment are never dropped.
        m_createdHere = true;
        // Twice: a second run finds everything in place and changes nothing but the password.
        for (int run = 0; run < 2; ++run)
            ASSERT_EQ(runScript(), 0) << "run " << run;
    }

    void TearDown() override {
        if (!m_createdHere)
            return;
        // The drops run from a separate connection to the postgres database, because a database
        // cannot be dropped from a session connected to it. "with (force)" also ends any desk
        // sessions still open. If this connection fails, nothing is dropped.
        Database admin(QStringLiteral("shared_admin"));
        if (admin.open(testServerDatabase(QStringLiteral("postgres")))) {
            admin.tryExecute(
                QStringLiteral("drop database if exists %1 with (force)").arg(m_settings.database));
            admin.tryExecute(QStringLiteral("drop role if exists %1").arg(m_settings.user));
        }
    }

    // Runs server-setup with --sql-only as the test server's admin login. The role's password goes
    // in NUVO_SERVER_PASSWORD, not on the command line. The result is the script's exit code, or
    // -1 when the process did not end normally.
    int runScript() {
        const ConnectionSettings admin = testServerDatabase(QStringLiteral("postgres"));
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NUVO_SERVER_PASSWORD"), m_settings.password);
        script.setProcessEnvironment(environment);
        // The script's output goes straight into the test log.
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(QStringLiteral(NUVO_SOURCE_DIR "/scripts/server-setup"),
                     {QStringLiteral("--sql-only"), QStringLiteral("--host"), admin.server,
                      QStringLiteral("--port"), QString::number(admin.port),
                      QStringLiteral("--admin-user"), admin.user, m_settings.database,
                      m_settings.user});
        script.waitForFinished(60000);
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }

    // Each desk gets its own connection named after the desk, and the same name as its
    // workstation. A failed open is only recorded; the ASSERT in the test stops before a closed
    // desk is used.
    std::unique_ptr<Database> openDesk(const QString& name, ConnectionSettings settings) {
        settings.workstation = name;
        auto desk = std::make_unique<Database>(name);
        QString error;
        EXPECT_TRUE(desk->open(settings, &error)) << error.toStdString();
        return desk;
    }

    ConnectionSettings m_settings;
    bool m_passwordChecked = false;
    bool m_createdHere = false;
};

TEST_F(SharedServerTest, TwoDesksSignInAsTheRoleBuildTheLibraryOnceAndBothWrite) {
    // Set only for a database prepared outside this fixture.
    if (m_passwordChecked) {
        ConnectionSettings wrong = m_settings;
        wrong.password = QStringLiteral("errada");
        Database refused(QStringLiteral("refused"));
        EXPECT_FALSE(refused.open(wrong)) << "the desks' line must ask for the password";
    }
    auto first = openDesk(QStringLiteral("BALCAO1"), m_settings);
    auto second = openDesk(QStringLiteral("BALCAO2"), m_settings);
    ASSERT_TRUE(first->isOpen() && second->isOpen());
    // datdba of the current database must map to the role, which shows the script handed ownership
    // to it.
    EXPECT_EQ(first
                  ->scalar(QStringLiteral("select pg_get_userbyid(datdba) from pg_database "
                                          "where datname = current_database()"))
                  .toString(),
              m_settings.user);

    // The first desk's start builds the library; the second's finds it built.
    updateSchema(*first);
    // The second desk runs the same schema update on a library that is already built; the check
    // below then reads the substring indexes through the second desk.
    updateSchema(*second);
    for (const SubstringColumn& column : schemaSubstringColumns())
        EXPECT_TRUE(second->dialect().hasSubstringIndex(*second, column))
            << column.table.toStdString();

    // Each desk logs one row naming itself; a count of 2 from both desks shows that either one can
    // write and that each sees the other's row.
    for (Database* desk : {first.get(), second.get()})
        desk->execute(QStringLiteral("insert into BIB_Log (evento, data, usuario, descricao) "
                                     "values (1, getdate(), 'TESTE', :desk)"),
                      {{QStringLiteral("desk"), desk->connectionName()}});
    for (Database* desk : {first.get(), second.get()})
        EXPECT_EQ(desk->scalar(QStringLiteral("select count(*) from BIB_Log")).toInt(), 2);
}

} // namespace
} // namespace nuvo::test
