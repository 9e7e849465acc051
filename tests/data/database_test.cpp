/*
 * Exercises the Database behaviour the program relies on, on whichever backend the DatabaseTest
 * fixture opens. It covers text that compares, sorts and groups without letter case but with
 * accents, column names in any case, and dates stored and parsed from text. It also covers the
 * datediff_days and getdate helpers, named parameters, nested transactions, errors, and the
 * session's workstation name. The last tests check that statements are prepared once per
 * connection and can be reused while their own rows are being walked. A failed statement must
 * leave no prepared statement or warning behind.
 */
#include "data/dialect.h"
#include "support/test_database.h"

using namespace nuvo;
using nuvo::test::DatabaseTest;

class DatabaseBehaviour : public DatabaseTest {
protected:
    // Adds one author through named parameters. Each test starts from an empty bib_autor.
    void addAuthor(int code, const QString& name) {
        m_db->execute("insert into bib_autor (CodigoAutor, Nome) values (:c, :n)",
                      {{"c", code}, {"n", name}});
    }
};

TEST_F(DatabaseBehaviour, TextComparesWithoutLetterCaseAccentsIncluded) {
    addAuthor(1, "JOSÉ DE ALENCAR");
    addAuthor(2, "José Saramago");
    addAuthor(3, "JOSE LINS DO REGO");
    addAuthor(4, "ASSUNÇÃO");
    const struct {
        const char* sql;
        QString value;
        int expected;
    } cases[] = {
        {"select count(*) from bib_autor where %1 = :v", "josé de alencar", 1},
        {"select count(*) from BIB_AUTOR where %1 = :v", "JOSÉ SARAMAGO", 1},
        {"select count(*) from bib_autor where %1 = :v", "assunção", 1},
        // Accents still matter: "JOSE" is not "JOSÉ".
        {"select count(*) from bib_autor where %1 = :v", "JOSE DE ALENCAR", 0},
        {"select count(*) from bib_autor where Nome like :v", "josé%", 2},
        {"select count(*) from bib_autor where Nome like :v", "%SARAMAGO", 1},
        {"select count(*) from bib_autor where Nome like :v", "jos_ %", 3},
        {"select count(*) from bib_autor where Nome like :v", "%ção", 1},
        {"select count(*) from bib_autor where Nome like :v", "%ç%", 1},
        {"select count(*) from bib_autor where Nome like :v", "%ã_", 1},
    };
    // Equality goes through caseless(), while the like cases use the bare column and still ignore
    // case. For example, "jos_ %" matches both JOSÉ names and JOSE LINS DO REGO, giving 3.
    const QString nome = m_db->dialect().caseless("nome");
    for (const auto& c : cases)
        EXPECT_EQ(m_db->scalar(QString(c.sql).replace("%1", nome), {{"v", c.value}}).toInt(),
                  c.expected)
            << c.sql << " / " << c.value.toStdString();
}

TEST_F(DatabaseBehaviour, TextSortsAndGroupsWithoutLetterCaseAccentsIncluded) {
    addAuthor(1, "ação");
    addAuthor(2, "ÊNIO");
    addAuthor(3, "élio");
    addAuthor(4, "AÇÃO");
    addAuthor(5, "Ênio");
    const QString nome = m_db->dialect().caseless("Nome");
    QStringList sorted;
    QSqlQuery q =
        m_db->exec(QString("select Nome from bib_autor order by %1, CodigoAutor").arg(nome));
    while (q.next())
        sorted << q.value(0).toString();
    // Case-only twins sort together in key order through the CodigoAutor tie-break: ação (1) comes
    // before AÇÃO (4), and ÊNIO (2) before Ênio (5).
    EXPECT_EQ(sorted, QStringList({"ação", "AÇÃO", "élio", "ÊNIO", "Ênio"}));
    // Grouping on the same expression gives three groups: ação/AÇÃO, élio, and ÊNIO/Ênio.
    EXPECT_EQ(
        m_db->scalar(
                QString("select count(*) from (select %1 from bib_autor group by %1) g").arg(nome))
            .toInt(),
        3);
}

