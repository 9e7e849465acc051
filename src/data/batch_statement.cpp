/*
 * Prepares one statement at construction and reuses it for each run, binding values by name or by
 * position. Helpers turn empty values into typed NULLs.
 */
#include "data/batch_statement.h"

#include "data/dialect.h"

#include <QSqlError>

namespace nuvo {

BatchStatement::BatchStatement(Database& db, const QString& sql)
    : m_db(db), m_sql(sql), m_query(db.handle()) {
    // A bad statement throws here, before any row is written.
    if (!m_query.prepare(m_sql))
        throw DatabaseError(m_query.lastError(), m_sql);
}

QSqlQuery& BatchStatement::run(const Params& params) {
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_query.bindValue(QLatin1Char(':') + it.key(), m_db.dialect().bindable(it.value()));
    return exec();
}

QSqlQuery& BatchStatement::runInOrder(const QVariantList& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        m_query.bindValue(int(i), m_db.dialect().bindable(values.at(i)));
    return exec();
}

QSqlQuery& BatchStatement::exec() {
    if (!m_query.exec())
        throw DatabaseError(m_query.lastError(), m_sql);
    return m_query;
}

QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant keyOrNull(int key) {
    // Zero and negative keys become a NULL of int type.
    return key > 0 ? QVariant(key) : QVariant(QMetaType::fromType<int>());
}

QVariant dateOrNull(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
}

} // namespace nuvo
