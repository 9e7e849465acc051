/*
 * Tests what confirming or cancelling a desk visit does to the database and to the desk. Each test
 * lends, reserves and returns through the fixture and works on a desk for the teacher or a
 * student. It then checks the ConfirmedTransactions handed to the issueReceipts hook, the
 * questions shown, calls to the fines hook and the cleared desk state. circulationState flattens
 * loans, copy statuses and reservation limits into strings, so a cancel can be checked as an exact
 * restore.
 */
#include "loan_desk_fixture.h"

using namespace nuvo;
using nuvo::test::LoanDeskFixture;

class LoanDeskConfirm : public LoanDeskFixture {
protected:
    // Every loan as stored, the status of every copy and the limit of every reservation.
    QStringList circulationState() {
        // Builds one line per loan, copy and reservation, each ordered by key so two snapshots
        // compare element by element. Dates go through asDate and dd/MM/yyyy, so null dates print
        // the same way in both.
        QStringList state;
        QSqlQuery loans =
            m_db->exec("select CodigoRetirada, CodigoTombo, DataPrevistaDevolucao, DataDevolucao, "
                       "ValorMulta from bib_retirada order by CodigoRetirada");
        while (loans.next())
            state << QString("loan %1 copy %2 due %3 back %4 fine %5")
                         .arg(loans.value(0).toInt())
                         .arg(loans.value(1).toInt())
                         .arg(asDate(loans.value(2)).toString("dd/MM/yyyy"),
                              asDate(loans.value(3)).toString("dd/MM/yyyy"))
                         .arg(loans.value(4).toDouble());
        QSqlQuery copies =
            m_db->exec("select CodigoTombo, CodigoSituacaoExemplar from bib_exemplar order by 1");
        while (copies.next())
            state << QString("copy %1 status %2")
                         .arg(copies.value(0).toInt())
                         .arg(copies.value(1).toInt());
        QSqlQuery reservations = m_db->exec(
            "select CodigoReserva, DataLimiteReserva from bib_reserva order by CodigoReserva");
        while (reservations.next())
            state << QString("reservation %1 limit %2")
                         .arg(reservations.value(0).toInt())
                         .arg(asDate(reservations.value(1)).toString("dd/MM/yyyy"));
        return state;
    }
    // Reads one reservation's hold limit; an invalid date means no hold was set.
    QDate holdOf(int reservation) {
        return asDate(
            m_db->scalar("select DataLimiteReserva from bib_reserva where CodigoReserva = :k",
                         {{"k", reservation}}));
    }
};

TEST_F(LoanDeskConfirm, NothingToConfirmKeepsThePatronLoaded) {
    lend(1001, 2, teacher, {2024, 3, 11}, {2024, 3, 26}, teacherTerm);
    // This reservation is what makes the reservations panel visible once the teacher is loaded.
    reserve(1011, 2, teacher, QDateTime({2024, 3, 12}, {8, 0}));
    bool issued = false;
    auto desk = openDesk(2, teacher);
    desk->hooks.issueReceipts = [&](const ConfirmedTransactions&) { issued = true; };
    EXPECT_TRUE(desk->reservationsVisible());
    // With nothing scanned, returned or renewed, confirm returns false, issues no receipts and
    // keeps the patron, but it still hides the reservations panel.
    EXPECT_FALSE(desk->confirm());
    EXPECT_FALSE(issued);
    EXPECT_TRUE(desk->patronLoaded());
    EXPECT_EQ(desk->patronLabel(), "PROFESSORA HELENA");
    EXPECT_EQ(desk->currentLoans().size(), 1);
    EXPECT_FALSE(desk->reservationsVisible());
}

