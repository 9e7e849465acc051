/*
 * Tests the day's circulation figures: DayCounts counts and lists, for the date it is built with,
 * the loans made, the returns, the copies due, the overdue loans and the reservations awaiting
 * pickup. DayPanel shows those counts as buttons, and each button opens a DayListWindow of its
 * rows. The fixture seeds rows on both sides of every figure's boundary, so each check proves both
 * what a figure includes and what it leaves out. The panel test also shows that the figures change
 * only once the loan desk confirms.
 */
#include "loan_desk_fixture.h"
#include "support/find_by_name.h"

#include "circulation/day_counts.h"
#include "circulation/windows/circulation_windows.h"
#include "circulation/windows/day_list_window.h"
#include "circulation/windows/day_panel.h"
#include "circulation/windows/loan_desk_window.h"
#include "shell/windows/main_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace nuvo;
using nuvo::test::LoanDeskFixture;
using nuvo::test::whenShown;

// Today is Wednesday 13 March 2024. Each row below belongs to at most one figure, and the rows
// that sit just outside a figure (yesterday evening, due yesterday but returned, a hold that ran
// out yesterday) belong to none:
//   lentToday      1001, lent today at 10:30, due 20/03               -> Empréstimos hoje
//   lentYesterday  1041, lent yesterday at 23:59, due 14/03           -> nothing
//   dueToday       1002, lent 06/03, due today                        -> Vencem hoje
//   overdue        1011, lent 01/03, due yesterday                    -> Em atraso
//   returnedToday  1031, lent 01/03, due today, back today at 09:00   -> Devoluções hoje
//   returnedBefore 1031, lent 01/02, due 08/02, back yesterday        -> nothing
//   reservations of 1021: held until today and until tomorrow (waiting), one still queued
//   (no limit yet), one whose limit was yesterday (not purged yet)
class DayCountsTest : public LoanDeskFixture {
protected:
    void SetUp() override {
        LoanDeskFixture::SetUp();
        // Stops when the base fixture skipped or failed, so no seeding runs against a database it
        // did not prepare.
        if (IsSkipped() || HasFatalFailure())
            return;
        lentToday = lend(1001, 1, studentFined, today(), {2024, 3, 20});
        // The withdrawal moment is set on its own to give the loan a time of day inside today.
        setMoment(lentToday, "DataRetirada", {today(), {10, 30}});
        const int lentYesterday = lend(1041, 1, studentUnfined, {2024, 3, 12}, {2024, 3, 14});
        // One minute before today begins, so a Loans figure that reached into the previous evening
        // would wrongly count this row.
        setMoment(lentYesterday, "DataRetirada", {{2024, 3, 12}, {23, 59}});
        dueToday = lend(1002, 2, teacher, {2024, 3, 6}, today());
        overdue = lend(1011, 1, studentUnfined, {2024, 3, 1}, {2024, 3, 12});
        // The last date of lendReturned is the return date: copy 1031 went out once before and
        // came back yesterday, so only the later loan below counts as a return today.
        lendReturned(1031, 3, staff, {2024, 2, 1}, {2024, 3, 12});
        returnedToday = lendReturned(1031, 1, studentFined, {2024, 3, 1}, today());
        setMoment(returnedToday, "DataDevolucao", {today(), {9, 0}});
        // The due date is forced to today, so DueToday must leave out a loan that is already
        // returned, or it would count this row too.
        m_db->execute("update bib_retirada set DataPrevistaDevolucao = :d where CodigoRetirada = "
                      ":k",
                      {{"d", today()}, {"k", returnedToday}});
        // Copy 1021 is on loan until 16/03, which puts it in no figure; the reservations below
        // queue on it.
        lend(1021, 2, teacher, {2024, 3, 1}, {2024, 3, 16});
        // reserve() returns the reservation key, and hold() passes it through after setting the
        // limit; a limit of today still counts as awaiting pickup.
        heldToday = hold(reserve(1021, 1, studentFined, {{2024, 3, 2}, {8, 0}}), today());
        heldTomorrow =
            hold(reserve(1021, 1, studentUnfined, {{2024, 3, 3}, {8, 0}}), {2024, 3, 14});
        // Queued with no limit, so this reservation is not awaiting pickup.
        reserve(1021, 3, staff, {{2024, 3, 4}, {8, 0}});
        // Its limit was yesterday, so it has run out and counts for nothing, even though the row
        // is still stored.
        hold(reserve(1021, 1, 503, {{2024, 3, 1}, {8, 0}}), {2024, 3, 12});
    }

