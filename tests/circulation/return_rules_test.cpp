/*
 * Tests the loan desk's return and renewal rules against the fixture's database. Each test lends
 * copies with lend(), opens a desk for a patron kind and code, and ticks rows for return or
 * renewal. It then checks the desk's in-memory rows and the stored loan, copy status, renewal,
 * audit and reservation rows. Table-driven tests call clearCirculation() at the start of each case
 * so that loans from earlier cases never show up as extra rows. Operator messages pile up in the
 * fixture until takeShown() drains them, so tests call it right after opening a desk to compare
 * only the step under test.
 */
#include "loan_desk_fixture.h"

#include "reports/engine/display_format.h"

#include <functional>

using namespace nuvo;
using nuvo::test::LoanDeskFixture;

// Adds two helpers to the shared fixture for these tests.
class LoanDeskReturns : public LoanDeskFixture {
protected:
    // Changes the copy's location code, which decides whether a return there is fined (finedShelf)
    // or not (freeShelf).
    void moveCopy(int tombo, int localizacao) {
        m_db->execute("update bib_exemplar set CodigoLocalizacao = :l where CodigoTombo = :t",
                      {{"l", localizacao}, {"t", tombo}});
    }
    // Counts every row in bib_renovacao, not just one loan's, so tests compare it against the
    // total number of renewals they made.
    int renewals() { return count("select count(*) from bib_renovacao"); }
};

// Friday 8 March to Wednesday 13 March is three working days late.
TEST_F(LoanDeskReturns, TheFineDependsOnLocationKindAndGrade) {
    // One return scenario: patron kind and code, the loan's term, the copy's location, the due
    // date and the fine expected when the copy is returned today.
    struct Case {
        const char* name;
        int kind;
        int code;
        int term;
        int location;
        QDate due;
        double fine;
        bool returnAll = false; // "Devolver Todos" instead of ticking the row
    };
    // Every fined case is three working days late and expects 1.5; a case is 0 when the location,
    // the student's grade or an on-time due date waives the fine.
    const Case cases[] = {
        {"teacher, 3 days at a location that fines",
         2,
         teacher,
         teacherTerm,
         finedShelf,
         {2024, 3, 8},
         1.5},
        {"teacher, location without fines", 2, teacher, teacherTerm, freeShelf, {2024, 3, 8}, 0},
        {"staff", 3, staff, staffTerm, finedShelf, {2024, 3, 8}, 1.5},
        {"student whose grade fines", 1, studentFined, studentWeek, finedShelf, {2024, 3, 8}, 1.5},
        {"student whose grade does not fine",
         1,
         studentUnfined,
         studentWeek,
         finedShelf,
         {2024, 3, 8},
         0},
        {"returned on the due date", 2, teacher, teacherTerm, finedShelf, {2024, 3, 13}, 0},
        {"student whose grade fines, all returned",
         1,
         studentFined,
         studentWeek,
         finedShelf,
         {2024, 3, 8},
         1.5,
         true},
        {"student whose grade does not fine, all returned",
         1,
         studentUnfined,
         studentWeek,
         finedShelf,
         {2024, 3, 8},
         0,
         true},
    };
    for (const Case& c : cases) {
        // Without clearing, loans from earlier cases would stay on the desk and row 0 would not be
        // this case's loan.
        clearCirculation();
        moveCopy(1001, c.location);
        // Checkout is always 1 March; only the due date varies, so the lateness comes from the
        // case alone.
        const int loan = lend(1001, c.kind, c.code, {2024, 3, 1}, c.due, c.term);
        auto desk = openDesk(c.kind, c.code);
        if (c.returnAll)
            desk->returnAll();
        else
            desk->returnRow(0, true);
        const CurrentLoanRow& row = desk->currentLoans().at(0);
        EXPECT_TRUE(row.devol) << c.name;
        EXPECT_EQ(row.DataDevolucao, today()) << c.name;
        EXPECT_DOUBLE_EQ(row.ValorMulta, c.fine) << c.name;
        EXPECT_EQ(loanDate(loan, "DataDevolucao"), today()) << c.name;
        EXPECT_DOUBLE_EQ(loanValue(loan, "ValorMulta").toDouble(), c.fine) << c.name;
        // A returned copy gets status 1; later tests show 2 while it is lent.
        EXPECT_EQ(copyStatus(1001), 1) << c.name;
        // "Devolver Todos" writes no audit row.
        EXPECT_EQ(m_db->scalar("select Usuario from BIB_Devolucao where CodigoRetirada = :k",
                               {{"k", loan}})
                      .toString(),
                  c.returnAll ? QString() : QString("MARIA"))
            << c.name;
    }
}

