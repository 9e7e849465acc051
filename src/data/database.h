#pragma once

#include "data/backend.h"
#include "data/connection_settings.h"
#include "data/database_error.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace nuvo {

class Dialect;

// Named parameters without the leading colon: {{"CodigoTombo", 12}}.
using Params = QVariantMap;

// The one connection `BASE`: every window reads and writes through it. Statements are plain SQL
// with named parameters; a failed statement throws DatabaseError.
class Database {
public:
    // The first connection of the process is named "BASE"; later ones get a name of their own.
    explicit Database(const QString& connectionName = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the connection; on failure returns false and leaves the driver's text in errorText.
    bool open(const ConnectionSettings& settings, QString* errorText = nullptr);
    void close();
    bool isOpen() const;

    Backend backend() const { return m_settings.backend; }
    const ConnectionSettings& settings() const { return m_settings; }
    const Dialect& dialect() const { return *m_dialect; }
    QSqlDatabase handle() const;
    QString connectionName() const { return m_connectionName; }

    // Runs one statement with its parameters and returns the query positioned before the first
    // row. Only the parameters that the statement names are bound. With parameters the statement
    // is prepared once per connection and its rows are all read before it returns, so the
    // caller may run other statements while reading them; without, it is sent as it stands
    // (definitions among them) and its rows are read as they come.
    QSqlQuery exec(const QString& sql, const Params& params = {});
    // First column of the first row, or a null value when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    // Number of rows the statement changed.
    int execute(const QString& sql, const Params& params = {});
    // Runs a query and hands each row to `row` in turn, once all of them are read: `row` may run
    // statements of its own.
    void forEach(const QString& sql, const Params& params,
                 const std::function<void(const QSqlRecord&)>& row);
    // Runs a statement and reports success instead of throwing.
    bool tryExecute(const QString& sql, const Params& params = {}, QString* errorText = nullptr);

    // Called before every command; the main window installs the lost-connection check here.
    void setBeforeCommand(std::function<void()> hook) { m_beforeCommand = std::move(hook); }
    // Called with every failed command's error, before it is thrown.
    void setOnError(std::function<void(const DatabaseError&)> hook) { m_onError = std::move(hook); }

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Database engine and version, for the about box.
    QString serverVersion();

private:
    // A statement prepared once on this connection and run again with new values.
    struct CachedStatement {
        QSqlQuery query;
        QStringList bound; // the placeholders given a value last time
    };
    static constexpr int cachedStatementLimit = 400;

    // Binds the parameters that the statement names; returns their placeholders.
    QStringList bind(QSqlQuery& query, const QString& sql, const Params& params) const;
    // Runs `sql` on a statement prepared once; `use` reads its result, running no statement of
    // its own, before the statement is reused.
    void runCached(const QString& sql, const Params& params,
                   const std::function<void(QSqlQuery&)>& use);
    void dropCachedStatements();
    [[noreturn]] void fail(const QSqlError& error, const QString& sql);
    [[noreturn]] void fail(QSqlQuery& query, const QString& sql);
    void requireLink(const QString& sql);

    QString m_connectionName;
    ConnectionSettings m_settings;
    std::unique_ptr<Dialect> m_dialect;
    std::function<void()> m_beforeCommand;
    std::function<void(const DatabaseError&)> m_onError;
    int m_transactionDepth = 0;
    // Statements that failed inside a transaction. The server refuses to release a prepared
    // statement until the failed transaction is rolled back, so they are released afterwards.
    std::vector<QSqlQuery> m_failedStatements;
    QHash<QString, std::shared_ptr<CachedStatement>> m_statements;
};

// Commits on commit(); rolls back when left without committing (an exception, an early return).
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace nuvo