    void setMoment(int loan, const char* column, const QDateTime& moment) {
        // Only the column name is spliced into the text; the moment and the key are bound as
        // parameters.
        m_db->execute(
            QString("update bib_retirada set %1 = :d where CodigoRetirada = :k").arg(column),
            {{"d", moment}, {"k", loan}});
    }
    int hold(int reservation, const QDate& limit) {
        m_db->execute("update bib_reserva set DataLimiteReserva = :d where CodigoReserva = :k",
                      {{"d", limit}, {"k", reservation}});
        return reservation;
    }
    static QList<int> keys(QSqlQuery query, const char* field) {
        // Collects the keys in the query's own order, so comparing them to a QList also checks the
        // order of the rows.
        QList<int> values;
        while (query.next())
            values << query.value(field).toInt();
        return values;
    }

    // Keys of the seeded rows, filled by SetUp and compared with what each figure lists.
    int lentToday = 0;
    int dueToday = 0;
    int overdue = 0;
    int returnedToday = 0;
    int heldToday = 0;
    int heldTomorrow = 0;
};

TEST_F(DayCountsTest, EachFigureCountsOnlyItsOwnRowsOfToday) {
    DayCounts counts(*m_db, today());
    counts.read();
    const struct {
        DayFigure figure;
        QList<int> rows;
    } cases[] = {
        {DayFigure::Loans, {lentToday}},
        {DayFigure::Returns, {returnedToday}},
        {DayFigure::DueToday, {dueToday}},
        {DayFigure::Overdue, {overdue}},
        {DayFigure::AwaitingPickup, {heldToday, heldTomorrow}},
    };
    for (const auto& c : cases) {
        // Loan figures list bib_retirada rows and the reservation figure lists bib_reserva rows,
        // so each case is checked by its own key column.
        const char* key = DayCounts::isLoanFigure(c.figure) ? "CodigoRetirada" : "CodigoReserva";
        // The count must equal the number of rows listed, and the message names the failing figure
        // by its number.
        EXPECT_EQ(counts.value(c.figure), c.rows.size()) << int(c.figure);
        EXPECT_EQ(keys(counts.rows(c.figure), key), c.rows) << int(c.figure);
    }

    // The next morning: yesterday's movements are history, the copy due yesterday is late.
    DayCounts tomorrow(*m_db, today().addDays(1));
    tomorrow.read();
    EXPECT_EQ(tomorrow.value(DayFigure::Loans), 0);
    EXPECT_EQ(tomorrow.value(DayFigure::Returns), 0);
    EXPECT_EQ(tomorrow.value(DayFigure::DueToday), 1); // 1041
    // Tomorrow, 14/03: 1041 falls due; 1002 (due 13/03) joins 1011 as overdue; heldToday's limit
    // has passed, which leaves only heldTomorrow.
    EXPECT_EQ(tomorrow.value(DayFigure::Overdue), 2);
    EXPECT_EQ(tomorrow.value(DayFigure::AwaitingPickup), 1);
}

TEST_F(DayCountsTest, ListsShowTheCopyTitleAndPatron) {
    // Only 1011 is overdue today, so the first row is enough; rows() is called here without
    // read().
    QSqlQuery overdueRows = DayCounts(*m_db, today()).rows(DayFigure::Overdue);
    ASSERT_TRUE(overdueRows.next());
    EXPECT_EQ(overdueRows.value("CodigoTombo").toInt(), 1011);
    EXPECT_EQ(overdueRows.value("Titulo").toString(), "IRACEMA");
    EXPECT_EQ(overdueRows.value("NomeUsuario").toString(), "BRUNO");

    QSqlQuery waiting = DayCounts(*m_db, today()).rows(DayFigure::AwaitingPickup);
    ASSERT_TRUE(waiting.next());
    EXPECT_EQ(waiting.value("Titulo").toString(), "O CORTICO");
    EXPECT_EQ(waiting.value("NomeUsuario").toString(), "ANA LÚCIA");
}

