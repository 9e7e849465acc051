#pragma once

#include <QSqlError>
#include <QString>
#include <stdexcept>

namespace nuvo {

// A statement that failed. Windows let it reach their handler's guard, which shows the text.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const QSqlError& error, const QString& statement);

    const QSqlError& error() const { return m_error; }
    QString text() const;
    bool isUniqueViolation() const;
    // A row still referred to by another table's foreign key.
    bool isForeignKeyViolation() const;
    bool isConnectionLost() const;
    // The login or the file may not do this (create tables, write).
    bool isPermissionDenied() const;

private:
    QSqlError m_error;
    QString m_statement;
};

} // namespace nuvo
