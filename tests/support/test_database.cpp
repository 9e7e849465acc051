/*
 * Provides the databases that database tests run on. Each process keeps one ProcessDatabase,
 * created lazily by processDatabase(). On SQLite it builds a schema template file once and hands
 * out a new copy on each call. On PostgreSQL it creates one uniquely named database once, and on
 * later calls it truncates every schema table and reinserts the reference rows.
 * releaseProcessDatabase destroys the instance, which drops the PostgreSQL database.
 * EmptyServerDatabase and FailingWrites are scope-bound helpers that create and later drop a bare
 * database or an erroring trigger.
 */
#include "support/test_database.h"

#include "data/dialect.h"
#include "data/schema.h"
#include "data/schema_tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

namespace nuvo::test {

namespace {

// An unset variable and one set to an empty value both give the fallback; for example,
// NUVO_TEST_PG_PORT unset yields "5432".
QString env(const char* name, const char* fallback = "") {
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : QString::fromLocal8Bit(value);
}

ConnectionSettings postgresServer(const QString& database) {
    ConnectionSettings s;
    s.backend = Backend::PostgreSQL;
    s.server = env("NUVO_TEST_PG_HOST", "127.0.0.1");
    s.port = env("NUVO_TEST_PG_PORT", "5432").toInt();
    s.user = env("NUVO_TEST_PG_USER", "postgres");
    s.database = database;
    s.workstation = QStringLiteral("TESTE");
    return s;
}

// One database per test process, created on first use and dropped when the process ends.
class ProcessDatabase {
public:
    ~ProcessDatabase() {
        // There is nothing to drop when no fresh database was ever requested, or on SQLite, where
        // the temporary folder removes its own files.
        if (m_name.isEmpty() || backendUnderTest() != Backend::PostgreSQL)
            return;
        Database admin(QStringLiteral("nuvo_test_admin_drop"));
        // "with (force)" lets the drop go ahead while other connections are still open on the
        // database.
        if (admin.open(postgresServer(QStringLiteral("postgres"))))
            admin.tryExecute(QStringLiteral("drop database if exists %1 with (force)").arg(m_name));
    }

    ConnectionSettings fresh() {
        return backendUnderTest() == Backend::PostgreSQL ? freshPostgres() : freshSqlite();
    }

private:
    ConnectionSettings freshSqlite() {
        // This runs on the first call only. It creates the template file and brings it to the
        // current schema, then sets the journal mode to delete so the whole database sits in the
        // one file that QFile::copy duplicates.
        if (m_template.isEmpty()) {
            m_template = m_dir.filePath(QStringLiteral("template.db"));
            ConnectionSettings s;
            s.database = m_template;
            s.createIfMissing = true;
            Database db(QStringLiteral("nuvo_test_template"));
            if (!db.open(s))
                throw std::runtime_error("cannot create the SQLite template");
            updateSchema(db);
            db.exec(QStringLiteral("pragma journal_mode = delete"));
        }
        ConnectionSettings s;
        // Files are numbered t1.db, t2.db and so on, so each call gets a name that is not yet
        // used; QFile::copy does not overwrite an existing file.
        s.database = m_dir.filePath(QStringLiteral("t%1.db").arg(++m_count));
        QFile::copy(m_template, s.database);
        return s;
    }

    ConnectionSettings freshPostgres() {
        if (m_name.isEmpty()) {
            // The process id plus eight characters of a random UUID keep apart several test
            // processes that use one server.
            m_name = QStringLiteral("nuvo_t_%1_%2")
                         .arg(QCoreApplication::applicationPid())
                         .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
            Database admin(QStringLiteral("nuvo_test_admin"));
            QString error;
            if (!admin.open(postgresServer(QStringLiteral("postgres")), &error))
                throw std::runtime_error(("cannot reach the test server: " + error).toStdString());
            // Using template0 with an explicit encoding and C.UTF-8 collation gives every run the
            // same text ordering, whatever the server's defaults are.
            admin.execute(QStringLiteral("create database %1 template template0 encoding 'UTF8' "
                                         "lc_collate 'C.UTF-8' lc_ctype 'C.UTF-8'")
                              .arg(m_name));
            Database db(QStringLiteral("nuvo_test_template"));
            if (!db.open(postgresServer(m_name), &error))
                throw std::runtime_error(error.toStdString());
            updateSchema(db);
            // A database created just now needs no reset, so the first call returns here without
            // truncating.
            return postgresServer(m_name);
        }
        Database db(QStringLiteral("nuvo_test_reset"));
        db.open(postgresServer(m_name));
        QStringList tables;
        for (const TableDefinition& table : schemaTables())
            tables << table.name;
        const QString truncate =
            QStringLiteral("truncate %1 restart identity cascade").arg(tables.join(", "));
        // A test that dropped a table to provoke an error leaves it missing for the next one.
        if (!db.tryExecute(truncate)) {
            // The schema is brought back first so that the second truncate finds every table.
            updateSchema(db);
            db.exec(truncate);
        }
        // The truncate removed the reference rows too, so they are put back on every reset.
        insertReferenceRows(db);
        return postgresServer(m_name);
    }

