#include "seed/large_library.h"
#include "support/test_database.h"

using namespace nuvo;
using nuvo::test::DatabaseTest;

namespace {

const QDate today(2024, 3, 13);

class LargeLibraryTest : public DatabaseTest {
protected:
    void seed() {
        bench::seedLargeLibrary(
            *m_db, bench::LibrarySize::scaled(0.001), today,
            [this](const bench::TableFill& fill) { m_filled[fill.table] += fill.rows; });
    }
    int count(const QString& sql, const Params& params = {}) {
        return m_db->scalar(sql, params).toInt();
    }

    QHash<QString, qint64> m_filled;
};

} // namespace

// The desk relies on these; a seeded library that broke them would measure a library the
// program could never have written.
TEST_F(LargeLibraryTest, HistoryKeepsTheDesksInvariants) {
    seed();
    const int loans = count("select count(*) from bib_retirada");
    const int open = count("select count(*) from bib_retirada where DataDevolucao is null");
    EXPECT_EQ(loans, m_filled.value("bib_retirada"));
    EXPECT_GE(loans, bench::LibrarySize::scaled(0.001).loans);
    // About 5% still out (the bench patrons' 110 loans come on top).
    EXPECT_NEAR(double(open - 110) / loans, 0.05, 0.02);

    // At most one open loan per copy, and a copy is lent exactly while it has one.
    EXPECT_EQ(count("select count(*) from (select CodigoTombo from bib_retirada where "
                    "DataDevolucao is null group by CodigoTombo having count(*) > 1) x"),
              0);
    EXPECT_EQ(count("select count(*) from bib_exemplar e where (e.CodigoSituacaoExemplar = 2) <> "
                    "exists (select 1 from bib_retirada r where r.CodigoTombo = e.CodigoTombo and "
                    "r.DataDevolucao is null)"),
              0);
    // Every loan has its checkout audit row; every return its own.
    EXPECT_EQ(count("select count(*) from BIB_Emprestimo"), loans);
    EXPECT_EQ(count("select count(*) from BIB_Devolucao"), loans - open);
    // Loans refer to real copies and patrons of their kind.
    EXPECT_EQ(count("select count(*) from bib_retirada r where not exists (select 1 from "
                    "bib_exemplar e where e.CodigoTombo = r.CodigoTombo and e.CodigoTitulo = "
                    "r.CodigoTitulo and e.CodigoExemplar = r.CodigoExemplar)"),
              0);
    EXPECT_EQ(count("select count(*) from bib_retirada r where r.CodigoTipoUsuario = 1 and not "
                    "exists (select 1 from alu a where a.cod_alu = r.CodigoUsuario)"),
              0);
    // Some returns were late and fined; most fines were paid, some are still owed.
    EXPECT_GT(count("select count(*) from bib_retirada where ValorMulta > 0 and ValorPago = 0"), 0);
    EXPECT_GT(count("select count(*) from bib_retirada where ValorMulta > 0 and ValorPago = "
                    "ValorMulta"),
              0);
    // The indexes are back: a second open loan of a lent copy is refused.
    try {
        m_db->execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                      "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada) select "
                      "999999, CodigoTitulo, CodigoExemplar, CodigoTombo, 1, 1, :d from "
                      "bib_exemplar where CodigoSituacaoExemplar = 2 order by CodigoTombo "
                      "limit 1",
                      {{"d", today}});
        ADD_FAILURE() << "second open loan stored";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.text().toStdString();
    }
}

// The bench loads these patrons and lends to the first: their open and late loans are as
// promised, and nothing refuses them a checkout or a renewal.
TEST_F(LargeLibraryTest, BenchPatronsHaveTheirLoans) {
    seed();
    const struct {
        int patron;
        int open;
        int late;
    } cases[] = {{bench::BenchPatrons::withoutLoans, 0, 0},
                 {bench::BenchPatrons::tenLoans, 10, 3},
                 {bench::BenchPatrons::hundredLoans, 100, 50}};
    for (const auto& c : cases) {
        const Params p{{"u", c.patron}, {"hoje", today}};
        EXPECT_EQ(count("select count(*) from bib_retirada where CodigoTipoUsuario = 1 and "
                        "CodigoUsuario = :u and DataDevolucao is null",
                        p),
                  c.open)
            << c.patron;
        EXPECT_EQ(count("select count(*) from bib_retirada where CodigoTipoUsuario = 1 and "
                        "CodigoUsuario = :u and DataDevolucao is null and "
                        "DataPrevistaDevolucao < :hoje",
                        p),
                  c.late)
            << c.patron;
        EXPECT_GT(count("select count(*) from bib_retirada where CodigoTipoUsuario = 1 and "
                        "CodigoUsuario = :u and DataDevolucao is not null",
                        p),
                  0)
            << c.patron;
        EXPECT_EQ(count("select count(*) from bib_retirada where CodigoTipoUsuario = 1 and "
                        "CodigoUsuario = :u and ValorMulta > ValorPago",
                        p),
                  0)
            << c.patron;
        EXPECT_EQ(count("select count(*) from bib_reserva r join bib_retirada l on "
                        "l.CodigoTombo = r.CodigoTombo and l.DataDevolucao is null where "
                        "l.CodigoUsuario = :u and l.CodigoTipoUsuario = 1",
                        p),
                  0)
            << c.patron;
        EXPECT_EQ(count("select count(*) from matric where cod_alu = :u and ano = '2024'", p), 1)
            << c.patron;
    }
}

// The same size and day give the same library, row for row.
TEST_F(LargeLibraryTest, SameSizeAndDayGiveTheSameLibrary) {
    const QString fingerprint =
        "select count(*), sum(CodigoTombo * 7 + CodigoUsuario * 3 + CodigoTipoUsuario), "
        "sum(case when DataDevolucao is null then CodigoRetirada else 0 end), "
        "sum(round(ValorMulta * 100)) from bib_retirada";
    const auto read = [&] {
        QSqlQuery q = m_db->exec(fingerprint);
        q.next();
        return QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString()};
    };
    seed();
    const QStringList first = read();
    m_db.reset();
    m_settings = test::freshDatabase();
    m_db = std::make_unique<Database>(QStringLiteral("BASE_TEST"));
    ASSERT_TRUE(m_db->open(m_settings));
    seed();
    EXPECT_EQ(read(), first);
}
