#include "data/buffered_result.h"

#include <QSqlDriver>
#include <QSqlResult>

namespace nuvo {

namespace {

class BufferedResult : public QSqlResult {
public:
    BufferedResult(const QSqlDriver* driver, QSqlRecord record, QList<QVariantList> rows,
                   int affected)
        : QSqlResult(driver), m_record(std::move(record)), m_rows(std::move(rows)),
          m_affected(affected) {
        setSelect(!m_record.isEmpty());
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }

protected:
    QVariant data(int column) override { return m_rows.at(at()).at(column); }
    bool isNull(int column) override { return m_rows.at(at()).at(column).isNull(); }
    // The rows are all there is: the statement cannot be run again from here.
    bool reset(const QString&) override { return false; }
    bool fetch(int row) override {
        if (row < 0 || row >= m_rows.size()) {
            setAt(row < 0 ? QSql::BeforeFirstRow : QSql::AfterLastRow);
            return false;
        }
        setAt(row);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(static_cast<int>(m_rows.size()) - 1); }
    int size() override { return isSelect() ? static_cast<int>(m_rows.size()) : -1; }
    int numRowsAffected() override { return m_affected; }
    QSqlRecord record() const override { return m_record; }

private:
    QSqlRecord m_record;
    QList<QVariantList> m_rows;
    int m_affected;
};

} // namespace

QSqlQuery bufferedCopy(QSqlQuery& source) {
    const QSqlRecord record = source.record();
    const int columns = record.count();
    QList<QVariantList> rows;
    if (source.isSelect()) {
        while (source.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row << source.value(c);
            rows << std::move(row);
        }
    }
    // Keys come from the statements themselves ("returning"); asking the driver for the last
    // inserted one would run a statement of its own, which fails inside a transaction.
    return QSqlQuery(
        new BufferedResult(source.driver(), record, std::move(rows), source.numRowsAffected()));
}

} // namespace nuvo