TEST_F(LoanDeskReturns, TheFinePerDayIsTheSelectedTerms) {
    // Term 22 fines 1.00 a day, unlike the loan's own teacherTerm.
    m_db->execute("insert into BIB_UsuarioPrazo (CodigoPrazo, CodigoTipoUsuario, Descricao, "
                  "prazo, ordem, LimiteEmp, LimiteArea, LimiteRenova, MultaDia) values "
                  "(22, 2, 'PROFESSOR MULTA 1,00', 15, 2, 5, 2, 7, 1.00)");
    const int loan = lend(1001, 2, teacher, {2024, 3, 1}, {2024, 3, 8}, teacherTerm);
    auto desk = openDesk(2, teacher);
    // Switching the desk to term 22 before the return makes the fine 3 late days x 1.00 = 3.0, so
    // the fine follows the selected term rather than the term the loan was made under.
    desk->setTerm(22);
    desk->returnRow(0, true);
    EXPECT_DOUBLE_EQ(loanValue(loan, "ValorMulta").toDouble(), 3.0);
}

// Every fine of days x fine per day, paid with the amount the receipts show, is settled: the
// stored fine is that amount to the cent, and the checkout rules find no open fine.
TEST_F(LoanDeskReturns, AFinePaidWithTheAmountShownIsSettled) {
    // Working days back from today: the due date of a loan that many working days late.
    QList<QDate> workingDays;
    // Collects today and the 30 weekdays before it (31 entries), so workingDays.at(days) is the
    // due date of a loan exactly that many weekdays late; only weekends are skipped.
    for (QDate d = today(); workingDays.size() <= 30; d = d.addDays(-1))
        if (d.dayOfWeek() <= 5)
            workingDays << d;
    // Fractional rates make products such as 3 x 0.10 = 0.30000000000000004 in double, so a stored
    // fine that was not rounded to cents would differ from the two-decimal amount paid below.
    for (const double rate : {0.10, 0.15, 0.25, 0.33, 1.10}) {
        // Changes teacherTerm's daily fine in the database before the loans of this rate are made.
        setTerm(teacherTerm, "MultaDia", rate);
        for (int days = 1; days <= 30; ++days) {
            const QDate due = workingDays.at(days);
            // Loans are not cleared between iterations; each earlier one has already been
            // returned, and the test relies on row 0 being the new loan.
            const int loan = lend(1001, 2, teacher, due.addDays(-15), due, teacherTerm);
            auto desk = openDesk(2, teacher);
            desk->returnRow(0, true);
            const CurrentLoanRow& row = desk->currentLoans().at(0);
            // Stops the whole test if the desk counts late days differently from the weekday list,
            // since every later check would then be off.
            ASSERT_EQ(row.DiasDeAtraso, days) << rate;
            // Formats the fine as the receipts do, with "0.00" in the session locale, and parses
            // it back with the same locale so a decimal comma round-trips.
            const QString shown = report::formatNumber(row.ValorMulta, "0.00", session().locale);
            m_db->execute("update bib_retirada set ValorPago = :pago where CodigoRetirada = :k",
                          {{"pago", session().locale.toDouble(shown)}, {"k", loan}});
        }
    }
    // Every returned loan must be stored with a fine equal, to the cent, to what was paid.
    EXPECT_EQ(count("select count(*) from bib_retirada where ValorMulta <> ValorPago"), 0);
    // No loan may be left underpaid once any discount is added.
    EXPECT_EQ(count("select count(*) from bib_retirada where ValorPago + ValorDesconto < "
                    "ValorMulta"),
              0);
    auto desk = openDesk(2, teacher);
    // A fresh checkout for the same teacher must go through with no message, showing that none of
    // the 155 paid fines counts as still open.
    EXPECT_EQ(desk->addCopy("1041").result, CopyEntry::Result::Lent);
    EXPECT_TRUE(takeShown().isEmpty());
}