TEST_F(LoanDeskConfirm, ConfirmIssuesReceiptsAndHoldsOnlyTheEarliestReservationOfReturnedCopies) {
    lend(1001, 2, teacher, {2024, 3, 11}, {2024, 3, 26}, teacherTerm);
    lend(1011, 2, teacher, {2024, 3, 11}, {2024, 3, 15}, teacherTerm);
    lend(1031, 2, teacher, {2024, 3, 11}, {2024, 3, 26}, teacherTerm);
    // There are two reservations for 1001, and only the earlier one, made 9 March, gets a hold
    // once 1001 is returned.
    const int earliest = reserve(1001, 1, studentUnfined, QDateTime({2024, 3, 9}, {10, 0}));
    const int later = reserve(1001, 1, studentFined, QDateTime({2024, 3, 10}, {8, 0}));
    // 1031 is reserved too but stays on loan, so its reservation gets no limit.
    const int stillOut = reserve(1031, 1, studentFined, QDateTime({2024, 3, 9}, {8, 0}));

    std::optional<ConfirmedTransactions> issued;
    auto desk = openDesk(2, teacher);
    desk->hooks.issueReceipts = [&](const ConfirmedTransactions& done) { issued = done; };
    // Row 0 is 1001 and row 1 is 1011; with 1021 scanned, the visit holds one return, one renewal
    // and one new loan.
    desk->returnRow(0, true);
    desk->renewRow(1, true);
    desk->addCopy("1021");
    EXPECT_TRUE(desk->confirm());

    // Returned on 13 March, the copy is held for the earliest reservation until 14 March.
    EXPECT_EQ(holdOf(earliest), QDate(2024, 3, 14));
    EXPECT_FALSE(holdOf(later).isValid());
    EXPECT_FALSE(holdOf(stillOut).isValid());

    ASSERT_TRUE(issued.has_value());
    EXPECT_EQ(issued->CodigoTipoUsuario, 2);
    EXPECT_EQ(issued->patronCode, "20");
    EXPECT_EQ(issued->patronLabel, "PROFESSORA HELENA");
    ASSERT_EQ(issued->newLoans.size(), 1);
    EXPECT_EQ(issued->newLoans.at(0).CodigoTombo, 1021);
    ASSERT_EQ(issued->returned().size(), 1);
    EXPECT_EQ(issued->returned().at(0).CodigoTombo, 1001);
    EXPECT_DOUBLE_EQ(issued->returned().at(0).ValorMulta, 0); // back before its due date
    ASSERT_EQ(issued->renewed().size(), 1);
    EXPECT_EQ(issued->renewed().at(0).DataPrevista, QDate(2024, 3, 20));
    // currentLoans in the receipt still lists all three loans the teacher had.
    EXPECT_EQ(issued->currentLoans.size(), 3);

    // A successful confirm unloads the patron and clears every list, so close succeeds.
    EXPECT_FALSE(desk->patronLoaded());
    EXPECT_TRUE(desk->codeText().isEmpty());
    EXPECT_TRUE(desk->patronLabel().isEmpty() && desk->copyLabel().isEmpty());
    EXPECT_TRUE(desk->newLoans().isEmpty() && desk->currentLoans().isEmpty());
    EXPECT_TRUE(desk->close());
}

TEST_F(LoanDeskConfirm, TheFinesQuestionFollowsDaysLateAndTheStudentsGrade) {
    struct Case {
        const char* name;
        int kind;
        int code;
        int term;
        QDate due;
        bool asked;
    };
    const Case cases[] = {
        {"teacher with days late", 2, teacher, teacherTerm, {2024, 3, 8}, true},
        {"teacher without days late", 2, teacher, teacherTerm, {2024, 3, 26}, false},
        {"student whose grade fines", 1, studentFined, studentWeek, {2024, 3, 8}, true},
        {"student whose grade does not fine", 1, studentUnfined, studentWeek, {2024, 3, 8}, false},
    };
    for (const Case& c : cases) {
        clearCirculation();
        // 1001 is late unless it is due 26 March; 1011 is never late.
        lend(1001, c.kind, c.code, {2024, 3, 1}, c.due, c.term);
        lend(1011, c.kind, c.code, {2024, 3, 11}, {2024, 3, 26}, c.term);
        QStringList opened;
        auto desk = openDesk(c.kind, c.code);
        // Records the kind and code the fines window was opened for.
        desk->hooks.openFines = [&](int kind, const QString& code) {
            opened << QString("%1 %2").arg(kind).arg(code);
        };
        takeShown();
        // Only the copy that is not late comes back: the question counts every listed loan.
        desk->returnRow(1, true);
        // Yes to the fines question; the answer goes unused when no question is asked.
        prompts().queueAnswer(true);
        EXPECT_TRUE(desk->confirm()) << c.name;
        // Students are asked only when their grade fines; teachers are asked whenever a listed
        // loan is late.
        if (c.asked) {
            EXPECT_EQ(takeShown(), QStringList{"- MULTAS -|Deseja Quitar a(s) Multa(s) agora?"})
                << c.name;
            EXPECT_EQ(opened, QStringList{QString("%1 %2").arg(c.kind).arg(c.code)}) << c.name;
        } else {
            EXPECT_TRUE(takeShown().isEmpty()) << c.name;
            EXPECT_TRUE(opened.isEmpty()) << c.name;
        }
    }
}

