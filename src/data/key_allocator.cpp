/*
 * Hands out integer keys as the highest key plus one, optionally within a scope, and retries an
 * insert when another writer stored the same key first. Each attempt of insert opens its own
 * Transaction, draws a key, runs the caller's insert and commits. A unique violation on a key that
 * taken then finds in the table starts another attempt, up to attempts tries, and then
 * KeyExhaustedError is thrown.
 */
#include "data/key_allocator.h"

#include "data/dialect.h"

namespace nuvo {

// The message goes in as driver text with no database text and no native code, so
// isUniqueViolation, isForeignKeyViolation, isPermissionDenied and isConnectionLost all answer
// false for it.
KeyExhaustedError::KeyExhaustedError(const QString& table, const QString& column)
    : DatabaseError(QSqlError(QStringLiteral("Não foi possível gerar um novo código em %1.%2: "
                                             "outras estações gravaram o mesmo código %3 vezes.")
                                  .arg(table, column)
                                  .arg(KeyAllocator::attempts),
                              {}, QSqlError::TransactionError),
                    {}) {}

int KeyAllocator::next(const QString& table, const QString& column, const QString& scope,
                       const Params& scopeParams, int first) {
    Params params = scopeParams;
    // Keys 3 and 7 give 8; an empty table's max is null, so coalesce gives 0 and the key is 1.
    QString sql = QStringLiteral("select coalesce(max(%1), 0) + 1 from %2").arg(column, table);
    if (first != 1) {
        // An empty scope yields `first` itself (1000 gives 1000), while an existing highest key
        // 1012 gives 1013.
        sql =
            QStringLiteral("select coalesce(max(%1) + 1, :nuvo_first) from %2").arg(column, table);
        params.insert(QStringLiteral("nuvo_first"), first);
    }
    if (!scope.isEmpty())
        sql += QStringLiteral(" where ") + scope;
    return m_db.scalar(sql, params).toInt();
}

int KeyAllocator::draw(const QString& table, const QString& column, const QString& scope,
                       const Params& scopeParams, int first) {
    // The dialect's key query is used only for an unscoped key starting at 1; scoped keys and
    // other starting points are always highest plus one.
    if (!scope.isEmpty() || first != 1)
        return next(table, column, scope, scopeParams, first);
    const QString sql = m_db.dialect().drawKeyQuery(table, column);
    return sql.isEmpty() ? next(table, column) : m_db.scalar(sql).toInt();
}

bool KeyAllocator::taken(const QString& table, const QString& column, int key, const QString& scope,
                         const Params& scopeParams) {
    QString sql = QStringLiteral("select count(*) from %1 where %2 = :nuvo_key").arg(table, column);
    if (!scope.isEmpty())
        sql += QStringLiteral(" and ") + scope;
    Params params = scopeParams;
    params.insert(QStringLiteral("nuvo_key"), key);
    return m_db.scalar(sql, params).toInt() > 0;
}

int KeyAllocator::insert(const QString& table, const QString& column,
                         const std::function<void(int)>& insert, const QString& scope,
                         const Params& scopeParams, int first) {
    for (int attempt = 1;; ++attempt) {
        // The key stays 0 when the draw itself fails, so that failure is rethrown and not retried.
        int key = 0;
        try {
            Transaction step(m_db);
            key = draw(table, column, scope, scopeParams, first);
            insert(key);
            step.commit();
            return key;
        } catch (const DatabaseError& e) {
            // The step is rolled back here, so the table can be read again.
            if (!e.isUniqueViolation() || key == 0 ||
                !taken(table, column, key, scope, scopeParams))
                throw;
            // With attempts at 8, the eighth refused key throws KeyExhaustedError in place of the
            // unique violation.
            if (attempt >= attempts)
                throw KeyExhaustedError(table, column);
        }
    }
}

} // namespace nuvo