TEST_F(LoanDeskReturns, AReturnOrRenewalStaysTickedAndExcludesTheOther) {
    // Due 26 March, so the return carries no fine; the second loan, due 15 March, is the one
    // renewed.
    const int returned = lend(1001, 2, teacher, {2024, 3, 11}, {2024, 3, 26}, teacherTerm);
    const int renewed = lend(1011, 2, teacher, {2024, 3, 11}, {2024, 3, 15}, teacherTerm);
    auto desk = openDesk(2, teacher);

    desk->returnRow(0, true);
    // Unticking a return does not undo it: the row stays returned with today's date and a single
    // audit row.
    desk->returnRow(0, false);
    // Ticking renewal on a row already returned is ignored, and no message is shown.
    desk->renewRow(0, true);
    EXPECT_TRUE(desk->currentLoans().at(0).devol);
    EXPECT_FALSE(desk->currentLoans().at(0).renov);
    EXPECT_EQ(loanDate(returned, "DataDevolucao"), today());
    EXPECT_EQ(count("select count(*) from BIB_Devolucao"), 1);

    desk->renewRow(1, true);
    // Likewise, a renewal cannot be unticked, and a return cannot be ticked on a renewed row; the
    // loan stays open with one renewal row.
    desk->renewRow(1, false);
    desk->returnRow(1, true);
    EXPECT_TRUE(desk->currentLoans().at(1).renov);
    EXPECT_FALSE(desk->currentLoans().at(1).devol);
    EXPECT_TRUE(loanValue(renewed, "DataDevolucao").isNull());
    EXPECT_EQ(renewals(), 1);
    EXPECT_TRUE(takeShown().isEmpty());
}

TEST_F(LoanDeskReturns, ARenewalMovesTheDueDateByCalendarDays) {
    // Wednesday 20 March is a holiday; renewals ignore holidays.
    m_db->execute("insert into BIB_Feriados (dia, mes) values (20, 3)");
    const int loan = lend(1001, 2, teacher, {2024, 3, 11}, {2024, 3, 15}, teacherTerm);
    auto desk = openDesk(2, teacher);
    desk->renewRow(0, true);
    const CurrentLoanRow& row = desk->currentLoans().at(0);
    EXPECT_TRUE(row.renov);
    EXPECT_EQ(row.DataRenovacao, today());
    EXPECT_EQ(row.DataPrevista, QDate(2024, 3, 20));
    EXPECT_EQ(loanDate(loan, "DataPrevistaDevolucao"), QDate(2024, 3, 20));
    // The renewal row records today, the old and new due dates, the session user and the location
    // text.
    QSqlQuery r = m_db->exec("select DataRenovacao, DataPrevista, DataPrevistaNova, Usuario, "
                             "Local from bib_renovacao where CodigoRetirada = :k",
                             {{"k", loan}});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(asDate(r.value(0)), today());
    EXPECT_EQ(asDate(r.value(1)), QDate(2024, 3, 15));
    EXPECT_EQ(asDate(r.value(2)), QDate(2024, 3, 20));
    EXPECT_EQ(r.value(3).toString(), "MARIA");
    EXPECT_EQ(r.value(4).toString(), "LAN");
}

