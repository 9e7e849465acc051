#pragma once

#include "data/database.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariantList>

namespace nuvo {

// One statement prepared once and run many times: the demo library and the bench's large
// library write thousands of rows, and preparing each again would cost a round trip per row on
// the server. Values go through the dialect like every other bound value; a failure throws
// DatabaseError. Each run returns the query positioned before its first row, for statements
// that read.
class BatchStatement {
public:
    BatchStatement(Database& db, const QString& sql);
    QSqlQuery& run(const Params& params);
    // The values in the order their placeholders appear in the statement: no name is looked up,
    // which counts when a statement carries many rows at once.
    QSqlQuery& runInOrder(const QVariantList& values);

private:
    QSqlQuery& exec();

    Database& m_db;
    QString m_sql;
    QSqlQuery m_query;
};

// Typed NULLs for empty values, so that every backend binds them as NULL of the column's kind.
QVariant textOrNull(const QString& text);
QVariant keyOrNull(int key);
QVariant dateOrNull(const QDate& date);

} // namespace nuvo
