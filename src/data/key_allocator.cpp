#include "data/key_allocator.h"

namespace nuvo {

int KeyAllocator::next(const QString& table, const QString& column, const QString& scope,
                       const Params& scopeParams) {
    QString sql = QStringLiteral("select coalesce(max(%1), 0) + 1 from %2").arg(column, table);
    if (!scope.isEmpty())
        sql += QStringLiteral(" where ") + scope;
    return m_db.scalar(sql, scopeParams).toInt();
}

int KeyAllocator::insert(const QString& table, const QString& column,
                         const std::function<void(int)>& insert, const QString& scope,
                         const Params& scopeParams) {
    for (int attempt = 1;; ++attempt) {
        const int key = next(table, column, scope, scopeParams);
        Transaction step(m_db);
        try {
            insert(key);
            step.commit();
            return key;
        } catch (const DatabaseError& e) {
            if (!e.isUniqueViolation() || attempt >= attempts)
                throw;
        }
    }
}

} // namespace nuvo
