/*
 * Prepares a demo statement once, then binds each run's parameters through the dialect and runs it
 * again, and supplies helpers that turn empty values into typed NULLs.
 */
#include "demo/batch_statement.h"

#include "data/dialect.h"

#include <QSqlError>

namespace nuvo::demo {

BatchStatement::BatchStatement(Database& db, const QString& sql)
    : m_db(db), m_sql(sql), m_query(db.handle()) {
    // Preparing in the constructor makes bad SQL fail before any row is written.
    if (!m_query.prepare(m_sql))
        throw DatabaseError(m_query.lastError(), m_sql);
}

void BatchStatement::run(const Params& params) {
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_query.bindValue(QLatin1Char(':') + it.key(), m_db.dialect().bindable(it.value()));
    if (!m_query.exec())
        throw DatabaseError(m_query.lastError(), m_sql);
}

QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant keyOrNull(int key) {
    // Zero or a negative key means no reference and becomes a NULL integer.
    return key > 0 ? QVariant(key) : QVariant(QMetaType::fromType<int>());
}

QVariant dateOrNull(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
}

} // namespace nuvo::demo