// Each case sets up one reason a renewal is refused, then checks that only the expected message
// was shown and nothing was stored.
TEST_F(LoanDeskReturns, RenewalRefusalsWriteNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QDate checkout;
        QDate due;
        int local;
        QString shown;
    };
    // Defaults used by the cases that are neither late nor testing the ceiling.
    const QDate checkout(2024, 3, 11);
    const QDate due(2024, 3, 15);
    const Case cases[] = {
        {"consultation inside the library", [] {}, checkout, due, 1,
         "Nuvo|Consulta Local!\rNão será possível a renovação."},
        {"late", [] {}, {2024, 3, 1}, {2024, 3, 8}, 0, "Nuvo|Exemplar com a Devolução em Atraso!"},
        {"late, soft limits, declined",
         [this] {
             // With soft limits on, lateness becomes a yes/no prompt instead of a refusal, and the
             // queued false answers it with no.
             session().soft_limits = true;
             prompts().queueAnswer(false);
         },
         {2024, 3, 1},
         {2024, 3, 8},
         0,
         " - LIMITES -|Exemplar com a devolução em atraso!\rConfirma a renovação?"},
        {"ceiling of 21 days reached",
         [this] { setTerm(teacherTerm, "LimiteRenovaMultiplas", 21); },
         {2024, 2, 26},
         {2024, 3, 18},
         0,
         "Nuvo|Renovações esgotadas pelo Limite estabelecido!"},
        {"ceiling of 10 days passed",
         [this] { setTerm(teacherTerm, "LimiteRenovaMultiplas", 10); },
         {2024, 3, 4},
         {2024, 3, 15},
         0,
         "Nuvo|Renovações esgotadas pelo Limite estabelecido!"},
        {"reserved by someone else",
         [this] {
             // A reservation on the copy blocks renewal whether it belongs to another patron or,
             // as in the next case, to the borrower.
             reserve(1001, 1, studentFined, QDateTime({2024, 3, 12}, {8, 0}));
         },
         checkout, due, 0, "- RESERVA -|Exemplar Reservado!"},
        {"reserved by the same patron",
         [this] {
             reserve(1001, 2, teacher, QDateTime({2024, 3, 12}, {8, 0}));
         },
         checkout, due, 0, "- RESERVA -|Exemplar Reservado!"},
    };
    for (const Case& c : cases) {
        clearCirculation();
        // Resets the settings that earlier cases' arrange steps change, so each case starts from
        // the same state.
        session().soft_limits = false;
        setTerm(teacherTerm, "LimiteRenovaMultiplas", 0);
        c.arrange();
        // The last argument is the lend's local flag; the first case sets it to 1 for a
        // consultation inside the library.
        const int loan = lend(1001, 2, teacher, c.checkout, c.due, teacherTerm, c.local);
        auto desk = openDesk(2, teacher);
        // Drops messages shown while opening the desk, such as late notices, so only the renewal's
        // message is compared.
        takeShown();
        desk->renewRow(0, true);
        EXPECT_FALSE(desk->currentLoans().at(0).renov) << c.name;
        EXPECT_FALSE(desk->currentLoans().at(0).renewed()) << c.name;
        EXPECT_EQ(takeShown(), QStringList{c.shown}) << c.name;
        EXPECT_EQ(renewals(), 0) << c.name;
        // The stored due date must be unchanged.
        EXPECT_EQ(loanDate(loan, "DataPrevistaDevolucao"), c.due) << c.name;
    }
}

TEST_F(LoanDeskReturns, RenewalsAllowedUpToTheCeilingAndLateOnesWhenConfirmed) {
    setTerm(teacherTerm, "LimiteRenovaMultiplas", 21);
    // 20 days from checkout to due date: one more renewal, even past the ceiling.
    const int nearCeiling = lend(1001, 2, teacher, {2024, 2, 27}, {2024, 3, 18}, teacherTerm);
    const int late = lend(1011, 2, teacher, {2024, 3, 1}, {2024, 3, 8}, teacherTerm);
    session().soft_limits = true;
    auto desk = openDesk(2, teacher);
    desk->renewRow(0, true);
    // This loan and the late one both move to 20 March, so the new due date does not depend on the
    // old one.
    EXPECT_EQ(loanDate(nearCeiling, "DataPrevistaDevolucao"), QDate(2024, 3, 20));
    // Answers yes to the late-renewal prompt that soft limits bring up.
    prompts().queueAnswer(true);
    desk->renewRow(1, true);
    EXPECT_TRUE(desk->currentLoans().at(1).renov);
    EXPECT_EQ(loanDate(late, "DataPrevistaDevolucao"), QDate(2024, 3, 20));
    EXPECT_EQ(renewals(), 2);
}

