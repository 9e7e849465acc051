/*
 * Checks that BatchStatement::runInOrder binds a flat list of values to placeholders by position.
 * This lets one prepared two-row insert run again with a fresh list. A one-placeholder select
 * built the same way then reads each row back by key.
 */
#include "data/batch_statement.h"
#include "data/dialect.h"
#include "support/test_database.h"

using namespace nuvo;
using nuvo::test::DatabaseTest;

using BatchStatementTest = DatabaseTest;

// Values bound in placeholder order land in their own columns, row after row, with dates and
// typed NULLs converted as every other bound value; a placeholder named like a column of
// another row must not take that row's value.
TEST_F(BatchStatementTest, ValuesInOrderFillEveryRowOfAMultiRowInsert) {
    // There are ten placeholders, five per row. CodigoTipoUsuario is the literal 1 and takes
    // nothing from the list.
    BatchStatement insert(*m_db, "insert into bib_reserva (CodigoReserva, DataReserva, "
                                 "DataLimiteReserva, CodigoTipoUsuario, CodigoUsuario, "
                                 "CodigoTombo) values (:k_0, :d_0, :l_0, 1, :u_0, :t_0), "
                                 "(:k_1, :d_1, :l_1, 1, :u_1, :t_1)");
    // The first row's day carries a time, and the second's is a bare QDate that reads back as
    // midnight. dateOrNull(QDate()) binds a NULL day.
    insert.runInOrder({1, QDateTime(QDate(2024, 3, 1), QTime(10, 30)), QDate(2024, 3, 8), 501, 1001,
                       2, QDate(2024, 3, 2), dateOrNull(QDate()), 502, 1002});
    insert.runInOrder({3, QDate(2024, 3, 3), dateOrNull(QDate()), 503, 1003, 4, QDate(2024, 3, 4),
                       QDate(2024, 3, 11), 504, 1004});

    const struct {
        int key;
        QDateTime made;
        QDate until;
        int patron;
        int tombo;
    } expected[] = {
        {1, QDateTime(QDate(2024, 3, 1), QTime(10, 30)), QDate(2024, 3, 8), 501, 1001},
        {2, QDateTime(QDate(2024, 3, 2), QTime(0, 0)), QDate(), 502, 1002},
        {3, QDateTime(QDate(2024, 3, 3), QTime(0, 0)), QDate(), 503, 1003},
        {4, QDateTime(QDate(2024, 3, 4), QTime(0, 0)), QDate(2024, 3, 11), 504, 1004},
    };
    BatchStatement read(*m_db, "select DataReserva, DataLimiteReserva, CodigoUsuario, "
                               "CodigoTombo from bib_reserva where CodigoReserva = :k");
    for (const auto& row : expected) {
        // runInOrder returns the statement's own query, so its rows are read straight from it.
        QSqlQuery& q = read.runInOrder({row.key});
        ASSERT_TRUE(q.next()) << row.key;
        EXPECT_EQ(asDateTime(q.value(0)), row.made) << row.key;
        EXPECT_EQ(asDate(q.value(1)), row.until) << row.key;
        // An invalid expected day must be a real NULL in the column.
        EXPECT_TRUE(q.value(1).isNull() == !row.until.isValid()) << row.key;
        EXPECT_EQ(q.value(2).toInt(), row.patron) << row.key;
        EXPECT_EQ(q.value(3).toInt(), row.tombo) << row.key;
    }
}