TEST_F(DatabaseBehaviour, ColumnNamesAnswerInAnyLetterCase) {
    addAuthor(4, "MACHADO DE ASSIS");
    QSqlQuery q = m_db->exec("select CodigoAutor, NOME from BIB_Autor");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("codigoautor").toInt(), 4);
    EXPECT_EQ(q.value("Nome").toString(), "MACHADO DE ASSIS");
}

TEST_F(DatabaseBehaviour, DaysAndMomentsRoundTrip) {
    // The milliseconds must survive the round trip.
    const QDateTime moment(QDate(2024, 2, 29), QTime(13, 45, 10, 250));
    m_db->execute("insert into BIB_Log (evento, data, usuario, descricao) values (1, :d, 'A', 'x')",
                  {{"d", moment}});
    m_db->execute("insert into BIB_Feriados (dia, mes) values (25, 12)");
    EXPECT_EQ(asDateTime(m_db->scalar("select data from BIB_Log")), moment);
    // Comparing a stored moment with a bound day works on both backends.
    EXPECT_EQ(
        m_db->scalar("select count(*) from BIB_Log where data >= :d", {{"d", QDate(2024, 2, 29)}})
            .toInt(),
        1);
    // Nothing counts as earlier than the bound day, so a moment stored on that day is taken as on
    // or after its midnight.
    EXPECT_EQ(
        m_db->scalar("select count(*) from BIB_Log where data < :d", {{"d", QDate(2024, 2, 29)}})
            .toInt(),
        0);
}

// Accepted forms include surrounding spaces, a space or T before the time, a fraction of two or
// three digits (.25 is 250 ms) and a +00 suffix. An impossible day, month 13, a malformed year or
// empty text gives an invalid value.
TEST(StoredDates, TextFormsAreReadAsTheDayAndMomentTheyName) {
    struct Case {
        const char* text;
        QDateTime moment; // invalid: not a moment
    };
    const Case cases[] = {
        {"2024-02-29", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {" 2024-02-29 ", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"2024-02-29 13:45:10", QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))},
        {"2024-02-29T13:45:10", QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))},
        {"2024-02-29 13:45:10.250", QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250))},
        {"2024-02-29T13:45:10.25", QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250))},
        {"2024-02-29 13:45:10+00", QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))},
        {"2023-02-29", {}},
        {"2024-13-01 00:00:00", {}},
        {"-024-01-01", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(asDateTime(QString::fromLatin1(c.text)), c.moment) << c.text;
        // An invalid moment's date() is an invalid QDate, so asDate must fail as well.
        EXPECT_EQ(asDate(QString::fromLatin1(c.text)), c.moment.date()) << c.text;
    }
    EXPECT_EQ(asDate(QDateTime(QDate(2024, 5, 1), QTime(23, 59))), QDate(2024, 5, 1));
    EXPECT_FALSE(asDate(QVariant()).isValid());
}

TEST_F(DatabaseBehaviour, HelperFunctions) {
    // datediff_days counts calendar days from a to b and ignores the time. In 2024, 28 Feb 23:00
    // to 1 Mar is 2, and swapping the dates gives -2.
    EXPECT_EQ(
        m_db->scalar("select datediff_days(:a, :b)",
                     {{"a", QDateTime(QDate(2024, 2, 28), QTime(23, 0))}, {"b", QDate(2024, 3, 1)}})
            .toInt(),
        2);
    EXPECT_EQ(m_db->scalar("select datediff_days(:a, :b)",
                           {{"a", QDate(2024, 3, 1)}, {"b", QDate(2024, 2, 28)}})
                  .toInt(),
              -2);
    // getdate() must be within two minutes of this machine's clock.
    const QDateTime now = asDateTime(m_db->scalar("select getdate()"));
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(DatabaseBehaviour, ParameterUsedTwiceAndUnusedParametersIgnored) {
    addAuthor(5, "CECÍLIA MEIRELES");
    // :c serves both places it appears, and unnamed parameters are ignored. With c = 4, only
    // author 5 matches c + 1.
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autor where CodigoAutor = :c or "
                           "CodigoAutor = :c + 1",
                           {{"c", 4}, {"unused", 1}, {"cc", 9}})
                  .toInt(),
              1);
}