TEST_F(LoanDeskConfirm, NoFinesQuestionWithoutAFinesWindow) {
    lend(1001, 2, teacher, {2024, 3, 1}, {2024, 3, 8}, teacherTerm);
    // No openFines hook is set here, so confirm skips the fines question even though 1001 is late.
    auto desk = openDesk(2, teacher);
    takeShown();
    desk->returnRow(0, true);
    EXPECT_TRUE(desk->confirm());
    EXPECT_TRUE(takeShown().isEmpty());
}

TEST_F(LoanDeskConfirm, CancelUndoesLoansReturnsAndRenewalsExactly) {
    lend(1001, 2, teacher, {2024, 3, 1}, {2024, 3, 8}, teacherTerm);
    lend(1011, 2, teacher, {2024, 3, 11}, {2024, 3, 15}, teacherTerm);
    lend(1021, 2, teacher, {2024, 3, 11}, {2024, 3, 26}, teacherTerm);
    // Copy 1021 comes back with "Devolver Todos", which holds it for the first patron waiting; a
    // cancelled visit must not leave that hold behind for a copy still on loan.
    const int waiting = reserve(1021, 1, studentFined, QDateTime({2024, 3, 12}, {8, 0}));
    const QStringList before = circulationState();

    // A wide area limit keeps the area question away, so only the queued overdue answers are
    // consumed.
    setTerm(teacherTerm, "LimiteArea", 10);
    // Soft limits let each new loan pass the overdue 1001 with a yes.
    session().soft_limits = true;
    auto desk = openDesk(2, teacher);
    for (const char* tombo : {"1031", "1041"}) {
        prompts().queueAnswer(true); // lend although a loan is overdue
        ASSERT_EQ(desk->addCopy(tombo).result, CopyEntry::Result::Lent) << tombo;
    }
    desk->returnRow(0, true); // with a fine
    desk->renewRow(1, true);
    desk->returnAll(); // rows 0 and 2
    EXPECT_NE(circulationState(), before);
    // The hold on 1021 shows that returnAll set a reservation limit, which the cancel must clear.
    EXPECT_TRUE(holdOf(waiting).isValid());

    desk->cancel();
    // Cancel restores every loan, copy status and reservation limit exactly.
    EXPECT_EQ(circulationState(), before);
    EXPECT_EQ(count("select count(*) from bib_renovacao"), 0);
    EXPECT_EQ(count("select count(*) from BIB_Emprestimo"), 0);
    // The audit row of the single return stays.
    EXPECT_EQ(count("select count(*) from BIB_Devolucao"), 1);
    EXPECT_FALSE(desk->patronLoaded());
    EXPECT_TRUE(desk->newLoans().isEmpty() && desk->currentLoans().isEmpty());
}

TEST_F(LoanDeskConfirm, FinesButtonCancelsTheVisitBeforeOpeningTheFinesWindow) {
    lend(1001, 2, teacher, {2024, 3, 1}, {2024, 3, 8}, teacherTerm);
    auto desk = openDesk(2, teacher);
    // Scanning 1021 creates a new loan that the fines button must undo.
    desk->addCopy("1021");
    QStringList opened;
    desk->hooks.openFines = [&](int kind, const QString& code) {
        opened << QString("%1 %2 loans %3")
                      .arg(kind)
                      .arg(code)
                      .arg(count("select count(*) from bib_retirada"));
    };
    // The hook sees only the teacher's 1001 left, proving the visit was cancelled before the
    // window opened.
    desk->openFines();
    EXPECT_EQ(opened, QStringList{"2 20 loans 1"});
    EXPECT_EQ(copyStatus(1021), 1);
    EXPECT_FALSE(desk->patronLoaded());
}
