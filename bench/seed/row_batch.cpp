/*
 * Rows handed to add pile up as one flat list of values until a full statement's worth is waiting.
 * flush then runs a multi-row insert that is prepared on first use and kept for every later full
 * batch. finish writes the remainder with a one-off statement sized to what is left. This way the
 * kept statement always has the same number of placeholders.
 */
#include "seed/row_batch.h"

#include <algorithm>

namespace nuvo::bench {

namespace {

// Bound values per statement: well under both backends' limits, and large enough that a round
// trip is shared by a few hundred narrow rows.
constexpr int valuesPerStatement = 2000;
constexpr int maxRowsPerStatement = 500;

} // namespace

RowBatch::RowBatch(Database& db, const QString& table, const QStringList& columns)
    : m_db(db), m_table(table), m_columns(columns),
      m_rowsPerStatement(
          std::clamp(valuesPerStatement / int(columns.size()), 1, maxRowsPerStatement)) {
    m_waiting.reserve(qsizetype(m_rowsPerStatement) * columns.size());
}

QString RowBatch::statement(int rows) const {
    QStringList tuples;
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (const QString& column : m_columns)
            cells << QStringLiteral(":%1_%2").arg(column).arg(r);
        tuples << QLatin1Char('(') + cells.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(m_table, m_columns.join(QLatin1String(", ")), tuples.join(QLatin1String(", ")));
}

void RowBatch::add(const QVariantList& row) {
    Q_ASSERT(row.size() == m_columns.size());
    m_waiting.append(row);
    ++m_rows;
    // The list counts values, not rows: with 4 columns and 166 rows per statement, the flush comes
    // at the 664th value.
    if (m_waiting.size() == qsizetype(m_rowsPerStatement) * m_columns.size())
        flush();
}

void RowBatch::flush() {
    if (!m_full)
        m_full = std::make_unique<BatchStatement>(m_db, statement(m_rowsPerStatement));
    m_full->runInOrder(m_waiting);
    m_waiting.clear();
}

void RowBatch::finish() {
    if (m_waiting.isEmpty())
        return;
    // The division is exact because add asserts that each row holds one value per column.
    const int rows = int(m_waiting.size() / m_columns.size());
    BatchStatement(m_db, statement(rows)).runInOrder(m_waiting);
    m_waiting.clear();
}

} // namespace nuvo::bench