TEST_F(DatabaseBehaviour, TransactionLeftUncommittedRollsBack) {
    {
        // A Transaction destroyed without commit rolls its work back.
        Transaction t(*m_db);
        addAuthor(6, "CLARICE LISPECTOR");
    }
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autor").toInt(), 0);
    {
        Transaction outer(*m_db);
        addAuthor(7, "GRACILIANO RAMOS");
        try {
            // The duplicate key throws, and only this inner step is undone, so the outer commit
            // keeps GRACILIANO RAMOS.
            Transaction inner(*m_db);
            addAuthor(7, "DUPLICADO");
            inner.commit();
        } catch (const DatabaseError&) {
        }
        outer.commit();
    }
    EXPECT_EQ(m_db->scalar("select Nome from bib_autor").toString(), "GRACILIANO RAMOS");
}

TEST_F(DatabaseBehaviour, FailedStatementThrowsWithServerText) {
    try {
        m_db->exec("select * from tabela_que_nao_existe");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_FALSE(e.text().isEmpty());
        // A missing table is not reported as a unique-rule violation.
        EXPECT_FALSE(e.isUniqueViolation());
    }
}

TEST_F(DatabaseBehaviour, WorkstationNameNamesTheServerSession) {
    // Quotes and backslashes reach the server as typed, while a semicolon comes through as a
    // space.
    const struct {
        QString workstation;
        QString shown; // what the server reports
    } cases[] = {
        {"BIBLIOTECA-01", "BIBLIOTECA-01"},
        {"SALA 'B' \\ 2", "SALA 'B' \\ 2"},
        {"BALCAO;host=outro", "BALCAO host=outro"},
    };
    for (const auto& c : cases) {
        ConnectionSettings s = m_settings;
        s.workstation = c.workstation;
        Database db(QStringLiteral("workstation_check"));
        QString error;
        ASSERT_TRUE(db.open(s, &error))
            << c.workstation.toStdString() << ": " << error.toStdString();
        // Only PostgreSQL is asked for application_name. On other backends the round only checks
        // that the connection opens.
        if (db.backend() == Backend::PostgreSQL) {
            EXPECT_EQ(db.scalar("select current_setting('application_name')").toString(), c.shown)
                << c.workstation.toStdString();
        }
    }
}

namespace {

QStringList g_warnings;

// Keeps every message above debug and info level, so any warning logged during a failed
// transaction shows up in the test.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << message;
}

} // namespace

