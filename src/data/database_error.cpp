#include "data/database_error.h"

namespace nuvo {

DatabaseError::DatabaseError(const QSqlError& error, const QString& statement)
    : std::runtime_error(error.text().toStdString()), m_error(error), m_statement(statement) {}

QString DatabaseError::text() const {
    const QString db = m_error.databaseText().trimmed();
    return db.isEmpty() ? m_error.text().trimmed() : db;
}

bool DatabaseError::isUniqueViolation() const {
    const QString code = m_error.nativeErrorCode();
    if (code == QLatin1String("23505") || code == QLatin1String("2067") ||
        code == QLatin1String("1555"))
        return true;
    return m_error.databaseText().contains(QLatin1String("UNIQUE constraint failed"));
}

bool DatabaseError::isForeignKeyViolation() const {
    const QString code = m_error.nativeErrorCode();
    if (code == QLatin1String("23503") || code == QLatin1String("787"))
        return true;
    return m_error.databaseText().contains(QLatin1String("FOREIGN KEY constraint failed"));
}

bool DatabaseError::isConnectionLost() const {
    if (m_error.type() == QSqlError::ConnectionError)
        return true;
    const QString code = m_error.nativeErrorCode();
    // PostgreSQL's connection exception class and admin shutdown.
    return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
           m_error.databaseText().contains(QLatin1String("server closed the connection")) ||
           m_error.databaseText().contains(QLatin1String("no connection to the server"));
}

} // namespace nuvo
