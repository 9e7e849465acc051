/*
 * Checks three library queries against a seeded database: a copy's reservation queue, its open
 * loan and the newest acquisitions. The fixture adds one patron to each of the student, teacher
 * and staff tables. The student has key 10. The teacher and staff rows rely on getting key 1 in
 * their fresh tables. Each test then inserts its own circulation rows through parameterised
 * statements and reads back the query's columns and rows.
 */
#include "data/dialect.h"
#include "data/procedures.h"
#include "support/test_database.h"

using namespace nuvo;
using nuvo::test::DatabaseTest;

class Procedures : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skipped or failed base setup leaves no usable connection, so the seed inserts must not
        // run.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_db->execute("insert into alu (cod_alu, nome, email) values (10, 'ANA', 'ana@x.com')");
        m_db->execute("insert into prof (nome) values ('BETO')");
        m_db->execute("insert into func (nome) values ('CAIO')");
    }
    // Every reservation made here is on copy 500 of title 9. Only the reservation code, the
    // patron's kind and key, and the time vary.
    void reserve(int code, int kind, int patron, const QDateTime& when) {
        m_db->execute("insert into bib_reserva (CodigoReserva, DataReserva, CodigoTipoUsuario, "
                      "CodigoUsuario, CodigoTombo, CodigoTitulo) values (:r, :d, :k, :u, 500, 9)",
                      {{"r", code}, {"d", when}, {"k", kind}, {"u", patron}});
    }
};

TEST_F(Procedures, ReservationQueueOldestFirstWithPatronNames) {
    const QDate day(2024, 5, 6);
    // Codes and times run in different orders. Sorted by code the names would be BETO, ANA, CAIO,
    // so the expected ANA, BETO, CAIO proves the queue is sorted by time: 9:00, then 11:00, then
    // 8:00 the next day.
    reserve(1, 2, 1, QDateTime(day, QTime(11, 0)));
    // Kind 1 with key 10 resolves to the student ANA, while kinds 2 and 3 with key 1 resolve to
    // BETO and CAIO. The names therefore also show that each kind is looked up in its own table.
    reserve(2, 1, 10, QDateTime(day, QTime(9, 0)));
    reserve(3, 3, 1, QDateTime(day.addDays(1), QTime(8, 0)));
    QSqlQuery q = copyReservationQueue(*m_db, 500);
    // Names are lower-cased before comparison, so only their position and spelling count.
    const QStringList expectedColumns = {
        "codigoreserva",     "nome",          "email",      "datareserva",
        "datalimitereserva", "codigousuario", "codigotombo"};
    for (int i = 0; i < expectedColumns.size(); ++i)
        EXPECT_EQ(q.record().fieldName(i).toLower(), expectedColumns[i]);
    QStringList names;
    while (q.next())
        names << q.value("nome").toString();
    EXPECT_EQ(names, QStringList({"ANA", "BETO", "CAIO"}));
    // A copy with no reservations yields an empty result rather than an error.
    EXPECT_FALSE(copyReservationQueue(*m_db, 501).next());
}

TEST_F(Procedures, OpenLoanOfACopy) {
    // Two loans of copy 500: the first was returned on its checkout day, and the second is still
    // open. Only code 2 may come back.
    m_db->execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                  "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada, "
                  "DataPrevistaDevolucao, DataDevolucao) values "
                  "(1, 9, 1, 500, 10, 1, :a, :b, :a), (2, 9, 1, 500, 10, 1, :b, :c, null)",
                  {{"a", QDate(2024, 5, 1)}, {"b", QDate(2024, 5, 8)}, {"c", QDate(2024, 5, 15)}});
    QSqlQuery q = copyOpenLoan(*m_db, 500);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("CodigoRetirada").toInt(), 2);
    EXPECT_EQ(asDate(q.value("DataPrevistaDevolucao")), QDate(2024, 5, 15));
    // The borrower's name comes from the student table through kind 1 and key 10.
    EXPECT_EQ(q.value("usuario").toString(), "ANA");
    EXPECT_FALSE(q.next());
}

TEST_F(Procedures, NewsListsAtMostFiftyNewestCopies) {
    m_db->execute("insert into bib_titulo (CodigoTitulo, NumeroTitulo, Titulo) values (9, 9, 'T')");
    // Adds 55 copies of title 9, one per day from 2 January to 25 February 2024, each with its
    // accession number equal to the loop counter.
    for (int i = 1; i <= 55; ++i)
        m_db->execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, "
                      "DataRegistro) values (:t, 9, :t, :d)",
                      {{"t", i}, {"d", QDate(2024, 1, 1).addDays(i)}});
    // The query keeps 50 of the 55 rows, newest first. The first date read must therefore be 1
    // January plus 55 days, the last copy inserted.
    QSqlQuery q = latestAcquisitions(*m_db);
    int rows = 0;
    QDate first;
    while (q.next()) {
        if (rows++ == 0)
            first = asDate(q.value("data_registro"));
    }
    EXPECT_EQ(rows, 50);
    EXPECT_EQ(first, QDate(2024, 1, 1).addDays(55));
}