TEST_F(LoanDeskReturns, ALoanIsRenewedAtMostOnceADay) {
    const int loan = lend(1001, 2, teacher, {2024, 3, 11}, {2024, 3, 15}, teacherTerm);
    auto first = openDesk(2, teacher);
    first->renewRow(0, true);
    // Confirms the first visit so that its renewal is stored before the second desk opens.
    ASSERT_TRUE(first->confirm());

    // A second visit the same day.
    setTerm(teacherTerm, "LimiteRenova", 10);
    auto second = openDesk(2, teacher);
    takeShown();
    second->renewRow(0, true);
    EXPECT_EQ(takeShown(),
              QStringList{"Nuvo|Já foi Realizada a Renovação deste Exemplar nesta Data!"});
    EXPECT_FALSE(second->currentLoans().at(0).renov);
    // The second desk shows the due date from the first renewal, which is left untouched.
    EXPECT_EQ(second->currentLoans().at(0).DataPrevista, QDate(2024, 3, 20));
    EXPECT_EQ(loanDate(loan, "DataPrevistaDevolucao"), QDate(2024, 3, 20));
    EXPECT_EQ(renewals(), 1);
    EXPECT_FALSE(second->confirm()); // nothing to confirm
}

TEST_F(LoanDeskReturns, ReturnAllSkipsRenewedRowsWritesNoAuditRowAndHoldsTheEarliestReservation) {
    // Copy 1021 sits at a location without fines, so its late return costs nothing.
    moveCopy(1021, freeShelf);
    const int late = lend(1001, 2, teacher, {2024, 3, 1}, {2024, 3, 8}, teacherTerm);
    const int kept = lend(1011, 2, teacher, {2024, 3, 11}, {2024, 3, 26}, teacherTerm);
    const int free = lend(1021, 2, teacher, {2024, 3, 1}, {2024, 3, 8}, teacherTerm);
    // The reservation stored first is dated later; the one stored second is dated earlier and
    // should get the hold.
    const int second = reserve(1001, 1, studentFined, QDateTime({2024, 3, 10}, {8, 0}));
    const int first = reserve(1001, 1, studentUnfined, QDateTime({2024, 3, 9}, {8, 0}));

    auto desk = openDesk(2, teacher);
    desk->renewRow(1, true);
    desk->returnAll();

    EXPECT_TRUE(desk->currentLoans().at(0).devol);
    EXPECT_FALSE(desk->currentLoans().at(1).devol);
    EXPECT_TRUE(desk->currentLoans().at(1).renov);
    EXPECT_TRUE(desk->currentLoans().at(2).devol);
    EXPECT_EQ(loanDate(late, "DataDevolucao"), today());
    EXPECT_DOUBLE_EQ(loanValue(late, "ValorMulta").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(loanValue(free, "ValorMulta").toDouble(), 0.0);
    EXPECT_TRUE(loanValue(kept, "DataDevolucao").isNull());
    EXPECT_EQ(copyStatus(1001), 1);
    EXPECT_EQ(copyStatus(1011), 2);
    EXPECT_EQ(copyStatus(1021), 1);
    EXPECT_EQ(count("select count(*) from BIB_Devolucao"), 0);
    const auto holdOf = [this](int reservation) {
        return asDate(
            m_db->scalar("select DataLimiteReserva from bib_reserva where CodigoReserva = :k",
                         {{"k", reservation}}));
    };
    // The earliest reservation gets a hold limit; the other gets none.
    EXPECT_EQ(holdOf(first), QDate(2024, 3, 14)); // the next working day
    EXPECT_FALSE(holdOf(second).isValid());
}

TEST_F(LoanDeskReturns, ReturnAllFinesAStudentOnlyWhenTheGradeDoes) {
    const int loan = lend(1001, 1, studentUnfined, {2024, 3, 1}, {2024, 3, 8}, studentWeek);
    auto desk = openDesk(1, studentUnfined);
    // Same grade rule as the ticked return: an unfined grade pays 0 even when late.
    desk->returnAll();
    EXPECT_EQ(loanDate(loan, "DataDevolucao"), today());
    EXPECT_DOUBLE_EQ(loanValue(loan, "ValorMulta").toDouble(), 0.0);
}

// "Devolver Todos" returns every row except those ticked for renewal (or already returned).
TEST_F(LoanDeskReturns, ReturnAllLeavesRenewedRowsOut) {
    struct Case {
        const char* name;
        int renewedRow; // -1: none
        QList<bool> returned;
    };
    const Case cases[] = {
        {"nothing renewed", -1, {true, true}},
        {"the first renewed", 0, {false, true}},
        {"the second renewed", 1, {true, false}},
    };
    for (const Case& c : cases) {
        clearCirculation();
        const int a = lend(1001, 2, teacher, {2024, 3, 11}, {2024, 3, 26}, teacherTerm);
        const int b = lend(1011, 2, teacher, {2024, 3, 11}, {2024, 3, 26}, teacherTerm);
        auto desk = openDesk(2, teacher);
        if (c.renewedRow >= 0)
            desk->renewRow(c.renewedRow, true);
        desk->returnAll();
        const int loans[] = {a, b};
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(desk->currentLoans().at(row).devol, c.returned.at(row)) << c.name << row;
            // Checks the stored return date as well as the desk flag, so that a row flagged on the
            // desk but never written to the database fails.
            EXPECT_EQ(!loanValue(loans[row], "DataDevolucao").isNull(), c.returned.at(row))
                << c.name << row;
        }
    }
}