// Reuses DayCountsTest's seeding, so the panel starts from the same figures.
class DayPanelTest : public DayCountsTest {};

TEST_F(DayPanelTest, ShowsTheFiguresAndReadsThemAgainWhenTheDeskConfirms) {
    MainWindow main(session());
    auto* panel = new DayPanel(session(), &main);
    main.setDayPanel(panel);
    // The panel is passed to the circulation windows so that a confirm at the desk can make it
    // read the figures again.
    registerCirculationWindows(main.registry(), session(), &main, panel);
    // Reads every button's number in dayFigures order: Loans, Returns, DueToday, Overdue,
    // AwaitingPickup.
    const auto shown = [panel] {
        QList<int> figures;
        for (const DayFigure figure : dayFigures)
            figures << panel->button(figure)->text().toInt();
        return figures;
    };
    panel->refresh();
    EXPECT_EQ(shown(), QList<int>({1, 1, 1, 1, 2}));

    // The teacher borrows 1031 and brings back 1002, due today.
    main.registry().open(MenuEntry::LoanDeskTool);
    auto* desk = qobject_cast<LoanDeskWindow*>(main.registry().single(SingleWindow::LoanDesk));
    ASSERT_NE(desk, nullptr);
    auto* kind = test::byName<QComboBox>(desk, "kind");
    kind->setCurrentIndex(kind->findData(2));
    test::byName<QLineEdit>(desk, "code")->setText("20");
    desk->loadPatron();
    // 1031 is on the shelf, so it is lent; 1002 is on loan to this teacher, so scanning it returns
    // it.
    for (const char* tombo : {"1031", "1002"}) {
        test::byName<QLineEdit>(desk, "accessionNumber")->setText(tombo);
        desk->addCopy(false);
    }
    EXPECT_EQ(shown(), QList<int>({1, 1, 1, 1, 2})); // nothing is final before F9
    desk->confirm();
    // Confirming showed no message at all.
    EXPECT_TRUE(takeShown().isEmpty());
    // Loans 1→2 (1031), Returns 1→2 (1002), DueToday 1→0 since 1002 is back, Overdue and
    // AwaitingPickup unchanged.
    EXPECT_EQ(shown(), QList<int>({2, 2, 0, 1, 2}));
}

TEST_F(DayPanelTest, AFigureOpensTheListOfItsRows) {
    DayPanel panel(session());
    panel.refresh();
    QStringList titles;
    QList<int> rows;
    bool details = false;
    // Each handler is registered before the click that opens its window, so it runs when the
    // window appears and closes it again.
    whenShown<DayListWindow>([&](DayListWindow* window) {
        titles << window->windowTitle();
        rows << window->rows()->rowCount();
        details = window->findChild<QPushButton*>("details") != nullptr;
        window->close();
    });
    QTest::mouseClick(panel.button(DayFigure::Overdue), Qt::LeftButton);
    whenShown<DayListWindow>([&](DayListWindow* window) {
        titles << window->windowTitle();
        rows << window->rows()->rowCount();
        // details stays true only if the overdue list had the button and the reservation list does
        // not.
        details = details && window->findChild<QPushButton*>("details") == nullptr;
        window->close();
    });
    QTest::mouseClick(panel.button(DayFigure::AwaitingPickup), Qt::LeftButton);
    EXPECT_EQ(titles, QStringList({"Em atraso", "Reservas aguardando retirada"}));
    EXPECT_EQ(rows, QList<int>({1, 2}));
    // Loans open their movements; reservations have none.
    EXPECT_TRUE(details);
}
