/*
 * Tests PixCharges against the fpix table. Each case first clears fpix, inserts one prepared row
 * and calls reuseOrInsert, then checks whether the prepared row was returned or a new one was
 * added. Two threads, each with its own Database, raise the same charges at once to show that no
 * payer ends up with two rows. libraryCharges is read back to check which rows it keeps and how
 * payer names are resolved.
 */
#include "pix_fixture.h"

#include "data/dialect.h"
#include "fines/pix_charges.h"

#include <QThread>
#include <atomic>

using namespace nuvo;

class PixChargesTest : public nuvo::test::PixFixture {
protected:
    // Defaults to payer 5, type "A" and 1030 cents. Each case row is compared against these, so a
    // valor of "10.31" is one cent above the request.
    PixChargeRequest request(int payer = 5, qint64 cents = 1030, const QString& tipo = "A") {
        PixChargeRequest r;
        r.payerCode = payer;
        r.payerType = tipo;
        r.cents = cents;
        return r;
    }
};

// A charge asked for again the same day for the same payer, type and amount is the one already
// raised while it is unregistered or still open; any other status, day, type or amount raises a
// new one. Amounts are compared to the cent.
TEST_F(PixChargesTest, ReusesOnlyAnUnregisteredOrOpenChargeOfTheSameDay) {
    // A status of {} writes a null status and "" writes an empty string; the table expects both to
    // be reused.
    const struct {
        const char* name;
        QString valor;
        QDate data;
        QString tipo;
        QVariant status;
        bool reused;
    } cases[] = {
        {"unregistered", "10.30", day(), "A", {}, true},
        {"empty status", "10.30", day(), "A", "", true},
        {"open", "10.30", day(), "A", "ATIVA", true},
        {"amount stored as a binary fraction", "10.299999999", day(), "A", {}, true},
        {"paid", "10.30", day(), "A", "CONCLUIDA", false},
        {"expired", "10.30", day(), "A", "EXPIRADA", false},
        {"yesterday", "10.30", day().addDays(-1), "A", {}, false},
        {"one cent more", "10.31", day(), "A", {}, false},
        {"another payer type", "10.30", day(), "P", {}, false},
    };
    for (const auto& c : cases) {
        m_db->execute("delete from fpix");
        const int existing = insertCharge(5, c.tipo, c.valor, c.data, c.status);
        // The request uses the same day() as most prepared rows. Amounts are compared in cents, so
        // "10.299999999" counts as 1030 and is reused.
        const int id = PixCharges(session().BASE).reuseOrInsert(request(), day());
        EXPECT_EQ(id == existing, c.reused) << c.name;
        // A reused charge leaves the single prepared row; otherwise the new row sits beside it,
        // making two.
        EXPECT_EQ(chargeCount(), c.reused ? 1 : 2) << c.name;
        // Only a newly inserted row is inspected. Its payer, type and amount come from the
        // request, its event is fixed, and its txid and status stay null until the service
        // registers it.
        if (!c.reused) {
            QSqlQuery row = m_db->exec(
                "select CodigoUsuario, tipo, valor, data, evento, txid, status from fpix "
                "where id=:id",
                {{"id", id}});
            ASSERT_TRUE(row.next()) << c.name;
            EXPECT_EQ(row.value(0).toInt(), 5);
            EXPECT_EQ(row.value(1).toString(), "A");
            // PixCharges::cents turns the stored valor into cents, so 10.30 gives 1030.
            EXPECT_EQ(PixCharges::cents(row.value(2)), 1030);
            EXPECT_EQ(asDate(row.value(3)), day());
            EXPECT_EQ(row.value(4).toString(), "Multa Biblioteca");
            EXPECT_TRUE(row.value(5).isNull());
            EXPECT_TRUE(row.value(6).isNull());
        }
    }
}

// Two desks raising the same charges at the same moment end with one row per charge.
TEST_F(PixChargesTest, TwoDesksRaisingTheSameChargesAtOnceShareThem) {
    constexpr int charges = 15;
    std::atomic<int> ready = 0;
    std::atomic<int> failures = 0;
    const auto desk = [&] {
        // Each thread opens its own connection from m_settings, because a Qt SQL connection is
        // used only from the thread that created it.
        Database db;
        if (!db.open(m_settings)) {
            ++failures;
            return;
        }
        // Each thread spins until both have opened their connections, so their fifteen inserts
        // overlap.
        ++ready;
        while (ready < 2)
            QThread::yieldCurrentThread();
        // A DatabaseError in either thread counts as a failure, and the test expects none, so a
        // clash between the two threads must end without throwing.
        try {
            for (int payer = 1; payer <= charges; ++payer)
                PixCharges(db).reuseOrInsert(request(payer), day());
        } catch (const DatabaseError&) {
            ++failures;
        }
    };
    std::unique_ptr<QThread> first(QThread::create(desk));
    std::unique_ptr<QThread> second(QThread::create(desk));
    first->start();
    second->start();
    first->wait();
    second->wait();
    EXPECT_EQ(failures, 0);
    // Fifteen rows for fifteen distinct payers means each payer's charge was raised once across
    // both threads.
    EXPECT_EQ(chargeCount(), charges);
    EXPECT_EQ(m_db->scalar("select count(distinct CodigoUsuario) from fpix").toInt(), charges);
}

// The control panel lists the library's charges only, each payer named by its type.
TEST_F(PixChargesTest, LibraryListNamesPayersByTypeAndLeavesOtherEventsOut) {
    // Code 7 exists as a student, a teacher and a guardian; the payer type picks which table
    // supplies the name.
    m_db->execute("insert into alu (cod_alu, nome) values (7, 'ANA SOUZA')");
    m_db->execute("insert into prof (cod_prof, nome) values (7, 'PAULO LIMA')");
    m_db->execute("insert into resp (cod_resp, nome) values (7, 'RITA SOUZA')");
    insertCharge(7, "A", "1.50", day());
    insertCharge(7, "P", "2.00", day(), "ATIVA", "TX1", "Multa Biblioteca - atraso");
    insertCharge(7, "R", "3.00", day());
    insertCharge(7, "O", "4.00", day());
    // The expected list keeps the "Multa Biblioteca - atraso" row and drops "Mensalidade".
    insertCharge(7, "A", "500.00", day(), {}, {}, "Mensalidade");

    const QList<PixChargeListRow> rows = PixCharges(session().BASE).libraryCharges();
    QStringList seen;
    for (const PixChargeListRow& r : rows)
        seen << r.tipo + ":" + r.nome + ":" + QString::number(r.cents) + ":" + r.txid;
    // Type "O" has no name row, so its name is empty. Amounts appear in cents, and txid is empty
    // for unregistered charges.
    EXPECT_EQ(seen, QStringList({"A:ANA SOUZA:150:", "P:PAULO LIMA:200:TX1",
                                 "R:RITA SOUZA:300:", "O::400:"}));
}