// A copy returned with "Devolver Todos" is held for the reservation made first, by its date and
// time, whatever the order the reservations were stored in.
TEST_F(LoanDeskReturns, TheHoldGoesToTheEarliestReservation) {
    struct Case {
        const char* name;
        QDateTime firstStored;
        QDateTime secondStored;
        // Which reservation must receive the hold limit.
        int held; // 0: the first stored, 1: the second
    };
    const Case cases[] = {
        {"stored in date order", QDateTime({2024, 3, 9}, {8, 0}), QDateTime({2024, 3, 10}, {8, 0}),
         0},
        {"stored in reverse order", QDateTime({2024, 3, 10}, {8, 0}),
         QDateTime({2024, 3, 9}, {8, 0}), 1},
        {"the same day, earlier hour stored second", QDateTime({2024, 3, 9}, {15, 0}),
         QDateTime({2024, 3, 9}, {9, 30}), 1},
    };
    for (const Case& c : cases) {
        clearCirculation();
        lend(1001, 2, teacher, {2024, 3, 11}, {2024, 3, 26}, teacherTerm);
        const int reservations[] = {reserve(1001, 1, studentFined, c.firstStored),
                                    reserve(1001, 1, studentUnfined, c.secondStored)};
        auto desk = openDesk(2, teacher);
        desk->returnAll();
        for (int i = 0; i < 2; ++i) {
            const QVariant limit =
                m_db->scalar("select DataLimiteReserva from bib_reserva where CodigoReserva = :k",
                             {{"k", reservations[i]}});
            // Only the held reservation may have a valid DataLimiteReserva.
            EXPECT_EQ(asDate(limit).isValid(), i == c.held) << c.name << i;
        }
    }
}

// The return rules need only the session, a calendar and a visit: no desk.
TEST_F(LoanDeskReturns, TheRulesWorkOnAVisitWithoutTheDesk) {
    const int loan = lend(1001, 2, teacher, {2024, 3, 1}, {2024, 3, 8}, teacherTerm);
    Calendar calendar(session());
    // Builds the visit by hand; DiasDeAtraso is preset to 3 and MultaDia to 0.5, so the fine is 3
    // x 0.5 = 1.5 whatever the loan's stored term.
    DeskVisit visit;
    visit.kind = 2;
    visit.patronLoaded = true;
    visit.patronCode = teacher;
    visit.term.MultaDia = 0.5;
    CurrentLoanRow row;
    row.CodigoRetirada = loan;
    row.CodigoTombo = 1001;
    row.DataPrevista = {2024, 3, 8};
    row.DiasDeAtraso = 3;
    visit.currentLoans = {row};
    // The rules work on this visit directly: the checks below read the return flag and fine from
    // visit, not from a copy of it.
    ReturnRules returns(session(), calendar, visit);

    EXPECT_DOUBLE_EQ(returns.fineOfReturn(row), 1.5);
    returns.returnRow(0, true);
    EXPECT_TRUE(visit.currentLoans.at(0).devol);
    EXPECT_DOUBLE_EQ(visit.currentLoans.at(0).ValorMulta, 1.5);
    EXPECT_DOUBLE_EQ(loanValue(loan, "ValorMulta").toDouble(), 1.5);
    EXPECT_EQ(copyStatus(1001), 1);

    // undoReturn runs inside a transaction on session().BASE, which is committed before the loan
    // and copy are read back.
    Transaction transaction(session().BASE);
    returns.undoReturn(visit.currentLoans.at(0));
    transaction.commit();
    EXPECT_TRUE(loanValue(loan, "DataDevolucao").isNull());
    // Undoing the return clears the return date and sets the copy back to lent.
    EXPECT_EQ(copyStatus(1001), 2);
}

