#pragma once

#include "data/database.h"

#include <QDate>
#include <QSqlQuery>

namespace nuvo::demo {

// One statement prepared once and run for many rows: the demo writes thousands of them, and
// preparing each again would cost a round trip per row on the server. Values go through the
// dialect like every other bound value; a failure throws DatabaseError.
class BatchStatement {
public:
    BatchStatement(Database& db, const QString& sql);
    void run(const Params& params);

private:
    Database& m_db;
    QString m_sql;
    QSqlQuery m_query;
};

// Typed NULLs for empty values, so that every backend binds them as NULL of the column's kind.
QVariant textOrNull(const QString& text);
QVariant keyOrNull(int key);
QVariant dateOrNull(const QDate& date);

} // namespace nuvo::demo
