#include "data/postgres_dialect.h"

#include "data/database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>

namespace nuvo {

namespace {

// A value in the driver's option text, which it hands on to the client library: quoted, with
// quotes and backslashes escaped. The driver turns every ";" into a separator, so none may remain.
QString quotedOptionValue(QString value) {
    value.replace(QLatin1Char(';'), QLatin1Char(' '));
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// Each key column has a sequence of its own, named as the server names those of serial columns.
QString keySequence(const QString& table, const QString& column) {
    return QStringLiteral("%1_%2_seq").arg(table.toLower(), column.toLower());
}

PGconn* connectionOf(Database& db) {
    const QVariant handle = db.handle().driver()->handle();
    return *static_cast<PGconn* const*>(handle.data());
}

} // namespace

void PostgresDialect::configure(QSqlDatabase& db, const ConnectionSettings& settings) const {
    db.setHostName(settings.server);
    db.setPort(settings.port > 0 ? settings.port : 5432);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    // Without a password here, the driver takes it from the user's PostgreSQL password file.
    if (!settings.password.isEmpty())
        db.setPassword(settings.password);
    QString options = QStringLiteral("connect_timeout=5");
    // The administrator sees which desk holds each session.
    if (!settings.workstation.isEmpty())
        options += QStringLiteral(";application_name=") + quotedOptionValue(settings.workstation);
    db.setConnectOptions(options);
}

void PostgresDialect::prepareConnection(Database& db) const {
    db.exec(QStringLiteral("set datestyle to 'ISO, YMD'"));
    db.exec(QStringLiteral("set client_min_messages to warning"));
}

// Drawing from a sequence holds no lock and is never undone, so two desks never draw the same
// key. When the table already holds a higher key (written by another program, or before the
// sequence existed), the sequence first moves up to it.
QString PostgresDialect::drawKeyQuery(const QString& table, const QString& column) const {
    return QStringLiteral("select case when k.highest >= k.drawn then setval('%3', k.highest + 1) "
                          "else k.drawn end from (select nextval('%3') as drawn, "
                          "(select coalesce(max(%1), 0) from %2) as highest) k")
        .arg(column, table, keySequence(table, column));
}

QStringList PostgresDialect::keySupport(const QString& table, const QString& column) const {
    // Owned by its column: it goes with the table, and emptying the table with its identities
    // starts it again.
    return {QStringLiteral("create sequence if not exists %1 owned by %2.%3")
                .arg(keySequence(table, column), table, column)};
}

bool PostgresDialect::tableExists(Database& db, const QString& table) const {
    return db.scalar(
                 QStringLiteral("select count(*) from information_schema.tables where "
                                "table_schema = current_schema() and table_name = lower(:name)"),
                 {{QStringLiteral("name"), table}})
               .toInt() > 0;
}

QStringList PostgresDialect::columnsOf(Database& db, const QString& table) const {
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("select column_name from information_schema.columns where "
                                         "table_schema = current_schema() and "
                                         "table_name = lower(:name) order by ordinal_position"),
                          {{QStringLiteral("name"), table}});
    while (q.next())
        names << q.value(0).toString().toLower();
    return names;
}

namespace {

QString trigramIndex(const SubstringColumn& column) {
    return QStringLiteral("ix_%1_%2_trgm").arg(column.table.toLower(), column.column.toLower());
}

} // namespace

// The trigram operator class works on text, not on the case-insensitive type: the index is on the
// column read as text and answers "ilike", which compares as that type's "like" does.
void PostgresDialect::createSubstringIndex(Database& db, const SubstringColumn& column) const {
    if (db.scalar(QStringLiteral("select count(*) from pg_extension where extname = 'pg_trgm'"))
            .toInt() == 0)
        return;
    db.exec(QStringLiteral("create index if not exists %1 on %2 using gin "
                           "((cast(%3 as text)) gin_trgm_ops)")
                .arg(trigramIndex(column), column.table, column.column));
}

bool PostgresDialect::hasSubstringIndex(Database& db, const SubstringColumn& column) const {
    return db.scalar(QStringLiteral("select count(*) from pg_indexes where schemaname = "
                                    "current_schema() and indexname = :name"),
                     {{QStringLiteral("name"), trigramIndex(column)}})
               .toInt() > 0;
}

SubstringNarrowing PostgresDialect::substringNarrowing(const SubstringColumn& column,
                                                       const QString& alias,
                                                       const QString& placeholder,
                                                       const QString& term) const {
    // Below three characters the index has no trigram to look up and would read all of itself.
    if (term.size() < 3)
        return {};
    return {QStringLiteral("cast(%1.%2 as text) ilike :%3").arg(alias, column.column, placeholder),
            QLatin1Char('%') + term + QLatin1Char('%')};
}

QString PostgresDialect::createTemporaryTable(const QString& name, const QString& columns) const {
    return QStringLiteral("create temporary table %1 (%2)").arg(name, expandDdl(columns));
}

QString PostgresDialect::dropTemporaryTable(const QString& name) const {
    return QStringLiteral("drop table if exists pg_temp.%1").arg(name);
}

bool PostgresDialect::isReadOnlyQuery(Database& db, const QString& sql) const {
    // The driver sends a statement without parameters as it stands, and the server then runs
    // every command the text holds; prepared as the unnamed statement of the protocol, a text of
    // several commands is refused before anything runs.
    PGconn* connection = connectionOf(db);
    PGresult* result = PQprepare(connection, "", sql.toUtf8().constData(), 0, nullptr);
    const bool prepared = PQresultStatus(result) == PGRES_COMMAND_OK;
    QString message;
    QString code;
    if (!prepared) {
        message =
            QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection))
                .trimmed();
        if (result)
            code = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    }
    PQclear(result);
    if (!prepared)
        throw DatabaseError(QSqlError(QStringLiteral("QPSQL: Unable to prepare statement"), message,
                                      QSqlError::StatementError, code),
                            sql);
    return true;
}

} // namespace nuvo
