#pragma once

#include "data/batch_statement.h"

#include <QStringList>
#include <QVariantList>
#include <memory>

namespace nuvo::bench {

// Rows of one table written many at a time: a multi-row insert, prepared once, carries a batch
// of rows, so that the server sees one round trip per batch instead of one per row. Each cell has
// a placeholder of its own (":CodigoTombo_3"); values are bound in order.
class RowBatch {
public:
    RowBatch(Database& db, const QString& table, const QStringList& columns);
    RowBatch(const RowBatch&) = delete;
    RowBatch& operator=(const RowBatch&) = delete;

    // One row, its values in the order of the columns.
    void add(const QVariantList& row);
    // Writes the rows still waiting; call once after the last row.
    void finish();
    qint64 rows() const { return m_rows; }

private:
    QString statement(int rows) const;
    void flush();

    Database& m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement = 1;
    std::unique_ptr<BatchStatement> m_full;
    QVariantList m_waiting;
    qint64 m_rows = 0;
};

} // namespace nuvo::bench
