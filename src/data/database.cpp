/*
 * Wraps one named Qt SQL connection: a dialect for the chosen backend opens it. Statements without
 * parameters run directly; the others go through a per-connection cache of prepared queries whose
 * rows are copied into memory. Nested transactions map onto savepoints. Every failure passes
 * through fail(), which calls the optional error hook and then throws DatabaseError, and
 * statements that failed inside a transaction are kept alive until it ends.
 */
#include "data/database.h"

#include "data/buffered_result.h"
#include "data/dialect.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <atomic>

namespace nuvo {

QString backendName(Backend backend) {
    return backend == Backend::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sqlite");
}

Backend backendFromName(const QString& name) {
    return name.trimmed().compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0
               ? Backend::PostgreSQL
               : Backend::SQLite;
}

Database::Database(const QString& connectionName) : m_connectionName(connectionName) {
    // The counter is shared by all unnamed instances: the first is "BASE", then "BASE_1",
    // "BASE_2"; being atomic, it never hands two threads the same number.
    static std::atomic<int> created{0};
    if (m_connectionName.isEmpty()) {
        const int n = created++;
        m_connectionName = n == 0 ? QStringLiteral("BASE") : QStringLiteral("BASE_%1").arg(n);
    }
}

Database::~Database() {
    close();
}

bool Database::open(const ConnectionSettings& settings, QString* errorText) {
    // Closing first lets open run again on an open Database; the new settings and dialect replace
    // the old ones.
    close();
    m_settings = settings;
    m_dialect = Dialect::create(settings.backend);
    bool ok = false;
    // A non-empty refusal means no connection is attempted, and its text becomes the error.
    QString text = m_dialect->openRefusal(settings);
    if (text.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
        m_dialect->configure(db, settings);
        ok = db.open();
        if (!ok) {
            text = db.lastError().text().trimmed();
        } else {
            try {
                // The dialect's set-up gets this Database; a DatabaseError it throws fails the
                // whole open.
                m_dialect->prepareConnection(*this);
            } catch (const DatabaseError& e) {
                ok = false;
                text = e.text();
            }
        }
    }
    if (!ok) {
        if (errorText)
            *errorText = text;
        // A failed open closes again, leaving no registered connection behind.
        close();
    }
    return ok;
}

void Database::close() {
    // Cached and failed statements hold queries on the connection, so they are released before it
    // is removed.
    m_failedStatements.clear();
    dropCachedStatements();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // This handle must be gone before removeDatabase, which expects no copy of the connection
        // still in use.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_transactionDepth = 0;
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Database::handle() const {
    return QSqlDatabase::database(m_connectionName, false);
}

QStringList Database::bind(QSqlQuery& query, const QString& sql, const Params& params) const {
    QStringList bound;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        static const QRegularExpression nameEnd(QStringLiteral("[^A-Za-z0-9_]"));
        const QString placeholder = QLatin1Char(':') + it.key();
        qsizetype from = 0;
        bool named = false;
        // A match counts only when the next character ends the name, so ":code" is not bound
        // inside ":code2".
        while ((from = sql.indexOf(placeholder, from)) >= 0) {
            const qsizetype end = from + placeholder.size();
            if (end >= sql.size() || nameEnd.match(sql.mid(end, 1)).hasMatch()) {
                named = true;
                break;
            }
            from = end;
        }
        // Params with no placeholder in the statement are skipped; the list returned holds only
        // the placeholders bound.
        if (named) {
            query.bindValue(placeholder, m_dialect->bindable(it.value()));
            bound << placeholder;
        }
    }
    return bound;
}

void Database::fail(const QSqlError& error, const QString& sql) {
    DatabaseError e(error, sql);
    // The hook sees every error before it is thrown, even one the caller then catches.
    if (m_onError)
        m_onError(e);
    throw e;
}

void Database::fail(QSqlQuery& query, const QString& sql) {
    const QSqlError error = query.lastError();
    // Inside a transaction the failed query is kept until commit or rollback clears the list.
    if (inTransaction())
        m_failedStatements.push_back(std::move(query));
    fail(error, sql);
}

void Database::requireLink(const QString& sql) {
    // The connection was opened and never closed here, yet its link is gone: the server or the
    // network dropped it. Without this the driver would fail the command with no error at all.
    if (QSqlDatabase::contains(m_connectionName) && !handle().isOpen())
        fail(QSqlError(QStringLiteral("no connection to the server"), {},
                       QSqlError::ConnectionError),
             sql);
}

QSqlQuery Database::exec(const QString& sql, const Params& params) {
    if (params.isEmpty()) {
        // Statements without parameters (definitions among them) are sent as they are.
        if (m_beforeCommand)
            m_beforeCommand();
        requireLink(sql);
        QSqlQuery query(handle());
        query.setForwardOnly(true);
        if (!query.exec(sql))
            fail(query, sql);
        return query;
    }
    // Prepared once per connection; the rows are read at once, so the statement is free for the
    // next call while the caller still reads them.
    QSqlQuery result;
    // bufferedCopy runs inside the callback, before runCached calls finish() on the cached query.
    runCached(sql, params, [&](QSqlQuery& q) { result = bufferedCopy(q); });
    return result;
}

void Database::runCached(const QString& sql, const Params& params,
                         const std::function<void(QSqlQuery&)>& use) {
    if (m_beforeCommand)
        m_beforeCommand();
    requireLink(sql);
    std::shared_ptr<CachedStatement> statement = m_statements.value(sql);
    if (!statement) {
        // At the limit the whole cache is dropped, but never inside a transaction, where it grows
        // past the limit.
        if (m_statements.size() >= cachedStatementLimit && !inTransaction())
            dropCachedStatements();
        statement = std::make_shared<CachedStatement>();
        statement->query = QSqlQuery(handle());
        statement->query.setForwardOnly(true);
        if (!statement->query.prepare(sql))
            fail(statement->query, sql);
        m_statements.insert(sql, statement);
    } else {
        // Values the caller leaves out are NULL, as in a statement prepared afresh.
        for (const QString& placeholder : std::as_const(statement->bound))
            statement->query.bindValue(placeholder, QVariant());
    }
    QSqlQuery& query = statement->query;
    // Remembers the placeholders this run bound, so the next run resets exactly those to NULL.
    statement->bound = bind(query, sql, params);
    if (!query.exec()) {
        // A statement that failed leaves the cache, so the next call prepares it afresh.
        m_statements.remove(sql);
        fail(query, sql);
    }
    use(query);
    // Releases the result set so the prepared statement can run again.
    query.finish();
}

void Database::dropCachedStatements() {
    m_statements.clear();
}

QVariant Database::scalar(const QString& sql, const Params& params) {
    if (params.isEmpty()) {
        QSqlQuery q = exec(sql, params);
        return q.next() ? q.value(0) : QVariant();
    }
    QVariant value;
    runCached(sql, params, [&](QSqlQuery& q) {
        if (q.next())
            value = q.value(0);
    });
    return value;
}

int Database::execute(const QString& sql, const Params& params) {
    if (params.isEmpty())
        return exec(sql, params).numRowsAffected();
    int changed = 0;
    runCached(sql, params, [&](QSqlQuery& q) { changed = q.numRowsAffected(); });
    return changed;
}

void Database::forEach(const QString& sql, const Params& params,
                       const std::function<void(const QSqlRecord&)>& row) {
    QSqlQuery rows;
    // Rows are copied before the callback runs, so row() may run statements of its own, even this
    // one.
    runCached(sql, params, [&](QSqlQuery& q) { rows = bufferedCopy(q); });
    while (rows.next())
        row(rows.record());
}

bool Database::tryExecute(const QString& sql, const Params& params, QString* errorText) {
    try {
        execute(sql, params);
        return true;
    } catch (const DatabaseError& e) {
        if (errorText)
            *errorText = e.text();
        return false;
    }
}

void Database::begin() {
    // Only the outermost begin starts a real transaction; each inner level makes a savepoint named
    // by depth: at depth 1 nuvo_sp1, at depth 2 nuvo_sp2.
    if (m_transactionDepth == 0) {
        if (m_beforeCommand)
            m_beforeCommand();
        requireLink(QStringLiteral("begin"));
        const QString begin = m_dialect->beginStatement();
        // An empty begin statement from the dialect means the driver's own transaction call is
        // used.
        if (begin.isEmpty()) {
            if (!handle().transaction())
                fail(handle().lastError(), QStringLiteral("begin"));
        } else {
            QSqlQuery query(handle());
            if (!query.exec(begin))
                fail(query.lastError(), begin);
        }
    } else {
        exec(QStringLiteral("savepoint nuvo_sp%1").arg(m_transactionDepth));
    }
    // Depth rises only after success, since every failure above throws.
    ++m_transactionDepth;
}

void Database::commit() {
    if (m_transactionDepth == 0)
        return;
    // At depth 2 this releases nuvo_sp1; at depth 1 it commits the whole transaction.
    --m_transactionDepth;
    if (m_transactionDepth == 0) {
        const bool committed = handle().commit();
        // Failed statements are freed whether or not the commit succeeded, before any error is
        // thrown.
        m_failedStatements.clear();
        if (!committed)
            fail(handle().lastError(), QStringLiteral("commit"));
    } else {
        exec(QStringLiteral("release savepoint nuvo_sp%1").arg(m_transactionDepth));
    }
}

void Database::rollback() {
    if (m_transactionDepth == 0)
        return;
    --m_transactionDepth;
    if (m_transactionDepth == 0) {
        handle().rollback();
    } else {
        QSqlQuery q(handle());
        // Rolling back to the savepoint undoes the inner level's work; releasing it afterwards
        // removes the savepoint so the same name can be made again.
        q.exec(QStringLiteral("rollback to savepoint nuvo_sp%1").arg(m_transactionDepth));
        q.exec(QStringLiteral("release savepoint nuvo_sp%1").arg(m_transactionDepth));
    }
    // The transaction works again: what failed in it can now be released.
    m_failedStatements.clear();
}

QString Database::serverVersion() {
    return m_dialect->engineName() + QLatin1Char(' ') +
           scalar(m_dialect->versionQuery()).toString();
}

Transaction::Transaction(Database& db) : m_db(db) {
    m_db.begin();
}

Transaction::~Transaction() {
    // A guard destroyed before commit(), also while an exception unwinds, rolls back one level.
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit() {
    // Set before committing, so a commit that throws does not lead the destructor to roll back
    // another level.
    m_done = true;
    m_db.commit();
}

} // namespace nuvo