    QTemporaryDir m_dir;
    QString m_template;
    QString m_name;
    int m_count = 0;
};

// Keeping the instance in a resettable static slot lets releaseProcessDatabase destroy it
// explicitly before main returns, instead of leaving it to static destruction.
std::unique_ptr<ProcessDatabase>& processDatabaseSlot() {
    static std::unique_ptr<ProcessDatabase> instance;
    return instance;
}

ProcessDatabase& processDatabase() {
    auto& slot = processDatabaseSlot();
    if (!slot)
        slot = std::make_unique<ProcessDatabase>();
    return *slot;
}

} // namespace

void releaseProcessDatabase() {
    processDatabaseSlot().reset();
}

Backend backendUnderTest() {
    return backendFromName(env("NUVO_TEST_DB", "sqlite"));
}

ConnectionSettings freshDatabase() {
    return processDatabase().fresh();
}

ConnectionSettings testServerDatabase(const QString& database) {
    return postgresServer(database);
}

EmptyServerDatabase::EmptyServerDatabase() {
    // The nuvo_e_ prefix keeps these names apart from the process database's nuvo_t_ names.
    const QString name = QStringLiteral("nuvo_e_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    Database admin(QStringLiteral("nuvo_test_admin_empty"));
    QString error;
    if (!admin.open(postgresServer(QStringLiteral("postgres")), &error))
        throw std::runtime_error(("cannot reach the test server: " + error).toStdString());
    admin.execute(QStringLiteral("create database %1 template template0 encoding 'UTF8' "
                                 "lc_collate 'C.UTF-8' lc_ctype 'C.UTF-8'")
                      .arg(name));
    // No schema is applied, so the database stays without tables.
    m_settings = postgresServer(name);
}

EmptyServerDatabase::~EmptyServerDatabase() {
    Database admin(QStringLiteral("nuvo_test_admin_empty"));
    if (admin.open(postgresServer(QStringLiteral("postgres"))))
        admin.tryExecute(
            QStringLiteral("drop database if exists %1 with (force)").arg(m_settings.database));
}

bool testServerConfigured() {
    // SQLite needs no server, so it always counts as configured. PostgreSQL needs a non-empty
    // NUVO_TEST_PG_PORT, because host and user have fallbacks.
    return backendUnderTest() != Backend::PostgreSQL ||
           !qEnvironmentVariableIsEmpty("NUVO_TEST_PG_PORT");
}

void DatabaseTest::SetUp() {
    m_settings = freshDatabase();
    m_db = std::make_unique<Database>(QStringLiteral("BASE_TEST"));
    QString error;
    ASSERT_TRUE(m_db->open(m_settings, &error)) << error.toStdString();
}

void DatabaseTest::TearDown() {
    m_db.reset();
}

QSqlRecord DatabaseTest::libraryProfileRow() const {
    // q.next() is not checked, so a missing library 1 yields a record without that row's values.
    QSqlQuery q = m_db->exec(QStringLiteral("select * from bib where cod_bib = 1"));
    q.next();
    return q.record();
}

std::unique_ptr<Database> DatabaseTest::openOtherWorkstation() {
    auto other = std::make_unique<Database>(QStringLiteral("BASE_OTHER"));
    QString error;
    // A failure is recorded as a non-fatal test failure, and the unopened object is still
    // returned.
    if (!other->open(m_settings, &error))
        ADD_FAILURE() << error.toStdString();
    return other;
}

FailingWrites::FailingWrites(Database& db, const QString& event, const QString& table)
    : m_db(db), m_name(QStringLiteral("nuvo_test_falha_%1_%2").arg(table, event).toLower()),
      m_table(table) {
    // SQLite triggers carry their own body, so a raise(abort) trigger is enough. PostgreSQL needs
    // a plpgsql function first and then a row trigger that calls it.
    if (db.backend() == Backend::SQLite) {
        db.execute(QStringLiteral("create trigger %1 before %2 on %3 begin select "
                                  "raise(abort, 'falha de escrita simulada'); end")
                       .arg(m_name, event, table));
        return;
    }
    db.execute(QStringLiteral("create function %1() returns trigger language plpgsql as $$ begin "
                              "raise exception 'falha de escrita simulada'; end $$")
                   .arg(m_name));
    db.execute(QStringLiteral("create trigger %1 before %2 on %3 for each row execute function "
                              "%1()")
                   .arg(m_name, event, table));
}

FailingWrites::~FailingWrites() {
    // On PostgreSQL, dropping the function with cascade also removes the trigger that calls it.
    if (m_db.backend() == Backend::SQLite)
        m_db.tryExecute(QStringLiteral("drop trigger if exists %1").arg(m_name));
    else
        m_db.tryExecute(QStringLiteral("drop function if exists %1() cascade").arg(m_name));
}

} // namespace nuvo::test