// A statement that fails inside a transaction leaves nothing behind on the connection, whether the
// whole transaction or only its inner step is rolled back, and the connection goes on working.
TEST_F(DatabaseBehaviour, FailedStatementsInATransactionLeaveNothingBehind) {
    // On other backends this is always 0, so the count comparison there checks nothing.
    const auto preparedOnServer = [&] {
        return m_db->backend() == Backend::PostgreSQL
                   ? m_db->scalar("select count(*) from pg_prepared_statements").toInt()
                   : 0;
    };
    addAuthor(1, "CECILIA MEIRELES");
    const int before = preparedOnServer();
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    // Each round fails a whole transaction and then only an inner step, so anything left behind
    // would pile up over the three rounds.
    for (int round = 0; round < 3; ++round) {
        try {
            Transaction t(*m_db);
            addAuthor(1, "DUPLICADO");
            t.commit();
        } catch (const DatabaseError&) {
        }
        Transaction outer(*m_db);
        try {
            Transaction inner(*m_db);
            addAuthor(1, "DUPLICADO");
            inner.commit();
        } catch (const DatabaseError&) {
        }
        // The outer transaction still takes new work after its inner step failed.
        addAuthor(10 + round, "MARIO QUINTANA");
        outer.commit();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join('\n').toStdString();
    EXPECT_EQ(preparedOnServer(), before);
    // One first author plus one MARIO QUINTANA per round gives 4 rows, and every DUPLICADO was
    // refused.
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autor").toInt(), 4);
}

// Statements are prepared once per connection and reused: the server keeps one prepared statement
// however often it runs, a value left out the next time is NULL again, and statements run for each
// row of a query (the same one included) leave its rows whole.
TEST_F(DatabaseBehaviour, StatementsArePreparedOnceAndReusedSafely) {
    const QString insert = "insert into bib_autor (CodigoAutor, Nome) values (:c, :n)";
    m_db->execute(insert, {{"c", 1}, {"n", "ADELIA PRADO"}});
    // A value left out of the reused statement must read back as NULL, not keep ADELIA PRADO.
    m_db->execute(insert, {{"c", 2}});
    EXPECT_TRUE(
        m_db->scalar("select Nome from bib_autor where CodigoAutor = :c", {{"c", 2}}).isNull());

    // Matches the above query by its text. It is only called on PostgreSQL.
    const auto preparedOnServer = [&] {
        return m_db
            ->scalar("select count(*) from pg_prepared_statements where "
                     "statement like :s",
                     {{"s", "%CodigoAutor >%"}})
            .toInt();
    };
    const QString above = "select CodigoAutor from bib_autor where CodigoAutor > :c order by 1";
    for (int i = 3; i <= 6; ++i)
        m_db->execute(insert, {{"c", i}, {"n", QString("AUTOR %1").arg(i)}});
    QList<int> pairs;
    m_db->forEach(above, {{"c", 0}}, [&](const QSqlRecord& row) {
        const int code = row.value(0).toInt();
        // The same statement, from inside the walk over its own rows.
        pairs << code * 10 + m_db->scalar(above, {{"c", code}}).toInt();
    });
    // Each entry is code*10 plus the next higher code, which scalar takes from the inner run's
    // first row. Code 1 gives 12, and code 6, with nothing above it, gives 60.
    EXPECT_EQ(pairs, (QList<int>{12, 23, 34, 45, 56, 60}));
    // exec() too: its rows are all read before it returns, so the same statement and a write
    // may run while the caller still walks them.
    QList<int> walked;
    QSqlQuery outer = m_db->exec(above, {{"c", 3}});
    while (outer.next()) {
        walked << outer.value("codigoautor").toInt();
        // Each inner run sees all six rows, and the update changes one row, while the outer walk
        // still yields 4, 5 and 6.
        QSqlQuery inner = m_db->exec(above, {{"c", 0}});
        int rows = 0;
        while (inner.next())
            ++rows;
        EXPECT_EQ(rows, 6);
        EXPECT_EQ(m_db->execute("update bib_autor set Nome = 'X' where CodigoAutor = :c",
                                {{"c", walked.last()}}),
                  1);
    }
    EXPECT_EQ(walked, (QList<int>{4, 5, 6}));
    // Twenty more runs through scalar and exec leave the server's prepared-statement count
    // unchanged, and it is at most one.
    if (m_db->backend() == Backend::PostgreSQL) {
        const int before = preparedOnServer();
        for (int i = 0; i < 20; ++i) {
            m_db->scalar(above, {{"c", i}});
            m_db->exec(above, {{"c", i}});
        }
        EXPECT_EQ(preparedOnServer(), before);
        EXPECT_LE(before, 1);
    }

    // A statement that failed is prepared afresh and works once the transaction is over.
    try {
        Transaction t(*m_db);
        m_db->execute(insert, {{"c", 1}, {"n", "DUPLICADO"}});
        t.commit();
    } catch (const DatabaseError&) {
    }
    // The insert that failed above must run again once its transaction has rolled back. Six
    // authors plus this one make 7.
    m_db->execute(insert, {{"c", 7}, {"n", "CORA CORALINA"}});
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autor").toInt(), 7);
}