// Two desks returning the same loan (the patron's desk and a returned-book scan elsewhere): the
// second one writes nothing, says so, and never frees a copy that a third desk has lent since.
// A loan returned meanwhile at another desk is not renewed: no renewal row, its due date kept.
TEST_F(LoanDeskReturns, ALoanReturnedAtAnotherDeskIsNotRenewed) {
    const int loan = lend(1001, 2, teacher, {2024, 3, 6}, {2024, 3, 20}, teacherTerm);
    auto desk = openDesk(2, teacher);
    takeShown();
    // Plays the part of another desk returning the loan after this desk has loaded it; the desk's
    // row still shows it as open.
    m_db->execute("update bib_retirada set DataDevolucao = :d, ValorMulta = 0 "
                  "where CodigoRetirada = :k",
                  {{"d", QDate(2024, 3, 13)}, {"k", loan}});
    desk->renewRow(0, true);
    // The renewal checks the stored loan and refuses with a message instead of relying on the
    // desk's stale row.
    EXPECT_EQ(takeShown(), QStringList{"Nuvo|Este exemplar já foi devolvido em outra estação!"});
    EXPECT_FALSE(desk->currentLoans().at(0).renov);
    EXPECT_EQ(loanDate(loan, "DataPrevistaDevolucao"), QDate(2024, 3, 20));
    EXPECT_EQ(count("select count(*) from bib_renovacao"), 0);
}

TEST_F(LoanDeskReturns, ALoanReturnedAtAnotherDeskIsNotReturnedAgain) {
    for (const bool all : {false, true}) {
        clearCirculation();
        const int loan = lend(1001, 2, teacher, {2024, 3, 1}, {2024, 3, 8}, teacherTerm);
        auto desk = openDesk(2, teacher);
        takeShown();
        // Meanwhile: returned at another desk, then lent at a third.
        m_db->execute("update bib_retirada set DataDevolucao = :d, ValorMulta = 0 "
                      "where CodigoRetirada = :k",
                      {{"d", QDate(2024, 3, 12)}, {"k", loan}});
        // A third desk lends the copy again, so a stale return would wrongly set this new loan's
        // copy back to available.
        const int again = lend(1001, 1, studentFined, {2024, 3, 12}, {2024, 3, 19}, studentWeek);

        if (all)
            desk->returnAll();
        else
            desk->returnRow(0, true);
        EXPECT_EQ(takeShown(),
                  QStringList{all ? "Nuvo|Exemplares já devolvidos em outra estação: 1001"
                                  : "Nuvo|Este exemplar já foi devolvido em outra "
                                    "estação!"})
            << all;
        EXPECT_FALSE(desk->currentLoans().at(0).devol) << all;
        // The return date and zero fine from the other desk are kept, not overwritten.
        EXPECT_EQ(loanDate(loan, "DataDevolucao"), QDate(2024, 3, 12)) << all;
        EXPECT_DOUBLE_EQ(loanValue(loan, "ValorMulta").toDouble(), 0.0) << all;
        EXPECT_TRUE(loanValue(again, "DataDevolucao").isNull()) << all;
        // The copy stays lent to the new borrower, whose loan is still open.
        EXPECT_EQ(copyStatus(1001), 2) << all;
        EXPECT_EQ(count("select count(*) from BIB_Devolucao"), 0) << all;
    }
}
