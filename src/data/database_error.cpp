#include "data/database_error.h"

namespace nuvo {

namespace {

// Qt's error for a command on a connection name that holds no driver.
const char* const driverNotLoadedText = "Driver not loaded";

} // namespace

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

bool DatabaseError::isPermissionDenied() const {
    // PostgreSQL's insufficient privilege; SQLite's read-only database.
    const QString code = m_error.nativeErrorCode();
    return code == QLatin1String("42501") || code == QLatin1String("8") ||
           m_error.databaseText().contains(QLatin1String("readonly database"));
}

bool DatabaseError::isForeignKeyViolation() const {
    const QString code = m_error.nativeErrorCode();
    if (code == QLatin1String("23503") || code == QLatin1String("787"))
        return true;
    return m_error.databaseText().contains(QLatin1String("FOREIGN KEY constraint failed"));
}

bool DatabaseError::isConnectionLost() const {
    // A command on a connection that was never opened (or was closed on purpose) finds no driver:
    // there is nothing to lose, and the next good connection must not be taken for a dead one.
    if (m_error.driverText() == QLatin1String(driverNotLoadedText))
        return false;
    if (m_error.type() == QSqlError::ConnectionError)
        return true;
    const QString code = m_error.nativeErrorCode();
    // PostgreSQL's connection exception class and admin shutdown.
    return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
           m_error.databaseText().contains(QLatin1String("server closed the connection")) ||
           m_error.databaseText().contains(QLatin1String("no connection to the server"));
}

} // namespace nuvo
